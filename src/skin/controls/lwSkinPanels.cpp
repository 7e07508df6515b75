// Panel, group box, bevel and splitter.
#include <algorithm>
#include <cmath>

#include "skin/controls/lwSkinCtrls.h"
#include "skin/lwEffects_win.h"

// ---- panel ----

TlwSkinPanel::TlwSkinPanel(TComponent* AOwner) : TlwSkinCustomControl(AOwner) {
  // The skin entry is looked up under this name; the group box constructor below replaces it with
  // its own.
  SkinDataName = "panel";
  FWidth = 150;
  FHeight = 150;
}

// A border changes the client area: without a skin entry AdjustClientRect insets it by one pixel
// on each side. That is why the controls are realigned before the repaint.
void TlwSkinPanel::SetBorderStyle(TBevelCut V) {
  if (V == FBorderStyle) return;
  FBorderStyle = V;
  Realign();
  Invalidate();
}

// Caption mode moves the unskinned client top down by FDefaultCaptionHeight, so the children are
// realigned.
void TlwSkinPanel::SetCaptionMode(bool V) {
  if (V == FCaptionMode) return;
  FCaptionMode = V;
  Realign();
  Invalidate();
}

// Negative values are clamped, so -5 is stored as 0. The height feeds AdjustClientRect,
// CaptionRect and RolledHeight, so the controls are realigned.
void TlwSkinPanel::SetDefaultCaptionHeight(int V) {
  FDefaultCaptionHeight = std::max(0, V);
  Realign();
  Invalidate();
}

void TlwSkinPanel::SetDefaultAlignment(TAlignment V) {
  FDefaultAlignment = V;
  Invalidate();
}

void TlwSkinPanel::SetCheckedMode(bool V) {
  FCheckedMode = V;
  Invalidate();
}

// There is no equality check. Every call repaints in checked mode, reapplies the enabled state to
// the children when AutoEnabledControls is set, and fires OnChecked.
void TlwSkinPanel::SetChecked(bool V) {
  FChecked = V;
  if (FCheckedMode) Invalidate();
  if (AutoEnabledControls && FCheckedMode)
    for (TControl* c : FControls) c->SetEnabled(V);
  if (OnChecked) OnChecked(this);
}

// The mode is stored before unrolling. This works because SetRollUpState refuses only rolling up
// when the mode is off, so turning the mode off always restores the full height.
void TlwSkinPanel::SetRollUpMode(bool V) {
  FRollUpMode = V;
  if (!V && FRollUpState) SetRollUpState(false);
  Invalidate();
}

// With a stretching panel skin, the skin is fitted to the unrolled size and the client height is
// subtracted, leaving only the frame. For example, a 150-pixel panel whose fitted client part is
// 120 high rolls to 30. The result is never below 1. Without such a skin the rolled height is the
// default caption plus one, so 20 gives 21.
int TlwSkinPanel::RolledHeight() {
  ReadSkinEntry();
  if (SkinIndex >= 0 && SkinEntryAs<TlwDataSkinPanelControl>() && StretchMode() != TlwStretchMode::None) {
    // The skin's frame without its client part.
    int W = FWidth, H = FRealHeight > 0 ? FRealHeight : FHeight;
    FitSkinSize(W, H);
    return std::max(1, H - Sized().Client.Height());
  }
  return FDefaultCaptionHeight + 1;
}

// Rolling up only saves the height when none is saved yet (-1 means none); ApplySkin relies on
// this. Alignment is disabled while the children are hidden and the panel shrinks, and EnableAlign
// comes only after the children are shown again on unrolling. The saved height is cleared before
// it is restored, and a missing saved height leaves the height as it is.
void TlwSkinPanel::SetRollUpState(bool V) {
  if (V == FRollUpState) return;
  if (V && !FRollUpMode) return;
  FRollUpState = V;
  if (V) {
    if (FRealHeight == -1) FRealHeight = FHeight;
    DisableAlign();
    for (TControl* c : FControls) c->Hide();
    SetHeight(RolledHeight());
  } else {
    const int h = FRealHeight;
    FRealHeight = -1;
    if (h > 0) SetHeight(h);
    for (TControl* c : FControls) c->Show();
    EnableAlign();
  }
  if (OnChangeRollUpState) OnChangeRollUpState(this);
}

// FRealHeight is not touched here, so a rolled panel keeps the height it unrolls to. Only its
// rolled height is recomputed from the new skin's frame.
void TlwSkinPanel::ApplySkin() {
  TlwSkinCustomControl::ApplySkin();
  // A rolled-up panel keeps its unrolled height and takes the new skin's rolled one.
  if (FRollUpState) SetHeight(RolledHeight());
  Realign();
}

// True when the whole control is client space for AdjustClientRect: there is no panel entry, a
// background picture is set, or the panel is borderless, corner-stretched and has no caption. The
// last two cases match the first two drawing paths in DrawSkinImage.
bool TlwSkinPanel::WholeClientArea() const {
  const auto* E = SkinEntryAs<TlwDataSkinPanelControl>();
  if (!E) return true;
  if (BackgroundPicture()) return true;
  return FBorderStyle == bvNone && StretchMode() == TlwStretchMode::Corners && !FCaptionMode;
}

// The entry's index is range-checked against the active pictures. An empty picture counts as no
// picture.
const TlwPixelBuffer* TlwSkinPanel::BackgroundPicture() const {
  const auto* E = SkinEntryAs<TlwDataSkinPanelControl>();
  const TlwSkinData* SD = ActiveSkinData();
  if (!E || !SD || E->BGPictureIndex < 0 || size_t(E->BGPictureIndex) >= SD->ActivePictures.size())
    return nullptr;
  const TlwPixelBuffer& P = SD->ActivePictures[size_t(E->BGPictureIndex)];
  return P.Empty() ? nullptr : &P;
}

// Skinned: R is left as it is for a whole client area or an unstretched skin. Otherwise R becomes
// the skin's client part fitted to the current size, unless that part is empty. Unskinned: a
// bordered 150x150 panel with a 20-pixel caption turns (0,0,150,150) into (1,21,149,149).
void TlwSkinPanel::AdjustClientRect(TRect& R) {
  ReadSkinEntry();
  if (SkinIndex >= 0 && SkinEntryAs<TlwDataSkinPanelControl>()) {
    if (WholeClientArea() || StretchMode() == TlwStretchMode::None) return;
    int W = FWidth, H = FHeight;
    FitSkinSize(W, H);
    const TRect& C = Sized().Client;
    if (!C.IsEmpty()) R = C;
    return;
  }
  if (FBorderStyle != bvNone) {
    R.Left += 1;
    R.Top += 1;
    R.Right -= 1;
    R.Bottom -= 1;
  }
  if (FCaptionMode) R.Top += FDefaultCaptionHeight;
}

// A non-empty caption rectangle in the skin entry wins and is mapped to the control's size.
// Otherwise a bordered 150-wide panel with a 20 caption gets (1,1,149,20).
TRect TlwSkinPanel::CaptionRect() const {
  if (const auto* E = SkinEntryAs<TlwDataSkinPanelControl>())
    if (!E->CaptionRect.IsEmpty()) return MapSkinRect(E->CaptionRect);
  return FBorderStyle != bvNone ? Rect(1, 1, FWidth - 1, FDefaultCaptionHeight)
                                : Rect(0, 0, FWidth, FDefaultCaptionHeight);
}

// The glyph is a strip of FNumGlyphs equal cells, and the glyph and text are placed as one block.
// For a centred block 40 wide in an Area spanning 0 to 100 without ExactLeft, x = 2 + 50 - 20 =
// 32. Right alignment ends the block at Area.Right. Drawing is clipped to Area, and SaveDCGuard
// undoes the clip when it goes out of scope.
void TlwSkinPanel::DrawGlyphAndCaption(const TRect& Area, TAlignment Align, bool ExactLeft) {
  TCanvas& c = Canvas();
  int gw = 0, gh = 0;
  if (!FGlyph.Empty()) {
    gw = FGlyph.Width() / std::max(1, FNumGlyphs);
    gh = FGlyph.Height();
  }
  TRect m{0, 0, 0, 0};
  // DT_CALCRECT only measures the text. An empty caption keeps m at 0x0, so no text is drawn.
  if (!FCaption.empty()) c.DrawText(FCaption, m, DT_SINGLELINE | DT_CALCRECT);
  const int tw = m.Width(), th = m.Height();
  const int total = tw + gw + (gw > 0 ? Spacing : 0);
  int x = Area.Left + (ExactLeft ? 0 : 2);
  if (Align == taRightJustify) x = Area.Right - total;
  else if (Align == taCenter) x = Area.Left + (ExactLeft ? 0 : 2) + Area.Width() / 2 - total / 2;
  SaveDCGuard Saved(c.Handle());
  IntersectClipRect(c.Handle(), Area.Left, Area.Top, Area.Right, Area.Bottom);
  if (gw > 0) {
    // The second cell is the disabled look, used only with exactly two cells.
    const int cell = (!FEnabled && FNumGlyphs == 2) ? 1 : 0;
    TBitmap part(gw, gh);
    BitBlt(part.Canvas().Handle(), 0, 0, gw, gh, FGlyph.Canvas().Handle(), cell * gw, 0, SRCCOPY);
    part.Transparent = true;
    c.Draw(x, Area.Top + (Area.Height() - gh) / 2, part);
    x += gw + Spacing;
  }
  if (tw > 0) {
    c.Brush().SetStyle(bsClear);
    TRect tr{x, Area.Top + (Area.Height() - th) / 2, Area.Right, Area.Top + (Area.Height() - th) / 2 + th};
    c.DrawText(FCaption, tr, DT_SINGLELINE | DT_LEFT | DT_END_ELLIPSIS);
    c.Brush().SetStyle(bsSolid);
  }
}

// Three paths, each ending the drawing: a tiled background picture, the tiled client part of a
// borderless panel, or the full skin image with a caption drawn on top. With no entry or no skin
// data, or when the skin picture fails to draw, the default look is used.
void TlwSkinPanel::DrawSkinImage() {
  const auto* E = SkinEntryAs<TlwDataSkinPanelControl>();
  TlwSkinData* SD = ActiveSkinData();
  if (!E || !SD) {
    DrawDefaultImage();
    return;
  }
  TCanvas& c = Canvas();
  // 1: a background picture tiled over the whole panel, nothing else.
  if (const TlwPixelBuffer* BG = BackgroundPicture()) {
    // If the tiled layout is empty, drawing falls through to the next path.
    const TlwLayout L = lwTiledFill(Rect(0, 0, BG->Width, BG->Height), ClientRect(), FWidth, FHeight);
    if (!L.Empty()) {
      lwDrawSkinLayout(c.Handle(), *SD, *BG, L);
      return;
    }
  }
  // 2: without a border or a caption bar only the skin's client part, tiled.
  if (FBorderStyle == bvNone && StretchMode() == TlwStretchMode::Corners && !FCaptionMode && SkinPicture()) {
    // The client part is stored relative to the entry's SkinRect. Adding the SkinRect origin turns
    // it into coordinates inside the skin picture.
    TRect Cl = SkinGeometry().Client;
    Cl = Rect(Cl.Left + SkinGeometry().SkinRect.Left, Cl.Top + SkinGeometry().SkinRect.Top,
              Cl.Right + SkinGeometry().SkinRect.Left, Cl.Bottom + SkinGeometry().SkinRect.Top);
    const TlwLayout L = lwTiledFill(Cl, ClientRect(), FWidth, FHeight);
    if (!L.Empty()) {
      lwDrawSkinLayout(c.Handle(), *SD, *SkinPicture(), L);
      return;
    }
  }
  // 3: the skin image with the caption where the entry puts it.
  if (!DrawSkinPicture(SkinGeometry().SkinRect)) {
    DrawDefaultImage();
    return;
  }
  // Without caption text, or without a caption place in the skin, only the image is drawn.
  if (FCaption.empty() || E->CaptionRect.IsEmpty()) return;
  TRect Area = MapSkinRect(E->CaptionRect);
  // A caption in the top band (a group box's title) grows with the panel's width: the corner
  // zones alone would keep it as narrow as the skin's picture and cut most titles short.
  if (StretchMode() == TlwStretchMode::Corners && E->CaptionRect.Bottom <= SkinGeometry().LT.Y)
    Area.Right = std::max(Area.Right, E->CaptionRect.Right + FWidth - SkinGeometry().SkinRect.Width());
  if (UseSkinFont) {
    c.Font().SetName(E->FontName);
    c.Font().SetHeight(E->FontHeight);
    c.Font().SetStyle(E->FontStyle);
  } else {
    c.Font().Assign(FDefaultFont);
  }
  c.Font().SetColor(E->FontColor);
  c.Font().SetCharSet(lwTextCharSet(SD, FDefaultFont));
  // The check image goes at the caption's left, vertically centred. The caption then starts two
  // pixels after it.
  if (FCheckedMode && SkinPicture()) {
    const TRect& Img = FChecked ? E->CheckImageRect : E->UnCheckImageRect;
    if (!Img.IsEmpty()) {
      TBitmap Part(Img.Width(), Img.Height());
      TlwLayout L;
      L.Width = Img.Width(), L.Height = Img.Height();
      L.Steps.push_back({TlwStep::Copy, Img, Rect(0, 0, Img.Width(), Img.Height())});
      lwDrawSkinLayout(Part.Canvas().Handle(), *SD, *SkinPicture(), L);
      Part.Transparent = true;
      c.Draw(Area.Left, Area.Top + (Area.Height() - Img.Height()) / 2, Part);
      Area.Left += Img.Width() + 2;
    }
  }
  // Twelve pixels on the right are reserved for a 10-pixel arrow that points down while the panel
  // is rolled up.
  if (FRollUpMode) {
    Area.Right -= 12;
    lwDrawArrow(c.Handle(), Rect(Area.Right + 1, Area.Top, Area.Right + 11, Area.Bottom),
                FRollUpState ? adDown : adUp, ColorToRGB(E->FontColor));
  }
  // ExactLeft is true here: the skin's caption rectangle already holds the margin, so no 2-pixel
  // inset is added.
  DrawGlyphAndCaption(Area, E->Alignment, true);
}

// The unskinned look: a filled client rectangle with the border style's 3D frame, then either a
// centred caption or a caption bar.
void TlwSkinPanel::DrawDefaultImage() {
  TCanvas& c = Canvas();
  const TRect r = ClientRect();
  c.Brush().SetStyle(bsSolid);
  c.Brush().SetColor(FColor);
  c.FillRect(r);
  switch (FBorderStyle) {
    case bvFrame: lwLook::Frame3D(c, r, clBtnShadow, clBtnShadow); break;
    case bvRaised: lwLook::Frame3D(c, r, clBtnHighlight, clBtnShadow); break;
    case bvLowered: lwLook::Frame3D(c, r, clBtnShadow, clBtnHighlight); break;
    default: break;
  }
  c.Font().Assign(FDefaultFont);
  c.Font().SetCharSet(lwTextCharSet(ActiveSkinData(), FDefaultFont));
  if (!FCaptionMode) {
    // A plain panel shows its caption in its middle, as the classic panel does.
    if (!FCaption.empty()) {
      c.Brush().SetStyle(bsClear);
      TRect tr{r.Left + 2, r.Top + 1, r.Right - 2, r.Bottom - 1};
      const unsigned align = FDefaultAlignment == taCenter ? DT_CENTER
                             : FDefaultAlignment == taRightJustify ? DT_RIGHT : DT_LEFT;
      c.DrawText(FCaption, tr, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | align);
      c.Brush().SetStyle(bsSolid);
    }
    return;
  }
  // The caption bar: a raised band inside the border, or one of its own without a border.
  const TRect bar = CaptionRect();
  // The two nested frames make the bar look raised. With a border the outer frame uses the sunken
  // colours; without one a flat shadow frame surrounds it.
  const TRect inner{bar.Left + 1, bar.Top + 1, bar.Right - 1, bar.Bottom - 1};
  if (FBorderStyle != bvNone) {
    lwLook::Frame3D(c, bar, clBtnShadow, clBtnHighlight);
    lwLook::Frame3D(c, inner, clBtnHighlight, clBtnShadow);
  } else {
    lwLook::Frame3D(c, bar, clBtnShadow, clBtnShadow);
    lwLook::Frame3D(c, inner, clBtnHighlight, clBtnFace);
  }
  TRect area{bar.Left, bar.Top, bar.Right, bar.Bottom};
  if (FCheckedMode) {
    // A 14x14 check box sits 5 pixels in and vertically centred; the caption starts 20 pixels
    // further right.
    const TRect box = Bounds(5, bar.Top + (bar.Height() - 14) / 2, 14, 14);
    lwLook::FramedBox(c, box, clBtnShadow, clBtnFace);
    if (FChecked) lwLook::CheckMark(c, box.Left + 3, box.Top + 3, clBtnText);
    area.Left += 20;
  }
  if (FRollUpMode) {
    area.Right -= 10;
    lwDrawArrow(c.Handle(), Rect(area.Right, bar.Top, area.Right + 10, bar.Bottom),
                FRollUpState ? adDown : adUp, ColorToRGB(clBtnText));
  }
  // Only the caption-bar text is drawn greyed when the panel is disabled.
  if (!FEnabled) c.Font().SetColor(clBtnShadow);
  DrawGlyphAndCaption(area, FDefaultAlignment, false);
}

// Only a left click inside the caption toggles anything, and only in caption mode with checking or
// roll-up on. Without a skin entry the hit area is the fixed default bar, whatever the border.
// With both modes on, one click toggles both.
void TlwSkinPanel::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TlwSkinCustomControl::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft || !FCaptionMode || !(FCheckedMode || FRollUpMode)) return;
  const TRect cap = SkinEntryAs<TlwDataSkinPanelControl>()
                        ? CaptionRect()
                        : Rect(1, 1, FWidth - 1, FDefaultCaptionHeight);
  if (!cap.Contains(X, Y)) return;
  if (FCheckedMode) SetChecked(!FChecked);
  if (FRollUpMode) SetRollUpState(!FRollUpState);
}

// A group box starts in caption mode, so its title gets a band at the top.
TlwSkinGroupBox::TlwSkinGroupBox(TComponent* AOwner) : TlwSkinPanel(AOwner) {
  SkinDataName = "groupbox";
  FCaptionMode = true;
}

// ---- bevel ----

TlwSkinBevel::TlwSkinBevel(TComponent* AOwner) : TlwGraphicSkinControl(AOwner) {
  SkinDataName = "bevel";
  FWidth = 50;
  FHeight = 50;
}

void TlwSkinBevel::SetShape(TBevelShape V) {
  FShape = V;
  Invalidate();
}

void TlwSkinBevel::SetStyle(TBevelStyle V) {
  FStyle = V;
  Invalidate();
}

void TlwSkinBevel::SetDividerMode(bool V) {
  FDividerMode = V;
  Invalidate();
}

// The colours come from the bevel skin entry when there is one. A lowered style swaps them. The
// frame helper takes inclusive corners and adds one to the right and bottom, because Frame3D takes
// an exclusive rectangle.
void TlwSkinBevel::Paint() {
  TCanvas& c = Canvas();
  ReadSkinEntry();
  TColor light = clBtnHighlight, dark = clBtnShadow;
  if (const auto* E = SkinEntryAs<TlwDataSkinBevel>()) {
    light = E->LightColor;
    dark = E->DarkColor;
  }
  const TColor first = FStyle == bsLowered ? dark : light;
  const TColor second = FStyle == bsLowered ? light : dark;
  const int w = FWidth, h = FHeight;
  auto line = [&](int x1, int y1, int x2, int y2, TColor col) {
    c.Pen().SetStyle(psSolid);
    c.Pen().SetColor(col);
    c.MoveTo(x1, y1);
    c.LineTo(x2, y2);
  };
  // Frames are given by their inclusive corners, as the polylines run.
  auto frame = [&](int l, int t, int r, int b, TColor a, TColor z) {
    lwLook::Frame3D(c, Rect(l, t, r + 1, b + 1), a, z);
  };
  // Divider mode draws a two-pixel etched line across the middle, two pixels in from each end. For
  // example, h = 50 gives rows 24 and 25. A spacer still draws nothing.
  if (FDividerMode && FShape != bsSpacer) {
    if (FShape == bsTopLine || FShape == bsBottomLine) frame(2, h / 2 - 1, w - 2, h / 2, first, second);
    else frame(w / 2 - 1, 2, w / 2, h - 2, first, second);
    return;
  }
  switch (FShape) {
    case bsBox: frame(0, 0, w - 1, h - 1, first, second); break;
    case bsFrame:
      // A second-colour frame one pixel down and right under a first-colour frame gives the double
      // frame.
      frame(1, 1, w - 1, h - 1, second, second);
      frame(0, 0, w - 2, h - 2, first, first);
      break;
    case bsTopLine: line(0, 0, w, 0, first); line(0, 1, w, 1, second); break;
    case bsBottomLine: line(0, h - 2, w, h - 2, first); line(0, h - 1, w, h - 1, second); break;
    case bsLeftLine: line(0, 0, 0, h, first); line(1, 0, 1, h, second); break;
    case bsRightLine: line(w - 2, 0, w - 2, h, first); line(w - 1, 0, w - 1, h, second); break;
    case bsSpacer: break;
  }
}

// ---- splitter ----

TlwSkinSplitter::TlwSkinSplitter(TComponent* AOwner) : TlwGraphicSkinControl(AOwner) {
  // A new splitter is a vertical bar on the left edge with the horizontal resize cursor.
  SkinDataName = "vsplitter";
  FWidth = 10;
  FHeight = 100;
  FAlign = alLeft;
  FCursor = crHSplit;
  FClickEvents = false;
}

// The control to resize is the first visible sibling with the same alignment whose edge touches
// the splitter exactly. For alLeft, its right edge must equal the splitter's Left. Any gap means
// no match.
TControl* TlwSkinSplitter::FindResizeControl() const {
  if (!FParent) return nullptr;
  for (int i = 0; i < FParent->ControlCount(); ++i) {
    TControl* c = FParent->Controls(i);
    if (c == this || !c->Visible() || c->Align() != FAlign) continue;
    switch (FAlign) {
      case alLeft: if (c->Left() + c->Width() == FLeft) return c; break;
      case alRight: if (c->Left() == FLeft + FWidth) return c; break;
      case alTop: if (c->Top() + c->Height() == FTop) return c; break;
      case alBottom: if (c->Top() == FTop + FHeight) return c; break;
      default: break;
    }
  }
  return nullptr;
}

// The bar's thickness comes from the skin rectangle: its height for top and bottom bars, its width
// for left and right ones. Otherwise DefaultSize is used. A size of zero or less, or the none and
// client alignments, leave the bounds as they are.
void TlwSkinSplitter::ApplySkin() {
  ReadSkinEntry();
  const auto* E = SkinEntryAs<TlwDataSkinSplitterControl>();
  const bool horz = FAlign == alTop || FAlign == alBottom;
  int size = DefaultSize;
  if (E && E->SkinRect.Width() > 0 && E->SkinRect.Height() > 0)
    size = horz ? E->SkinRect.Height() : E->SkinRect.Width();
  if (size > 0) {
    if (horz) SetHeight(size);
    else if (FAlign == alLeft || FAlign == alRight) SetWidth(size);
  }
  Invalidate();
}

// The skin strip is split into fixed ends and a stretched middle along the bar's length. For a
// 40-wide strip with LTPoint.X 5 and RTPoint.X 35, both ends are 5 pixels. A missing or
// out-of-range picture gives an empty layout and the plain look.
TlwLayout TlwSkinSplitter::SkinLayout() const {
  const auto* E = SkinEntryAs<TlwDataSkinSplitterControl>();
  const TlwSkinData* SD = ActiveSkinData();
  if (!E || !SD || E->PictureIndex < 0 || size_t(E->PictureIndex) >= SD->ActivePictures.size())
    return {};
  const TRect& S = E->SkinRect;
  switch (FAlign) {
    case alTop: case alBottom:
      return lwThreePartH(S, E->LTPoint.X, S.Width() - E->RTPoint.X, FWidth);
    case alLeft: case alRight:
      return lwThreePartV(S, E->LTPoint.Y, S.Height() - E->LBPoint.Y, FHeight);
    default: return {};  // none and client: the plain look
  }
}

void TlwSkinSplitter::Paint() {
  TCanvas& c = Canvas();
  ReadSkinEntry();
  const TlwLayout L = SkinLayout();
  if (!L.Empty()) {
    TlwSkinData* SD = ActiveSkinData();
    const auto* E = SkinEntryAs<TlwDataSkinSplitterControl>();
    lwDrawSkinLayout(c.Handle(), *SD, SD->ActivePictures[size_t(E->PictureIndex)], L);
    return;
  }
  // The plain bar takes its parent's colour, or the button face without a parent.
  c.Brush().SetColor(FParent ? FParent->Color() : clBtnFace);
  c.FillRect(ClientRect());
  // A short grip in the middle shows that the bar can be dragged.
  const bool horz = FAlign == alTop || FAlign == alBottom;
  c.Brush().SetColor(FMouseInside || FDragging ? lwLook::Navy : clBtnShadow);
  // Five 2x2 dots, 4 pixels apart, are centred on the bar. A 100-wide horizontal bar puts them at
  // x = 42, 46, 50, 54 and 58. The dots turn navy while hovered or dragged.
  for (int i = -2; i <= 2; ++i) {
    const int x = horz ? FWidth / 2 + i * 4 : FWidth / 2 - 1;
    const int y = horz ? FHeight / 2 - 1 : FHeight / 2 + i * 4;
    c.FillRect(Bounds(x, y, 2, 2));
  }
}

// Movement is measured from the screen cursor position in FStart, so the distance does not depend
// on where the splitter itself is moved to during the drag.
void TlwSkinSplitter::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TlwGraphicSkinControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  FControl = FindResizeControl();
  if (!FControl) return;
  POINT p;
  GetCursorPos(&p);
  FStart = {p.x, p.y};
  bool horz = FAlign == alTop || FAlign == alBottom;
  FStartSize = horz ? FControl->Height() : FControl->Width();
  // The rest of the parent (its client-aligned part) must keep MinSize too.
  int room = 0;
  for (int i = 0; i < FParent->ControlCount(); ++i) {
    TControl* c = FParent->Controls(i);
    if (c->Visible() && c->Align() == alClient) room = std::max(room, horz ? c->Height() : c->Width());
  }
  FMaxSize = FStartSize + std::max(0, room - MinSize);
  FDragging = true;
  Invalidate();
}

void TlwSkinSplitter::MouseMove(TShiftState Shift, int X, int Y) {
  TlwGraphicSkinControl::MouseMove(Shift, X, Y);
  if (!FDragging || !FControl) return;
  POINT p;
  GetCursorPos(&p);
  int d = 0;
  switch (FAlign) {
    case alLeft: d = p.x - FStart.X; break;
    case alRight: d = FStart.X - p.x; break;
    case alTop: d = p.y - FStart.Y; break;
    case alBottom: d = FStart.Y - p.y; break;
    default: return;
  }
  // The lower bound is capped at FMaxSize so the clamp range is never inverted. With FMaxSize 370
  // and MinSize 30, a drag of -90 from 100 sets 30.
  int size = std::clamp(FStartSize + d, std::min(MinSize, FMaxSize), FMaxSize);
  if (FAlign == alTop || FAlign == alBottom) FControl->SetHeight(size);
  else FControl->SetWidth(size);
}

// Ending the drag drops the target control. OnMoved fires only for a left release that ended a
// drag.
void TlwSkinSplitter::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TlwGraphicSkinControl::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft || !FDragging) return;
  FDragging = false;
  FControl = nullptr;
  Invalidate();
  if (OnMoved) OnMoved(this);
}
