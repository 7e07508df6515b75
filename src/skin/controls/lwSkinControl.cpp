#include "skin/controls/lwSkinControl.h"

TlwFindControlEntry lwFindControlEntry = nullptr;

namespace lwLook {
void FramedBox(TCanvas& C, const TRect& R, TColor Frame, TColor Fill) {
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(Fill);
  C.FillRect(R);
  C.Brush().SetColor(Frame);
  C.FrameRect(R);
}

void Frame3D(TCanvas& C, const TRect& R, TColor First, TColor Second) {
  if (R.IsEmpty()) return;
  C.Pen().SetStyle(psSolid);
  C.Pen().SetWidth(1);
  C.Pen().SetColor(First);
  C.Polyline({{R.Left, R.Bottom - 1}, {R.Left, R.Top}, {R.Right - 1, R.Top}});
  C.Pen().SetColor(Second);
  C.Polyline({{R.Right - 1, R.Top}, {R.Right - 1, R.Bottom - 1}, {R.Left - 1, R.Bottom - 1}});
}

void CheckMark(TCanvas& C, int X, int Y, TColor Color) {
  C.Pen().SetStyle(psSolid);
  C.Pen().SetWidth(1);
  C.Pen().SetColor(Color);
  for (int i = 0; i < 3; ++i) {
    C.MoveTo(X, Y + 3 + i);
    C.LineTo(X + 2, Y + 5 + i);
    C.LineTo(X + 7, Y + i);
  }
}
}  // namespace lwLook

void TlwSkinCustomControl::Paint() {
  Canvas().Brush().SetColor(clBtnFace);
  Canvas().FillRect(ClientRect());
}

void TlwGraphicSkinCustomControl::Paint() {
  Canvas().Brush().SetColor(clBtnFace);
  Canvas().FillRect(ClientRect());
}
