// A gallery of every control of this family in each of its states, pictured with the
// built-in skin and without a skin, and checked in its picture: each control shows something
// where it is, button captions sit in their middle, and the states differ from each other.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "Screenshot.h"
#include "ShotChecks.h"
#include "skin/controls/lwSkinCtrls.h"
#include "skin/lwSkinData_win.h"
#include "support/TestHooks.h"

namespace {

// Controls whose hover state a test may set: a picture cannot hold a mouse.
template <class T>
struct THover : T {
  using T::T;
  void Hover() {
    this->FMouseInside = true;
    this->Invalidate();
  }
};

TBitmap* MakeGlyph(TBitmap& G) {
  // Two cells, 16 x 16: a dark diamond, and its grey disabled twin, on fuchsia.
  G.SetSize(32, 16);
  G.Canvas().Brush().SetColor(clFuchsia);
  G.Canvas().FillRect(Rect(0, 0, 32, 16));
  for (int cell = 0; cell < 2; ++cell) {
    G.Canvas().Brush().SetColor(cell ? clGray : RGBColor(0, 90, 160));
    G.Canvas().Pen().SetColor(cell ? clGray : RGBColor(0, 90, 160));
    const int x = cell * 16;
    G.Canvas().Polygon({{x + 8, 1}, {x + 14, 8}, {x + 8, 14}, {x + 2, 8}});
  }
  return &G;
}

class TGallery : public TForm {
 public:
  explicit TGallery(TComponent* AOwner, bool Skinned) : TForm(AOwner) {
    SetCaption(Skinned ? "Gallery (built-in skin)" : "Gallery (no skin)");
    SetBorderStyle(bsDialog);
    SetClientWidth(760);
    SetClientHeight(560);
    Position = poScreenCenter;
    if (Skinned) {
      skin = new TlwSkinData(this);
      const char* dir = std::getenv("ZINT_BINARY_DIR");
      skin->ApplyPackedSkinFile(std::string(dir ? dir : ".") + "/skins/builtin.dat");
    }
    // Row 1: push buttons.
    const char* names[] = {"Normal", "Hot", "Pressed", "Disabled", "Default", "Focused"};
    for (int i = 0; i < 6; ++i) {
      auto* b = Put<THover<TlwSkinButton>>(10 + i * 90, 10, 80, 25);
      b->SetCaption(names[i]);
      buttons.push_back(b);
    }
    buttons[1]->Hover();
    buttons[2]->Hover();
    buttons[2]->SetGroupIndex(1);
    buttons[2]->SetDown(true);
    buttons[3]->SetEnabled(false);
    buttons[4]->Default = true;
    // Glyph layouts, and a disabled glyph.
    const TButtonLayout layouts[] = {blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom};
    const char* lnames[] = {"Left", "Right", "Top", "Bottom"};
    for (int i = 0; i < 4; ++i) {
      auto* b = Put<THover<TlwSkinButton>>(10 + i * 90, 45, 80, 44);
      b->SetCaption(lnames[i]);
      MakeGlyph(b->Glyph());
      b->SetNumGlyphs(2);
      b->SetLayout(layouts[i]);
      glyphButtons.push_back(b);
    }
    auto* gd = Put<THover<TlwSkinButton>>(370, 45, 80, 44);
    gd->SetCaption("Off");
    MakeGlyph(gd->Glyph());
    gd->SetNumGlyphs(2);
    gd->SetEnabled(false);
    glyphButtons.push_back(gd);
    // Speed buttons: idle, hot, down, transparent, disabled.
    for (int i = 0; i < 5; ++i) {
      auto* s = Put<THover<TlwSkinSpeedButton>>(470 + i * 30, 55, 25, 25);
      MakeGlyph(s->Glyph());
      s->SetNumGlyphs(2);
      speed.push_back(s);
    }
    speed[1]->Hover();
    speed[2]->SetGroupIndex(2);
    speed[2]->SetDown(true);
    speed[3]->SetTransparent(true);
    speed[4]->SetEnabled(false);
    edit = Put<TlwSkinEdit>(620, 55, 130, 21);
    edit->SetText("focus here");

    // Row 2: check and radio boxes.
    const char* cnames[] = {"Unchecked", "Checked", "Hot", "Disabled", "Radio", "Radio on"};
    for (int i = 0; i < 6; ++i) {
      auto* c = Put<THover<TlwSkinCheckRadioBox>>(10 + i * 125, 100, 120, 22);
      c->SetCaption(cnames[i]);
      checks.push_back(c);
    }
    checks[1]->SetChecked(true);
    checks[2]->Hover();
    checks[3]->SetChecked(true);
    checks[3]->SetEnabled(false);
    checks[4]->SetRadio(true);
    checks[5]->SetRadio(true);
    checks[5]->SetChecked(true);
    images = new TImageList(this);
    TBitmap g;
    MakeGlyph(g);
    TBitmap one(16, 16);
    BitBlt(one.Canvas().Handle(), 0, 0, 16, 16, g.Canvas().Handle(), 0, 0, SRCCOPY);
    images->AddMasked(one, clFuchsia);
    auto* withImage = Put<THover<TlwSkinCheckRadioBox>>(10, 128, 150, 22);
    withImage->SetCaption("With image");
    withImage->SetImages(images);
    withImage->SetChecked(true);
    checks.push_back(withImage);
    auto* notFlat = Put<THover<TlwSkinCheckRadioBox>>(170, 128, 150, 24);
    notFlat->SetCaption("Not flat");
    notFlat->SetFlat(false);
    notFlat->SetChecked(true);
    checks.push_back(notFlat);

    // Row 3: panels and group boxes.
    auto panel = [&](int x, TBevelCut b, const std::string& cap) {
      auto* p = Put<TlwSkinPanel>(x, 165, 115, 70);
      p->SetBorderStyle(b);
      p->SetCaption(cap);
      panels.push_back(p);
      return p;
    };
    panel(10, bvFrame, "Frame");
    panel(135, bvRaised, "Raised");
    panel(260, bvLowered, "Lowered");
    auto* gb = new TlwSkinGroupBox(this);
    gb->SetParent(this);
    gb->SetBounds(385, 165, 120, 70);
    gb->SetCaption("Group box");
    panels.push_back(gb);
    auto* checked = new TlwSkinGroupBox(this);
    checked->SetParent(this);
    checked->SetBounds(515, 165, 115, 70);
    checked->SetCaption("Checked");
    checked->SetCheckedMode(true);
    checked->SetChecked(true);
    panels.push_back(checked);
    auto* rolled = new TlwSkinGroupBox(this);
    rolled->SetParent(this);
    rolled->SetBounds(640, 165, 110, 70);
    rolled->SetCaption("Rolled up");
    rolled->SetRollUpMode(true);
    rolled->SetRollUpState(true);
    panels.push_back(rolled);

    // Row 4: labels, link labels and bevels.
    auto label = [&](int x, const std::string& cap) {
      auto* l = Put<TlwSkinStdLabel>(x, 250, 80, 17);
      l->SetCaption(cap);
      labels.push_back(l);
      return l;
    };
    label(10, "Std label");
    label(100, "Disabled")->SetEnabled(false);
    auto* link = Put<THover<TlwSkinLinkLabel>>(190, 250, 80, 17);
    link->SetCaption("Link label");
    labels.push_back(link);
    auto* hotLink = Put<THover<TlwSkinLinkLabel>>(290, 250, 80, 17);
    hotLink->SetCaption("Hot link");
    hotLink->Hover();
    labels.push_back(hotLink);
    const TBevelShape shapes[] = {bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine};
    for (int i = 0; i < 6; ++i) {
      auto* b = Put<TlwSkinBevel>(390 + i * 40, 245, 32, 28);
      b->SetShape(shapes[i]);
      b->SetStyle(i % 2 ? bsRaised : bsLowered);
      bevels.push_back(b);
    }
    auto* divider = Put<TlwSkinBevel>(630, 245, 120, 28);
    divider->SetShape(bsTopLine);
    divider->SetDividerMode(true);
    bevels.push_back(divider);

    // Row 5: gauges, and a panel with a splitter between two parts.
    const int values[] = {0, 37, 100};
    for (int i = 0; i < 3; ++i) {
      auto* g2 = Put<TlwSkinGauge>(10, 290 + i * 30, 300, 20);
      g2->SetValue(values[i]);
      g2->SetProgressText(std::to_string(values[i] * 8 / 100) + "/8 tasks  ");
      g2->SetShowProgressText(i != 0);
      g2->SetShowPercent(true);
      gauges.push_back(g2);
    }
    auto* vg = Put<TlwSkinGauge>(320, 290, 24, 80);
    vg->SkinDataName = "vgauge";  // as the window description names an upright gauge
    vg->SetVertical(true);
    vg->SetValue(60);
    vg->SetShowPercent(true);
    gauges.push_back(vg);
    split = Put<TlwSkinPanel>(360, 290, 390, 110);
    split->SetBorderStyle(bvLowered);
    auto* left = new TlwSkinPanel(this);
    left->SetParent(split);
    left->SetBounds(0, 0, 120, 100);
    left->SetAlign(alLeft);
    left->SetCaption("Tree");
    splitter = new TlwSkinSplitter(this);
    splitter->SetParent(split);
    splitter->SetBounds(120, 0, 10, 100);
    auto* right = new TlwSkinPanel(this);
    right->SetParent(split);
    right->SetAlign(alClient);
    right->SetCaption("Pages");
    FinishCreate();
    // Controls take their entries' sizes as the skin messages would give them.
    if (skin) lwSkinWalk(*this, nullptr, true);
  }

  template <class T>
  T* Put(int L, int Tp, int W, int H) {
    auto* c = new T(this);
    c->SetParent(this);
    c->SetBounds(L, Tp, W, H);
    return c;
  }

  TlwSkinData* skin = nullptr;
  TImageList* images = nullptr;
  TlwSkinEdit* edit = nullptr;
  std::vector<THover<TlwSkinButton>*> buttons, glyphButtons;
  std::vector<THover<TlwSkinSpeedButton>*> speed;
  std::vector<THover<TlwSkinCheckRadioBox>*> checks;
  std::vector<TlwSkinPanel*> panels;
  std::vector<TControl*> labels, bevels;
  std::vector<TlwSkinGauge*> gauges;
  TlwSkinPanel* split = nullptr;
  TlwSkinSplitter* splitter = nullptr;
};

void Picture(bool Skinned, const std::string& Name) {
  Application->Initialize();
  std::unique_ptr<TGallery> g(new TGallery(Application, Skinned));
  if (Skinned) ASSERT_FALSE(g->skin->IsEmpty());
  g->Show();
  // The "Focused" button takes the focus last, then the focus goes to the edit so that the
  // default button shows its highlight; the focused look is pictured on its own below.
  g->buttons[5]->SetFocus();
  const TShot focusShot = CaptureWindow(g->Handle());
  ASSERT_FALSE(focusShot.Empty());
  g->edit->SetFocus();
  const TShot s = CaptureWindow(g->Handle());
  ASSERT_FALSE(s.Empty());
  EXPECT_FALSE(SaveShot(s, Name).empty());
  for (auto* b : g->buttons) ExpectCaptionCentred(s, b);
  for (auto* b : g->glyphButtons) ExpectDrawn(s, b, 40);
  for (auto* b : g->speed) ExpectDrawn(s, b, 10, 2);
  for (auto* c : g->checks) ExpectDrawn(s, c, 30, 1);
  for (auto* p : g->panels) ExpectDrawn(s, p, 20, 1);
  for (auto* l : g->labels) ExpectDrawn(s, l, 15, 0);
  for (auto* ga : g->gauges) ExpectDrawn(s, ga, 20, 1);
  if (Skinned) {
    // The skin's bevel colours and splitter thickness.
    const RECT b = s.Of(g->bevels[0]);
    EXPECT_EQ(s.At(b.left, b.top + 10), 0xDDE1E6u);   // lowered: dark on the left
    EXPECT_EQ(s.At(b.right - 1, b.top + 10), 0xFFFFFFu);
    EXPECT_EQ(g->splitter->Width(), 7);
  } else {
    for (auto* b : g->bevels) ExpectDrawn(s, b, 8, 0);
    ExpectDrawn(s, g->splitter, 4, 0);
  }
  // The states differ: hot, pressed and disabled buttons each look unlike the normal one,
  // and the focused one differs between the two pictures.
  auto face = [&](const TShot& Sh, TControl* C) { return Sh.Dominant(TShot::Inside(Sh.Of(C), 3)); };
  const uint32_t normal = face(s, g->buttons[0]);
  EXPECT_NE(face(s, g->buttons[1]), normal) << "hot";
  EXPECT_NE(face(s, g->buttons[2]), normal) << "pressed";
  EXPECT_NE(face(s, g->buttons[2]), face(s, g->buttons[1])) << "pressed unlike hot";
  EXPECT_EQ(face(s, g->buttons[4]), face(s, g->buttons[1])) << "default highlighted like hot";
  EXPECT_NE(face(focusShot, g->buttons[5]), face(s, g->buttons[5])) << "focused";
  // The checked boxes show a mark the unchecked one lacks.
  auto box = [&](TControl* C) {
    RECT r = s.Of(C);
    r.right = r.left + 20;
    return s.Ink(r);
  };
  EXPECT_GT(box(g->checks[1]), box(g->checks[0]) + 5);
  EXPECT_GT(box(g->checks[5]), box(g->checks[4]) + 5);
  // The list image is drawn without its mask colour.
  EXPECT_EQ(s.Count(s.Of(g->checks[6]), 0xFF00FF, 10), 0);
  EXPECT_GT(s.Count(s.Of(g->checks[6]), 0x005AA0, 10), 20);
  // The gauges' bars grow with their values.
  // Pixels of the full bar's colour along a row through the bar.
  const RECT full = s.Of(g->gauges[2]);
  const int row = 4;
  const uint32_t bar = s.At(full.left + 8, full.top + row);
  auto filled = [&](TlwSkinGauge* G) {
    const RECT r = s.Of(G);
    int n = 0;
    for (int x = r.left; x < r.right; ++x) n += ColourDistance(s.At(x, r.top + row), bar) <= 24;
    return n;
  };
  EXPECT_LT(filled(g->gauges[0]), filled(g->gauges[1]));
  EXPECT_LT(filled(g->gauges[1]), filled(g->gauges[2]));
  // A rolled-up group box is only its caption bar.
  EXPECT_LT(g->panels.back()->Height(), 40);
  SaveShot(focusShot, Name + "-focused");
}

TEST(ControlGallery, EveryStateWithoutASkin) { Picture(false, "gallery-controls-plain"); }
TEST(ControlGallery, EveryStateWithTheBuiltInSkin) { Picture(true, "gallery-controls-skin"); }

}  // namespace
