// Frame geometry: any form values from a skin, any window size and any point lay out, place the
// caption buttons, hit-test and give size limits without overflow, division by zero or an
// unbounded loop (the sanitizers watch); a frame judged usable keeps its client inside the
// window at every size from its minimum up.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "skin/lwFrameGeometry.h"

namespace {

struct TReader {
  const uint8_t* Data;
  size_t Size;
  int32_t Int() {
    int32_t V = 0;
    const size_t N = Size < 4 ? Size : 4;
    std::memcpy(&V, Data, N);
    Data += N, Size -= N;
    return V;
  }
  // Mostly small values, sometimes anything: both the sane and the hostile skin.
  int Value() {
    const int32_t V = Int();
    return (V & 0x70000000) ? V % 300 : V;
  }
  TPoint Point() { return {Value(), Value()}; }
  TRect Rect() { return {Value(), Value(), Value(), Value()}; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TReader R{Data, Size};
  TlwFrameInfo F;
  F.PictureWidth = R.Value(), F.PictureHeight = R.Value();
  F.LT = R.Point(), F.RT = R.Point(), F.LB = R.Point(), F.RB = R.Point();
  F.Client = R.Rect();
  F.HasMask = R.Value() & 1;
  F.MaskArea = R.Rect();
  F.HitLT = R.Point(), F.HitRT = R.Point(), F.HitLB = R.Point(), F.HitRB = R.Point();
  F.ButtonsRect = R.Rect(), F.CaptionRect = R.Rect();
  F.ButtonsOffset = R.Value();
  F.ButtonsInLeft = R.Value() & 1;
  F.BorderWidth = R.Value();
  const int W = R.Value(), H = R.Value();
  const bool Usable = lwFrameInfoUsable(F);

  TlwSizeRequest Req;
  Req.MinWidth = R.Value(), Req.MinHeight = R.Value(), Req.MaxWidth = R.Value(), Req.MaxHeight = R.Value();
  Req.WorkWidth = R.Value(), Req.WorkHeight = R.Value();
  const TlwBuiltinFrame B = lwBuiltinFrame(R.Value() & 1);
  const TlwSizeLimits Lim = lwFrameSizeLimits(Usable ? &F : nullptr, B, Req);
  if (Lim.MaxWidth > 0 && Lim.MaxWidth < Lim.MinWidth) std::abort();

  const TlwFrameLayout L = lwLayoutFrame(F, W, H);
  if (Usable && L.Width >= F.PictureWidth && L.Height >= F.PictureHeight) {
    const TRect& C = L.Client;
    if (C.Left < 0 || C.Top < 0 || C.Right > L.Width || C.Bottom > L.Height || C.IsEmpty())
      std::abort();
  }

  std::vector<TlwFrameButton> Buttons(size_t(R.Value() & 7));
  for (auto& Btn : Buttons) {
    Btn.Command = TlwStdCommand(unsigned(R.Value()) % 7);
    Btn.Width = R.Value(), Btn.Height = R.Value();
    Btn.Visible = R.Value() & 1;
  }
  TRect Caption = R.Rect();
  lwPlaceFrameButtons(L, F.ButtonsOffset, F.ButtonsInLeft, Buttons, Caption, R.Value());
  (void)lwMapFrameRect(F, R.Rect(), L.DX, L.DY);

  TlwFrameState S;
  S.Sizeable = R.Value() & 1, S.Maximized = R.Value() & 1, S.RolledUp = R.Value() & 1;
  S.ObjectHovered = R.Value() & 1;
  S.CaptionObject = Caption;
  const int X = R.Value(), Y = R.Value();
  (void)lwFrameHitTest(F, L, S, X, Y, nullptr);
  (void)lwFrameHitTest(F, L, S, X, Y, [](int PX, int PY) { return ((PX ^ PY) & 3) != 0; });
  (void)lwBuiltinHitTest(B, S, W, H, X, Y);
  (void)lwBuiltinButton(B, W, R.Value() & 7);
  (void)lwMagneticSnap(L.Client, R.Rect(), R.Value());
  return 0;
}
