// The skinned combo box: a face drawn from a "combobox" skin entry (or the built-in look) with a
// drop-down button, the items held by a skinned list box that opens in a popup window below
// (or above) the combo, and in edit style an inner single-line edit for typed text.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "skin/controls/lwSkinControl.h"
#include "skin/controls/lwSkinListBox.h"
#include "ui/ExtCtrls.h"
#include "ui/ImgList.h"

class TlwSkinComboBox;

enum TlwComboBoxStyle { lwcbEditStyle, lwcbFixedStyle };

// Draws one item instead of the control: the canvas of the item's picture, the item's index, the
// picture's width and height, the rectangle meant for the text and the owner-draw state bits.
using TlwComboDrawItemEvent =
    std::function<void(TCanvas& Cnv, int Index, int ItemWidth, int ItemHeight, const TRect& TextRect, UINT State)>;

// The drop-down list: a skinned list box in a popup window of its own. It is never activated by
// a click, so the form that owns the combo keeps the focus while the list is open.
class TlwPopupListBox : public TlwSkinListBox {
 public:
  // AOwner is normally the combo box; the popup then takes its translucency settings.
  explicit TlwPopupListBox(TComponent* AOwner);
  // Moves the window to a screen point and shows it without activating it or changing its size.
  void ShowAt(TPoint At);
  // Hides the window without moving, sizing, reordering or activating anything.
  void HidePopup();
  void SetVisible(bool V) override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void WndProc(TMessage& Message) override;

 private:
  void ApplyTranslucency();
  int FAppliedAlpha = -1;
};

class TlwSkinEdit;
class TlwComboInnerEdit;

class TlwSkinComboBox : public TlwSkinCustomControl {
 public:
  explicit TlwSkinComboBox(TComponent* AOwner);
  ~TlwSkinComboBox() override;

  // The items live in the drop-down list; changing them updates it.
  TStringList& Items() { return FListBox->Items(); }
  // The list's selection (-1 none). Setting it to a valid index makes the text that item's;
  // OnClick fires on every assignment outside loading, also an unchanged one.
  int ItemIndex() const { return FListBox->ItemIndex(); }
  void SetItemIndex(int V);
  // Fixed style: the selected item's text; setting selects the item that matches it (letter
  // case ignored), or clears the selection. Edit style: the edit's text, taken as it is.
  const std::string& Text() const { return FText; }
  void SetText(const std::string& V);
  // Rows the open list shows at most; values below 1 are ignored.
  int DropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(int V);
  TlwComboBoxStyle Style() const { return FStyle; }
  void SetStyle(TlwComboBoxStyle V);
  // With the skin's own height (true) or any height, the face stretched to it (false).
  bool UseSkinSize() const { return FUseSkinSize; }
  void SetUseSkinSize(bool V);
  // Typing collects a prefix (fixed style) or completes the text (edit style).
  bool AutoComplete = true;
  // The inner edit hides its selection while it does not have the focus.
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool V);

  // Translucency of the open list (used where the platform supports it well).
  bool AlphaBlend = false;
  int AlphaBlendValue = 255;
  bool AlphaBlendAnimation = false;

  // Shown before the item's text in the face and the list; ImageIndex -1 takes the item's own
  // index. Not owned; cleared when the image list goes.
  TImageList* Images() const { return FImages; }
  void SetImages(TImageList* V);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int V);

  // Settings of the drop-down list, stored here and handed to the list.
  bool ListBoxUseSkinFont = true;
  bool ListBoxUseSkinItemHeight = true;
  // Width of the open list; 0 takes the combo's width.
  int ListBoxWidth = 0;
  std::string ListBoxCaption;
  bool ListBoxCaptionMode = false;
  TFont& ListBoxDefaultFont() { return FListBoxDefaultFont; }
  TFont& ListBoxDefaultCaptionFont() { return FListBoxDefaultCaptionFont; }
  int ListBoxDefaultItemHeight() const { return FListBox->DefaultItemHeight(); }
  void SetListBoxDefaultItemHeight(int V) { FListBox->SetDefaultItemHeight(V); }
  TAlignment ListBoxCaptionAlignment = taLeftJustify;
  bool Sorted = false;
  bool HorizontalExtent = false;
  TlwComboDrawItemEvent OnListBoxDrawItem;
  // Draws the selected item in the face (fixed style) instead of the control.
  TlwComboDrawItemEvent OnComboBoxDrawItem;

  // The text changed (typed, picked or set).
  TNotifyEvent OnChange;
  // The list closed with an accepted item.
  TNotifyEvent OnCloseUp;
  // The list is about to open.
  TNotifyEvent OnDropDown;

  // Opens the list (nothing happens without items or when it is open).
  void DropDown();
  // Closes an open list; Accept takes the list's selection as the combo's item, otherwise the
  // selection goes back to the one it had when the list opened.
  void CloseUp(bool Accept);
  bool DroppedDown() const { return FDroppedDown; }
  TlwPopupListBox* ListBox() const { return FListBox; }
  // The inner edit of edit style, null in fixed style.
  TlwSkinEdit* Edit() const;
  // The button and the text area in control coordinates at the current size.
  TRect ButtonRect();
  TRect TextArea();
  // The timer that scrolls the open list while the pointer is held above or below it.
  TTimer* AutoScrollTimer() const { return FScrollTimer; }
  bool AutoScrolling() const { return FScrollDir != 0; }
  // The clock of the typing pauses (milliseconds); tests set their own.
  std::function<DWORD()> TickCount = [] { return GetTickCount(); };

  // Lets the lead complete the forwarding of the list's own settings.
  void ForwardListBoxProperties();

  void WndProc(TMessage& Message) override;
  void ApplySkin() override;
  // The list is not one of the form's controls: it is released and re-bound with the combo.
  void ReleaseSkin() override;

 protected:
  void DrawDefaultImage() override;
  void DrawSkinImage() override;
  void FitSkinSize(int& W, int& H) override;
  void Resize() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseLeave() override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void EnabledChanged() override;
  void HandleCreated() override;

 private:
  friend class TlwComboInnerEdit;
  friend class TlwPopupListBox;
  // Moves the selection by Delta items (not past the ends); with Commit through ItemIndex with
  // its text and events, otherwise only the open list's selection.
  void Step(int Delta, bool Commit);
  // Handles the keys shared by the combo and its inner edit; true when taken.
  bool ComboKey(WORD Key, TShiftState Shift);
  bool WantsDialogKey(WPARAM Key) const;
  void Wheel(int Delta);
  // Text change from inside: stores it, mirrors it into the edit, fires OnChange when it differs.
  void SetTextInternal(const std::string& V, bool SelectAll = false);
  void ItemsChanged();
  void EditChanged();
  void EditKeyUp(WORD Key);
  // Index of the first item starting with Prefix (letter case ignored) from From on, wrapping
  // when Wrap; -1 when none.
  int FindPrefix(const std::string& Prefix, int From, bool Wrap) const;
  void StartTracking(bool Entered);
  void StopTracking();
  // Follows the held pointer (screen coordinates) over the open list's rows.
  void TrackPointer(TPoint Screen);
  void ScrollTick();
  void StopAutoScroll();
  void HoverList(int Y);
  bool ListInnerMessage(TMessage& M);
  void UpdateListSkin();
  void LayOutEdit();
  void SetButtonState(bool Hot, bool Pressed);
  // The combo itself, its inner edit, the list or a part of the list.
  bool IsOwnPart(const TControl* C) const;
  void PaintButton(TCanvas& C, const TRect& B, bool Skinned);
  void PaintTextArea(TCanvas& C);

  TlwPopupListBox* FListBox = nullptr;
  TlwComboInnerEdit* FEdit = nullptr;
  TTimer* FScrollTimer = nullptr;
  TImageList* FImages = nullptr;
  TFont FListBoxDefaultFont, FListBoxDefaultCaptionFont;
  std::string FText;
  std::string FPrefix;
  DWORD FLastKeyTick = 0, FLastCompleteTick = 0;
  bool FCompletedOnce = false;
  int FImageIndex = -1;
  int FDropDownCount = 8;
  int FOldIndex = -1;
  int FScrollDir = 0;
  TlwComboBoxStyle FStyle = lwcbFixedStyle;
  bool FUseSkinSize = true, FHideSelection = true;
  bool FDroppedDown = false, FTracking = false, FEntered = false;
  bool FButtonHot = false, FButtonPressed = false;
  bool FSyncingEdit = false;
  int FListHook = 0;
  std::function<void()> FListItemsChange;
};
