// TVqGIFAnimator: the windowless control that shows a GIF picture and plays its
// frames. Ticks come from a window timer on the user-interface thread, so ticks,
// painting and the frame index never race and need no lock.
#pragma once

#include <string>

#include "imaging/VqGIF.h"
#include "imaging/VqGIFCompose.h"
#include "ui/ExtCtrls.h"

class TVqGIFAnimator : public TGraphicControl {
 public:
  explicit TVqGIFAnimator(TComponent* AOwner);
  ~TVqGIFAnimator() override;

  bool Animate() const { return FAnimate; }
  void SetAnimate(bool V);
  // Ticks always run on the user-interface thread; kept for the window description.
  bool AsyncDrawing = false;
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool V);
  bool Center() const { return FCenter; }
  void SetCenter(bool V);
  bool Stretch() const { return FStretch; }
  void SetStretch(bool V);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool V);
  // After the last frame the animation starts again.
  bool Loop = true;

  int FrameIndex() const { return FFrameIndex; }
  // Ignored unless 0 <= Index < frame count and different from the current one.
  void SetFrameIndex(int Index);

  // The picture (owned). After changing it in place, call ImageChanged().
  TGIFImage& Image() { return FImage; }
  void SetImage(const TGIFImage& Source);
  // Loads a GIF file into the picture; throws EGIFError like TGIFImage::LoadFromFile
  // (also for a file beyond the picture's caps). After a failure the picture is
  // empty (Image().Empty()) and the control shows nothing.
  void LoadFromFile(const std::string& FileName);
  void ImageChanged();

  // Milliseconds frame N stays on screen: 0 for an invalid index or a picture of
  // fewer than 2 frames, otherwise its delay held between 50 and 10000.
  unsigned FrameDelay(int N) const;

  // One timer tick: the next frame, composed and painted at once. Its work is one
  // frame's step on the logical screen and the copy of the part that changed; the
  // screen outside the parent's visible area is never drawn. The next tick comes
  // after the frame's delay, or later after a step of millions of pixels. Public
  // for tests.
  void TimerTick();
  TTimer* Timer() const { return FTimer; }

  TNotifyEvent OnChange, OnFrameChanged, OnStart, OnStop;

  // Takes the parent's colour as its own.
  void SetParent(TWinControl* AParent) override;

 protected:
  void Paint() override;

 private:
  TGIFImage FImage;
  TGIFComposer FComposer;
  // Composes the current frame; false when it cannot be shown.
  bool ComposeCurrent();
  // Where the picture of Width x Height goes in the client area.
  TRect PictureRect(int Width, int Height) const;
  // Paints at once the part of the control that the composition changed.
  void RepaintStale();

  TBitmap FBuffer;
  int FBufferIndex = -1;
  TGIFRect FBufferStale;  // composed since FBuffer was last brought up to date
  TTimer* FTimer = nullptr;  // owned through the component tree
  int FFrameIndex = 0;
  bool FAnimate = false;
  bool FAutoSize = true;
  bool FCenter = false;
  bool FStretch = false;
  bool FTransparent = true;
  bool FPaintingTick = false;
};
