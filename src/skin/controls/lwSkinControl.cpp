/*
 * Implements the out-of-line parts of the skinned bases: the text character set, a paint wrapper
 * that flags paint-message painting, the window shape built from the skin mask, and the built-in
 * look's drawing pieces.
 */
#include "skin/controls/lwSkinControl.h"

#include "skin/lwEffects_win.h"

int lwTextCharSet(const TlwSkinData* SD, TFont& DefaultFont) {
  if (SD && SD->ResourceStrData()) return SD->ResourceStrData()->CharSet;
  return DefaultFont.CharSet();
}

void TlwSkinControl::Paint() {
  FromPaintMessage = true;
  // The flag is cleared on both exit paths, so an exception from the paint never leaves it set.
  try {
    TlwSkinPainted<TCustomControl>::Paint();
  } catch (...) {
    FromPaintMessage = false;
    throw;
  }
  FromPaintMessage = false;
}

void TlwSkinCustomControl::HandleCreated() {
  TlwSkinCustomized<TlwSkinControl>::HandleCreated();
  // Rebuilding here applies a shape computed before the handle existed, since SetWindowRgn needs
  // one.
  UpdateSkinRegion();
}

void TlwSkinCustomControl::UpdateSkinRegion() {
  UniqueRgn Region;
  if (SkinIndex >= 0 && SkinMaskPicture() && UsesSkinMask()) {
    const std::vector<TRect> Rects =
        lwEntryRegionRects(SkinGeometry(), StretchMode(), *SkinMaskPicture(), Width(), Height());
    Region = lwRegionFromRects(Rects, Rect(0, 0, Width(), Height()));
  }
  // No new shape and none set: nothing to remove, so the window is left untouched.
  if (!Region && !FHasRegion) return;
  FHasRegion = static_cast<bool>(Region);
  // The window owns the region it is given and frees the one it replaces.
  if (HandleAllocated()) SetWindowRgn(Handle(), Region.Release(), TRUE);
}

namespace lwLook {
void FramedBox(TCanvas& C, const TRect& R, TColor Frame, TColor Fill) {
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(Fill);
  C.FillRect(R);
  C.Brush().SetColor(Frame);
  C.FrameRect(R);
}

void ButtonBox(TCanvas& C, const TRect& R, bool Hot, bool Pressed) {
  if (Pressed) FramedBox(C, R, Navy, DownFill);
  else if (Hot) FramedBox(C, R, Navy, HotFill);
  else FramedBox(C, R, clBtnShadow, clBtnFace);
}

void Frame3D(TCanvas& C, const TRect& R, TColor First, TColor Second) {
  if (R.IsEmpty()) return;
  C.Pen().SetStyle(psSolid);
  C.Pen().SetWidth(1);
  C.Pen().SetColor(First);
  C.Polyline({{R.Left, R.Bottom - 1}, {R.Left, R.Top}, {R.Right - 1, R.Top}});
  C.Pen().SetColor(Second);
  // Lines omit their last point, so ending at R.Left - 1 still covers the bottom-left pixel.
  C.Polyline({{R.Right - 1, R.Top}, {R.Right - 1, R.Bottom - 1}, {R.Left - 1, R.Bottom - 1}});
}

void CheckMark(TCanvas& C, int X, int Y, TColor Color) {
  C.Pen().SetStyle(psSolid);
  C.Pen().SetWidth(1);
  C.Pen().SetColor(Color);
  // Three strokes one pixel apart make a three-pixel-thick mark; at (0, 0) the first runs (0,3),
  // (2,5), (7,0).
  for (int i = 0; i < 3; ++i) {
    C.MoveTo(X, Y + 3 + i);
    C.LineTo(X + 2, Y + 5 + i);
    C.LineTo(X + 7, Y + i);
  }
}
}  // namespace lwLook

