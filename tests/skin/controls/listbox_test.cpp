// The skinned list box: rows, its own scroll bar, keys, mouse and the wheel.
#include <string>

#include "ControlForm.h"
#include "Screenshot.h"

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

}  // namespace
