// The progress gauge: a track with the filled part of the value's share and a centred text.
#include <algorithm>
#include <cstdint>

#include "skin/controls/lwSkinCtrls.h"

namespace {
// Num / Den rounded to the nearest integer, halves to the even neighbour (Den > 0, Num >= 0).
int64_t DivRoundHalfEven(int64_t Num, int64_t Den) {
  int64_t q = Num / Den, r = Num % Den;
  if (2 * r > Den || (2 * r == Den && (q & 1))) ++q;
  return q;
}
}  // namespace

TlwSkinGauge::TlwSkinGauge(TComponent* AOwner) : TlwSkinCustomControl(AOwner) {
  SkinDataName = "gauge";
  FWidth = 100;
  FHeight = 20;
}

void TlwSkinGauge::SetMinValue(int V) {
  FMinValue = V;
  // The range stays a range: a minimum above the maximum takes the maximum along.
  if (FMaxValue < V) FMaxValue = V;
  if (FValue < V) FValue = V;
  Invalidate();
}

void TlwSkinGauge::SetMaxValue(int V) {
  FMaxValue = V;
  if (FMinValue > V) FMinValue = V;
  if (FValue > V) FValue = V;
  Invalidate();
}

void TlwSkinGauge::SetValue(int V) {
  V = std::clamp(V, FMinValue, FMaxValue);
  if (V == FValue) return;
  FValue = V;
  Invalidate();
}

void TlwSkinGauge::SetProgressText(const std::string& V) {
  FProgressText = V;
  Invalidate();
}

void TlwSkinGauge::SetShowProgressText(bool V) {
  FShowProgressText = V;
  Invalidate();
}

void TlwSkinGauge::SetShowPercent(bool V) {
  FShowPercent = V;
  Invalidate();
}

void TlwSkinGauge::SetVertical(bool V) {
  FVertical = V;
  Invalidate();
}

void TlwSkinGauge::SetUseSkinSize(bool V) {
  if (V == FUseSkinSize) return;
  FUseSkinSize = V;
  ApplySkin();
}

bool TlwSkinGauge::IsVertical() const {
  const auto* E = SkinEntryAs<TlwDataSkinGaugeControl>();
  return E ? E->Vertical : FVertical;
}

// Exact in 64 bits at every int range: the differences of two ints and their products with a
// length up to the largest layout side cannot overflow, so the extremes of the range need no
// floating point.
int64_t TlwSkinGauge::ShareOf(int64_t Length) const {
  const int64_t Range = int64_t(FMaxValue) - FMinValue;
  if (Range <= 0 || Length <= 0) return 0;
  return DivRoundHalfEven(Length * (int64_t(FValue) - FMinValue), Range);
}

int TlwSkinGauge::Percent() const { return int(ShareOf(100)); }

int TlwSkinGauge::FilledLength(int Length) const {
  return int(ShareOf(std::min(Length, lwMaxLayoutSide)));
}

std::string TlwSkinGauge::DisplayText() const {
  std::string t;
  if (FShowProgressText) t = FProgressText;
  if (FShowPercent) t += std::to_string(Percent()) + "%";
  return t;
}

TRect TlwSkinGauge::FilledRect(const TRect& R, bool Vert) const {
  TRect f = R;
  if (Vert) f.Top = R.Bottom - FilledLength(R.Height());
  else f.Right = R.Left + FilledLength(R.Width());
  return f;
}

void TlwSkinGauge::FitSkinSize(int& W, int& H) {
  // Without the skin's size the picture is stretched to the control: any size goes.
  if (!FUseSkinSize) {
    int w = W, h = H;
    TlwSkinCustomControl::FitSkinSize(w, h);
    return;
  }
  TlwSkinCustomControl::FitSkinSize(W, H);
}

TlwLayout lwGaugeBarLayout(const TRect& Src, int BeginOffset, int EndOffset, int Length,
                           bool Vertical) {
  TlwLayout L;
  if (Length <= 0 || Length > lwMaxLayoutSide || Src.Width() <= 0 || Src.Height() <= 0) return L;
  const int Along = Vertical ? Src.Height() : Src.Width();
  const int B = std::clamp(BeginOffset, 0, Along), E = std::clamp(EndOffset, 0, Along - B);
  L.Width = Vertical ? Src.Width() : Length;
  L.Height = Vertical ? Length : Src.Height();
  const int Mid = Along - B - E;
  if (Length > B + E && Mid > 0) {
    if (Vertical) {
      // Upwards from the bottom: the band starts whole tiles below the top so that the tile
      // boundaries sit on the bottom cap; the top tile is cut by the target.
      const int Room = Length - B - E;
      const int Tiles = (Room + Mid - 1) / Mid;
      L.Steps.push_back({TlwStep::Tile, Rect(Src.Left, Src.Top + E, Src.Right, Src.Bottom - B),
                         Rect(0, Length - B - Tiles * Mid, Src.Width(), Length - B)});
      // The end cap covers what the first tile put over it.
    } else {
      L.Steps.push_back({TlwStep::Tile, Rect(Src.Left + B, Src.Top, Src.Right - E, Src.Bottom),
                         Rect(B, 0, Length - E, Src.Height())});
    }
  }
  if (Vertical) {
    if (E > 0) L.Steps.push_back({TlwStep::Copy, Rect(Src.Left, Src.Top, Src.Right, Src.Top + E),
                                  Bounds(0, 0, Src.Width(), E)});
    if (B > 0) L.Steps.push_back({TlwStep::Copy, Rect(Src.Left, Src.Bottom - B, Src.Right, Src.Bottom),
                                  Bounds(0, Length - B, Src.Width(), B)});
  } else {
    if (B > 0) L.Steps.push_back({TlwStep::Copy, Rect(Src.Left, Src.Top, Src.Left + B, Src.Bottom),
                                  Bounds(0, 0, B, Src.Height())});
    if (E > 0) L.Steps.push_back({TlwStep::Copy, Rect(Src.Right - E, Src.Top, Src.Right, Src.Bottom),
                                  Bounds(Length - E, 0, E, Src.Height())});
  }
  if (L.Steps.empty()) L = {};
  return L;
}

void TlwSkinGauge::PaintText(TFont& Font, int W, int H) {
  const std::string text = DisplayText();
  if (text.empty()) return;
  TCanvas& c = Canvas();
  c.Font().Assign(Font);
  c.Font().SetCharSet(lwTextCharSet(ActiveSkinData(), FDefaultFont));
  c.Brush().SetStyle(bsClear);
  const SIZE ts = c.TextExtent(text);  // measured upright
  if (IsVertical()) {
    // Reading upwards, from the bottom of the centred run.
    c.Font().SetOrientation(900);
    c.TextOut(W / 2 - ts.cy / 2, ts.cx / 2 + H / 2, text);
  } else {
    c.TextOut(W / 2 - ts.cx / 2, H / 2 - ts.cy / 2, text);
  }
  c.Brush().SetStyle(bsSolid);
}

void TlwSkinGauge::DrawDefaultImage() {
  TCanvas& c = Canvas();
  lwLook::FramedBox(c, ClientRect(), clBtnShadow, clWindow);
  const TRect fill = FilledRect(Rect(1, 1, FWidth - 1, FHeight - 1), FVertical);
  if (fill.Width() > 0 && fill.Height() > 0) {
    c.Brush().SetColor(lwLook::HotFill);
    c.FillRect(fill);
  }
  PaintText(FDefaultFont, FWidth, FHeight);
}

void TlwSkinGauge::DrawSkinBar(TCanvas& Target, const TlwDataSkinGaugeControl& E, int W, int H) {
  TlwSkinData* SD = ActiveSkinData();
  // The progress area follows the size change along the bar only when the entry stretches.
  TRect Area = E.ProgressArea;
  if (StretchMode() != TlwStretchMode::Fixed && StretchMode() != TlwStretchMode::None) {
    const TRect& S = SkinGeometry().SkinRect;
    if (E.Vertical) Area.Bottom += H - S.Height();
    else Area.Right += W - S.Width();
  }
  const TRect F = FilledRect(Area, E.Vertical);
  const int Length = E.Vertical ? F.Height() : F.Width();
  if (!SD || !SkinPicture() || Length <= 0) return;
  const TlwLayout L = lwGaugeBarLayout(E.ProgressRect, E.BeginOffset, E.EndOffset, Length, E.Vertical);
  if (L.Empty()) return;
  TBitmap Bar(L.Width, L.Height);
  lwDrawSkinLayout(Bar.Canvas().Handle(), *SD, *SkinPicture(), L);
  if (E.ProgressTransparent) {
    Bar.Transparent = true;
    Bar.TransparentColor = E.ProgressTransparentColor;
  }
  Target.Draw(F.Left, F.Top, Bar);
}

void TlwSkinGauge::DrawSkinImage() {
  const auto* E = SkinEntryAs<TlwDataSkinGaugeControl>();
  if (!E) {
    DrawDefaultImage();
    return;
  }
  const TRect& S = SkinGeometry().SkinRect;
  if (FUseSkinSize) {
    if (!DrawSkinPicture(S)) {
      DrawDefaultImage();
      return;
    }
    DrawSkinBar(Canvas(), *E, FWidth, FHeight);
  } else {
    // The picture with its bar at the skin's own size, stretched to the control.
    TBitmap Own(S.Width(), S.Height());
    TlwSkinData* SD = ActiveSkinData();
    const TlwLayout L = SkinPicture() ? lwEntryLayout(SkinGeometry(), TlwStretchMode::Fixed, S,
                                                      SkinPicture()->Width, SkinPicture()->Height,
                                                      S.Width(), S.Height())
                                      : TlwLayout{};
    if (L.Empty() || !SD) {
      DrawDefaultImage();
      return;
    }
    lwDrawSkinLayout(Own.Canvas().Handle(), *SD, *SkinPicture(), L);
    DrawSkinBar(Own.Canvas(), *E, S.Width(), S.Height());
    Canvas().StretchDraw(ClientRect(), Own);
  }
  TFont Font;
  if (UseSkinFont) {
    Font.SetName(E->FontName);
    Font.SetHeight(E->FontHeight);
    Font.SetStyle(E->FontStyle);
  } else {
    Font.Assign(FDefaultFont);
  }
  Font.SetColor(E->FontColor);
  PaintText(Font, FWidth, FHeight);
}
