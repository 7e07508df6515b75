// The skinned list box: a frame around an owner-drawn system list box that holds the items,
// with a skinned vertical scroll bar that exists only while the items do not fit.
#pragma once

#include "skin/controls/lwSkinControl.h"
#include "skin/controls/lwSkinScrollBar.h"
#include "ui/StringList.h"

class TlwSkinListBox;

// The system list box inside: draws its rows through the frame and reports scrolling to it.
class TlwListBoxInner : public TWinControl {
 public:
  TlwListBoxInner(TComponent* AOwner, TlwSkinListBox* Box);
  void WndProc(TMessage& Message) override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void HandleCreated() override;

 private:
  TlwSkinListBox* FBox;
};

class TlwSkinListBox : public TlwSkinCustomControl {
 public:
  explicit TlwSkinListBox(TComponent* AOwner);
  ~TlwSkinListBox() override;
  // Changing the strings updates the inner list and the bar.
  TStringList& Items() { return FItems; }
  int ItemIndex() const;
  void SetItemIndex(int V);
  // Above 0: the height becomes exactly that many rows; 0 leaves the height alone.
  int RowCount() const { return FRowCount; }
  void SetRowCount(int V);
  int DefaultItemHeight() const { return FDefaultItemHeight; }
  void SetDefaultItemHeight(int V);
  int ItemHeight() const { return FDefaultItemHeight; }
  // The first row shown.
  int TopIndex() const;
  TlwListBoxInner* ListBox() const { return FList; }
  // Null while every item fits.
  TlwSkinScrollBar* VScrollBar() const { return FVBar; }
  // Creates, fills or removes the bar from the inner list's own scroll state.
  void SyncScrollBars();
  // The inner list's own events, passed on unchanged (Sender is the inner list).
  TNotifyEvent OnListBoxClick, OnListBoxDblClick;
  TMouseEvent OnListBoxMouseDown, OnListBoxMouseUp;
  TMouseMoveEvent OnListBoxMouseMove;
  TKeyEvent OnListBoxKeyDown, OnListBoxKeyUp;
  TKeyPressEvent OnListBoxKeyPress;

 protected:
  void DrawDefaultImage() override;
  void DrawSkinImage() override { DrawDefaultImage(); }
  void Resize() override;
  void HandleCreated() override;

 private:
  friend class TlwListBoxInner;
  void LayOut();
  void FillList();
  void DrawItem(const DRAWITEMSTRUCT& D);
  int HeightFor(int Rows) const { return Rows * FDefaultItemHeight + 4; }
  TStringList FItems;
  TlwListBoxInner* FList = nullptr;
  TlwSkinScrollBar* FVBar = nullptr;
  int FRowCount = 0, FDefaultItemHeight = 20, FPendingIndex = -1;
  bool FSyncing = false;
};
