// Page control with its pages; draws its own tabs (built-in look).
#pragma once

#include <functional>
#include <vector>

#include "skin/controls/lwSkinControl.h"
#include "skin/controls/lwSkinUpDown.h"
#include "ui/ImgList.h"

enum TTabPosition { tpTop, tpBottom, tpLeft, tpRight };

class TlwSkinTabSheet;

class TlwSkinPageControl : public TlwSkinCustomControl {
 public:
  explicit TlwSkinPageControl(TComponent* AOwner);

  int PageCount() const { return static_cast<int>(FPages.size()); }
  TlwSkinTabSheet* Pages(int Index) const { return FPages.at(static_cast<size_t>(Index)); }
  TlwSkinTabSheet* ActivePage() const;
  void SetActivePage(TlwSkinTabSheet* Page);
  int ActivePageIndex() const { return FActive; }
  // Shows page Index (by code or click); OnChanging may refuse, OnChange follows.
  void SetActivePageIndex(int Index);

  TTabPosition TabPosition() const { return FTabPosition; }
  void SetTabPosition(TTabPosition V);
  // 0: DefaultItemHeight.
  int TabHeight() const { return FTabHeight; }
  void SetTabHeight(int V);
  int TabWidth = 0;  // 0: fits the caption
  int DefaultItemHeight = 20;
  TImageList* Images = nullptr;
  bool HotTrack = true;
  TNotifyEvent OnChange;
  std::function<void(TObject* Sender, bool& AllowChange)> OnChanging;

  // The frame around the page area, the page area and the rectangle of tab Index, in client
  // coordinates.
  TRect FrameRect() const;
  TRect DisplayRect() const;
  TRect TabRect(int Index);
  // The page whose tab is at (X, Y), or -1.
  int IndexOfTabAt(int X, int Y);
  void AdjustClientRect(TRect& R) override { R = DisplayRect(); }
  // The tab under the mouse, -1 when none.
  int HotTab() const { return FHot; }
  // The scroller shown while some top or bottom tab does not fit, else null; the first tab shown.
  TlwSkinUpDown* TabScroll() const { return FTabScroll; }
  int FirstTab() const { return FFirstTab; }
  // Shows, moves or removes the scroller for the current size and tabs.
  void UpdateTabScroll();
  // The bound tab entry when it can be drawn (its picture holds its rectangles), else null:
  // the control and its pages then draw the built-in look.
  const TlwDataSkinTabControl* TabEntry() const;
  const TlwPixelBuffer* TabPicture() const;
  void ReadSkinEntry() override;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseLeave() override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  // Every page, shown or not, covers the page area (so hidden pages and
  // their children have their real size).
  void AlignControls(TRect& R) override;
  void ControlInserted(TControl* C) override;
  void ControlRemoved(TControl* C) override;
  void DoEnter() override;
  void DoExit() override;

 private:
  friend class TlwSkinTabSheet;
  int StripHeight() const;
  int EffectiveTabHeight() const {
    return FTabHeight > 0 ? FTabHeight : FSkinTabHeight > 0 ? FSkinTabHeight : DefaultItemHeight;
  }
  void DrawTab(TCanvas& C, int Index, const TRect& R);
  void DrawSkinnedFrame(TCanvas& C);
  int FSkinTabHeight = 0;  // the tab picture's height while a drawable entry is bound
  int TabLength(TCanvas& C, int Index) const;
  void Resize() override;
  TlwSkinUpDown* FTabScroll = nullptr;
  int FFirstTab = 0;
  bool FUpdatingScroll = false;
  void ShowOnly(int Index);
  std::vector<TlwSkinTabSheet*> FPages;
  int FActive = -1;
  int FHot = -1;
  TTabPosition FTabPosition = tpTop;
  int FTabHeight = 0;
};

class TlwSkinTabSheet : public TlwSkinned<TCustomControl> {
 public:
  explicit TlwSkinTabSheet(TComponent* AOwner);
  TlwSkinPageControl* PageControl() const;
  // Same as SetParent(PageControl).
  void SetPageControl(TlwSkinPageControl* P);
  int PageIndex() const;
  int ImageIndex = -1;

 protected:
  void TextChanged() override;
  // The page background: the skin's page picture or client part tiled, else button face.
  void Paint() override;
  void Resize() override;
};
