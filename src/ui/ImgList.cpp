#include "ui/ImgList.h"

TImageList::~TImageList() {
  if (FHandle) ImageList_Destroy(FHandle);
}

HIMAGELIST TImageList::Handle() {
  if (!FHandle) FHandle = ImageList_Create(FWidth, FHeight, ILC_COLOR32 | ILC_MASK, 4, 4);
  return FHandle;
}

void TImageList::SetWidth(int W) {
  if (W == FWidth || W <= 0) return;
  Clear();
  if (FHandle) ImageList_Destroy(FHandle);
  FHandle = nullptr;
  FWidth = W;
  Changed();
}

void TImageList::SetHeight(int H) {
  if (H == FHeight || H <= 0) return;
  Clear();
  if (FHandle) ImageList_Destroy(FHandle);
  FHandle = nullptr;
  FHeight = H;
  Changed();
}

int TImageList::Count() const { return FHandle ? ImageList_GetImageCount(FHandle) : 0; }

int TImageList::Add(TBitmap& Image, TBitmap* Mask) {
  int i = ImageList_Add(Handle(), Image.Handle(), Mask ? Mask->Handle() : nullptr);
  Changed();
  return i;
}

namespace {
// A copy of Image that no device context holds. A TBitmap stays selected into its own memory
// DC, and the list must select the picture into one of its own to cut the mask out of it: a
// bitmap selected elsewhere cannot be, and the mask colour then stayed visible.
UniqueBitmap FreeCopy(TBitmap& Image) {
  UniqueBitmap copy;
  if (HDC screen = GetDC(nullptr)) {
    copy.Reset(CreateCompatibleBitmap(screen, Image.Width(), Image.Height()));
    ReleaseDC(nullptr, screen);
  }
  UniqueDC mem(CreateCompatibleDC(nullptr));
  if (!copy || !mem) return copy;
  SelectGuard sel(mem.Get(), copy.Get());
  BitBlt(mem.Get(), 0, 0, Image.Width(), Image.Height(), Image.Canvas().Handle(), 0, 0, SRCCOPY);
  return copy;
}
}  // namespace

int TImageList::AddMasked(TBitmap& Image, TColor MaskColor) {
  UniqueBitmap copy = FreeCopy(Image);
  int i = ImageList_AddMasked(Handle(), copy ? copy.Get() : Image.Handle(), ColorToRGB(MaskColor));
  Changed();
  return i;
}

int TImageList::AddIcon(TIcon& Icon) {
  int i = ImageList_AddIcon(Handle(), Icon.Handle());
  Changed();
  return i;
}

void TImageList::Clear() {
  if (FHandle) ImageList_RemoveAll(FHandle);
  Changed();
}

void TImageList::Draw(TCanvas& Canvas, int X, int Y, int Index, bool Enabled) {
  if (!FHandle || Index < 0 || Index >= Count() || !Canvas.HandleAllocated()) return;
  ImageList_DrawEx(FHandle, Index, Canvas.Handle(), X, Y, 0, 0, CLR_NONE, CLR_NONE,
                   Enabled ? ILD_TRANSPARENT : (ILD_TRANSPARENT | ILD_BLEND50));
}
