// Bevel and splitter.
#include <algorithm>

#include "skin/controls/lwSkinCtrls.h"
#include "skin/lwEffects_win.h"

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
  // In divider mode every shape except the spacer becomes a two-pixel-thick frame across the
  // middle, inset 2 pixels from both ends: horizontal for the top and bottom line shapes, vertical
  // for the rest. For example, with h = 50 the horizontal divider covers rows 24 and 25.
  if (FDividerMode && FShape != bsSpacer) {
    if (FShape == bsTopLine || FShape == bsBottomLine) frame(2, h / 2 - 1, w - 2, h / 2, first, second);
    else frame(w / 2 - 1, 2, w / 2, h - 2, first, second);
    return;
  }
  switch (FShape) {
    case bsBox: frame(0, 0, w - 1, h - 1, first, second); break;
    case bsFrame:
      // The etched frame draws the second colour shifted one pixel right and down, then the first
      // colour over it, so only a one-pixel edge of the second frame stays visible; swapping the
      // two calls would hide the first frame instead.
      frame(1, 1, w - 1, h - 1, second, second);
      frame(0, 0, w - 2, h - 2, first, first);
      break;
    // Each line shape is two adjacent one-pixel lines, the first colour on the outside row or
    // column and the second next to it.
    case bsTopLine: line(0, 0, w, 0, first); line(0, 1, w, 1, second); break;
    case bsBottomLine: line(0, h - 2, w, h - 2, first); line(0, h - 1, w, h - 1, second); break;
    case bsLeftLine: line(0, 0, 0, h, first); line(1, 0, 1, h, second); break;
    case bsRightLine: line(w - 2, 0, w - 2, h, first); line(w - 1, 0, w - 1, h, second); break;
    case bsSpacer: break;
  }
}

// ---- splitter ----

TlwSkinSplitter::TlwSkinSplitter(TComponent* AOwner) : TlwGraphicSkinControl(AOwner) {
  SkinDataName = "vsplitter";
  FWidth = 10;
  FHeight = 100;
  FAlign = alLeft;
  FCursor = crHSplit;
  FClickEvents = false;
}

// Finds the visible sibling with the same alignment whose inner edge touches the splitter. For
// example, a left-aligned splitter at Left 120 matches a left-aligned control with Left 0 and
// Width 120. Returns null when there is no parent or no sibling touches.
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

// The bar's thickness comes from the skin picture: its height for top and bottom bars, its width
// for left and right ones. Without a usable picture DefaultSize is used, and a size of 0 or less
// leaves the control as it is.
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

TlwLayout TlwSkinSplitter::SkinLayout() const {
  const auto* E = SkinEntryAs<TlwDataSkinSplitterControl>();
  const TlwSkinData* SD = ActiveSkinData();
  // Without an entry, skin or valid picture index the layout is empty and Paint draws the plain
  // look; these checks also make the picture lookup in Paint valid.
  if (!E || !SD || E->PictureIndex < 0 || size_t(E->PictureIndex) >= SD->ActivePictures.size())
    return {};
  const TRect& S = E->SkinRect;
  switch (FAlign) {
    case alTop: case alBottom:
      // The ends up to LTPoint and after RTPoint (or LBPoint for vertical bars) keep their size,
      // and only the middle stretches to the bar's length.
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
  c.Brush().SetColor(FParent ? FParent->Color() : clBtnFace);
  c.FillRect(ClientRect());
  // A short grip in the middle shows that the bar can be dragged.
  const bool horz = FAlign == alTop || FAlign == alBottom;
  c.Brush().SetColor(FMouseInside || FDragging ? lwLook::Navy : clBtnShadow);
  // Five 2x2 dots 4 pixels apart, centred along the bar; for a 100-wide horizontal bar they start
  // at x = 42, 46, 50, 54 and 58.
  for (int i = -2; i <= 2; ++i) {
    const int x = horz ? FWidth / 2 + i * 4 : FWidth / 2 - 1;
    const int y = horz ? FHeight / 2 - 1 : FHeight / 2 + i * 4;
    c.FillRect(Bounds(x, y, 2, 2));
  }
}

void TlwSkinSplitter::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TlwGraphicSkinControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  FControl = FindResizeControl();
  if (!FControl) return;
  POINT p;
  // Screen coordinates are used because the splitter itself moves while the control resizes, which
  // would shift any client-coordinate reference.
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
  // The control may grow only by what the largest visible client-aligned sibling has beyond
  // MinSize. For example, start 120, room 300 and MinSize 30 give 390; without a client-aligned
  // sibling the maximum is the start size, so the drag can only shrink the control.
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
    // Right and bottom splitters sit on the far side of their control, so moving the mouse left or
    // up grows it.
    case alRight: d = FStart.X - p.x; break;
    case alTop: d = p.y - FStart.Y; break;
    case alBottom: d = FStart.Y - p.y; break;
    default: return;
  }
  // Taking the smaller of MinSize and FMaxSize as the lower bound keeps it no higher than the
  // upper bound, which std::clamp requires when the start size is already below MinSize.
  int size = std::clamp(FStartSize + d, std::min(MinSize, FMaxSize), FMaxSize);
  if (FAlign == alTop || FAlign == alBottom) FControl->SetHeight(size);
  else FControl->SetWidth(size);
}

void TlwSkinSplitter::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TlwGraphicSkinControl::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft || !FDragging) return;
  FDragging = false;
  FControl = nullptr;
  Invalidate();
  // OnMoved fires only after a drag, and a drag starts only when MouseDown found a control to
  // resize.
  if (OnMoved) OnMoved(this);
}
