// Push buttons, speed buttons and check boxes: what each state draws (from a small fixture
// skin and without one), glyph and caption placement, groups, repeat, morph, and the keys a
// form routes to them (Enter, Escape, Alt and an accelerator).
#include <gtest/gtest.h>

#include "ControlPicture.h"

#include "ControlForm.h"

#include "FixtureSkin.h"
#include "skin/controls/lwSkinCtrls.h"
#include "support/TestHooks.h"

namespace {



template <class Base>
struct TProbe : TPaintProbe<Base> {
  using TPaintProbe<Base>::TPaintProbe;
  using Base::FMouseInside;
};
struct TButtonProbe : TProbe<TlwSkinButton> {
  using TProbe<TlwSkinButton>::TProbe;
  using TlwSkinButton::MorphTick;
  TTimer* RepeatTimer() { return FRepeatTimer; }
  TTimer* MorphTimer() { return FMorphTimer; }
};
using TCheckProbe = TProbe<TlwSkinCheckRadioBox>;

struct Buttons : TSkinnedControlForm {
  void Press(TWinControl* C, int X, int Y) {
    SendMessageA(C->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(X, Y));
  }
  void Release(TWinControl* C, int X, int Y) {
    SendMessageA(C->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(X, Y));
  }
};

TEST(ButtonLook, EachStateChoosesItsPictureColoursAndGlyphCell) {
  using I = TlwButtonImage;
  struct Case {
    const char* What;
    TlwButtonState S;
    I Image;
    bool Active, Pressed;
    int Cell;
  };
  auto St = [](auto&& F) {
    TlwButtonState S;
    S.NumGlyphs = 4;
    F(S);
    return S;
  };
  const Case cases[] = {
      {"idle", St([](auto&) {}), I::Normal, false, false, 1},
      {"mouse inside", St([](auto& s) { s.MouseInside = true; }), I::Active, true, false, 4},
      {"focused", St([](auto& s) { s.Focused = true; }), I::Active, true, false, 4},
      {"down under the mouse", St([](auto& s) { s.Down = s.MouseInside = true; }), I::Pressed, true, true, 3},
      {"down by Space", St([](auto& s) { s.Down = s.Focused = true; }), I::Pressed, true, true, 3},
      {"pressed, dragged out", St([](auto& s) { s.Down = s.Focused = s.PressInProgress = true; }), I::Active, true, false, 4},
      {"grouped and down", St([](auto& s) { s.Down = s.Grouped = true; }), I::Pressed, true, true, 3},
      {"down, mouse elsewhere", St([](auto& s) { s.Down = true; }), I::Normal, false, false, 1},
      {"disabled with picture", St([](auto& s) { s.Enabled = false; s.HasDisabledImage = s.MouseInside = true; }), I::Disabled, false, false, 2},
      {"disabled without picture", St([](auto& s) { s.Enabled = false; }), I::Normal, false, false, 2},
      {"morph half way", St([](auto& s) { s.Morphing = true; s.MorphStep = 3; s.MouseInside = true; }), I::Morph, true, false, 4},
      {"morph ended hot", St([](auto& s) { s.Morphing = true; s.MorphStep = lwMorphSteps; }), I::Active, false, false, 1},
      {"morph while disabled", St([](auto& s) { s.Morphing = true; s.MorphStep = 2; s.Enabled = false; s.HasDisabledImage = true; }), I::Disabled, false, false, 2},
  };
  for (const Case& c : cases) {
    const TlwButtonLook L = lwButtonLook(c.S);
    EXPECT_EQ(L.Image, c.Image) << c.What;
    EXPECT_EQ(L.Active, c.Active) << c.What;
    EXPECT_EQ(L.Pressed, c.Pressed) << c.What;
    EXPECT_EQ(L.GlyphCell, c.Cell) << c.What;
  }
  // Fewer cells: a two-cell strip has no hot or pressed cell, a single cell is always used.
  TlwButtonState S;
  S.NumGlyphs = 2;
  S.Down = S.MouseInside = true;
  EXPECT_EQ(lwButtonLook(S).GlyphCell, 1);
  S.Enabled = false;
  EXPECT_EQ(lwButtonLook(S).GlyphCell, 2);
  S.NumGlyphs = 1;
  EXPECT_EQ(lwButtonLook(S).GlyphCell, 1);
}

TEST(ButtonLook, GlyphAndCaptionPlacementByLayoutAndMargin) {
  // A 100 x 40 area at (0, 0): centre (50, 20); glyph 16 x 16, caption 30 x 14, spacing 4.
  const TRect R{0, 0, 100, 40};
  struct Case {
    TButtonLayout Layout;
    int Margin;
    TPoint Glyph, Caption;
  } cases[] = {
      {blGlyphLeft, -1, {25, 12}, {45, 13}},   // (16+30+4)/2 = 25 each side of the centre
      {blGlyphRight, -1, {59, 12}, {25, 13}},
      {blGlyphTop, -1, {42, 3}, {35, 23}},     // (14+16+4)/2 = 17
      {blGlyphBottom, -1, {42, 21}, {35, 3}},
      {blGlyphLeft, 5, {5, 12}, {25, 13}},
      {blGlyphRight, 5, {79, 12}, {45, 13}},
      {blGlyphTop, 2, {42, 2}, {35, 22}},
      {blGlyphBottom, 2, {42, 22}, {35, 4}},
  };
  for (const Case& c : cases) {
    const TlwButtonContent P = lwButtonContentLayout(R, 16, 16, 30, 14, c.Layout, c.Margin, 4, false);
    EXPECT_EQ(P.Glyph, c.Glyph) << c.Layout << " margin " << c.Margin;
    EXPECT_EQ(P.Caption, c.Caption) << c.Layout << " margin " << c.Margin;
    const TlwButtonContent Q = lwButtonContentLayout(R, 16, 16, 30, 14, c.Layout, c.Margin, 4, true);
    EXPECT_EQ(Q.Glyph, TPoint(c.Glyph.X + 1, c.Glyph.Y + 1)) << "pressed moves by (1, 1)";
    EXPECT_EQ(Q.Caption, TPoint(c.Caption.X + 1, c.Caption.Y + 1));
  }
}

TEST_F(Buttons, SkinnedButtonDrawsThePictureAndFontColourOfEveryState) {
  fixture::Load(*skin);
  auto* b = Make<TButtonProbe>(10, 10, 120, 30);
  auto* other = Make<TButtonProbe>(10, 50, 120, 30);
  b->SetCaption("WWWW");
  b->ApplySkin();
  other->SetFocus();  // b starts neither focused nor hot
  struct Step {
    const char* What;
    std::function<void()> Set;
    uint32_t Fill, Font;
  } steps[] = {
      {"normal", [] {}, fixture::Normal, fixture::FontNormal},
      {"mouse inside", [&] { b->FMouseInside = true; }, fixture::Active, fixture::FontActive},
      {"down under the mouse", [&] { b->SetDown(true); }, fixture::Down, fixture::FontDown},
      {"focused", [&] { b->FMouseInside = false; b->SetDown(false); b->SetFocus(); }, fixture::Active, fixture::FontActive},
      {"disabled", [&] { other->SetFocus(); b->SetEnabled(false); }, fixture::Disabled, 0x00FFFF},
  };
  for (const Step& s : steps) {
    s.Set();
    TPixels P = b->Picture();
    EXPECT_EQ(P.At(0, 0), fixture::Edge) << s.What;
    EXPECT_EQ(P.At(8, 6), s.Fill) << s.What;
    EXPECT_GT(P.Count(s.Font), 10) << s.What << ": caption in the state's colour";
  }
  // A disabled picture that the skin lacks: the button keeps its normal picture, greyed text.
  fixture::Load(*skin, false);
  b->ApplySkin();
  EXPECT_EQ(b->Picture().At(8, 6), fixture::Normal);
}

TEST_F(Buttons, BuiltInLookOfEveryState) {
  auto* b = Make<TButtonProbe>(10, 10, 80, 25);
  auto* other = Make<TButtonProbe>(10, 50, 80, 25);
  other->SetFocus();
  const uint32_t Navy = 0x000080, Hot = 0xB6BDD2, DownFill = 0x8592B5;
  EXPECT_NE(b->Picture().At(0, 0), Navy);
  b->FMouseInside = true;
  TPixels hot = b->Picture();
  EXPECT_EQ(hot.At(0, 0), Navy);
  EXPECT_EQ(hot.At(5, 5), Hot);
  b->SetDown(true);
  TPixels down = b->Picture();
  EXPECT_EQ(down.At(5, 5), DownFill);
  // The glyph's pressed cell (3 of 3) is drawn, moved by one pixel.
  b->Glyph().SetSize(30, 10);
  for (int cell = 0; cell < 3; ++cell) {
    b->Glyph().Canvas().Brush().SetColor(cell == 2 ? clLime : clRed);
    b->Glyph().Canvas().FillRect(Rect(cell * 10, 0, cell * 10 + 10, 10));
  }
  for (int cell = 0; cell < 3; ++cell)  // the transparent colour: each cell's bottom-left
    b->Glyph().Canvas().SetPixel(cell * 10, 9, clFuchsia);
  b->SetNumGlyphs(3);
  TPixels g = b->Picture();
  EXPECT_GT(g.Count(0x00FF00), 50);
  EXPECT_EQ(g.Count(0xFF0000), 0);
  EXPECT_EQ(g.At(40 - 5 + 1, 12 - 5 + 1), 0x00FF00);  // centred, moved by (1, 1)
}

TEST_F(Buttons, MorphBlendsTheNormalAndHotPicturesInFiveSteps) {
  fixture::Load(*skin);
  auto* other = Make<TButtonProbe>(10, 50, 120, 30);
  other->SetFocus();
  auto* b = Make<TButtonProbe>(10, 10, 120, 30);
  b->SkinDataName = "morph";
  b->ApplySkin();
  EXPECT_EQ(b->MorphStep(), 0);
  b->FMouseInside = true;
  for (int i = 1; i <= lwMorphSteps; ++i) {
    b->MorphTick();
    EXPECT_EQ(b->MorphStep(), i);
    if (i == 2) {
      const uint32_t p = b->Picture().At(8, 6);
      EXPECT_NE(p, fixture::Normal);
      EXPECT_NE(p, fixture::Active);
      // Green rises from the normal picture's towards the hot one's.
      EXPECT_GT((p >> 8) & 0xFF, 0x40u);
      EXPECT_LT((p >> 8) & 0xFF, 0xC0u);
    }
  }
  b->MorphTick();  // at the end the timer stops
  EXPECT_TRUE(!b->MorphTimer() || !b->MorphTimer()->Enabled());
  EXPECT_EQ(b->Picture().At(8, 6), fixture::Active);
  // Disabling resets the factor; a skin change takes it to the highlight state.
  b->SetEnabled(false);
  EXPECT_EQ(b->MorphStep(), 0);
}

TEST_F(Buttons, RepeatModeClicksOnEveryTickAndOnceOnReleaseInside) {
  auto* b = Make<TButtonProbe>(10, 10, 80, 25);
  b->RepeatMode = true;
  b->RepeatInterval = 70;
  int clicks = 0;
  b->OnClick = [&](TObject*) { ++clicks; };
  Press(b, 5, 5);
  EXPECT_EQ(clicks, 0);  // the first click waits one interval
  ASSERT_NE(b->RepeatTimer(), nullptr);
  EXPECT_TRUE(b->RepeatTimer()->Enabled());
  EXPECT_EQ(b->RepeatTimer()->Interval(), 70u);
  b->RepeatTimer()->Timer();
  b->RepeatTimer()->Timer();
  Release(b, 5, 5);
  EXPECT_EQ(clicks, 3);
  EXPECT_FALSE(b->RepeatTimer()->Enabled());
  Press(b, 5, 5);
  Release(b, 500, 5);  // released outside: no click
  EXPECT_EQ(clicks, 3);
  EXPECT_FALSE(b->Down());
}

TEST_F(Buttons, GroupedButtonsStayOneDownAndAllowAllUpLetsTheLastGoUp) {
  auto* a = Make<TButtonProbe>(0, 0);
  auto* b = Make<TButtonProbe>(0, 30);
  auto* solo = Make<TButtonProbe>(0, 60);
  a->SetGroupIndex(1);
  b->SetGroupIndex(1);
  EXPECT_FALSE(a->CanFocused());  // grouped buttons do not take the focus
  EXPECT_FALSE(a->TabStop());
  int clicks = 0;
  a->OnClick = b->OnClick = [&](TObject*) { ++clicks; };
  Press(a, 5, 5);
  Release(a, 5, 5);
  EXPECT_TRUE(a->Down());
  EXPECT_EQ(clicks, 1);  // a grouped button clicks as it goes down
  Press(b, 5, 5);
  Release(b, 5, 5);
  EXPECT_TRUE(b->Down());
  EXPECT_FALSE(a->Down());
  Press(b, 5, 5);  // already down, AllowAllUp off: stays down, no click
  Release(b, 5, 5);
  EXPECT_TRUE(b->Down());
  EXPECT_EQ(clicks, 2);
  b->AllowAllUp = a->AllowAllUp = true;
  Press(b, 5, 5);
  Release(b, 5, 5);
  EXPECT_FALSE(b->Down());
  EXPECT_EQ(clicks, 3);
  EXPECT_FALSE(solo->Down());
}

TEST_F(Buttons, FormRoutesEnterEscapeAndAcceleratorsToTheirButtons) {
  auto* edit = Make<TlwSkinEdit>(0, 0);
  auto* ok = Make<TButtonProbe>(0, 30);
  auto* cancel = Make<TButtonProbe>(100, 30);
  auto* yes = Make<TButtonProbe>(200, 30);
  auto* box = Make<TCheckProbe>(0, 60, 150, 25);
  ok->SetCaption("OK");
  ok->Default = true;
  ok->ModalResult = mrOk;
  cancel->SetCaption("Cancel");
  cancel->Cancel = true;
  yes->SetCaption("&Yes");
  box->SetCaption("&Done");
  std::string log;
  ok->OnClick = [&](TObject*) { log += "ok "; };
  cancel->OnClick = [&](TObject*) { log += "cancel "; };
  yes->OnClick = [&](TObject*) { log += "yes "; };
  // Keys are posted to the focused window and go through the application's loop.
  auto key = [&](UINT Msg, WPARAM Key) {
    PostMessageA(GetFocus(), Msg, Key, Msg == WM_SYSCHAR ? (1u << 29) : 0);
    Application->ProcessMessages();
  };
  edit->SetFocus();
  EXPECT_TRUE(ok->DefaultActive());
  EXPECT_TRUE(ok->Hot());  // the default button's highlight while an edit has the focus
  key(WM_KEYDOWN, VK_RETURN);
  EXPECT_EQ(form->ModalResult(), mrOk);
  key(WM_KEYDOWN, VK_ESCAPE);
  EXPECT_TRUE(form->DialogKey(VK_ESCAPE, ssShift) == false);  // a modifier keeps Escape
  // A focused button answers Enter itself; the default one drops its highlight.
  cancel->SetFocus();
  EXPECT_FALSE(ok->DefaultActive());
  EXPECT_FALSE(ok->Hot());
  key(WM_KEYDOWN, VK_RETURN);
  // Alt and Y: the marked button takes the focus and clicks; Alt and D toggles the box.
  key(WM_SYSCHAR, 'y');
  EXPECT_TRUE(yes->Focused());
  key(WM_SYSCHAR, 'D');
  EXPECT_TRUE(box->Checked());
  EXPECT_TRUE(box->Focused());
  key(WM_SYSCHAR, 'q');  // no caption marks it
  EXPECT_EQ(log, "ok cancel cancel yes ");
  // A disabled or unfocusable default button is not clicked by Enter.
  edit->SetFocus();
  ok->SetEnabled(false);
  EXPECT_FALSE(form->DialogKey(VK_RETURN, 0));
  ok->SetEnabled(true);
  ok->SetCanFocused(false);
  EXPECT_FALSE(form->DialogKey(VK_RETURN, 0));
  ok->Click();
  EXPECT_EQ(log, "ok cancel cancel yes ok ");
  // A button made default while an edit has the focus shows its highlight at once.
  auto* late = Make<TButtonProbe>(300, 30);
  EXPECT_FALSE(late->Hot());
  late->Default = true;
  EXPECT_TRUE(late->Hot());
}

TEST_F(Buttons, SpeedButtonClicksOnReleaseOverItAndSwitchesItsCaptionWidth) {
  auto* s = new TlwSkinSpeedButton(form);
  s->SetParent(form);
  s->SetBounds(300, 10, 60, 25);
  EXPECT_EQ(s->SkinDataName, "toolbutton");
  int clicks = 0;
  s->OnClick = [&](TObject*) { ++clicks; };
  SendMessageA(form->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(310, 15));
  EXPECT_TRUE(s->Down());
  SendMessageA(form->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(310, 15));
  EXPECT_FALSE(s->Down());
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(form->ActiveControl(), nullptr);  // it never takes the focus
  s->WidthWithCaption = 60;
  s->WidthWithoutCaption = 25;
  s->SetShowCaption(false);
  EXPECT_EQ(s->Width(), 25);
  s->SetShowCaption(true);
  EXPECT_EQ(s->Width(), 60);
}

TEST_F(Buttons, CheckBoxDrawsTheEntrysImagesFlatAndTheWholePictureOtherwise) {
  fixture::Load(*skin);
  auto* c = Make<TCheckProbe>(10, 10, 120, 30);
  c->SetCaption("Done");
  c->ApplySkin();
  EXPECT_EQ(c->Width(), 120);  // flat: its own size
  TPixels off = c->Picture();
  EXPECT_EQ(off.At(3 + 5, 9 + 5), fixture::CheckOff);  // 12 x 12 at x 3, centred
  EXPECT_EQ(off.At(3 + 5, 2), Rgb(clBtnFace));  // the form under it, not the picture
  c->SetChecked(true);
  EXPECT_EQ(c->Picture().At(8, 14), fixture::CheckOn);
  // Not flat: the entry's picture, the image centred in its area at the right.
  c->SetFlat(false);
  TPixels whole = c->Picture();
  EXPECT_EQ(whole.At(6, 6), fixture::Normal);
  EXPECT_EQ(whole.At(120 - 64 + 52, 15), fixture::CheckOn);
  // Without an entry: a 14 x 14 box at (3, height/2 - 7) and the mark inside.
  c->SkinDataName = "none";
  c->ApplySkin();
  TPixels plain = c->Picture();
  EXPECT_EQ(plain.At(3, 8), Rgb(clBtnShadow));  // the frame of the box
  EXPECT_EQ(plain.At(7, 16), 0u);               // the mark's left end, (7, height/2 + 1)
  EXPECT_EQ(plain.At(10, 10), Rgb(clWindow));
}

TEST_F(Buttons, CheckAndRadioBoxesToggleAndGroup) {
  auto* a = Make<TCheckProbe>(0, 0);
  auto* b = Make<TCheckProbe>(0, 30);
  auto* r = Make<TCheckProbe>(0, 60);
  r->SetRadio(true);
  EXPECT_EQ(r->SkinDataName, "radiobox");
  a->GroupIndex = b->GroupIndex = 1;
  int clicks = 0;
  r->OnClick = [&](TObject*) { ++clicks; };
  a->SetChecked(true);
  b->SetChecked(true);
  EXPECT_FALSE(a->Checked());
  Press(r, 5, 5);
  Release(r, 5, 5);
  Press(r, 5, 5);
  Release(r, 5, 5);  // a checked radio box stays checked
  EXPECT_TRUE(r->Checked());
  EXPECT_EQ(clicks, 1);
  // Space toggles the focused box.
  b->SetFocus();
  SendMessageA(b->Handle(), WM_KEYUP, VK_SPACE, 0);
  EXPECT_FALSE(b->Checked());
}

}  // namespace
