// The skinned list box: a frame drawn from a "listbox" entry (or in the built-in look) around an
// owner-drawn system list box that holds the items, with skinned scroll bars that exist only
// while they are needed, and an optional title bar of its own with three buttons.
#pragma once

#include <functional>
#include <string>

#include "skin/controls/lwSkinControl.h"
#include "skin/controls/lwSkinScrollBar.h"
#include "ui/ImgList.h"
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
  void PaintRows(HDC DC);
  TlwSkinListBox* FBox;
};

// Draws one row's content instead of the list box (its background is already drawn):
// the row bitmap's canvas, the item, the row's size, the text rectangle and the ODS_ state.
using TlwDrawSkinItemEvent = std::function<void(TObject* Sender, TCanvas& Canvas, int Index, int Width,
                                                int Height, const TRect& TextRect, UINT State)>;

class TlwSkinListBox : public TlwSkinCustomControl {
 public:
  explicit TlwSkinListBox(TComponent* AOwner);
  ~TlwSkinListBox() override;
  // Changing the strings updates the inner list and the bars.
  TStringList& Items() { return FItems; }
  int ItemIndex() const;
  void SetItemIndex(int V);
  // Above 0: the height becomes exactly that many rows; 0 leaves the height alone.
  int RowCount() const { return FRowCount; }
  void SetRowCount(int V);
  // The row height used without an entry, or with one when UseSkinItemHeight is off.
  int DefaultItemHeight() const { return FDefaultItemHeight; }
  void SetDefaultItemHeight(int V);
  // With an entry, rows are as high as its item picture.
  bool UseSkinItemHeight() const { return FUseSkinItemHeight; }
  void SetUseSkinItemHeight(bool V);
  // The inner list's row height.
  int ItemHeight() const;
  // The first row shown.
  int TopIndex() const;
  void SetTopIndex(int V);
  // Keeps the strings in alphabetical order (letter case ignored).
  bool Sorted() const { return FSorted; }
  void SetSorted(bool V);
  // Selection modes of the inner list (it is made again when they change).
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool V);
  bool ExtandedSelect() const { return FExtandedSelect; }
  void SetExtandedSelect(bool V);
  // 0: one column scrolled up and down; 1 or more: that many columns scrolled sideways.
  int Columns() const { return FColumns; }
  void SetColumns(int V);
  // When set, a horizontal bar appears while the widest text does not fit.
  bool HorizontalExtent() const { return FHorizontalExtent; }
  void SetHorizontalExtent(bool V);
  // Pixels by which images and texts are shifted left (follows the horizontal bar).
  int HorizontalOffset() const { return FHOffset; }
  // Not owned; cleared when the image list goes.
  TImageList* Images() const { return FImages; }
  void SetImages(TImageList* V);
  // The image every row shows; -1: each row the image of its own index.
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int V);
  TlwDrawSkinItemEvent OnDrawItem;

  // The list's own title bar with the up, down and check buttons.
  bool CaptionMode() const { return FCaptionMode; }
  void SetCaptionMode(bool V);
  // Caption() / SetCaption() of the control hold the title text.
  int DefaultCaptionHeight() const { return FDefaultCaptionHeight; }
  void SetDefaultCaptionHeight(int V);
  TFont& DefaultCaptionFont() { return FDefaultCaptionFont; }
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment V);
  // Drawn before the caption text: a strip of NumGlyphs cells (normal, disabled).
  TBitmap& Glyph() { return FGlyph; }
  void GlyphChanged() { Invalidate(); }
  int NumGlyphs() const { return FNumGlyphs; }
  void SetNumGlyphs(int V);
  int Spacing() const { return FSpacing; }
  void SetSpacing(int V);
  // Fire on a click of the title bar's buttons instead of their own step.
  TNotifyEvent OnUpButtonClick, OnDownButtonClick, OnCheckButtonClick;
  enum TCaptionButton { cbUp = 0, cbDown = 1, cbCheck = 2 };
  // A title bar button in control coordinates; empty when it is not shown.
  TRect CaptionButtonRect(int Button);
  int HotButton() const { return FHotButton; }
  int PressedButton() const { return FPressedButton; }

  // The inner list's font (the rows' font without an entry).
  TFont& ListBoxFont() { return FList->Font(); }
  TlwListBoxInner* ListBox() const { return FList; }
  // The bar of rows (upright), or with Columns the bar of columns (flat); null while every
  // item fits.
  TlwSkinScrollBar* VScrollBar() const { return FVBar; }
  // Null while the texts fit or HorizontalExtent is off.
  TlwSkinScrollBar* HScrollBar() const { return FHBar; }
  // Creates, fills or removes the bars from the inner list's own scroll state.
  void SyncScrollBars();
  void ApplySkin() override;
  void ReadSkinEntry() override;
  void FitSkinSize(int& W, int& H) override;
  void ReleaseSkin() override;
  void WndProc(TMessage& Message) override;

  // The inner list's own events, passed on unchanged (Sender is the inner list).
  TNotifyEvent OnListBoxClick, OnListBoxDblClick;
  TMouseEvent OnListBoxMouseDown, OnListBoxMouseUp;
  TMouseMoveEvent OnListBoxMouseMove;
  TKeyEvent OnListBoxKeyDown, OnListBoxKeyUp;
  TKeyPressEvent OnListBoxKeyPress;

 protected:
  void DrawDefaultImage() override;
  void DrawSkinImage() override;
  void Resize() override;
  void HandleCreated() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseLeave() override;
  void TextChanged() override { Invalidate(); }

 private:
  friend class TlwListBoxInner;
  // The entry's values, read at every paint, resize and skin change. Valid while HasEntry.
  struct TEntryValues {
    TRect SkinRect, Client, Item, ActiveItem, FocusItem, ItemText, CaptionRect;
    TPoint LT, RT, RB;
    int ItemLeftOffset = 0, ItemRightOffset = 0;
    std::string FontName, CaptionFontName;
    TlwFontStyles FontStyle = 0, CaptionFontStyle = 0;
    int FontHeight = 14, CaptionFontHeight = 14;
    TColor FontColor = 0, ActiveFontColor = 0, FocusFontColor = 0, CaptionFontColor = 0;
    TRect Buttons[3], ActiveButtons[3], DownButtons[3];
    std::string VScrollBarName, HScrollBarName, BothHScrollBarName;
  };
  bool HasEntry() const { return FHasEntry; }
  int HeightFor(int Rows) const;
  void LayOut();
  void FillList();
  void RecreateList();
  void SortItems();
  void ApplyItemHeight(int V);
  // The skin's client area at the current size.
  TRect EntryArea() const;
  TlwSkinScrollBar* MakeBar(TScrollBarKind Kind);
  void ShowNewBar(TlwSkinScrollBar* Bar);
  void RemoveBar(TlwSkinScrollBar*& Bar);
  void SkinBars();
  void SyncHorizontal();
  void KeepRowCount();
  void SyncRowBar();
  void Wheel(bool TowardsUser);
  bool HorizontalKey(WORD Key);
  void SetHOffset(int V);
  // Draws a row into a bitmap of its size and copies it to R of DC.
  void DrawRow(HDC DC, int Index, const TRect& R, UINT State);
  void DrawRowContent(TCanvas& C, int Index, int W, int H, const TRect& TextRect, UINT State);
  // The space below the last row (or all of R when Rows is 0) in DC.
  void DrawListBackground(HDC DC, const TRect& R);
  void DrawCaption(TCanvas& C);
  void DrawCaptionButton(TCanvas& C, int Button, const TRect& R);
  int ButtonAt(int X, int Y);
  void ButtonStep(int Button);
  void StartRepeat(UINT Ms);
  void StopRepeat();
  void RepeatTick();

  TStringList FItems;
  TlwListBoxInner* FList = nullptr;
  TlwSkinScrollBar* FVBar = nullptr;
  TlwSkinScrollBar* FHBar = nullptr;
  TImageList* FImages = nullptr;
  TEntryValues FE;
  bool FHasEntry = false;
  int FRowCount = 0, FDefaultItemHeight = 20, FItemHeight = 20, FPendingIndex = -1;
  int FColumns = 0, FImageIndex = -1, FHOffset = 0, FListWidth = 0;
  bool FUseSkinItemHeight = true, FHorizontalExtent = false, FSorted = false, FSorting = false;
  bool FMultiSelect = false, FExtandedSelect = false;
  bool FSyncing = false;
  bool FCaptionMode = false;
  int FDefaultCaptionHeight = 20, FNumGlyphs = 1, FSpacing = 2;
  TFont FDefaultCaptionFont;
  TAlignment FAlignment = taLeftJustify;
  TBitmap FGlyph;
  int FHotButton = -1, FPressedButton = -1;
  bool FRepeatOn = false, FRepeatFirst = false, FRepeatPaused = false;
};
