/*
 * Keeps a Position inside Min..Max and moves it by Increment through two buttons, with auto-repeat
 * while one is held. ButtonRect gives each button's client rectangle, either from the skin entry's
 * button rectangles or from halves of the control; ButtonAt, both painters and the mouse handlers
 * all go through it. MouseDown starts a 500 ms timer, and its first WM_TIMER only switches the
 * timer to 100 ms. Later ticks step while the button stays pressed and under the pointer. Leaving
 * the button pauses the timer and coming back restarts it at 50 ms; MouseUp over the pressed
 * button makes one more step and fires the click event.
 */
#include "skin/controls/lwSkinUpDown.h"

#include <algorithm>

namespace {
// Timer id shared by SetTimer, KillTimer and the WM_TIMER check in WndProc.
constexpr UINT_PTR kTimer = 1;
}

TlwSkinUpDown::TlwSkinUpDown(TComponent* AOwner) : TlwSkinCustomControl(AOwner) {
  SkinDataName = "hupdown";
  SetBounds(0, 0, 50, 25);
}

TlwSkinUpDown::~TlwSkinUpDown() { StopTimer(); }

void TlwSkinUpDown::SetMin(int V) {
  FMin = V;
  // Keeps FMax >= FMin so the clamp has a valid range; with 0..100, SetMin(150) gives 150..150 and
  // Position 150.
  if (FMax < FMin) FMax = FMin;
  FPosition = std::clamp(FPosition, FMin, FMax);
  Invalidate();
}

void TlwSkinUpDown::SetMax(int V) {
  // A maximum below FMin collapses the range to FMin..FMin.
  FMax = std::max(V, FMin);
  FPosition = std::clamp(FPosition, FMin, FMax);
  Invalidate();
}

void TlwSkinUpDown::SetPosition(int V) {
  // Out-of-range values are dropped, not clamped; Step clamps before calling this.
  if (V < FMin || V > FMax) return;
  FPosition = V;
  Invalidate();
  if (OnChange) OnChange(this);
}

TRect TlwSkinUpDown::ButtonRect(int Button) {
  ReadSkinEntry();
  const auto* E = SkinEntryAs<TlwDataSkinUpDownControl>();
  // The skin rectangles are used only when both buttons have one; otherwise the control is split
  // in halves.
  if (E && UseSkinSize && !E->UpButtonRect.IsEmpty() && !E->DownButtonRect.IsEmpty()) {
    const TRect& S = SkinGeometry().SkinRect;
    TRect R = Button == 1 ? E->UpButtonRect : E->DownButtonRect;
    // Entry rectangles are in skin-bitmap coordinates; subtracting SkinRect's corner makes them
    // client coordinates, e.g. SkinRect.Left 200 and UpButtonRect.Left 230 give 30.
    R.Left -= S.Left, R.Right -= S.Left, R.Top -= S.Top, R.Bottom -= S.Top;
    return R;
  }
  const int w = Width(), h = Height();
  // Horizontal puts the increasing button on the right, e.g. width 50: up 25..50, down 0..25;
  // vertical puts it on top.
  if (Orientation == udHorizontal) return Button == 1 ? Rect(w / 2, 0, w, h) : Rect(0, 0, w / 2, h);
  return Button == 1 ? Rect(0, 0, w, h / 2) : Rect(0, h / 2, w, h);
}

int TlwSkinUpDown::ButtonAt(int X, int Y) {
  // Button 1 is tested first, so a point inside both rectangles counts as button 1.
  if (ButtonRect(1).Contains(X, Y)) return 1;
  if (ButtonRect(2).Contains(X, Y)) return 2;
  return 0;
}

void TlwSkinUpDown::Step(int Button) {
  if (Increment == 0) return;
  // The 64-bit sum cannot overflow; at a limit the clamp yields the same Position, and SetPosition
  // still fires OnChange.
  const int64_t next = int64_t(FPosition) + (Button == 1 ? Increment : -int64_t(Increment));
  SetPosition(int(std::clamp<int64_t>(next, FMin, FMax)));
}

void TlwSkinUpDown::StopTimer() {
  // FTimerOn is cleared even without a handle.
  if (FTimerOn && HandleAllocated()) KillTimer(Handle(), kTimer);
  FTimerOn = false;
}

void TlwSkinUpDown::DrawDefaultImage() {
  TlwSkinCustomControl::DrawDefaultImage();
  TCanvas& C = Canvas();
  for (int b = 1; b <= 2; ++b) {
    const TRect R = ButtonRect(b);
    if (R.IsEmpty()) continue;
    // The pressed look shows only while the pointer is still on the pressed button.
    lwLook::ButtonBox(C, R, FHot == b, FPressed == b && FHot == b);
    const int cx = (R.Left + R.Right) / 2, cy = (R.Top + R.Bottom) / 2;
    POINT p[3];
    const int d = b == 1 ? 1 : -1;  // towards the higher values: right or up
    // For b = 1 the apex is at cx + 2 (pointing right) or cy - 2 (pointing up); d = -1 mirrors it.
    if (Orientation == udHorizontal) p[0] = {cx - 2 * d, cy - 4}, p[1] = {cx - 2 * d, cy + 4}, p[2] = {cx + 2 * d, cy};
    else p[0] = {cx - 4, cy + 2 * d}, p[1] = {cx + 4, cy + 2 * d}, p[2] = {cx, cy - 2 * d};
    C.Brush().SetColor(clBlack);
    C.Pen().SetColor(clBlack);
    Polygon(C.Handle(), p, 3);
  }
}

void TlwSkinUpDown::DrawSkinImage() {
  const auto* E = SkinEntryAs<TlwDataSkinUpDownControl>();
  // Without an up-down entry or a drawable picture the built-in look is drawn instead.
  if (!E || !DrawSkinPicture(SkinGeometry().SkinRect)) {
    DrawDefaultImage();
    return;
  }
  TlwSkinData* SD = ActiveSkinData();
  const TlwPixelBuffer* P = SkinPicture();
  for (int b = 1; b <= 2; ++b) {
    // Only the hot button gets an overlay over the picture.
    if (FHot != b) continue;
    const TRect& active = b == 1 ? E->ActiveUpButtonRect : E->ActiveDownButtonRect;
    const TRect& down = b == 1 ? E->DownUpButtonRect : E->DownDownButtonRect;
    // While pressed, the down rectangle is used if the skin has one, else the active one.
    const TRect src = FPressed == b && !down.IsEmpty() ? down : active;
    const TRect R = ButtonRect(b);
    if (src.IsEmpty() || R.IsEmpty() || !SD || !P) continue;
    TlwLayout L;
    L.Width = R.Width(), L.Height = R.Height();
    L.Steps.push_back({TlwStep::Stretch, src, Rect(0, 0, R.Width(), R.Height())});
    lwDrawSkinLayout(Canvas().Handle(), *SD, *P, L, R.Left, R.Top);
  }
}

void TlwSkinUpDown::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TlwSkinCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  const int b = ButtonAt(X, Y);
  if (!b) return;
  FPressed = FHot = b;
  FPaused = false;
  if (Increment != 0 && HandleAllocated()) {
    FFirstTick = true;
    // 500 ms initial delay; FTimerOn stays false if SetTimer fails.
    FTimerOn = SetTimer(Handle(), kTimer, 500, nullptr) != 0;
  }
  Invalidate();
}

void TlwSkinUpDown::MouseMove(TShiftState Shift, int X, int Y) {
  TlwSkinCustomControl::MouseMove(Shift, X, Y);
  const int b = ButtonAt(X, Y);
  if (FPressed) {
    const bool on = b == FPressed;
    // Leaving the pressed button pauses repeating; returning restarts at 50 ms with FFirstTick
    // cleared, so there is no delay phase.
    if (!on && !FPaused) {
      FPaused = true;
      StopTimer();
    } else if (on && FPaused) {
      FPaused = false;
      FFirstTick = false;
      if (HandleAllocated() && Increment != 0) FTimerOn = SetTimer(Handle(), kTimer, 50, nullptr) != 0;
    }
  }
  // While a button is held, only that button can be hot.
  const int hot = FPressed ? (b == FPressed ? b : 0) : b;
  if (hot != FHot) {
    FHot = hot;
    Invalidate();
  }
}

void TlwSkinUpDown::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TlwSkinCustomControl::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  // Saved before FPressed is cleared so the release can be matched to it.
  const int pressed = FPressed;
  StopTimer();
  FPressed = 0;
  FHot = ButtonAt(X, Y);
  Invalidate();
  // A click counts only when released over the button that was pressed; the step comes before the
  // click event.
  if (pressed && FHot == pressed) {
    Step(pressed);
    if (pressed == 1 && OnUpButtonClick) OnUpButtonClick(this);
    if (pressed == 2 && OnDownButtonClick) OnDownButtonClick(this);
  }
}

void TlwSkinUpDown::MouseLeave() {
  TlwSkinCustomControl::MouseLeave();
  // While a button is held, the hot state is left to MouseMove.
  if (!FPressed && FHot) {
    FHot = 0;
    Invalidate();
  }
}

void TlwSkinUpDown::WndProc(TMessage& M) {
  if (M.Msg == WM_TIMER && M.WParam == kTimer) {
    if (FFirstTick) {
      FFirstTick = false;
      // SetTimer with the same id replaces the 500 ms timer with a 100 ms one; this tick makes no
      // step.
      FTimerOn = SetTimer(Handle(), kTimer, 100, nullptr) != 0;
    } else if (FPressed && !FPaused) {
      Step(FPressed);
    }
    M.Result = 0;
    return;
  }
  TlwSkinCustomControl::WndProc(M);
}
