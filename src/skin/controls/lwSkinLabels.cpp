// Text label and link label, built-in look.
#include <windows.h>
#include <shellapi.h>

#include "skin/controls/lwSkinCtrls.h"

TlwOpenURL lwOpenURL = [](const std::string& URL) {
  // An address that cannot be opened shows nothing: the result is not looked at.
  ShellExecuteA(nullptr, "open", URL.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
};

TlwSkinStdLabel::TlwSkinStdLabel(TComponent* AOwner) : TlwGraphicSkinControl(AOwner) {
  SkinDataName = "stdlabel";
  FWidth = 65;
  FHeight = 17;
  FFont.SetColor(clBtnText);
  FDefaultFont.SetColor(clBtnText);
  FDefaultFont.OnChange = [this] {
    AdjustSize();
    Invalidate();
  };
}

void TlwSkinStdLabel::SetAlignment(TAlignment V) {
  FAlignment = V;
  Invalidate();
}

void TlwSkinStdLabel::SetAutoSize(bool V) {
  FAutoSize = V;
  AdjustSize();
}

void TlwSkinStdLabel::SetLayout(TTextLayout V) {
  FLayout = V;
  Invalidate();
}

void TlwSkinStdLabel::SetWordWrap(bool V) {
  FWordWrap = V;
  AdjustSize();
  Invalidate();
}

void TlwSkinStdLabel::TextChanged() {
  AdjustSize();
  Invalidate();
}

void TlwSkinStdLabel::FontChanged() {
  AdjustSize();
  Invalidate();
}

TFont& TlwSkinStdLabel::DrawFont() {
  const auto* E = SkinEntryAs<TlwDataSkinStdLabelControl>();
  if (!E) return UseSkinFont ? FDefaultFont : FFont;
  // With an entry: the skin's font (or the label's own) in the skin's colour.
  if (UseSkinFont) {
    FSkinFont.SetName(E->FontName);
    FSkinFont.SetHeight(E->FontHeight);
    FSkinFont.SetStyle(E->FontStyle);
  } else {
    FSkinFont.Assign(FFont);
  }
  FSkinFont.SetColor(E->FontColor);
  FSkinFont.SetCharSet(lwTextCharSet(ActiveSkinData(), FDefaultFont));
  return FSkinFont;
}

TColor TlwSkinStdLabel::TextColor() { return DrawFont().Color(); }

void TlwSkinStdLabel::ApplySkin() {
  ReadSkinEntry();
  AdjustSize();
  Invalidate();
}

unsigned TlwSkinStdLabel::DrawFlags() const {
  unsigned f = FAlignment == taCenter ? DT_CENTER : FAlignment == taRightJustify ? DT_RIGHT : DT_LEFT;
  // Single-line drawing unless wrapping or the caption has line breaks: the
  // multi-line path may drop the last glyphs of a line that fits exactly.
  if (FWordWrap) f |= DT_WORDBREAK;
  else if (FCaption.find_first_of("\r\n") == std::string::npos) f |= DT_SINGLELINE;
  f |= ShowAccelChar ? 0 : DT_NOPREFIX;
  return f | DT_EXPANDTABS;
}

namespace {
// Empty captions (and a lone "&" when accelerators show) measure as a blank.
std::string MeasuredText(const std::string& S, bool Accel) {
  if (S.empty() || (Accel && S == "&")) return " ";
  return S;
}
}  // namespace

void TlwSkinStdLabel::AdjustSize() {
  if (!FAutoSize || Loading()) return;
  ReadSkinEntry();
  // Measure on a memory DC like the one the label paints on.
  UniqueDC dc(CreateCompatibleDC(nullptr));
  TCanvas c(dc.Get());
  c.Font().Assign(DrawFont());
  TRect r{0, 0, FWordWrap ? std::max(FWidth, 1) : 0, 0};
  c.DrawText(MeasuredText(FCaption, ShowAccelChar), r, DrawFlags() | DT_CALCRECT);
  // Glyphs may reach a pixel or two past the measured extent (overhang, and
  // hinting under Wine), so keep a little room.
  int w = FWordWrap ? FWidth : r.Width() + 3;
  int h = r.Height();
  int left = FLeft;
  if (FAlignment == taRightJustify) left = FLeft + FWidth - w;
  else if (FAlignment == taCenter) left = FLeft + (FWidth - w) / 2;
  SetBounds(left, FTop, w, h);
}

void TlwSkinStdLabel::Paint() {
  TCanvas& c = Canvas();
  ReadSkinEntry();
  if (!Transparent) {
    c.Brush().SetColor(FColor);
    c.FillRect(ClientRect());
  }
  c.Font().Assign(DrawFont());
  c.Brush().SetStyle(bsClear);
  TRect r = ClientRect();
  unsigned flags = DrawFlags();
  if (FLayout != tlTop) {
    TRect m = r;
    c.DrawText(MeasuredText(FCaption, ShowAccelChar), m, flags | DT_CALCRECT);
    int off = FLayout == tlCenter ? (r.Height() - m.Height()) / 2 : r.Height() - m.Height();
    r.Top += off;
  }
  if (FEnabled) {
    c.Font().SetColor(TextColor());
    c.DrawText(FCaption, r, flags);
  } else {
    TRect shadow{r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1};
    c.Font().SetColor(clBtnHighlight);
    c.DrawText(FCaption, shadow, flags);
    c.Font().SetColor(clBtnShadow);
    c.DrawText(FCaption, r, flags);
  }
  c.Brush().SetStyle(bsSolid);
}

// ---- link label ----

TlwSkinLinkLabel::TlwSkinLinkLabel(TComponent* AOwner) : TlwSkinStdLabel(AOwner) {
  FCursor = crHandPoint;
  FDefaultFont.SetName("Arial");
  FDefaultFont.SetHeight(14);
  FDefaultFont.SetStyle(fsUnderline);
  FFont.Assign(FDefaultFont);
}

TFont& TlwSkinLinkLabel::DrawFont() {
  TFont& f = TlwSkinStdLabel::DrawFont();
  if (!(f.Style() & fsUnderline)) f.SetStyle(f.Style() | fsUnderline);
  return f;
}

TColor TlwSkinLinkLabel::TextColor() {
  if (const auto* E = SkinEntryAs<TlwDataSkinStdLabelControl>())
    return FMouseInside ? E->ActiveFontColor : E->FontColor;
  return FMouseInside ? DefaultActiveFontColor : TlwSkinStdLabel::TextColor();
}

void TlwSkinLinkLabel::MouseEnter() {
  TlwSkinStdLabel::MouseEnter();
  Invalidate();
}

void TlwSkinLinkLabel::MouseLeave() {
  TlwSkinStdLabel::MouseLeave();
  Invalidate();
}

void TlwSkinLinkLabel::Click() {
  TlwSkinStdLabel::Click();
  if (!URL.empty() && lwOpenURL) lwOpenURL(URL);
}
