/*
 * Provides window timers and a picture control. Each TTimer takes an id from a counter and records
 * itself in a static map, so FindTimer can turn an id back into the object. Whenever the interval
 * or the enabled state changes, or loading ends, UpdateTimer stops any running system timer on the
 * application's utility window and starts a new one. TImage repaints when its picture changes, and
 * with AutoSize it first resizes itself to the picture.
 */
#include "ui/ExtCtrls.h"

#include <algorithm>
#include <map>

#include "ui/Forms.h"

namespace {
std::map<UINT_PTR, TTimer*>& Timers() {
  static std::map<UINT_PTR, TTimer*> m;
  return m;
}
// Ids start at 1 and are only ever incremented, so a destroyed timer's id is not handed out again.
UINT_PTR gNextTimerId = 1;
}  // namespace

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {
  FId = gNextTimerId++;
  Timers()[FId] = this;
  // While the timer is loading, Loaded starts it instead.
  if (!Loading()) UpdateTimer();
}

TTimer::~TTimer() {
  Kill();
  Timers().erase(FId);
}

TTimer* TTimer::FindTimer(UINT_PTR Id) {
  auto it = Timers().find(Id);
  return it == Timers().end() ? nullptr : it->second;
}

void TTimer::Kill() {
  // KillTimer is only called for a timer that SetTimer actually started.
  if (FRunning && Application && Application->UtilityWindow()) KillTimer(Application->UtilityWindow(), FId);
  FRunning = false;
}

void TTimer::UpdateTimer() {
  Kill();
  if (Loading() || !FEnabled || FInterval == 0 || !Application) return;
  FRunning = SetTimer(Application->UtilityWindow(), FId, FInterval, nullptr) != 0;
}

void TTimer::SetInterval(unsigned Ms) {
  if (Ms == FInterval) return;
  FInterval = Ms;
  UpdateTimer();
}

void TTimer::SetEnabled(bool V) {
  if (V == FEnabled) return;
  FEnabled = V;
  UpdateTimer();
}

void TTimer::Timer() {
  if (OnTimer) OnTimer(this);
}

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner) {
  FWidth = 105;
  FHeight = 105;
  FPicture.OnChange = [this] { PictureChanged(); };
}

void TImage::PictureChanged() {
  if (FAutoSize && FPicture.Width() > 0 && FPicture.Height() > 0)
    SetBounds(FLeft, FTop, FPicture.Width(), FPicture.Height());
  Invalidate();
}

void TImage::SetAutoSize(bool V) {
  FAutoSize = V;
  PictureChanged();
}

void TImage::SetStretch(bool V) {
  FStretch = V;
  Invalidate();
}

void TImage::SetCenter(bool V) {
  FCenter = V;
  Invalidate();
}

void TImage::Paint() {
  TGraphic* g = FPicture.Graphic();
  if (!g || g->Empty()) return;
  TRect r;
  int w = g->Width(), h = g->Height();
  if (FStretch) {
    if (Proportional && w > 0 && h > 0) {
      // Example: a 200x100 picture in a 105x105 control gives s = 0.525, so it is drawn at 105x52;
      // when centred, y = 26.
      double s = std::min(double(FWidth) / w, double(FHeight) / h);
      w = static_cast<int>(w * s);
      h = static_cast<int>(h * s);
    } else {
      w = FWidth;
      h = FHeight;
    }
  }
  int x = FCenter ? (FWidth - w) / 2 : 0;
  int y = FCenter ? (FHeight - h) / 2 : 0;
  r = Bounds(x, y, w, h);
  g->Transparent = g->Transparent || Transparent;
  Canvas().StretchDraw(r, *g);
}
