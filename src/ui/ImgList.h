// A list of equal-sized images for tree views, list views and menus.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "ui/Graphics.h"

class TImageList : public TComponent {
 public:
  explicit TImageList(TComponent* AOwner) : TComponent(AOwner) {}
  ~TImageList() override;

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // Changing the size clears the list.
  void SetWidth(int W);
  void SetHeight(int H);
  int Count() const;
  // Return the new image's index, or -1 when the image could not be added.
  int Add(TBitmap& Image, TBitmap* Mask);
  int AddMasked(TBitmap& Image, TColor MaskColor);
  int AddIcon(TIcon& Icon);
  void Clear();
  void Draw(TCanvas& Canvas, int X, int Y, int Index, bool Enabled = true);
  // Created on first use; owned by the list.
  HIMAGELIST Handle();
  std::function<void()> OnChange;

 private:
  void Changed() {
    if (OnChange) OnChange();
  }
  int FWidth = 16, FHeight = 16;
  HIMAGELIST FHandle = nullptr;
};
