// The combo box: its drop-down list, keys, typing, mouse tracking, placement and face.
#include <cstdlib>
#include <string>
#include <vector>

#include "ControlForm.h"
#include "Screenshot.h"
#include "ShotChecks.h"

namespace {

struct Combos : TControlForm {
  TlwSkinComboBox* Combo(const std::vector<std::string>& Items, int Index = -1) {
    auto* c = Make<TlwSkinComboBox>(10, 10, 150, 20);
    c->SetDropDownCount(8);
    for (const std::string& s : Items) c->Items().Add(s);
    c->SetItemIndex(Index);
    c->TickCount = [this] { return Now; };
    c->OnClick = [this](TObject*) { ++Clicks; };
    c->OnChange = [this](TObject*) { ++Changes; };
    c->OnCloseUp = [this](TObject*) { ++CloseUps; };
    c->OnDropDown = [this](TObject*) { ++DropDowns; };
    c->SetFocus();
    Pump();
    Clicks = Changes = CloseUps = DropDowns = 0;
    return c;
  }
  TlwSkinComboBox* Numbered(int Count, int Index) {
    std::vector<std::string> items;
    for (int i = 0; i < Count; ++i) items.push_back("Item " + std::to_string(i));
    return Combo(items, Index);
  }
  static void Pump() {
    MSG m;
    for (int i = 0; i < 200 && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE); ++i) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  }
  static void Key(HWND W, WPARAM K) {
    SendMessageA(W, WM_KEYDOWN, K, 0);
    SendMessageA(W, WM_KEYUP, K, 0xC0000000);
  }
  static void AltKey(HWND W, WPARAM K) { SendMessageA(W, WM_SYSKEYDOWN, K, 1 << 29); }
  // The system routes a pointer message to the window holding the capture, else to the one
  // under the pointer; these do the same with a screen point.
  static void Mouse(UINT Msg, POINT Screen, HWND Fallback) {
    HWND w = GetCapture() ? GetCapture() : Fallback;
    POINT p = Screen;
    ScreenToClient(w, &p);
    SendMessageA(w, Msg, Msg == WM_LBUTTONUP || Msg == WM_MOUSEMOVE ? 0 : MK_LBUTTON, MAKELPARAM(p.x, p.y));
  }
  static POINT ScreenOf(TWinControl* C, int X, int Y) {
    POINT p{X, Y};
    ClientToScreen(C->Handle(), &p);
    return p;
  }
  // The middle of row Row of the open list (counted from its top row).
  static POINT RowPoint(TlwSkinComboBox* C, int Row) {
    return ScreenOf(C->ListBox()->ListBox(), 20, Row * C->ListBox()->ItemHeight() + 5);
  }
  static POINT ButtonPoint(TlwSkinComboBox* C) {
    TRect b = C->ButtonRect();
    return ScreenOf(C, (b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
  }
  static RECT ScreenRect(TWinControl* C) {
    RECT r;
    GetWindowRect(C->Handle(), &r);
    return r;
  }
  DWORD Now = 100000;
  int Clicks = 0, Changes = 0, CloseUps = 0, DropDowns = 0;
};

TEST_F(Combos, ThreeItemsOpenAThreeRowListBelowAndEscapeRestores) {
  TlwSkinComboBox* c = Numbered(3, 1);
  c->SetDropDownCount(0);  // ignored
  EXPECT_EQ(c->DropDownCount(), 8);
  AltKey(c->Handle(), VK_DOWN);
  ASSERT_TRUE(c->DroppedDown());
  EXPECT_EQ(DropDowns, 1);
  TlwPopupListBox* list = c->ListBox();
  EXPECT_TRUE(IsWindowVisible(list->Handle()));
  EXPECT_EQ(list->RowCount(), 3);
  EXPECT_EQ(list->Height(), 3 * 20 + 4);
  EXPECT_EQ(list->Width(), c->Width());
  EXPECT_EQ(list->VScrollBar(), nullptr);
  // Below the combo, left edges aligned; the combo keeps the focus.
  const RECT cr = ScreenRect(c), lr = ScreenRect(list);
  EXPECT_EQ(lr.top, cr.bottom);
  EXPECT_EQ(lr.left, cr.left);
  EXPECT_EQ(GetFocus(), c->Handle());
  EXPECT_EQ(GetActiveWindow(), form->Handle());
  // A click on its rows never activates the popup; it saves the bits under it.
  EXPECT_EQ(SendMessageA(list->ListBox()->Handle(), WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(form->Handle()),
                         MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)),
            MA_NOACTIVATE);
  EXPECT_TRUE(GetClassLongA(list->Handle(), GCL_STYLE) & CS_SAVEBITS);
  EXPECT_TRUE(GetWindowLongA(list->Handle(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW);

  // A row picked in the list, then Escape: the selection goes back.
  list->SetItemIndex(2);
  Key(c->Handle(), VK_ESCAPE);
  EXPECT_FALSE(c->DroppedDown());
  EXPECT_FALSE(IsWindowVisible(list->Handle()));
  EXPECT_EQ(c->ItemIndex(), 1);
  EXPECT_EQ(c->Text(), "Item 1");
  EXPECT_EQ(CloseUps, 0);
  // Keys that moved the item while open are undone by Escape as well.
  AltKey(c->Handle(), VK_DOWN);
  Key(c->Handle(), VK_DOWN);
  EXPECT_EQ(c->Text(), "Item 2");
  Key(c->Handle(), VK_ESCAPE);
  EXPECT_EQ(c->ItemIndex(), 1);
  EXPECT_EQ(c->Text(), "Item 1");
  // Enter accepts: the text follows, OnClick then OnCloseUp.
  AltKey(c->Handle(), VK_DOWN);
  list->SetItemIndex(0);
  Clicks = Changes = CloseUps = 0;
  Key(c->Handle(), VK_RETURN);
  EXPECT_FALSE(c->DroppedDown());
  EXPECT_EQ(c->ItemIndex(), 0);
  EXPECT_EQ(c->Text(), "Item 0");
  EXPECT_EQ(Clicks, 1);
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(CloseUps, 1);
  // Alt+Up closes without accepting.
  AltKey(c->Handle(), VK_DOWN);
  list->SetItemIndex(2);
  AltKey(c->Handle(), VK_UP);
  EXPECT_FALSE(c->DroppedDown());
  EXPECT_EQ(c->ItemIndex(), 0);
}

TEST_F(Combos, EnterGoesToTheOpenListBeforeTheDefaultButton) {
  TlwSkinComboBox* c = Numbered(3, 0);
  auto* ok = Make<TlwSkinButton>(200, 200, 75, 25);
  ok->Default = true;
  int okClicks = 0;
  ok->OnClick = [&](TObject*) { ++okClicks; };
  c->SetFocus();
  // Through the loop's dialog-key handling, as a real key press goes.
  auto enter = [&] {
    MSG m{c->Handle(), WM_KEYDOWN, VK_RETURN, 0, 0, {0, 0}};
    Application->ProcessMessage(m);
  };
  c->DropDown();
  c->ListBox()->SetItemIndex(2);
  enter();
  EXPECT_FALSE(c->DroppedDown());
  EXPECT_EQ(c->Text(), "Item 2");
  EXPECT_EQ(okClicks, 0);
  // Closed, Enter is the form's again; Tab is never kept by an open list.
  enter();
  EXPECT_EQ(okClicks, 1);
  c->DropDown();
  EXPECT_FALSE(SendMessageA(c->Handle(), WM_GETDLGCODE, VK_TAB, 0) & DLGC_WANTALLKEYS);
}

TEST_F(Combos, WithoutItemsNothingOpens) {
  TlwSkinComboBox* c = Combo({});
  AltKey(c->Handle(), VK_DOWN);
  c->DropDown();
  Mouse(WM_LBUTTONDOWN, ButtonPoint(c), c->Handle());
  Mouse(WM_LBUTTONUP, ButtonPoint(c), c->Handle());
  EXPECT_FALSE(c->DroppedDown());
  EXPECT_EQ(DropDowns, 0);
  EXPECT_FALSE(c->ListBox()->HandleAllocated() && IsWindowVisible(c->ListBox()->Handle()));
  EXPECT_EQ(c->Text(), "");
  // Emptied while open: the list closes.
  c->Items().Add("One");
  c->DropDown();
  ASSERT_TRUE(c->DroppedDown());
  c->Items().Clear();
  EXPECT_FALSE(c->DroppedDown());
  EXPECT_FALSE(IsWindowVisible(c->ListBox()->Handle()));
}

TEST_F(Combos, KeysStepThroughTheItemsWithTheirEvents) {
  TlwSkinComboBox* c = Numbered(20, 5);
  struct Step {
    WPARAM Key;
    int Index;
  };
  // Page Up moves DropDownCount + 1 items, Page Down DropDownCount - 1, never past the ends.
  const Step steps[] = {{VK_DOWN, 6}, {VK_RIGHT, 7}, {VK_UP, 6}, {VK_LEFT, 5}, {VK_PRIOR, 0},
                        {VK_UP, 0},   {VK_NEXT, 7},  {VK_NEXT, 14}, {VK_NEXT, 19}, {VK_DOWN, 19}};
  int clicks = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.Key);
    Key(c->Handle(), s.Key);
    EXPECT_EQ(c->ItemIndex(), s.Index);
    EXPECT_EQ(c->Text(), "Item " + std::to_string(s.Index));
    EXPECT_EQ(Clicks, ++clicks);  // also when the index stays at an end
  }
  // The wheel: one item per turn, down for a turn towards the user.
  SendMessageA(c->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
  EXPECT_EQ(c->ItemIndex(), 18);
  // With the list open, only the list's selection moves.
  c->DropDown();
  SendMessageA(c->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
  EXPECT_EQ(c->ListBox()->ItemIndex(), 19);
  EXPECT_EQ(c->Text(), "Item 18");
}

TEST_F(Combos, TypedLettersSearchByPrefix) {
  TlwSkinComboBox* c = Combo({"Apple", "Banana", "Blueberry", "Cherry", "apricot"});
  struct Typed {
    char Ch;
    DWORD After;  // milliseconds since the previous key
    int Index;
  };
  const Typed keys[] = {
      {'b', 1000, 1},  // one letter: from the item after the current one
      {'b', 600, 2},   // the same letter after a pause: the next item with it
      {'b', 600, 1},   // and round again
      {'c', 100, 1},   // quick: the prefix is "bc", which no item has
      {'A', 900, 4},   // letter case does not count
      {'p', 100, 0},   // "Ap" searches from the first item
      {'r', 100, 4},   // "Apr"
      {'c', 499, 4},   // still collecting: "Aprc" matches nothing
      {'c', 500, 3},   // 500 ms is a pause
  };
  for (const Typed& k : keys) {
    SCOPED_TRACE(std::string(1, k.Ch) + " after " + std::to_string(k.After));
    Now += k.After;
    SendMessageA(c->Handle(), WM_CHAR, static_cast<unsigned char>(k.Ch), 0);
    EXPECT_EQ(c->ItemIndex(), k.Index);
  }
  // Without AutoComplete every key is a prefix of its own.
  c->AutoComplete = false;
  Now += 10;
  SendMessageA(c->Handle(), WM_CHAR, 'b', 0);
  Now += 10;
  SendMessageA(c->Handle(), WM_CHAR, 'a', 0);
  EXPECT_EQ(c->ItemIndex(), 4);
}

TEST_F(Combos, EditStyleCompletesTypedTextWithTheRestSelected) {
  TlwSkinComboBox* c = Combo({"Apple", "Apricot", "Banana"});
  c->SetStyle(lwcbEditStyle);
  ASSERT_NE(c->Edit(), nullptr);
  HWND e = c->Edit()->Handle();
  c->Edit()->SetFocus();
  struct Typed {
    char Ch;
    DWORD After;
    const char* Text;
    int SelStart, SelEnd, Index;
  };
  const Typed keys[] = {
      {'a', 1000, "Apple", 1, 5, 0},    // completed, what was typed stays unselected
      {'p', 50, "Ap", 2, 2, 0},         // within 200 ms of the last completion: typed only
      {'r', 300, "Apricot", 3, 7, 1},   // completed again
      {'x', 300, "Aprx", 4, 4, 1},      // nothing starts with it: the text stays as typed
  };
  for (const Typed& k : keys) {
    SCOPED_TRACE(k.Text);
    Now += k.After;
    SendMessageA(e, WM_CHAR, static_cast<unsigned char>(k.Ch), 0);
    SendMessageA(e, WM_KEYUP, VkKeyScanA(k.Ch) & 0xFF, 0xC0000000);
    EXPECT_EQ(c->Text(), k.Text);
    EXPECT_EQ(c->Edit()->Text(), k.Text);
    DWORD from = 0, to = 0;
    SendMessageA(e, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(int(from), k.SelStart);
    EXPECT_EQ(int(to), k.SelEnd);
    EXPECT_EQ(c->ItemIndex(), k.Index);
  }
  // Up and Down pick the neighbours with the whole text selected.
  Key(e, VK_DOWN);
  EXPECT_EQ(c->Text(), "Banana");
  DWORD from = 1, to = 0;
  SendMessageA(e, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  EXPECT_EQ(from, 0u);
  EXPECT_EQ(to, 6u);
  // Opening gives the edit the focus; Enter there accepts the list's row.
  c->DropDown();
  ASSERT_TRUE(c->DroppedDown());
  EXPECT_EQ(GetFocus(), e);
  c->ListBox()->SetItemIndex(0);
  Key(e, VK_RETURN);
  EXPECT_FALSE(c->DroppedDown());
  EXPECT_EQ(c->Text(), "Apple");
  EXPECT_EQ(c->Edit()->Text(), "Apple");
}

TEST_F(Combos, ButtonClickOpensAndARowClickAccepts) {
  TlwSkinComboBox* c = Numbered(5, 0);
  HWND under = c->Handle();
  Mouse(WM_LBUTTONDOWN, ButtonPoint(c), under);
  Mouse(WM_LBUTTONUP, ButtonPoint(c), under);
  ASSERT_TRUE(c->DroppedDown());
  EXPECT_EQ(GetCapture(), nullptr);
  // Hovering selects the row under the pointer; a click on it accepts it.
  HWND inner = c->ListBox()->ListBox()->Handle();
  Mouse(WM_MOUSEMOVE, RowPoint(c, 3), inner);
  EXPECT_EQ(c->ListBox()->ItemIndex(), 3);
  EXPECT_EQ(c->Text(), "Item 0");
  Mouse(WM_LBUTTONDOWN, RowPoint(c, 2), inner);
  Mouse(WM_LBUTTONUP, RowPoint(c, 2), inner);
  EXPECT_FALSE(c->DroppedDown());
  EXPECT_EQ(c->ItemIndex(), 2);
  EXPECT_EQ(c->Text(), "Item 2");
  EXPECT_EQ(CloseUps, 1);
  // A press on the combo while open closes without accepting.
  Mouse(WM_LBUTTONDOWN, ButtonPoint(c), under);
  Mouse(WM_LBUTTONUP, ButtonPoint(c), under);
  ASSERT_TRUE(c->DroppedDown());
  c->ListBox()->SetItemIndex(4);
  Mouse(WM_LBUTTONDOWN, ButtonPoint(c), under);
  Mouse(WM_LBUTTONUP, ButtonPoint(c), under);
  EXPECT_FALSE(c->DroppedDown());
  EXPECT_EQ(c->ItemIndex(), 2);
  // Right presses on the list are ignored.
  c->DropDown();
  Mouse(WM_RBUTTONDOWN, RowPoint(c, 1), inner);
  EXPECT_TRUE(c->DroppedDown());
}

TEST_F(Combos, DraggingFromTheButtonSelectsOnReleaseOverARow) {
  TlwSkinComboBox* c = Numbered(5, 0);
  // Press, drag onto the second row, release there: picked and closed.
  Mouse(WM_LBUTTONDOWN, ButtonPoint(c), c->Handle());
  EXPECT_EQ(GetCapture(), c->Handle());
  Mouse(WM_MOUSEMOVE, RowPoint(c, 1), c->Handle());
  EXPECT_EQ(c->ListBox()->ItemIndex(), 1);
  Mouse(WM_LBUTTONUP, RowPoint(c, 1), c->Handle());
  EXPECT_FALSE(c->DroppedDown());
  EXPECT_EQ(c->ItemIndex(), 1);
  EXPECT_EQ(CloseUps, 1);
  EXPECT_EQ(GetCapture(), nullptr);
  // In and out again, released outside: closed, nothing changed.
  Mouse(WM_LBUTTONDOWN, ButtonPoint(c), c->Handle());
  Mouse(WM_MOUSEMOVE, RowPoint(c, 3), c->Handle());
  EXPECT_EQ(c->ListBox()->ItemIndex(), 3);
  const RECT cr = ScreenRect(c);
  const POINT away{cr.right + 40, cr.top - 5};
  Mouse(WM_MOUSEMOVE, away, c->Handle());
  Mouse(WM_LBUTTONUP, away, c->Handle());
  EXPECT_FALSE(c->DroppedDown());
  EXPECT_EQ(c->ItemIndex(), 1);
  EXPECT_EQ(c->Text(), "Item 1");
  EXPECT_EQ(CloseUps, 1);
}

TEST_F(Combos, HeldBelowTheListScrollsOneItemPerTickToTheLast) {
  TlwSkinComboBox* c = Numbered(20, 0);
  Mouse(WM_LBUTTONDOWN, ButtonPoint(c), c->Handle());
  ASSERT_TRUE(c->DroppedDown());
  ASSERT_NE(c->ListBox()->VScrollBar(), nullptr);
  EXPECT_EQ(c->ListBox()->Height(), 8 * 20 + 4);
  const RECT lr = ScreenRect(c->ListBox()->ListBox());
  const POINT below{lr.left + 20, lr.bottom + 15};
  // Below the list before it was entered: nothing scrolls.
  Mouse(WM_MOUSEMOVE, below, c->Handle());
  EXPECT_FALSE(c->AutoScrolling());
  Mouse(WM_MOUSEMOVE, RowPoint(c, 3), c->Handle());
  EXPECT_EQ(c->ListBox()->ItemIndex(), 3);
  Mouse(WM_MOUSEMOVE, below, c->Handle());
  ASSERT_TRUE(c->AutoScrolling());
  TTimer* t = c->AutoScrollTimer();
  EXPECT_TRUE(t->Enabled());
  EXPECT_EQ(t->Interval(), 25u);
  for (int i = 4; i <= 6; ++i) {
    t->OnTimer(t);
    EXPECT_EQ(c->ListBox()->ItemIndex(), i);
  }
  // Back over the rows: the scrolling stops.
  Mouse(WM_MOUSEMOVE, RowPoint(c, 1), c->Handle());
  EXPECT_FALSE(c->AutoScrolling());
  Mouse(WM_MOUSEMOVE, below, c->Handle());
  for (int i = 0; i < 30 && c->AutoScrolling(); ++i) t->OnTimer(t);
  EXPECT_EQ(c->ListBox()->ItemIndex(), 19);
  EXPECT_FALSE(c->AutoScrolling());
  EXPECT_EQ(c->ListBox()->TopIndex(), 12);
  // Released outside the list: nothing accepted.
  Mouse(WM_LBUTTONUP, below, c->Handle());
  EXPECT_FALSE(c->DroppedDown());
  EXPECT_EQ(c->ItemIndex(), 0);
}

TEST_F(Combos, OpensAboveWhenTheWorkAreaEndsBelow) {
  RECT work;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
  TlwSkinComboBox* c = Numbered(10, 4);
  // The form moved so that the combo ends 30 pixels above the work area's bottom.
  const RECT before = ScreenRect(c);
  form->SetTop(form->Top() + (work.bottom - 30) - before.bottom);
  Pump();
  const RECT cr = ScreenRect(c);
  ASSERT_EQ(cr.bottom, work.bottom - 30);
  c->DropDown();
  ASSERT_TRUE(c->DroppedDown());
  const RECT lr = ScreenRect(c->ListBox());
  EXPECT_EQ(lr.bottom, cr.top);
  EXPECT_EQ(lr.left, cr.left);
  // The current item is the list's top row.
  EXPECT_EQ(c->ListBox()->TopIndex(), 2);  // as far as the last rows allow
  EXPECT_EQ(c->ListBox()->ItemIndex(), 4);
}

TEST_F(Combos, PressesElsewhereAndFocusLossClose) {
  TlwSkinComboBox* c = Numbered(5, 1);
  auto* panel = Make<TlwSkinPanel>(200, 100, 100, 60);
  auto* edit = Make<TlwSkinEdit>(200, 200, 100, 21);
  Pump();
  // A press on a control that takes no focus: the form's cancel notice closes the list.
  c->DropDown();
  c->ListBox()->SetItemIndex(3);
  SendMessageA(panel->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  SendMessageA(panel->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_FALSE(c->DroppedDown());
  EXPECT_EQ(c->ItemIndex(), 1);
  EXPECT_EQ(GetFocus(), c->Handle());
  // The focus going elsewhere closes it too.
  c->DropDown();
  edit->SetFocus();
  EXPECT_FALSE(c->DroppedDown());
  // Edit style: the notice reaches the combo through its focused edit.
  c->SetStyle(lwcbEditStyle);
  c->DropDown();
  ASSERT_EQ(GetFocus(), c->Edit()->Handle());
  SendMessageA(panel->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  SendMessageA(panel->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_FALSE(c->DroppedDown());
}

TEST_F(Combos, PictureShowsTheOpenListWithoutASkin) {
  TlwSkinComboBox* c = Numbered(12, 2);
  // An edit-style combo beside it: its edit sits in the text area, frameless.
  auto* typed = Make<TlwSkinComboBox>(200, 10, 150, 20);
  typed->SetStyle(lwcbEditStyle);
  typed->SetText("typed text");
  c->DropDown();
  Pump();
  const TShot shot = CaptureWindow(form->Handle());
  ASSERT_FALSE(shot.Empty());
  EXPECT_FALSE(SaveShot(shot, "combobox-open").empty());
  const TRect ta = typed->TextArea();
  EXPECT_EQ(typed->Edit()->Left(), ta.Left);
  EXPECT_EQ(typed->Edit()->Width(), ta.Width());
  const RECT te = shot.Of(typed->Edit());
  EXPECT_GT(shot.Ink(te), 20);
  EXPECT_EQ(shot.Dominant(te), 0xFFFFFFu & (GetRValue(GetSysColor(COLOR_WINDOW)) << 16 |
                                             GetGValue(GetSysColor(COLOR_WINDOW)) << 8 | GetBValue(GetSysColor(COLOR_WINDOW))));
  // The face shows the item, the list its rows with the current one highlighted.
  const RECT face = shot.Of(c);
  EXPECT_GT(shot.Ink(RECT{face.left + 3, face.top + 3, face.right - 22, face.bottom - 3}), 10);
  const RECT list = shot.Of(c->ListBox()->ListBox());
  ASSERT_GT(list.bottom, list.top);
  const COLORREF hl = GetSysColor(COLOR_HIGHLIGHT);
  const uint32_t want = (GetRValue(hl) << 16) | (GetGValue(hl) << 8) | GetBValue(hl);
  EXPECT_EQ(shot.At(list.left + 60, list.top + 10), want);  // the current item is the top row
  EXPECT_NE(shot.At(list.left + 60, list.top + 30), want);
  EXPECT_GT(shot.Ink(RECT{list.left, list.top + 20, list.right, list.top + 40}), 10);
  // The button: the built-in arrow in black.
  const TRect b = c->ButtonRect();
  EXPECT_GT(shot.Count(RECT{face.left + b.Left, face.top + b.Top, face.left + b.Right, face.top + b.Bottom}, 0), 3);
}

TEST_F(Combos, FaceShowsTheItemsImageOrTheOwnerDrawing) {
  TlwSkinComboBox* c = Numbered(3, 1);
  auto* images = new TImageList(form);
  for (TColor colour : {clRed, clLime}) {
    TBitmap b(16, 16);
    b.Canvas().Brush().SetColor(colour);
    b.Canvas().FillRect(Rect(0, 0, 16, 16));
    images->AddMasked(b, clFuchsia);
  }
  c->SetImages(images);
  auto face = [&](uint32_t Colour) {
    Pump();
    const TShot shot = CaptureWindow(form->Handle());
    EXPECT_FALSE(shot.Empty());
    if (shot.Empty()) return -1;
    const RECT f = shot.Of(c);
    const TRect a = c->TextArea();
    return shot.Count(RECT{f.left + a.Left, f.top + a.Top, f.left + a.Right, f.top + a.Bottom}, Colour, 8);
  };
  // ImageIndex -1: each item shows the image of its own index, none past the images.
  EXPECT_GT(face(0x00FF00), 150);
  EXPECT_EQ(face(0xFF0000), 0);
  c->SetItemIndex(2);
  EXPECT_EQ(face(0x00FF00), 0);
  EXPECT_EQ(face(0xFF0000), 0);
  c->SetImageIndex(0);
  EXPECT_GT(face(0xFF0000), 150);
  // An owner drawing replaces the image and text.
  int drawn = -1;
  c->OnComboBoxDrawItem = [&](TCanvas& Cnv, int Index, int, int, const TRect& R, UINT) {
    drawn = Index;
    Cnv.Brush().SetColor(RGBColor(10, 200, 30));
    Cnv.FillRect(R);
  };
  c->Invalidate();
  EXPECT_GT(face(0x0AC81E), 200);
  EXPECT_EQ(face(0xFF0000), 0);
  EXPECT_EQ(drawn, 2);
  // The image list going away leaves the combo without one.
  images->Free();
  EXPECT_EQ(c->Images(), nullptr);
}

struct SkinnedCombos : Combos {
  void BeforeShow() override {
    skin = new TlwSkinData(form);
    const char* dir = std::getenv("ZINT_BINARY_DIR");
    skin->ApplyPackedSkinFile(std::string(dir ? dir : ".") + "/skins/builtin.dat");
  }
  TlwSkinData* skin = nullptr;
};

TEST_F(SkinnedCombos, PictureShowsTheSkinnedFaceAndList) {
  ASSERT_FALSE(skin->IsEmpty());
  TlwSkinComboBox* c = Numbered(12, 2);
  c->SetSkinData(skin);
  Pump();
  // The skin's height; the list uses the entry the combo's entry names.
  EXPECT_EQ(c->Height(), 22);
  c->DropDown();
  Pump();
  EXPECT_EQ(c->ListBox()->SkinDataName, "listbox");
  EXPECT_EQ(c->ListBox()->SkinData(), skin);
  const TShot shot = CaptureWindow(form->Handle());
  ASSERT_FALSE(shot.Empty());
  EXPECT_FALSE(SaveShot(shot, "combobox-open-skinned").empty());
  ExpectDrawn(shot, c, 20);
  ExpectDrawn(shot, c->ListBox()->ListBox(), 20);
  // A pointer over the button shows its hot picture: the face changes there only.
  const TShot plain = shot;
  c->CloseUp(false);
  const TRect b = c->ButtonRect();
  SendMessageA(c->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2));
  Pump();
  const TShot hot = CaptureWindow(form->Handle());
  ASSERT_FALSE(hot.Empty());
  const RECT face = hot.Of(c);
  int changed = 0;
  for (int y = face.top + b.Top; y < face.top + b.Bottom; ++y)
    for (int x = face.left + b.Left; x < face.left + b.Right; ++x)
      if (plain.At(x, y) != hot.At(x, y)) ++changed;
  EXPECT_GT(changed, 20);
}

TEST_F(SkinnedCombos, WithoutTheSkinSizeTheFaceTakesAnyHeight) {
  TlwSkinComboBox* c = Numbered(3, 0);
  c->SetSkinData(skin);
  c->SetUseSkinSize(false);
  c->SetHeight(30);
  Pump();
  EXPECT_EQ(c->Height(), 30);
  // Button and text area grow with the face: 8 pixels more than the skin's.
  EXPECT_EQ(c->ButtonRect().Height(), 20 + 8);
  EXPECT_EQ(c->TextArea().Height(), 16 + 8);
  EXPECT_EQ(c->ButtonRect().Right, c->Width() - 1);
  const TShot shot = CaptureWindow(form->Handle());
  ASSERT_FALSE(shot.Empty());
  EXPECT_FALSE(SaveShot(shot, "combobox-tall-skinned").empty());
  const RECT face = shot.Of(c);
  const TRect b = c->ButtonRect();
  // The button is drawn from the resizable button entry, with its arrow in the middle.
  const RECT br{face.left + b.Left, face.top + b.Top, face.left + b.Right, face.top + b.Bottom};
  EXPECT_GT(shot.Ink(TShot::Inside(br, 4)), 3);
  ExpectDrawn(shot, c, 20);
  c->SetUseSkinSize(true);
  EXPECT_EQ(c->Height(), 22);
}

}  // namespace
