// Gauge, panels, labels, bevel and splitter: value arithmetic, the bar's picture, roll-up, and
// what the skin entries change in their looks.
#include <gtest/gtest.h>

#include "ControlPicture.h"

#include "ControlForm.h"

#include <climits>

#include "FixtureSkin.h"
#include "skin/controls/lwSkinCtrls.h"
#include "support/TestHooks.h"

namespace {




template <class Base>
using TWinProbe = TPaintProbe<Base>;
template <class Base>
struct TGraphicProbe : Base {
  using Base::Base;
  TPixels Picture(TColor Under = clWhite) {
    TBitmap B(this->Width(), this->Height());
    B.Canvas().Brush().SetColor(Under);
    B.Canvas().FillRect(Rect(0, 0, this->Width(), this->Height()));
    this->PaintTo(B.Canvas().Handle());
    return ReadPicture(B);
  }
};

struct Passive : TSkinnedControlForm {};

TEST_F(Passive, GaugePercentRoundsHalvesToEvenAndStaysExactAtTheRangesExtremes) {
  auto* g = Make<TlwSkinGauge>();
  EXPECT_FALSE(g->ShowProgressText());  // hidden until the window asks for them
  EXPECT_FALSE(g->ShowPercent());
  EXPECT_EQ(g->DisplayText(), "");
  struct {
    int Min, Max, Value, Percent, Filled100;
  } cases[] = {
      {0, 8, 1, 12, 12},     // 12.5
      {0, 8, 3, 38, 38},     // 37.5
      {0, 8, 5, 62, 62},     // 62.5
      {0, 200, 1, 0, 0},     // 0.5
      {0, 200, 3, 2, 2},     // 1.5
      {0, 8, 8, 100, 100},
      {5, 5, 5, 0, 0},       // equal limits: empty bar, 0 %
      {0, 100, 250, 100, 100},
      {10, 20, 0, 0, 0},
      {INT_MIN, INT_MAX, INT_MAX, 100, 100},
      {INT_MIN, INT_MAX, INT_MIN, 0, 0},
      {INT_MIN, INT_MAX, 0, 50, 50},            // 2^31 of 2^32 - 1: just over a half
      {INT_MIN, INT_MAX, -1, 50, 50},
      {INT_MAX - 1, INT_MAX, INT_MAX, 100, 100},
      {INT_MIN, INT_MIN + 8, INT_MIN + 1, 12, 12},
  };
  for (auto& c : cases) {
    g->SetMaxValue(INT_MAX);
    g->SetMinValue(c.Min);
    g->SetMaxValue(c.Max);
    g->SetValue(c.Value);
    EXPECT_EQ(g->Percent(), c.Percent) << c.Min << ".." << c.Max << " = " << c.Value;
    EXPECT_EQ(g->FilledLength(100), c.Filled100) << c.Min << ".." << c.Max << " = " << c.Value;
    EXPECT_GE(g->Value(), g->MinValue());
    EXPECT_LE(g->Value(), g->MaxValue());
  }
  // The text as the main window sets it, trailing blanks kept, percentage right after.
  g->SetMinValue(0);
  g->SetMaxValue(100);
  g->SetValue(0);
  g->SetProgressText("0/0 tasks  ");
  g->SetShowProgressText(true);
  EXPECT_EQ(g->DisplayText(), "0/0 tasks  ");
  g->SetShowPercent(true);
  EXPECT_EQ(g->DisplayText(), "0/0 tasks  0%");
  g->SetShowProgressText(false);
  EXPECT_EQ(g->DisplayText(), "0%");
  // Limits pull the value along; a minimum over the maximum takes the maximum with it.
  g->SetValue(70);
  g->SetMaxValue(40);
  EXPECT_EQ(g->Value(), 40);
  g->SetMinValue(60);
  EXPECT_EQ(g->Value(), 60);
  EXPECT_EQ(g->MaxValue(), 60);
}

TEST(GaugeBar, LayoutTilesTheMiddleFromTheStartAndPutsTheCaps) {
  const TRect Src{0, 120, 20, 130};  // 3-pixel caps, 14-pixel middle
  TlwLayout H = lwGaugeBarLayout(Src, 3, 3, 40, false);
  ASSERT_FALSE(H.Empty());
  EXPECT_EQ(H.Width, 40);
  EXPECT_EQ(H.Height, 10);
  ASSERT_EQ(H.Steps.size(), 3u);
  EXPECT_EQ(H.Steps[0].Kind, TlwStep::Tile);
  EXPECT_EQ(H.Steps[0].Dst, Rect(3, 0, 37, 10));
  EXPECT_EQ(H.Steps[1].Dst, Rect(0, 0, 3, 10));
  EXPECT_EQ(H.Steps[2].Dst, Rect(37, 0, 40, 10));
  EXPECT_EQ(H.Steps[2].Src, Rect(17, 120, 20, 130));
  // Not longer than the caps: no tiling, only the caps.
  EXPECT_EQ(lwGaugeBarLayout(Src, 3, 3, 6, false).Steps.size(), 2u);
  // Vertical bars grow upwards: the tiles end on the bottom cap, the start cap is at the bottom.
  const TRect VSrc{0, 120, 10, 130};
  TlwLayout V = lwGaugeBarLayout(VSrc, 2, 2, 15, true);
  ASSERT_EQ(V.Steps.size(), 3u);
  EXPECT_EQ(V.Width, 10);
  EXPECT_EQ(V.Height, 15);
  EXPECT_EQ(V.Steps[0].Dst.Bottom, 13);
  EXPECT_EQ((V.Steps[0].Dst.Bottom - V.Steps[0].Dst.Top) % 6, 0);
  EXPECT_EQ(V.Steps[2].Dst, Rect(0, 13, 10, 15));
  EXPECT_EQ(V.Steps[2].Src, Rect(0, 128, 10, 130));
  // Nothing for a non-positive length, an empty source, or caps larger than the source.
  EXPECT_TRUE(lwGaugeBarLayout(Src, 3, 3, 0, false).Empty());
  EXPECT_TRUE(lwGaugeBarLayout(Rect(0, 0, 0, 10), 0, 0, 10, false).Empty());
  EXPECT_FALSE(lwGaugeBarLayout(Src, 50, 50, 10, false).Empty());
}

TEST_F(Passive, SkinnedGaugeDrawsItsBarOverTheFilledPartOnly) {
  fixture::Load(*skin);
  auto* g = Make<TWinProbe<TlwSkinGauge>>(0, 0, 120, 30);
  g->ApplySkin();
  EXPECT_EQ(g->Height(), 30);  // horizontal entry: height forced
  g->SetValue(50);
  // Progress area 4..60 of 64 grows with the width to 4..116: half of it is 56 pixels.
  TPixels p = g->Picture();
  EXPECT_EQ(p.At(4, 15), fixture::BarCap);
  EXPECT_EQ(p.At(30, 15), fixture::Bar);
  EXPECT_EQ(p.At(57, 15), fixture::BarCap);
  EXPECT_EQ(p.At(62, 15), fixture::Track);
  // Transparent mode: the magenta column of the tile shows the track.
  g->SkinDataName = "tgauge";
  g->ApplySkin();
  TPixels t = g->Picture();
  EXPECT_EQ(t.Count(fixture::Magenta), 0);
  EXPECT_EQ(t.At(4 + 10, 15), fixture::Track);
  // A vertical entry fills from the bottom whatever the control's flag says.
  g->SkinDataName = "vgauge";
  g->SetBounds(0, 0, 30, 30);
  g->ApplySkin();
  EXPECT_TRUE(g->IsVertical());
  g->SetValue(100);
  TPixels v = g->Picture();
  EXPECT_EQ(v.At(15, 25), fixture::Bar);
  g->SetValue(0);
  EXPECT_EQ(g->Picture().At(15, 25), fixture::Track);
  // Without the skin's size: any size, the picture stretched to it.
  g->SkinDataName = "gauge";
  g->SetUseSkinSize(false);
  g->SetBounds(0, 0, 128, 60);
  EXPECT_EQ(g->Height(), 60);
  g->SetValue(100);
  EXPECT_EQ(g->Picture().At(64, 30), fixture::Bar);
}

TEST_F(Passive, BuiltInGaugeFillsFromTheLeftOrBottom) {
  auto* g = Make<TWinProbe<TlwSkinGauge>>(0, 0, 102, 42);
  g->SetValue(25);
  TPixels p = g->Picture();
  const uint32_t Fill = 0xB6BDD2;
  EXPECT_EQ(p.At(1, 20), Fill);
  EXPECT_EQ(p.At(25, 20), Fill);  // 25 of the inner 100 pixels
  EXPECT_EQ(p.At(26, 20), Rgb(clWindow));
  g->SetVertical(true);
  TPixels v = g->Picture();
  EXPECT_EQ(v.At(50, 40), Fill);
  EXPECT_EQ(v.At(50, 31), Fill);  // 10 of the inner 40 rows, from the bottom
  EXPECT_EQ(v.At(50, 30), Rgb(clWindow));
}

TEST_F(Passive, RolledUpPanelRestoresItsExactHeightAfterASkinChange) {
  auto* p = Make<TlwSkinGroupBox>(0, 0, 200, 157);
  auto* child = Make<TlwSkinPanel>();
  child->SetParent(p);
  child->SetAlign(alClient);
  p->SetRollUpMode(true);
  p->SetRollUpState(true);
  EXPECT_EQ(p->Height(), 23);
  EXPECT_EQ(p->RealHeight(), 157);
  fixture::Load(*skin);  // the fixture has no "groupbox": give it the panel entry
  p->SkinDataName = "panel";
  p->ApplySkin();
  EXPECT_EQ(p->RealHeight(), 157);
  // The skin's frame without its client part: 24 - 16 rows.
  EXPECT_EQ(p->Height(), 8);
  p->SetRollUpState(false);
  EXPECT_EQ(p->Height(), 157);
  EXPECT_EQ(p->RealHeight(), -1);
  EXPECT_TRUE(child->Visible());
  // Children go into the skin's client part at the panel's size.
  EXPECT_EQ(child->BoundsRect(), Rect(4, 4, 196, 153));
}

TEST_F(Passive, PanelCaptionBarClickTogglesCheckedAndRollUp) {
  auto* p = Make<TWinProbe<TlwSkinPanel>>(0, 0, 200, 150);
  p->SetCaption("Options");
  p->SetCaptionMode(true);
  p->SetCheckedMode(true);
  p->SetRollUpMode(true);
  auto* child = Make<TlwSkinButton>();
  child->SetParent(p);
  int rolls = 0;
  p->OnChangeRollUpState = [&](TObject*) { ++rolls; };
  SendMessageA(p->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(100, 100));  // below the bar
  EXPECT_FALSE(p->Checked());
  SendMessageA(p->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 10));
  SendMessageA(p->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(100, 10));
  EXPECT_TRUE(p->Checked());
  EXPECT_TRUE(p->RollUpState());
  EXPECT_EQ(rolls, 1);
  // The bar: a check box at x 5 with its mark, the arrow in the last 10 pixels, the caption.
  TPixels pic = p->Picture();
  EXPECT_EQ(pic.At(5, 4), Rgb(clBtnShadow));
  EXPECT_GT(pic.Count(Rgb(clBtnText)), 20);
}

TEST_F(Passive, LabelsBevelAndSplitterTakeTheEntrysColoursAndSize) {
  fixture::Load(*skin);
  auto* l = Make<TGraphicProbe<TlwSkinStdLabel>>(0, 0);
  l->SetCaption("MMMM");
  l->ApplySkin();
  EXPECT_GT(l->Picture().Count(0xFF0000), 5);  // fontcolor 255: red
  auto* link = Make<TGraphicProbe<TlwSkinLinkLabel>>(0, 30);
  link->SetCaption("MMMM");
  link->ApplySkin();
  EXPECT_GT(link->Picture().Count(0xFF0000), 5);
  auto* bevel = Make<TGraphicProbe<TlwSkinBevel>>(0, 60, 40, 20);
  TPixels b = bevel->Picture();
  EXPECT_EQ(b.At(0, 10), 0xFF0000);   // lowered: dark (255, red) top and left
  EXPECT_EQ(b.At(39, 10), 0x00FF00);  // light (65280, green) bottom and right
  bevel->SetDividerMode(true);
  bevel->SetShape(bsTopLine);
  TPixels d = bevel->Picture();
  EXPECT_EQ(d.At(20, 9), 0xFF0000);
  EXPECT_EQ(d.At(20, 10), 0x00FF00);
  EXPECT_EQ(d.At(1, 9), 0xFFFFFF);  // from x 2
  // Without an entry the splitter takes DefaultSize.
  auto* sp = Make<TlwSkinSplitter>(200, 0, 3, 100);
  sp->DefaultSize = 7;
  sp->ApplySkin();
  EXPECT_EQ(sp->Width(), 7);
}

}  // namespace
