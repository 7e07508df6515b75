// The self-drawn scroll bar and the views that hand their scrolling to it, driven in process.
// Timer ticks are sent by the test, so the repeat steps do not depend on the clock.
#include <gtest/gtest.h>

#include "ControlForm.h"

#include <cstdlib>

#include "skin/controls/lwSkinCtrls.h"
#include "support/TestHooks.h"

namespace {

struct ScrollFixture : TControlForm {
  TlwSkinScrollBar* Bar(TScrollBarKind Kind, int W, int H) {
    auto* b = new TlwSkinScrollBar(form);
    b->SetParent(form);
    b->SetKind(Kind);
    b->SetBounds(10, 10, W, H);
    return b;
  }
  static void Press(TWinControl* C, int X, int Y) {
    SendMessageA(C->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(X, Y));
  }
  static void Move(TWinControl* C, int X, int Y) {
    SendMessageA(C->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(X & 0xFFFF, Y & 0xFFFF));
  }
  static void Release(TWinControl* C, int X, int Y) {
    SendMessageA(C->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(X & 0xFFFF, Y & 0xFFFF));
  }
  static void Tick(TWinControl* C) { SendMessageA(C->Handle(), WM_TIMER, 1, 0); }
};

using ScrollBars = ScrollFixture;

TEST_F(ScrollBars, SetRangeIsSilentAndPositionFiresOnlyOnARealChange) {
  auto* b = Bar(sbVertical, 19, 200);
  int changes = 0;
  b->OnChange = [&](TObject*) { ++changes; };
  b->SetRange(0, 49, 12, 21);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(b->Position(), 21);
  b->SetRange(0, 49, 12, 400);  // clamped to the last page
  EXPECT_EQ(b->Position(), 38);
  EXPECT_EQ(changes, 0);
  b->SetPosition(38);
  EXPECT_EQ(changes, 0);
  b->SetPosition(1000);
  EXPECT_EQ(changes, 0);  // clamps to where it already is
  b->SetPosition(0);
  EXPECT_EQ(changes, 1);
  b->SetPosition(-5);
  EXPECT_EQ(changes, 1);
}

TEST_F(ScrollBars, ArrowButtonStepsThenRepeatsAfterTheFirstTick) {
  auto* b = Bar(sbHorizontal, 200, 19);
  b->SetRange(0, 100, 0, 50);
  b->SetSmallChange(3);
  const TRect up = b->PartRect(1), down = b->PartRect(2);
  ASSERT_GT(up.Left, down.Left);  // the raising button is at the right
  Press(b, up.Left + 5, 9);
  EXPECT_EQ(b->Position(), 53);  // one step at the press
  EXPECT_EQ(b->PressedPart(), 1);
  Tick(b);  // the 500 ms delay only switches to the 50 ms repeat
  EXPECT_EQ(b->Position(), 53);
  Tick(b);
  Tick(b);
  EXPECT_EQ(b->Position(), 59);
  Move(b, 100, 9);  // off the button: the repeat pauses
  Tick(b);
  EXPECT_EQ(b->Position(), 59);
  Move(b, up.Left + 5, 9);  // back on: it resumes
  Tick(b);
  EXPECT_EQ(b->Position(), 62);
  Release(b, up.Left + 5, 9);
  Tick(b);  // a stray tick after the release does nothing
  EXPECT_EQ(b->Position(), 62);
  EXPECT_EQ(b->PressedPart(), -1);

  // The left button lowers, and an assigned event replaces the step.
  int clicks = 0;
  b->OnDownButtonClick = [&](TObject*) { ++clicks; };
  Press(b, down.Left + 5, 9);
  Release(b, down.Left + 5, 9);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(b->Position(), 62);
}

TEST_F(ScrollBars, PagingStopsWhereTheThumbReachesTheMouse) {
  auto* b = Bar(sbVertical, 19, 217);  // a 183-pixel track
  b->SetRange(0, 99, 10, 0);
  b->SetLargeChange(10);
  int pagesDown = 0;
  b->OnPageDown = [&](TObject*) { ++pagesDown; };
  const int y = b->TrackRect().Bottom - 3;
  Press(b, 9, y);
  EXPECT_EQ(b->Position(), 10);
  for (int i = 0; i < 40; ++i) Tick(b);
  EXPECT_EQ(b->Position(), 90);  // the last page, whose thumb covers the mouse
  EXPECT_GE(b->PartRect(0).Bottom, y);
  EXPECT_EQ(pagesDown, 9);
  Release(b, 9, y);
}

TEST_F(ScrollBars, DraggingTheThumbReachesBothEndsExactly) {
  struct Case {
    TScrollBarKind Kind;
    int Min, Max, Page;
  } cases[] = {{sbVertical, 0, 49, 12}, {sbHorizontal, 5, 300, 0}, {sbVertical, 0, 23, 9}};
  for (const Case& c : cases) {
    auto* b = c.Kind == sbVertical ? Bar(sbVertical, 19, 200) : Bar(sbHorizontal, 200, 19);
    b->SetRange(c.Min, c.Max, c.Page, (c.Min + c.Max) / 2);
    int last = 0;
    b->OnLastChange = [&](TObject*) { ++last; };
    const bool v = c.Kind == sbVertical;
    TRect t = b->PartRect(0);
    const int cx = (t.Left + t.Right) / 2, cy = (t.Top + t.Bottom) / 2;
    Press(b, cx, cy);
    Move(b, v ? cx : cx + 500, v ? cy + 500 : cy);
    EXPECT_EQ(b->Position(), c.Page ? c.Max - c.Page + 1 : c.Max);
    Move(b, v ? cx : cx - 500, v ? cy - 500 : cy);
    EXPECT_EQ(b->Position(), c.Min);
    Release(b, cx, cy);
    EXPECT_EQ(last, 1);
    b->Free();
  }
}

TEST_F(ScrollBars, KeysAndWheelOnlyWhenFocusable) {
  auto* b = Bar(sbVertical, 19, 200);
  b->SetRange(0, 10, 0, 5);
  b->SetFocus();
  SendMessageA(b->Handle(), WM_KEYDOWN, VK_DOWN, 0);
  SendMessageA(b->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
  EXPECT_EQ(b->Position(), 5);
  b->SetCanFocused(true);
  b->SetFocus();
  ASSERT_TRUE(b->Focused());
  EXPECT_EQ(SendMessageA(b->Handle(), WM_GETDLGCODE, 0, 0) & DLGC_WANTARROWS, DLGC_WANTARROWS);
  SendMessageA(b->Handle(), WM_KEYDOWN, VK_DOWN, 0);
  SendMessageA(b->Handle(), WM_KEYDOWN, VK_RIGHT, 0);
  EXPECT_EQ(b->Position(), 7);
  SendMessageA(b->Handle(), WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(b->Position(), 6);
  // Away from the user lowers, towards the user raises.
  SendMessageA(b->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
  EXPECT_EQ(b->Position(), 5);
  SendMessageA(b->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
  EXPECT_EQ(b->Position(), 6);
}

TEST_F(ScrollBars, HostileSizesAndRangesLayOutInsideTheBar) {
  struct {
    int W, H, Min, Max, Page, Pos;
  } cases[] = {{19, 5, 0, 100, 0, 100}, {19, 30, 0, 100, 50, 40}, {19, 200, 7, 7, 0, 7},
               {19, 200, 0, 5, 50, 0}, {0, 0, 0, 10, 2, 3}};
  for (auto& c : cases) {
    auto* b = Bar(sbVertical, c.W, c.H);
    b->SetRange(c.Min, c.Max, c.Page, c.Pos);
    const TRect t = b->PartRect(0);
    EXPECT_GE(t.Top, 0);
    EXPECT_LE(t.Bottom, std::max(c.H, t.Top));
    b->Repaint();
    Press(b, 9, c.H / 2);
    Move(b, 9, c.H + 40);
    Release(b, 9, c.H + 40);
    EXPECT_GE(b->Position(), c.Min);
    EXPECT_LE(b->Position(), std::max(c.Min, c.Max));
    b->Free();
  }
}

// The bar drawn from the built-in skin: the thumb's picture by state, and a transparent thumb.
TEST_F(ScrollBars, SkinnedThumbFollowsItsStateAndTransparency) {
  struct TProbeBar : TlwSkinScrollBar {
    using TlwSkinScrollBar::TlwSkinScrollBar;
    uint32_t PixelAt(int X, int Y) {
      TBitmap B(Width(), Height());
      PaintWindow(B.Canvas().Handle());
      GdiFlush();
      return B.ScanLine(Y)[X] & 0xFFFFFF;
    }
  };
  auto* skin = new TlwSkinData(form);
  const char* dir = std::getenv("ZINT_BINARY_DIR");
  skin->ApplyPackedSkinFile(std::string(dir ? dir : ".") + "/skins/builtin.dat");
  auto* b = new TProbeBar(form);
  b->SetParent(form);
  b->SetKind(sbVertical);
  b->SetBounds(10, 10, 19, 200);
  b->SetSkinData(skin);
  b->SetRange(0, 99, 10, 50);
  auto* E = const_cast<TlwDataSkinScrollBarControl*>(b->SkinEntryAs<TlwDataSkinScrollBarControl>());
  ASSERT_NE(E, nullptr);
  const TlwPixelBuffer& P = skin->ActivePictures[size_t(E->PictureIndex)];
  // The buttons stay at the ends of a bar longer than its picture, clear of the track.
  EXPECT_EQ(b->PartRect(1).Bottom, 200);
  EXPECT_EQ(b->PartRect(2).Top, 0);
  EXPECT_LE(b->TrackRect().Bottom, b->PartRect(1).Top);
  const TRect t = b->PartRect(0);
  ASSERT_FALSE(t.IsEmpty());
  EXPECT_EQ(t.Width(), E->ThumbRect.Width());
  const int x = t.Width() / 2, y = 2;  // inside the thumb's fixed top end
  auto pic = [&](const TRect& Src) { return P.Pixel(Src.Left + x, Src.Top + y) & 0xFFFFFF; };
  EXPECT_EQ(b->PixelAt(t.Left + x, t.Top + y), pic(E->ThumbRect));
  SendMessageA(b->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(t.Left + x, t.Top + y));
  ASSERT_EQ(b->HotPart(), 0);
  EXPECT_EQ(b->PixelAt(t.Left + x, t.Top + y), pic(E->ActiveThumbRect));
  SendMessageA(b->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(t.Left + x, t.Top + y));
  EXPECT_EQ(b->PixelAt(t.Left + x, t.Top + y), pic(E->DownThumbRect));
  SendMessageA(b->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(t.Left + x, t.Top + y));
  // With its colour transparent the thumb lets the track show through there.
  SendMessageA(b->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
  const uint32_t thumb = pic(E->ThumbRect);
  E->ThumbTransparent = true;
  E->ThumbTransparentColor = RGBColor((thumb >> 16) & 255, (thumb >> 8) & 255, thumb & 255);
  EXPECT_NE(b->PixelAt(t.Left + x, t.Top + y), thumb);
}

// A view beside its two external bars, laid out as the main window does.
struct Viewed : ScrollFixture {
  template <class V>
  V* MakeView() {
    vbar = new TlwSkinScrollBar(form);
    vbar->SetKind(sbVertical);
    vbar->SetParent(form);
    vbar->SetAlign(alRight);
    hbar = new TlwSkinScrollBar(form);
    hbar->SetParent(form);
    hbar->SetAlign(alBottom);
    auto* v = new V(form);
    v->SetParent(form);
    v->SetAlign(alClient);
    v->SetVScrollBar(vbar);
    v->SetHScrollBar(hbar);
    return v;
  }
  static SCROLLINFO Native(TWinControl* V, int Bar) {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    GetScrollInfo(V->Handle(), Bar, &si);
    return si;
  }
  static void Pump() {
    MSG m;
    for (int i = 0; i < 200 && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE); ++i) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  }
  TlwSkinScrollBar* vbar = nullptr;
  TlwSkinScrollBar* hbar = nullptr;
};

TEST_F(Viewed, ReportListMirrorsItsNativeStateAndScrollsFromTheBar) {
  auto* lv = MakeView<TlwSkinListView>();
  lv->Columns().Add()->SetWidth(120);
  for (int i = 0; i < 5; ++i) lv->Items().Add()->SetCaption("row " + std::to_string(i));
  lv->SyncScrollBars();
  EXPECT_FALSE(vbar->Visible());  // every row fits
  for (int i = 5; i < 50; ++i) lv->Items().Add()->SetCaption("row " + std::to_string(i));
  Pump();
  lv->SyncScrollBars();
  ASSERT_TRUE(vbar->Visible());
  // The parent made room for the bar beside the view.
  EXPECT_EQ(lv->BoundsRect().Right, vbar->BoundsRect().Left);
  SCROLLINFO si = Native(lv, SB_VERT);
  EXPECT_EQ(vbar->Max(), 49);
  EXPECT_EQ(vbar->Max(), si.nMax);
  EXPECT_EQ(vbar->PageSize(), int(si.nPage));
  EXPECT_EQ(vbar->PageSize(), ListView_GetCountPerPage(lv->Handle()));
  // The native bar is gone: the client reaches the view's right border.
  RECT cr;
  GetClientRect(lv->Handle(), &cr);
  EXPECT_EQ(cr.right, lv->Width() - 2);

  // Bar to the end and back: the view follows row for row.
  vbar->SetPosition(1000);
  EXPECT_EQ(ListView_GetTopIndex(lv->Handle()), 50 - vbar->PageSize());
  EXPECT_EQ(Native(lv, SB_VERT).nPos, vbar->Position());
  vbar->SetPosition(0);
  EXPECT_EQ(ListView_GetTopIndex(lv->Handle()), 0);
  // The view's own keyboard and wheel scrolling move the bar.
  lv->SetFocus();
  SendMessageA(lv->Handle(), WM_KEYDOWN, VK_END, 0);
  Pump();
  EXPECT_EQ(vbar->Position(), 50 - vbar->PageSize());
  SendMessageA(lv->Handle(), WM_KEYDOWN, VK_HOME, 0);
  Pump();
  EXPECT_EQ(vbar->Position(), 0);
  SendMessageA(lv->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
  Pump();
  EXPECT_GT(vbar->Position(), 0);
  EXPECT_EQ(Native(lv, SB_VERT).nPos, vbar->Position());

  // A column wider than the view: the horizontal bar leaves the corner to the vertical one.
  lv->Columns()[0]->SetWidth(900);
  Pump();
  lv->SyncScrollBars();
  EXPECT_TRUE(hbar->Visible());
  EXPECT_TRUE(hbar->Both());
  hbar->SetPosition(hbar->Max());
  EXPECT_EQ(Native(lv, SB_HORZ).nPos, hbar->Position());

  lv->SetVisible(false);
  EXPECT_FALSE(vbar->Visible());
  EXPECT_FALSE(hbar->Visible());
}

TEST_F(Viewed, LongTreeScrollsToBothEndsWithBarKeysAndWheel) {
  auto* tv = MakeView<TlwSkinTreeView>();
  TTreeNode* root = tv->Items().Add(nullptr, "Projects");
  for (int i = 0; i < 60; ++i) tv->Items().Add(root, "Project " + std::to_string(i));
  root->Expand(false);
  Pump();
  tv->SyncScrollBars();
  ASSERT_TRUE(vbar->Visible());
  SCROLLINFO si = Native(tv, SB_VERT);
  EXPECT_EQ(vbar->Max(), si.nMax);
  EXPECT_EQ(vbar->PageSize(), int(si.nPage));
  const int last = vbar->Max() - vbar->PageSize() + 1;

  // Dragging the bar's thumb to the bottom shows the last node.
  TRect t = vbar->PartRect(0);
  Press(vbar, 9, t.Top + 2);
  Move(vbar, 9, t.Top + 2000);
  Release(vbar, 9, t.Top + 2000);
  EXPECT_EQ(vbar->Position(), last);
  EXPECT_EQ(Native(tv, SB_VERT).nPos, last);
  HTREEITEM first = TreeView_GetFirstVisible(tv->Handle());
  EXPECT_EQ(tv->Items().FindByItem(first)->Text(), "Project " + std::to_string(60 - vbar->PageSize()));

  // Home, the wheel and End through the view itself.
  tv->SetFocus();
  SendMessageA(tv->Handle(), WM_KEYDOWN, VK_HOME, 0);
  Pump();
  EXPECT_EQ(vbar->Position(), 0);
  SendMessageA(tv->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
  Pump();
  EXPECT_GT(vbar->Position(), 0);
  EXPECT_EQ(Native(tv, SB_VERT).nPos, vbar->Position());
  SendMessageA(tv->Handle(), WM_KEYDOWN, VK_END, 0);
  Pump();
  EXPECT_EQ(vbar->Position(), last);

  // Collapsing brings everything into view: the bar goes.
  root->Collapse(false);
  Pump();
  tv->SyncScrollBars();
  EXPECT_FALSE(vbar->Visible());
}

TEST_F(Viewed, TheHeaderIsDrawnByTheViewAndShowsItsPressedSection) {
  auto* lv = MakeView<TlwSkinListView>();
  lv->Columns().Add()->SetCaption("Done");
  lv->Columns()[0]->SetWidth(60);
  lv->Columns().Add()->SetCaption("Task Description");
  lv->Columns()[1]->SetWidth(150);
  HWND h = lv->HeaderWindow();
  ASSERT_NE(h, nullptr);
  RECT first{};
  SendMessageA(h, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
  // A press inside a section marks it pressed until the release; a press on a divider does not.
  SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(first.left + 10, 5));
  EXPECT_EQ(lv->PressedHeaderSection(), 0);
  SendMessageA(h, WM_LBUTTONUP, 0, MAKELPARAM(first.left + 10, 5));
  EXPECT_EQ(lv->PressedHeaderSection(), -1);
  SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(first.right, 5));
  EXPECT_EQ(lv->PressedHeaderSection(), -1);
  SendMessageA(h, WM_LBUTTONUP, 0, MAKELPARAM(first.right, 5));

  // The caption drawing can be replaced section by section; the pressed flag reaches it.
  std::vector<std::string> drawn;
  lv->OnDrawHeaderSection = [&](TCanvas&, TListColumn* C, const TRect& R, bool Pressed) {
    drawn.push_back(C->Caption() + (Pressed ? "*" : ""));
    EXPECT_GT(R.Width(), 0);
  };
  RECT cr;
  GetClientRect(h, &cr);
  TBitmap B(cr.right, cr.bottom);
  SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(first.right + 20, 5));
  lv->PaintHeader(B.Canvas().Handle());
  SendMessageA(h, WM_LBUTTONUP, 0, MAKELPARAM(first.right + 20, 5));
  EXPECT_EQ(drawn, (std::vector<std::string>{"Done", "Task Description*"}));
  // The built-in look: the pressed section's navy frame, the others a button-face fill.
  lv->OnDrawHeaderSection = nullptr;
  SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(first.left + 10, 5));
  lv->PaintHeader(B.Canvas().Handle());
  SendMessageA(h, WM_LBUTTONUP, 0, MAKELPARAM(first.left + 10, 5));
  EXPECT_EQ(GetPixel(B.Canvas().Handle(), first.left, 3), ColorToRGB(lwLook::Navy));
  EXPECT_EQ(GetPixel(B.Canvas().Handle(), first.right + 3, 3), ColorToRGB(clBtnFace));
}

TEST_F(Viewed, ABarDestroyedFirstIsForgotten) {
  auto* tv = MakeView<TlwSkinTreeView>();
  vbar->Free();
  EXPECT_EQ(tv->VScrollBar(), nullptr);
  tv->SyncScrollBars();  // only the horizontal bar is left
  EXPECT_EQ(tv->HScrollBar(), hbar);
}

}  // namespace
