// The skinned list box: rows, its own scroll bars, keys, mouse and the wheel, the skin
// entry's layout and rows, images, the title bar buttons.
#include <string>

#include "ControlForm.h"
#include "ControlPicture.h"
#include "Screenshot.h"
#include "skin/SkinTestUtil.h"

namespace {

struct ListBoxes : TControlForm {
  TlwSkinListBox* List(int Items, int Rows) {
    auto* l = Make<TlwSkinListBox>(10, 10, 150, 100);
    for (int i = 0; i < Items; ++i) l->Items().Add("Item " + std::to_string(i));
    l->SetRowCount(Rows);
    Pump();
    return l;
  }
  static void Pump() {
    MSG m;
    for (int i = 0; i < 200 && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE); ++i) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  }
  static void Key(TlwSkinListBox* L, WPARAM K) {
    SendMessageA(L->ListBox()->Handle(), WM_KEYDOWN, K, 0);
    Pump();
  }
};

TEST_F(ListBoxes, RowCountSetsTheHeightAndTheBarComesOnlyWhenNeeded) {
  TlwSkinListBox* few = List(3, 3);
  EXPECT_EQ(few->Height(), 3 * 20 + 4);
  EXPECT_EQ(few->VScrollBar(), nullptr);
  TlwSkinListBox* many = List(20, 8);
  EXPECT_EQ(many->Height(), 164);
  ASSERT_NE(many->VScrollBar(), nullptr);
  EXPECT_EQ(many->VScrollBar()->PageSize(), 8);
  EXPECT_EQ(many->VScrollBar()->Max(), 19);
  // The bar sits inside the frame on the right; the rows end where it begins.
  EXPECT_EQ(many->VScrollBar()->Left(), many->Width() - 20);
  EXPECT_EQ(many->ListBox()->Left() + many->ListBox()->Width(), many->VScrollBar()->Left());
  // Fewer items: the bar goes.
  many->Items().Clear();
  many->Items().Add("only");
  Pump();
  EXPECT_EQ(many->VScrollBar(), nullptr);
  EXPECT_EQ(many->ListBox()->Width(), many->Width() - 4);
}

TEST_F(ListBoxes, KeysMoveTheSelectionAndTheBarFollows) {
  TlwSkinListBox* l = List(20, 8);
  l->SetItemIndex(0);
  l->ListBox()->SetFocus();
  struct Step {
    WPARAM Key;
    int Index, Top;
  };
  const Step steps[] = {
      {VK_DOWN, 1, 0}, {VK_END, 19, 12}, {VK_UP, 18, 12}, {VK_HOME, 0, 0}, {VK_NEXT, 7, 0}, {VK_NEXT, 14, 7},
      {VK_PRIOR, 7, 7}, {VK_UP, 6, 6},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.Key);
    Key(l, s.Key);
    EXPECT_EQ(l->ItemIndex(), s.Index);
    EXPECT_EQ(l->TopIndex(), s.Top);
    ASSERT_NE(l->VScrollBar(), nullptr);
    EXPECT_EQ(l->VScrollBar()->Position(), s.Top);
  }
}

TEST_F(ListBoxes, BarMouseAndWheelScrollAndSelect) {
  TlwSkinListBox* l = List(20, 8);
  l->VScrollBar()->SetPosition(5);
  EXPECT_EQ(l->TopIndex(), 5);
  // A click on the fourth row shown selects it.
  HWND h = l->ListBox()->Handle();
  SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 3 * 20 + 5));
  SendMessageA(h, WM_LBUTTONUP, 0, MAKELPARAM(10, 3 * 20 + 5));
  Pump();
  EXPECT_EQ(l->ItemIndex(), 8);
  // A turn towards the user scrolls down, and the bar follows.
  SendMessageA(h, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
  Pump();
  EXPECT_GT(l->TopIndex(), 5);
  EXPECT_EQ(l->VScrollBar()->Position(), l->TopIndex());
  // The bar's far end shows the last row.
  l->VScrollBar()->SetPosition(100);
  EXPECT_EQ(l->TopIndex(), 12);
  // A new string leaves the rows where they are.
  l->Items().Add("late");
  Pump();
  EXPECT_EQ(l->TopIndex(), 12);
  EXPECT_EQ(l->VScrollBar()->Max(), 20);
}

TEST_F(ListBoxes, PictureShowsRowsSelectionAndBar) {
  TlwSkinListBox* l = List(20, 8);
  l->SetItemIndex(2);
  Pump();
  TShot shot = CaptureWindow(form->Handle());
  ASSERT_FALSE(shot.Empty());
  EXPECT_FALSE(SaveShot(shot, "listbox").empty());
  RECT r = shot.Of(l->ListBox());
  // The selected third row is filled with the highlight colour; the first is not.
  const COLORREF hl = GetSysColor(COLOR_HIGHLIGHT);
  const uint32_t want = (GetRValue(hl) << 16) | (GetGValue(hl) << 8) | GetBValue(hl);
  EXPECT_EQ(shot.At(r.right - 3, r.top + 2 * 20 + 2), want);
  EXPECT_NE(shot.At(r.right - 3, r.top + 2), want);
  // Every row shows its text.
  EXPECT_GT(shot.Ink(RECT{r.left, r.top, r.right, r.top + 20}), 10);
  EXPECT_GT(shot.Ink(RECT{r.left, r.top + 7 * 20, r.right, r.top + 8 * 20}), 10);
}

// ---- a list box skin: a framed picture with a title band and two buttons, three row
// pictures, and the buttons' hot and pressed pictures ----
namespace lbskin {

constexpr uint32_t Edge = 0x101010, Band = 0x8080C0, Client = 0xF0E0D0, Up = 0x00A0A0, Down = 0xA000A0,
                   Row = 0xC0C0FF, ActiveRow = 0x40C040, FocusRow = 0x4040C0, Hot = 0xFFC000, Pressed = 0xC06000;
// Text colours of the three row kinds (0xRRGGBB).
constexpr uint32_t Text = 0x800000, ActiveText = 0xFFFF00, FocusText = 0xFFFFFF;

TlwPixelBuffer Picture() {
  TlwPixelBuffer P;
  P.Width = 80, P.Height = 60, P.BitCount = 24;
  for (int y = 0; y < P.Height; ++y)
    for (int x = 0; x < P.Width; ++x) {
      uint32_t c = 0;
      if (x < 40 && y < 40) {
        c = (x < 2 || x >= 38 || y < 1 || y >= 38) ? Edge : y < 14 ? Band : Client;
        if (y >= 2 && y < 12 && x >= 26 && x < 36) c = Up;
        if (y >= 2 && y < 12 && x >= 14 && x < 24) c = Down;
      } else if (x < 60 && y < 48) {
        const uint32_t rows[] = {Row, ActiveRow, FocusRow};
        c = (x < 42 || x >= 58) ? Edge : rows[y / 16];
      } else if (x >= 60 && y < 10) {
        c = x < 70 ? Hot : Pressed;
      } else if (x >= 60 && x < 70 && y < 20) {
        c = Hot;
      }
      P.Pixels.push_back(c);
    }
  return P;
}

// A colour as the skin text writes it (red in the low byte).
std::string SkinColour(uint32_t Rgb) {
  return std::to_string(((Rgb >> 16) & 0xFF) | (Rgb & 0xFF00) | ((Rgb & 0xFF) << 16));
}

void Load(TlwSkinData& SD) {
  skintest::ArchiveSpec S;
  S.Slots = {nullptr, nullptr, nullptr};
  S.Active = {Picture()};
  S.Text =
      "[VERSION]\r\nskinname=lb\r\n[PICTURES]\r\nactivepicturescount=1\r\n0=a.bmp\r\n[FORMINFO]\r\n"
      "[SKINOBJECTS]\r\ncount=0\r\n[SKINCONTROLS]\r\ncount=2\r\n0=listbox:listbox\r\n1=wrongkind:button\r\n"
      "[listbox]\r\npictureindex=0\r\nskinrect=0,0,40,40\r\nlefttoppoint=2,14\r\nrighttoppoint=12,14\r\n"
      "leftbottompoint=2,38\r\nrightbottompoint=12,38\r\nclientrect=2,14,38,38\r\n"
      "itemrect=40,0,60,16\r\nactiveitemrect=40,16,60,32\r\nfocusitemrect=40,32,60,48\r\n"
      "itemleftoffset=2\r\nitemrightoffset=2\r\nitemtextrect=4,0,16,16\r\n"
      "fontcolor=" + SkinColour(Text) + "\r\nactivefontcolor=" + SkinColour(ActiveText) +
      "\r\nfocusfontcolor=" + SkinColour(FocusText) + "\r\ncaptionrect=3,2,13,13\r\n"
      "captionfontcolor=" + SkinColour(0xFFFFFF) + "\r\n"
      "upbuttonrect=26,2,36,12\r\nactiveupbuttonrect=60,0,70,10\r\ndownupbuttonrect=70,0,80,10\r\n"
      "downbuttonrect=14,2,24,12\r\nactivedownbuttonrect=60,10,70,20\r\n"
      "vscrollbarname=lbv\r\nhscrollbarname=lbh\r\nbothhscrollbarname=lbboth\r\n"
      "[wrongkind]\r\npictureindex=0\r\nskinrect=0,0,40,40\r\n";
  const std::vector<uint8_t> A = skintest::Archive(S);
  SD.ApplyArchive(A.data(), A.size());
}

}  // namespace lbskin

using TProbeList = TPaintProbe<TlwSkinListBox>;

struct SkinnedListBoxes : TSkinnedControlForm {
  void SetUp() override {
    TSkinnedControlForm::SetUp();
    lbskin::Load(*skin);
  }
  // A list box bound to the fixture's entry (or, with Entry empty, to none).
  TProbeList* List(int Items, int W = 160, int H = 120, const std::string& Entry = "listbox") {
    auto* l = Make<TProbeList>(10, 10, W, H);
    l->SkinDataName = Entry;
    for (int i = 0; i < Items; ++i) l->Items().Add("A" + std::to_string(i));
    l->SetSkinData(skin);
    Pump();
    return l;
  }
  static void Pump() { ListBoxes::Pump(); }
};

TRect BoundsOf(const TControl* C) { return Bounds(C->Left(), C->Top(), C->Width(), C->Height()); }

// What the inner list paints: every visible row and the background below.
TPixels Rows(TlwSkinListBox* L) {
  TBitmap b(L->ListBox()->Width(), L->ListBox()->Height());
  SendMessageA(L->ListBox()->Handle(), WM_PAINT, reinterpret_cast<WPARAM>(b.Canvas().Handle()), 0);
  return ReadPicture(b);
}

// Pixels of Colour in rows Top to Bottom of P.
int CountIn(const TPixels& P, int Top, int Bottom, uint32_t Colour) {
  int n = 0;
  for (int y = std::max(0, Top); y < std::min(P.H, Bottom); ++y)
    for (int x = 0; x < P.W; ++x) n += P.At(x, y) == Colour;
  return n;
}

std::string Long() { return std::string(60, 'W'); }

TEST_F(ListBoxes, LayoutWithoutAnEntry) {
  struct Case {
    const char* Name;
    int Items;
    bool Caption, Extent;
    int Columns;
    TRect List, VBar, HBar;  // empty: no such bar
  };
  // 150 x 100, caption 20 high.
  const Case cases[] = {
      {"few rows", 3, false, false, 0, Rect(2, 2, 148, 98), {}, {}},
      {"caption and vertical bar", 20, true, false, 0, Rect(2, 21, 130, 98), Rect(130, 20, 149, 99), {}},
      {"both bars", 20, false, true, 0, Rect(2, 2, 130, 80), Rect(130, 1, 149, 81), Rect(1, 80, 149, 99)},
      {"columns", 40, false, true, 2, Rect(2, 2, 148, 80), Rect(1, 80, 149, 99), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* l = Make<TlwSkinListBox>(10, 10, 150, 100);
    l->SetCaptionMode(c.Caption);
    l->SetColumns(c.Columns);
    l->SetHorizontalExtent(c.Extent);
    for (int i = 0; i < c.Items; ++i) l->Items().Add(i == 0 && c.Extent ? Long() : "Item " + std::to_string(i));
    Pump();
    EXPECT_EQ(BoundsOf(l->ListBox()), c.List);
    if (c.VBar.IsEmpty()) {
      EXPECT_EQ(l->VScrollBar(), nullptr);
    } else {
      ASSERT_NE(l->VScrollBar(), nullptr);
      EXPECT_EQ(BoundsOf(l->VScrollBar()), c.VBar);
      EXPECT_EQ(l->VScrollBar()->Kind(), c.Columns ? sbHorizontal : sbVertical);
      if (c.Columns) EXPECT_EQ(l->VScrollBar()->PageSize(), c.Columns);
    }
    if (c.HBar.IsEmpty()) {
      EXPECT_EQ(l->HScrollBar(), nullptr);
    } else {
      ASSERT_NE(l->HScrollBar(), nullptr);
      EXPECT_EQ(BoundsOf(l->HScrollBar()), c.HBar);
    }
    l->Free();
  }
}

TEST_F(ListBoxes, ColumnBarScrollsColumns) {
  auto* l = Make<TlwSkinListBox>(10, 10, 150, 100);
  l->SetColumns(2);
  for (int i = 0; i < 40; ++i) l->Items().Add("Item " + std::to_string(i));
  Pump();
  ASSERT_NE(l->VScrollBar(), nullptr);
  const int rows = l->ListBox()->Height() / l->ItemHeight();
  l->VScrollBar()->SetPosition(3);
  EXPECT_EQ(l->TopIndex(), 3 * rows);
  // Back to one column: the column bar gives way to a vertical one.
  l->SetColumns(0);
  Pump();
  ASSERT_NE(l->VScrollBar(), nullptr);
  EXPECT_EQ(l->VScrollBar()->Kind(), sbVertical);
  EXPECT_EQ(l->Items().Count(), 40);
}

TEST_F(ListBoxes, HorizontalExtentScrollsLongTexts) {
  TlwSkinListBox* l = List(3, 4);
  l->SetItemIndex(1);
  l->Items().Add(Long());
  Pump();
  // Off: no bar however long a text is.
  EXPECT_EQ(l->HScrollBar(), nullptr);
  l->SetHorizontalExtent(true);
  Pump();
  ASSERT_NE(l->HScrollBar(), nullptr);
  // The four rows asked for still fit beside the bar.
  EXPECT_EQ(l->Height(), 4 * 20 + 4 + l->HScrollBar()->Height());
  TBitmap probe(1, 1);
  probe.Canvas().Font().Assign(l->ListBoxFont());
  const int step = probe.Canvas().TextWidth("0");
  TlwSkinScrollBar* bar = l->HScrollBar();
  EXPECT_EQ(bar->Max(), probe.Canvas().TextWidth(Long()));
  EXPECT_EQ(bar->PageSize(), l->ListBox()->Width() - 4);
  EXPECT_EQ(bar->SmallChange(), step);
  EXPECT_EQ(bar->LargeChange(), step);
  // Right and Left move the text sideways and leave the selection alone.
  const TPixels still = Rows(l);
  Key(l, VK_RIGHT);
  Key(l, VK_RIGHT);
  EXPECT_EQ(l->HorizontalOffset(), 2 * step);
  EXPECT_EQ(bar->Position(), 2 * step);
  EXPECT_EQ(l->ItemIndex(), 1);
  // Inside the text rectangles the rows show what lay 2 steps further right.
  const TPixels moved = Rows(l);
  int differ = 0;
  for (int y = 0; y < 4 * 20; ++y)
    for (int x = 2; x < moved.W - 2 - 2 * step; ++x) differ += moved.At(x, y) != still.At(x + 2 * step, y);
  EXPECT_EQ(differ, 0);
  Key(l, VK_LEFT);
  EXPECT_EQ(l->HorizontalOffset(), step);
  // Without a vertical bar the wheel scrolls sideways, right for a turn towards the user.
  ASSERT_EQ(l->VScrollBar(), nullptr);
  SendMessageA(l->ListBox()->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
  EXPECT_EQ(l->HorizontalOffset(), 2 * step);
  // A narrower list keeps the text's right end where it was.
  l->SetWidth(l->Width() - 10);
  EXPECT_EQ(l->HorizontalOffset(), 2 * step + 10);
  // The long text goes: so do the bar and the offset.
  l->Items().Delete(3);
  Pump();
  EXPECT_EQ(l->HScrollBar(), nullptr);
  EXPECT_EQ(l->HorizontalOffset(), 0);
  EXPECT_EQ(l->Height(), 4 * 20 + 4);
  EXPECT_EQ(BoundsOf(l->ListBox()), Rect(2, 2, l->Width() - 2, l->Height() - 2));
}

TEST_F(ListBoxes, CaptionButtonsStepTheSelection) {
  auto* l = Make<TlwSkinListBox>(10, 10, 150, 120);
  for (int i = 0; i < 5; ++i) l->Items().Add("Item " + std::to_string(i));
  l->SetCaptionMode(true);
  l->SetItemIndex(0);
  Pump();
  // Three 17-pixel buttons from the right: up, down, check.
  EXPECT_EQ(l->CaptionButtonRect(TlwSkinListBox::cbUp), Rect(131, 2, 148, 18));
  EXPECT_EQ(l->CaptionButtonRect(TlwSkinListBox::cbDown), Rect(114, 2, 131, 18));
  EXPECT_EQ(l->CaptionButtonRect(TlwSkinListBox::cbCheck), Rect(97, 2, 114, 18));
  HWND h = l->Handle();
  auto Mouse = [&](UINT Msg, int X, int Y) {
    SendMessageA(h, Msg, Msg == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MAKELPARAM(X, Y));
  };
  auto Click = [&](int Button) {
    const TRect r = l->CaptionButtonRect(Button);
    Mouse(WM_LBUTTONDOWN, r.Left + 5, r.Top + 5);
    Mouse(WM_LBUTTONUP, r.Left + 5, r.Top + 5);
  };
  auto Tick = [&] { SendMessageA(h, WM_TIMER, 1, 0); };
  // Up before the first and down past the last do nothing.
  Click(TlwSkinListBox::cbUp);
  EXPECT_EQ(l->ItemIndex(), 0);
  for (int i = 0; i < 6; ++i) Click(TlwSkinListBox::cbDown);
  EXPECT_EQ(l->ItemIndex(), 4);
  Click(TlwSkinListBox::cbUp);
  EXPECT_EQ(l->ItemIndex(), 3);
  // Held down: the first tick only sets the pace, later ones step; away from the button
  // the repeat waits, back on it it goes on; the release steps once more.
  l->SetItemIndex(0);
  const TRect down = l->CaptionButtonRect(TlwSkinListBox::cbDown);
  Mouse(WM_LBUTTONDOWN, down.Left + 5, down.Top + 5);
  EXPECT_EQ(l->PressedButton(), TlwSkinListBox::cbDown);
  EXPECT_EQ(l->HotButton(), TlwSkinListBox::cbDown);
  Tick();
  EXPECT_EQ(l->ItemIndex(), 0);
  Tick();
  EXPECT_EQ(l->ItemIndex(), 1);
  Mouse(WM_MOUSEMOVE, 10, 60);
  EXPECT_EQ(l->HotButton(), -1);
  Tick();
  EXPECT_EQ(l->ItemIndex(), 1);
  Mouse(WM_MOUSEMOVE, down.Left + 6, down.Top + 6);
  Tick();
  EXPECT_EQ(l->ItemIndex(), 2);
  Mouse(WM_LBUTTONUP, down.Left + 6, down.Top + 6);
  EXPECT_EQ(l->ItemIndex(), 3);
  EXPECT_EQ(l->PressedButton(), -1);
  // Released away from the button: nothing.
  Mouse(WM_LBUTTONDOWN, down.Left + 5, down.Top + 5);
  Mouse(WM_MOUSEMOVE, 10, 60);
  Mouse(WM_LBUTTONUP, 10, 60);
  EXPECT_EQ(l->ItemIndex(), 3);
  // Assigned events replace the buttons' own steps, and there is no repeat.
  int ups = 0, downs = 0, checks = 0, listClicks = 0;
  l->OnUpButtonClick = [&](TObject* S) { ups += S == l; };
  l->OnDownButtonClick = [&](TObject* S) { downs += S == l; };
  Mouse(WM_LBUTTONDOWN, down.Left + 5, down.Top + 5);
  Tick();
  Tick();
  Mouse(WM_LBUTTONUP, down.Left + 5, down.Top + 5);
  Click(TlwSkinListBox::cbUp);
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(ups, 1);
  EXPECT_EQ(l->ItemIndex(), 3);
  // The check button clicks the list; with its own event, only that fires.
  l->OnListBoxClick = [&](TObject* S) { listClicks += S == l->ListBox(); };
  Click(TlwSkinListBox::cbCheck);
  EXPECT_EQ(listClicks, 1);
  l->OnCheckButtonClick = [&](TObject* S) { checks += S == l; };
  Click(TlwSkinListBox::cbCheck);
  EXPECT_EQ(checks, 1);
  EXPECT_EQ(listClicks, 1);
}

TEST_F(ListBoxes, CaptionButtonsShowHotAndPressed) {
  auto* l = Make<TPaintProbe<TlwSkinListBox>>(10, 10, 150, 120);
  l->SetCaptionMode(true);
  l->SetCaption("Tasks");
  Pump();
  const TRect up = l->CaptionButtonRect(TlwSkinListBox::cbUp);
  const int x = up.Left + 2, y = up.Top + 2;  // inside the frame, clear of the arrow
  EXPECT_EQ(l->Picture().At(x, y), Rgb(clBtnFace));
  SendMessageA(l->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
  EXPECT_EQ(l->Picture().At(x, y), Rgb(lwLook::HotFill));
  SendMessageA(l->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  EXPECT_EQ(l->Picture().At(x, y), Rgb(lwLook::DownFill));
  SendMessageA(l->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  // The caption text in the title bar, left of the buttons.
  const TPixels p = l->Picture();
  int ink = 0;
  for (int yy = 2; yy < 18; ++yy)
    for (int xx = 3; xx < 60; ++xx) ink += p.At(xx, yy) != Rgb(clBtnFace);
  EXPECT_GT(ink, 10);
}

TEST_F(ListBoxes, ImagesOfTheirOwnIndexOrOneForAll) {
  auto* images = new TImageList(form);
  const TColor colours[] = {clRed, clBlue};
  for (TColor c : colours) {
    TBitmap b(16, 16);
    b.Canvas().Brush().SetColor(c);
    b.Canvas().FillRect(Rect(0, 0, 16, 16));
    images->Add(b, nullptr);
  }
  TlwSkinListBox* l = List(4, 0);
  l->SetImages(images);
  // Image at the text rectangle's left (2), centred in the 20-pixel row.
  auto ImageAt = [&](const TPixels& P, int Row) { return P.At(2 + 8, Row * 20 + 10); };
  TPixels p = Rows(l);
  EXPECT_EQ(ImageAt(p, 0), Rgb(clRed));
  EXPECT_EQ(ImageAt(p, 1), Rgb(clBlue));
  EXPECT_EQ(ImageAt(p, 2), Rgb(clWindow));
  EXPECT_EQ(ImageAt(p, 3), Rgb(clWindow));
  l->SetImageIndex(1);
  p = Rows(l);
  for (int r = 0; r < 4; ++r) EXPECT_EQ(ImageAt(p, r), Rgb(clBlue)) << r;
  // Drawing of its own replaces image and text; the background is drawn already.
  int calls = 0;
  l->OnDrawItem = [&](TObject*, TCanvas&, int Index, int W, int H, const TRect& Text, UINT) {
    ++calls;
    EXPECT_EQ(W, l->ListBox()->Width());
    EXPECT_EQ(H, 20);
    EXPECT_EQ(Text, Rect(2, 0, W - 2, 20));
  };
  p = Rows(l);
  EXPECT_EQ(calls, 4);
  EXPECT_EQ(ImageAt(p, 0), Rgb(clWindow));
  EXPECT_EQ(p.Count(Rgb(clWindowText)), 0);
  // The image list goes away: the list forgets it.
  images->Free();
  EXPECT_EQ(l->Images(), nullptr);
}

TEST_F(ListBoxes, SortedAndMultipleSelection) {
  TlwSkinListBox* l = List(0, 0);
  for (const char* s : {"pear", "Apple", "fig"}) l->Items().Add(s);
  l->SetSorted(true);
  l->Items().Add("banana");
  Pump();
  const char* want[] = {"Apple", "banana", "fig", "pear"};
  ASSERT_EQ(l->Items().Count(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(l->Items()[i], want[i]);
  HWND h = l->ListBox()->Handle();
  char text[32] = {};
  SendMessageA(h, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "banana");
  // Multiple selection makes the system list anew, with the items and the current one.
  l->SetItemIndex(2);
  l->SetMultiSelect(true);
  h = l->ListBox()->Handle();
  EXPECT_EQ(SendMessageA(h, LB_GETCOUNT, 0, 0), 4);
  EXPECT_EQ(l->ItemIndex(), 2);
  SendMessageA(h, LB_SETSEL, TRUE, 0);
  SendMessageA(h, LB_SETSEL, TRUE, 3);
  EXPECT_EQ(SendMessageA(h, LB_GETSELCOUNT, 0, 0), 2);
}

// ---- with the list box entry ----

TEST_F(SkinnedListBoxes, EntrySetsItemHeightLayoutAndRowCountHeight) {
  TProbeList* l = List(20);
  EXPECT_EQ(l->ItemHeight(), 16);
  // The client area grows with the control: (2, 14)-(38, 38) at 40 x 40 is (2, 14)-(158, 118).
  ASSERT_NE(l->VScrollBar(), nullptr);
  const int bw = l->VScrollBar()->Width();
  EXPECT_EQ(BoundsOf(l->VScrollBar()), Rect(158 - bw, 14, 158, 118));
  EXPECT_EQ(BoundsOf(l->ListBox()), Rect(2, 14, 158 - bw, 118));
  l->SetHorizontalExtent(true);
  l->Items().Add(Long());
  Pump();
  ASSERT_NE(l->HScrollBar(), nullptr);
  const int hb = l->HScrollBar()->Height();
  EXPECT_EQ(BoundsOf(l->HScrollBar()), Rect(2, 118 - hb, 158, 118));
  EXPECT_EQ(BoundsOf(l->VScrollBar()), Rect(158 - bw, 14, 158, 118 - hb));
  EXPECT_EQ(BoundsOf(l->ListBox()), Rect(2, 14, 158 - bw, 118 - hb));
  // Rows plus the frame around the client area, plus the horizontal bar.
  l->SetRowCount(5);
  EXPECT_EQ(l->Height(), 5 * 16 + 40 - 24 + hb);
  // Without the skin's row height the list keeps its own.
  l->SetDefaultItemHeight(24);
  EXPECT_EQ(l->ItemHeight(), 16);
  l->SetUseSkinItemHeight(false);
  EXPECT_EQ(l->ItemHeight(), 24);
}

TEST_F(SkinnedListBoxes, NoEntryOrAnotherKindMeansTheBuiltInLook) {
  for (const char* name : {"missing", "wrongkind"}) {
    SCOPED_TRACE(name);
    TProbeList* l = List(3, 150, 100, name);
    l->SetDefaultItemHeight(20);
    l->SetRowCount(8);
    // Rows of the default height and the plain frame.
    EXPECT_EQ(l->ItemHeight(), 20);
    EXPECT_EQ(l->Height(), 164);
    EXPECT_EQ(BoundsOf(l->ListBox()), Rect(2, 2, 148, 162));
    const TPixels p = l->Picture();
    EXPECT_EQ(p.At(0, 50), Rgb(clBtnShadow));
    l->Free();
  }
}

TEST_F(SkinnedListBoxes, RowsTakeThePictureAndColourOfTheirState) {
  TProbeList* l = List(3);
  l->SetItemIndex(1);
  Pump();
  // Away from the focus the selected row is the active one.
  SetFocus(form->Handle());
  struct Look {
    uint32_t Back, Text;
  };
  auto Expect = [&](const TPixels& P, int Row, Look L) {
    const int top = Row * l->ItemHeight(), bottom = top + l->ItemHeight();
    EXPECT_EQ(P.At(P.W - 6, top + l->ItemHeight() / 2), L.Back) << "row " << Row;
    EXPECT_EQ(P.At(0, top + 3), lbskin::Edge) << "row " << Row;  // the fixed left part
    EXPECT_GT(CountIn(P, top, bottom, L.Text), 0) << "row " << Row;
  };
  TPixels p = Rows(l);
  Expect(p, 0, {lbskin::Row, lbskin::Text});
  Expect(p, 1, {lbskin::ActiveRow, lbskin::ActiveText});
  Expect(p, 2, {lbskin::Row, lbskin::Text});
  EXPECT_EQ(p.At(10, 3 * 16 + 10), lbskin::Client);  // below the rows: the client picture
  // Focused, the selected row is the focus one.
  l->ListBox()->SetFocus();
  p = Rows(l);
  Expect(p, 1, {lbskin::FocusRow, lbskin::FocusText});
  // Rows of their own height: the picture stretched, the text still centred in it.
  SetFocus(form->Handle());
  l->SetUseSkinItemHeight(false);
  l->SetDefaultItemHeight(30);
  p = Rows(l);
  EXPECT_EQ(p.At(p.W - 6, 30 + 2), lbskin::ActiveRow);
  EXPECT_EQ(p.At(p.W - 6, 30 + 27), lbskin::ActiveRow);
  EXPECT_GT(CountIn(p, 30, 60, lbskin::ActiveText), 0);
}

TEST_F(SkinnedListBoxes, BarsTakeTheEntrysNamesAndTheSkin) {
  TProbeList* l = List(20);
  l->SetHorizontalExtent(true);
  l->Items().Add(Long());
  Pump();
  ASSERT_NE(l->VScrollBar(), nullptr);
  ASSERT_NE(l->HScrollBar(), nullptr);
  EXPECT_EQ(l->VScrollBar()->SkinDataName, "lbv");
  EXPECT_TRUE(l->HScrollBar()->Both());
  EXPECT_EQ(l->HScrollBar()->SkinDataName, "lbboth");
  EXPECT_EQ(l->VScrollBar()->SkinData(), skin);
  EXPECT_EQ(l->HScrollBar()->SkinData(), skin);
  // Fewer rows: the vertical bar goes and the horizontal one takes its own name.
  while (l->Items().Count() > 2) l->Items().Delete(0);
  Pump();
  EXPECT_EQ(l->VScrollBar(), nullptr);
  ASSERT_NE(l->HScrollBar(), nullptr);
  EXPECT_FALSE(l->HScrollBar()->Both());
  EXPECT_EQ(l->HScrollBar()->SkinDataName, "lbh");
  // Without an entry the bars are unnamed and the corner marker is 19 wide.
  TProbeList* plain = List(20, 160, 120, "missing");
  plain->SetHorizontalExtent(true);
  plain->Items().Add(Long());
  plain->ApplySkin();
  Pump();
  ASSERT_NE(plain->HScrollBar(), nullptr);
  EXPECT_EQ(plain->VScrollBar()->SkinDataName, "");
  EXPECT_EQ(plain->HScrollBar()->SkinDataName, "");
  EXPECT_TRUE(plain->HScrollBar()->Both());
  EXPECT_EQ(plain->HScrollBar()->BothMarkerWidth(), 19);
}

TEST_F(SkinnedListBoxes, CaptionButtonsOfTheEntryFollowTheWidth) {
  TProbeList* l = List(5);
  l->SetCaptionMode(true);
  // Right of the right-top point: moved by the width change (160 - 40).
  const TRect up = l->CaptionButtonRect(TlwSkinListBox::cbUp);
  EXPECT_EQ(up, Rect(146, 2, 156, 12));
  EXPECT_EQ(l->CaptionButtonRect(TlwSkinListBox::cbDown), Rect(134, 2, 144, 12));
  EXPECT_TRUE(l->CaptionButtonRect(TlwSkinListBox::cbCheck).IsEmpty());
  EXPECT_EQ(l->Picture().At(up.Left + 5, up.Top + 5), lbskin::Up);
  SendMessageA(l->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(up.Left + 5, up.Top + 5));
  EXPECT_EQ(l->Picture().At(up.Left + 5, up.Top + 5), lbskin::Hot);
  SendMessageA(l->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(up.Left + 5, up.Top + 5));
  EXPECT_EQ(l->Picture().At(up.Left + 5, up.Top + 5), lbskin::Pressed);
  SendMessageA(l->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(up.Left + 5, up.Top + 5));
  // Without a pressed picture of its own the down button shows its hot one.
  const TRect down = l->CaptionButtonRect(TlwSkinListBox::cbDown);
  SendMessageA(l->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(down.Left + 5, down.Top + 5));
  EXPECT_EQ(l->Picture().At(down.Left + 5, down.Top + 5), lbskin::Hot);
  SendMessageA(l->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(down.Left + 5, down.Top + 5));
}

// A person looks at this one: skinned and built-in list boxes with title bars, images and
// both bars.
TEST_F(SkinnedListBoxes, PictureWithCaptionImagesAndBothBars) {
  auto* images = new TImageList(form);
  const TColor colours[] = {clRed, clGreen, clBlue};
  for (TColor c : colours) {
    TBitmap b(16, 16);
    b.Canvas().Brush().SetColor(clFuchsia);
    b.Canvas().FillRect(Rect(0, 0, 16, 16));
    b.Canvas().Brush().SetColor(c);
    b.Canvas().Ellipse(2, 2, 14, 14);
    images->AddMasked(b, clFuchsia);
  }
  auto* builtin = new TlwSkinData(form);
  const char* dir = std::getenv("ZINT_BINARY_DIR");
  builtin->ApplyPackedSkinFile(std::string(dir ? dir : ".") + "/skins/builtin.dat");
  TlwSkinListBox* boxes[3];
  TlwSkinData* skins[3] = {skin, builtin, skin};
  const char* names[3] = {"listbox", "listbox", "missing"};
  for (int i = 0; i < 3; ++i) {
    auto* l = Make<TlwSkinListBox>(8 + i * 130, 10, 124, 170);
    l->SkinDataName = names[i];
    l->SetCaptionMode(true);
    l->SetCaption(i == 0 ? "Fixture" : i == 1 ? "Built-in" : "No entry");
    l->SetImages(images);
    l->SetHorizontalExtent(true);
    for (int k = 0; k < 12; ++k) l->Items().Add(k == 2 ? "A rather long task description" : "Task " + std::to_string(k));
    l->SetSkinData(skins[i]);
    l->SetItemIndex(1);
    boxes[i] = l;
  }
  // A glyph before the last one's caption: a green square on a transparent ground.
  TBitmap& g = boxes[2]->Glyph();
  g.SetSize(12, 12);
  g.Canvas().Brush().SetColor(clFuchsia);
  g.Canvas().FillRect(Rect(0, 0, 12, 12));
  g.Canvas().Brush().SetColor(clGreen);
  g.Canvas().FillRect(Rect(2, 2, 10, 10));
  boxes[2]->GlyphChanged();
  boxes[1]->ListBox()->SetFocus();
  Pump();
  TShot shot = CaptureWindow(form->Handle());
  ASSERT_FALSE(shot.Empty());
  EXPECT_FALSE(SaveShot(shot, "listbox_skinned").empty());
  for (TlwSkinListBox* l : boxes) {
    SCOPED_TRACE(l->Caption());
    ASSERT_NE(l->VScrollBar(), nullptr);
    ASSERT_NE(l->HScrollBar(), nullptr);
    const RECT r = shot.Of(l->ListBox());
    // Every row shows its image: the first row's red disc beside its text.
    EXPECT_GT(shot.Count(RECT{r.left, r.top, r.left + 24, r.top + l->ItemHeight()}, 0xFF0000, 40), 20);
    EXPECT_GT(shot.Ink(RECT{r.left + 20, r.top, r.right, r.top + l->ItemHeight()}), 10);
  }
  const RECT title = shot.Of(boxes[2]);
  EXPECT_GT(shot.Count(RECT{title.left + 2, title.top + 2, title.left + 20, title.top + 18}, Rgb(clGreen), 8), 40);
}

}  // namespace
