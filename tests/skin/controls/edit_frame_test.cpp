// The frame the edits and the memo draw around the system edit: its margins, height, pictures
// for the idle and active states, the button of button mode, and the text and background
// colours the system edit is given.
#include <string>

#include "ControlForm.h"
#include "ControlPicture.h"
#include "FixtureSkin.h"

namespace {

template <class Base>
struct TFrameProbe : Base {
  using Base::Base;
  TPixels Frame() {
    TBitmap B(this->Width(), this->Height());
    this->DrawFrame(B.Canvas(), this->Width(), this->Height());
    return ReadPicture(B);
  }
};
using TEditProbe = TFrameProbe<TlwSkinEdit>;
using TMemoProbe = TFrameProbe<TlwSkinMemo>;

struct EditFrame : TSkinnedControlForm {
  // Client rectangle of the system edit in window coordinates.
  static TRect ClientInWindow(TWinControl* C) {
    RECT wr, cr;
    GetWindowRect(C->Handle(), &wr);
    GetClientRect(C->Handle(), &cr);
    POINT o{0, 0};
    ClientToScreen(C->Handle(), &o);
    return TRect{o.x - wr.left, o.y - wr.top, o.x - wr.left + cr.right, o.y - wr.top + cr.bottom};
  }
  // The colours the edit gives the system edit for its text, as the parent asks for them.
  struct TColours {
    uint32_t Text, Back;
  };
  TColours Colours(TWinControl* C) {
    HDC dc = CreateCompatibleDC(nullptr);
    SendMessageA(form->Handle(), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(C->Handle()));
    const COLORREF t = GetTextColor(dc), b = GetBkColor(dc);
    DeleteDC(dc);
    auto rgb = [](COLORREF c) { return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c); };
    return {rgb(t), rgb(b)};
  }
  LRESULT HitTest(TWinControl* C, int X, int Y) {
    RECT wr;
    GetWindowRect(C->Handle(), &wr);
    return SendMessageA(C->Handle(), WM_NCHITTEST, 0, MAKELPARAM(wr.left + X, wr.top + Y));
  }
};

TEST_F(EditFrame, MarginsAndHeightFollowTheEntryOrTheBuiltInLook) {
  // Without a skin: two pixels all round, and a square button at the right in button mode.
  auto* plain = Make<TEditProbe>(10, 10, 120, 21);
  auto* button = Make<TEditProbe>(10, 40, 120, 21);
  button->SetButtonMode(true);
  EXPECT_EQ(ClientInWindow(plain), (TRect{2, 2, 118, 19}));
  EXPECT_EQ(ClientInWindow(button), (TRect{2, 2, 120 - 23, 19}));
  EXPECT_EQ(button->ButtonRect(), (TRect{120 - 19, 2, 118, 19}));

  // With an entry: the text sits in the entry's client part, the control is as high as the
  // skin's picture, and the button in the skin's right part moves with the width.
  fixture::Load(*skin);
  plain->SetSkinData(skin);
  button->SkinDataName = "buttonedit";
  button->SetSkinData(skin);
  EXPECT_EQ(plain->Height(), 24);
  EXPECT_EQ(ClientInWindow(plain), (TRect{4, 4, 120 - 4, 20}));
  EXPECT_EQ(ClientInWindow(button), (TRect{4, 4, 120 - 24, 20}));
  EXPECT_EQ(button->ButtonRect(), (TRect{44 + 56, 4, 60 + 56, 20}));

  // Without the skin's font the height follows the font and the entry's vertical margins.
  plain->UseSkinFont = false;
  plain->DefaultFont().SetHeight(30);
  plain->ApplySkin();
  EXPECT_GE(plain->Height(), 30 + 8);
}

TEST_F(EditFrame, PicturesAndColoursFollowHoverFocusAndState) {
  fixture::Load(*skin);
  auto* e = Make<TEditProbe>(10, 10, 120, 24);
  auto* other = Make<TEditProbe>(10, 50, 120, 24);
  e->SetSkinData(skin);
  other->SetSkinData(skin);
  other->SetFocus();
  // Idle: the normal band, its middle under the text; the text in the entry's font colour.
  TPixels idle = e->Frame();
  EXPECT_EQ(idle.At(0, 10), fixture::Edge);
  EXPECT_EQ(idle.At(100, 12), fixture::Normal);
  EXPECT_EQ(Colours(e).Text, 0xFF0000u);
  EXPECT_EQ(Colours(e).Back, fixture::Normal);
  // Focused: the active band and the active font colour.
  e->SetFocus();
  ASSERT_TRUE(e->Hot());
  EXPECT_EQ(e->Frame().At(100, 12), fixture::Active);
  EXPECT_EQ(Colours(e).Text, 0x00FF00u);
  EXPECT_EQ(Colours(e).Back, fixture::Active);
  // Disabled: the disabled font colour.
  other->SetFocus();
  e->SetEnabled(false);
  EXPECT_EQ(Colours(e).Text, 0x0000FFu);
}

TEST_F(EditFrame, ActivePictureOfAnotherSizeIsIgnored) {
  fixture::Load(*skin);
  auto* e = Make<TEditProbe>(10, 10, 120, 24);
  e->SkinDataName = "oddedit";
  e->SetSkinData(skin);
  e->SetFocus();
  ASSERT_TRUE(e->Hot());
  EXPECT_EQ(e->Height(), 24);
  EXPECT_EQ(e->Frame().At(100, 12), fixture::Normal);
}

TEST_F(EditFrame, ButtonShowsItsStatesAndAnswersAsItsOwnArea) {
  fixture::Load(*skin);
  auto* e = Make<TEditProbe>(10, 10, 120, 24);
  e->SkinDataName = "buttonedit";
  e->SetButtonMode(true);
  e->SetSkinData(skin);
  int clicks = 0;
  e->OnButtonClick = [&](TObject*) { ++clicks; };
  const TRect b = e->ButtonRect();
  const int bx = (b.Left + b.Right) / 2, by = (b.Top + b.Bottom) / 2;
  EXPECT_EQ(HitTest(e, bx, by), HTOBJECT);
  EXPECT_EQ(HitTest(e, 1, 10), HTBORDER);
  EXPECT_EQ(HitTest(e, 20, 10), HTCLIENT);
  // Idle the frame's own picture shows; hot the active rectangle (from the Active band),
  // pressed the down one (from the Down band).
  EXPECT_EQ(e->Frame().At(bx, by), fixture::Normal);
  SendMessageA(e->Handle(), WM_NCMOUSEMOVE, HTOBJECT, 0);
  EXPECT_EQ(e->Frame().At(bx, by), fixture::Active);
  SendMessageA(e->Handle(), WM_NCLBUTTONDOWN, HTOBJECT, 0);
  EXPECT_EQ(e->Frame().At(bx, by), fixture::Down);
  SendMessageA(e->Handle(), WM_LBUTTONUP, 0, 0);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(e->Focused());
  // A press on the frame is swallowed and clicks nothing.
  SendMessageA(e->Handle(), WM_NCLBUTTONDOWN, HTBORDER, 0);
  SendMessageA(e->Handle(), WM_LBUTTONUP, 0, 0);
  EXPECT_EQ(clicks, 1);
}

TEST_F(EditFrame, MemoFrameAndBackgroundColours) {
  auto* m = Make<TMemoProbe>(10, 10, 200, 100);
  auto* other = Make<TEditProbe>(10, 150, 120, 24);
  // Without a skin: two pixels all round and the window colour.
  EXPECT_EQ(ClientInWindow(m), (TRect{2, 2, 198 - GetSystemMetrics(SM_CXVSCROLL), 98}));
  fixture::Load(*skin);
  m->SetSkinData(skin);
  other->SetSkinData(skin);
  other->SetFocus();
  EXPECT_EQ(m->Height(), 100);  // a memo keeps its size
  TPixels f = m->Frame();
  EXPECT_EQ(f.At(0, 50), fixture::Edge);
  EXPECT_EQ(f.At(199, 50), fixture::Edge);
  EXPECT_EQ(f.At(2, 50), fixture::Normal);
  EXPECT_EQ(Colours(m).Back, 0xFFFFFFu);
  EXPECT_EQ(Colours(m).Text, 0xFF0000u);
  m->SetFocus();
  EXPECT_EQ(Colours(m).Back, 0xFFFF00u);
  EXPECT_EQ(Colours(m).Text, 0x00FF00u);
  // With the picture as background the text goes over the entry's client part.
  m->BitMapBG = true;
  m->ApplySkin();
  EXPECT_EQ(Colours(m).Back, fixture::Active);
}

}  // namespace
