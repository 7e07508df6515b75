#include "imaging/VqGIFAnimator.h"

#include <algorithm>

#include "imaging/VqGIFGraphic.h"

namespace {
constexpr unsigned kMinDelay = 50;
constexpr unsigned kMaxDelay = 10000;
// A tick's work is one step on the logical screen (at most 4096 x 4096 pixels, a
// few passes). A step that large keeps its frame on screen longer, so that the
// animation takes a small share of the user-interface thread even on a slow
// machine: one millisecond per this many pixels of work (decoded, drawn, copied).
// A banner's steps (tens of thousands of pixels) stay far below the shortest delay.
constexpr size_t kStepPixelsPerMs = 100000;
}  // namespace

TVqGIFAnimator::TVqGIFAnimator(TComponent* AOwner) : TGraphicControl(AOwner) {
  FWidth = FHeight = 105;
  FTimer = new TTimer(this);
  FTimer->SetEnabled(false);
}

TVqGIFAnimator::~TVqGIFAnimator() {
  OnChange = OnFrameChanged = OnStart = OnStop = nullptr;
  FTimer->SetEnabled(false);
  FTimer->OnTimer = nullptr;
}

void TVqGIFAnimator::SetParent(TWinControl* AParent) {
  TGraphicControl::SetParent(AParent);
  if (AParent) SetColor(AParent->Color());
}

void TVqGIFAnimator::SetAnimate(bool V) {
  if (V) {
    FTimer->OnTimer = [this](TObject*) { TimerTick(); };
    FTimer->SetEnabled(true);
    FAnimate = FTimer->Enabled();
    if (OnStart) OnStart(this);
  } else {
    FTimer->SetEnabled(false);
    FTimer->OnTimer = nullptr;
    FAnimate = false;
    if (OnStop) OnStop(this);
    Invalidate();
  }
}

void TVqGIFAnimator::SetAutoSize(bool V) {
  FAutoSize = V;
  if (V && !FImage.Empty()) SetBounds(FLeft, FTop, FImage.ScreenWidth(), FImage.ScreenHeight());
}

void TVqGIFAnimator::SetCenter(bool V) {
  if (V == FCenter) return;
  FCenter = V;
  Invalidate();
}

void TVqGIFAnimator::SetStretch(bool V) {
  if (V == FStretch) return;
  FStretch = V;
  Invalidate();
}

void TVqGIFAnimator::SetTransparent(bool V) {
  if (V == FTransparent) return;
  FTransparent = V;
  Invalidate();
}

void TVqGIFAnimator::SetFrameIndex(int Index) {
  if (Index < 0 || Index >= FImage.FrameCount() || Index == FFrameIndex) return;
  FFrameIndex = Index;
  FTimer->SetInterval(FrameDelay(Index));
  if (OnFrameChanged) OnFrameChanged(this);
  Invalidate();
}

void TVqGIFAnimator::SetImage(const TGIFImage& Source) {
  FImage = Source;
  ImageChanged();
}

void TVqGIFAnimator::LoadFromFile(const std::string& FileName) {
  try {
    FImage.LoadFromFile(FileName);
  } catch (...) {
    ImageChanged();  // whatever was read before the failure replaces the old picture
    throw;
  }
  ImageChanged();
}

void TVqGIFAnimator::ImageChanged() {
  FComposer.Reset();
  FBufferIndex = -1;
  FBufferStale = {};
  FFrameIndex = std::max(FImage.FrameIndex(), 0);
  if (FFrameIndex < FImage.FrameCount()) FTimer->SetInterval(FrameDelay(FFrameIndex));
  if (FAutoSize && !FImage.Empty()) SetBounds(FLeft, FTop, FImage.ScreenWidth(), FImage.ScreenHeight());
  Invalidate();
  if (OnChange) OnChange(this);
}

unsigned TVqGIFAnimator::FrameDelay(int N) const {
  if (N < 0 || N >= FImage.FrameCount() || FImage.FrameCount() < 2) return 0;
  return std::clamp<uint32_t>(FImage.Frames()[N].Delay, kMinDelay, kMaxDelay);
}

void TVqGIFAnimator::TimerTick() {
  if (!Showing() || !FParent || !FParent->HandleAllocated() || FImage.FrameCount() < 2) return;
  FFrameIndex = FFrameIndex + 1 >= FImage.FrameCount() ? 0 : FFrameIndex + 1;
  // Composed here, not only when painted: a step that no paint follows (the control
  // clipped away) must not turn the next step into a composition from the start.
  size_t work = 0;
  if (ComposeCurrent()) {
    const TGIFRect& changed = FComposer.Changed();
    work = FComposer.Work() + size_t(changed.Right - changed.Left) * (changed.Bottom - changed.Top);
  }
  FPaintingTick = true;
  try {
    if (OnFrameChanged) OnFrameChanged(this);
    RepaintStale();
  } catch (...) {
    FPaintingTick = false;
    throw;
  }
  FPaintingTick = false;
  FTimer->SetInterval(std::max(FrameDelay(FFrameIndex), static_cast<unsigned>(work / kStepPixelsPerMs)));
  if (!Loop && FFrameIndex == 0) SetAnimate(false);
}

TRect TVqGIFAnimator::PictureRect(int Width, int Height) const {
  if (FStretch) return ClientRect();
  if (FCenter) return Bounds((ClientWidth() - Width) / 2, (ClientHeight() - Height) / 2, Width, Height);
  return Bounds(0, 0, Width, Height);
}

void TVqGIFAnimator::RepaintStale() {
  // Only what the composition changed since the last paint is painted again: a
  // step that changes nothing on screen (a frame of transparent pixels) paints
  // nothing, and a small frame on a large picture paints its own rectangle.
  const TGIFScreen& screen = FComposer.Screen();
  if (FBufferIndex < 0 || FStretch || screen.Pixels.empty()) {
    Repaint();
    return;
  }
  if (FBufferStale.Empty()) return;
  const TRect picture = PictureRect(screen.Width, screen.Height);
  RECT stale{picture.Left + FBufferStale.Left, picture.Top + FBufferStale.Top,
             picture.Left + FBufferStale.Right, picture.Top + FBufferStale.Bottom};
  const RECT client{0, 0, ClientWidth(), ClientHeight()};
  RECT part;
  if (!IntersectRect(&part, &stale, &client)) {
    // Nothing of it shows: bring the device bitmap up to date on the next paint.
    return;
  }
  FParent->InvalidateRect(TRect{FLeft + part.left, FTop + part.top, FLeft + part.right, FTop + part.bottom});
  Update();
}

bool TVqGIFAnimator::ComposeCurrent() {
  try {
    FComposer.Compose(FImage, FFrameIndex, ColorToGIFPixel(ColorToRGB(clWindow)));
  } catch (const EGIFError&) {
    // A frame without colours cannot be shown; painting must not fail on every redraw.
    FComposer.Reset();
    FBufferIndex = -1;
    return false;
  }
  FBufferStale.Unite(FComposer.Changed());
  return true;
}

void TVqGIFAnimator::Paint() {
  TCanvas& canvas = Canvas();
  // The parent paints its background and earlier controls into the same off-screen
  // image first, so a transparent picture shows them without further work.
  if (!FImage.Empty() && !FImage.Transparent()) {
    canvas.Brush().SetColor(FColor);
    canvas.FillRect(ClientRect());
  }
  if (FImage.Empty() || FImage.ScreenWidth() < 1 || FImage.ScreenHeight() < 1) return;
  if (!ComposeCurrent()) return;
  const TGIFScreen& screen = FComposer.Screen();
  if (screen.Pixels.empty()) return;
  if (FBufferIndex < 0 || FBuffer.Width() != screen.Width || FBuffer.Height() != screen.Height) {
    GIFPixelsToBitmap(screen.Pixels.data(), screen.Width, screen.Height, FBuffer);
  } else if (FBufferIndex != FComposer.CachedIndex()) {
    GIFPixelsToBitmapRect(screen.Pixels.data(), screen.Width, FBufferStale, FBuffer);
  }
  FBufferIndex = FComposer.CachedIndex();
  FBufferStale = {};

  const TRect target = PictureRect(screen.Width, screen.Height);
  const bool transparent = screen.TransparentColor.has_value() && FTransparent;
  FBuffer.Transparent = transparent;
  if (transparent) FBuffer.TransparentColor = GIFPixelToColor(*screen.TransparentColor);
  if (FStretch) {
    FBuffer.Draw(canvas, target);
    return;
  }
  // Only the part inside the clip (the parent's visible, invalid area) is drawn: a
  // picture far larger than the window costs no more than the window.
  RECT clip;
  if (GetClipBox(canvas.Handle(), &clip) == ERROR) clip = {target.Left, target.Top, target.Right, target.Bottom};
  const RECT whole{target.Left, target.Top, target.Right, target.Bottom};
  RECT part;
  if (!IntersectRect(&part, &whole, &clip)) return;
  const int w = part.right - part.left, h = part.bottom - part.top;
  const int sx = part.left - target.Left, sy = part.top - target.Top;
  HDC src = FBuffer.Canvas().Handle();
  if (transparent)
    TransparentBlt(canvas.Handle(), part.left, part.top, w, h, src, sx, sy, w, h,
                   ColorToRGB(FBuffer.TransparentColor));
  else
    BitBlt(canvas.Handle(), part.left, part.top, w, h, src, sx, sy, SRCCOPY);
}
