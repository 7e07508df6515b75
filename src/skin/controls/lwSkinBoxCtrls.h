// Skinned wrappers of the system's tree view, list view, edit and memo (the combo box is in
// lwSkinComboBox.h). The system control keeps the data and input; these classes keep the
// objects the windows work with (nodes, items, columns) and the skin binding.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "skin/controls/lwSkinComboBox.h"
#include "skin/controls/lwSkinControl.h"
#include "skin/controls/lwSkinPopupMenu.h"
#include "skin/controls/lwSkinScrollBar.h"
#include "ui/ImgList.h"

class TlwSkinTreeView;
class TTreeNodes;

class TTreeNode : public TObject {
 public:
  const std::string& Text() const { return FText; }
  void SetText(const std::string& V);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int V);
  int SelectedIndex() const { return FSelectedIndex; }
  void SetSelectedIndex(int V);
  // Not owned; the window's code decides what it points to.
  void* Data = nullptr;

  TTreeNode* Parent() const { return FParent; }
  // 0 for a top-level node.
  int Level() const;
  int Count() const { return static_cast<int>(FChildren.size()); }
  TTreeNode* Item(int Index) const { return FChildren.at(static_cast<size_t>(Index)); }
  bool HasChildren() const { return !FChildren.empty(); }
  // Position among its siblings.
  int Index() const;
  TTreeNode* GetFirstChild() const { return FChildren.empty() ? nullptr : FChildren.front(); }

  void Expand(bool Recurse);
  void Collapse(bool Recurse);
  bool Expanded() const;
  bool Selected() const;
  void MakeVisible();
  // Removes the node and its children from the tree and destroys them.
  void Delete();
  HTREEITEM ItemId() const { return FItem; }
  TlwSkinTreeView* TreeView() const { return FTree; }

 private:
  friend class TTreeNodes;
  friend class TlwSkinTreeView;
  TlwSkinTreeView* FTree = nullptr;
  TTreeNode* FParent = nullptr;
  std::vector<TTreeNode*> FChildren;
  HTREEITEM FItem = nullptr;
  std::string FText;
  int FImageIndex = -1, FSelectedIndex = -1;
};

// The nodes of one tree view; owns them.
class TTreeNodes {
 public:
  explicit TTreeNodes(TlwSkinTreeView* Owner) : FOwner(Owner) {}
  ~TTreeNodes();
  // Adds a node as the last child of Parent (nullptr: a top-level node).
  TTreeNode* Add(TTreeNode* Parent, const std::string& Text);
  TTreeNode* AddChild(TTreeNode* Parent, const std::string& Text) { return Add(Parent, Text); }
  TTreeNode* AddObject(TTreeNode* Parent, const std::string& Text, void* Data);
  void Delete(TTreeNode* Node);
  void Clear();
  // All nodes, in tree order (parents before their children).
  int Count() const { return static_cast<int>(FAll.size()); }
  TTreeNode* Item(int Index) const;
  TTreeNode* operator[](int Index) const { return Item(Index); }
  TTreeNode* GetFirstNode() const { return FRoots.empty() ? nullptr : FRoots.front(); }
  int RootCount() const { return static_cast<int>(FRoots.size()); }
  TTreeNode* Root(int Index) const { return FRoots.at(static_cast<size_t>(Index)); }
  void BeginUpdate();
  void EndUpdate();
  TTreeNode* FindByItem(HTREEITEM Item) const;

 private:
  void Forget(TTreeNode* Node);
  TlwSkinTreeView* FOwner;
  std::vector<std::unique_ptr<TTreeNode>> FAll;
  std::vector<TTreeNode*> FRoots;
  int FUpdateCount = 0;
};

using TTVChangedEvent = std::function<void(TObject* Sender, TTreeNode* Node)>;

class TlwSkinTreeView : public TlwSkinned<TWinControl> {
 public:
  explicit TlwSkinTreeView(TComponent* AOwner);
  ~TlwSkinTreeView() override;

  TTreeNodes& Items() { return *FItems; }
  TTreeNode* Selected() const;
  // Selects Node (nullptr clears the selection); fires OnChange like a user selection.
  void SetSelected(TTreeNode* Node);
  TImageList* Images() const { return FImages; }
  void SetImages(TImageList* V);
  bool ReadOnly = true;
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool V);
  bool RightClickSelect = false;
  int Indent() const { return FIndent; }
  void SetIndent(int V);
  bool ShowLines = true, ShowButtons = true, ShowRoot = true;
  TTVChangedEvent OnChange;

  TTreeNode* GetNodeAt(int X, int Y);
  void FullExpand();
  void FullCollapse();
  void WndProc(TMessage& Message) override;

  // External bars that stand in for the view's own (not owned).
  TlwSkinScrollBar* VScrollBar() const { return FBars.V(); }
  void SetVScrollBar(TlwSkinScrollBar* V) { FBars.SetV(V); }
  TlwSkinScrollBar* HScrollBar() const { return FBars.H(); }
  void SetHScrollBar(TlwSkinScrollBar* V) { FBars.SetH(V); }
  void SyncScrollBars() { FBars.Sync(); }
  void SetVisible(bool V) override;
  // Font and colours from the "treeview" entry (window colours without one), then the bars.
  void ApplySkin() override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void HandleCreated() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TTreeNodes;
  friend class TTreeNode;
  std::unique_ptr<TTreeNodes> FItems;
  TImageList* FImages = nullptr;
  bool FHideSelection = true;
  int FIndent = 19;
  bool FClearing = false;
  TlwExternalBars FBars;
};

class TlwSkinListView;

class TListColumn : public TObject {
 public:
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& V);
  int Width() const { return FWidth; }
  void SetWidth(int V);
  // Fills the width left by the other columns, shared among auto-size columns.
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool V);
  TAlignment Alignment = taLeftJustify;
  int Index() const { return FIndex; }

 private:
  friend class TListColumns;
  friend class TlwSkinListView;
  TlwSkinListView* FView = nullptr;
  std::string FCaption;
  int FWidth = 50;
  bool FAutoSize = false;
  int FIndex = 0;
};

class TListColumns {
 public:
  explicit TListColumns(TlwSkinListView* Owner) : FOwner(Owner) {}
  TListColumn* Add();
  int Count() const { return static_cast<int>(FItems.size()); }
  TListColumn* Items(int Index) const { return FItems.at(static_cast<size_t>(Index)).get(); }
  TListColumn* operator[](int Index) const { return Items(Index); }
  void Clear();

 private:
  TlwSkinListView* FOwner;
  std::vector<std::unique_ptr<TListColumn>> FItems;
};

class TListItem : public TObject {
 public:
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& V);
  // Cells after the first column; changing them updates the row.
  TStringList& SubItems() { return FSubItems; }
  bool Checked() const;
  void SetChecked(bool V);
  bool Selected() const;
  void SetSelected(bool V);
  bool Focused() const;
  void SetFocused(bool V);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int V);
  int Index() const { return FIndex; }
  void* Data = nullptr;
  void Delete();
  void MakeVisible();
  // Text of column Column (0: Caption).
  std::string Cell(int Column) const;

 private:
  friend class TListItems;
  friend class TlwSkinListView;
  void Update();
  TlwSkinListView* FView = nullptr;
  std::string FCaption;
  TStringList FSubItems;
  int FImageIndex = -1;
  int FIndex = 0;
};

class TListItems {
 public:
  explicit TListItems(TlwSkinListView* Owner) : FOwner(Owner) {}
  TListItem* Add();
  TListItem* Insert(int Index);
  int Count() const { return static_cast<int>(FItems.size()); }
  TListItem* Item(int Index) const;
  TListItem* operator[](int Index) const { return Item(Index); }
  void Delete(int Index);
  void Clear();
  void BeginUpdate();
  void EndUpdate();

 private:
  friend class TlwSkinListView;
  void Renumber(int From);
  TlwSkinListView* FOwner;
  std::vector<std::unique_ptr<TListItem>> FItems;
  int FUpdateCount = 0;
};

enum TItemChange { ctText, ctImage, ctState };
using TLVChangeEvent = std::function<void(TObject* Sender, TListItem* Item, TItemChange Change)>;

// Report-style list view.
class TlwSkinListView : public TlwSkinned<TWinControl> {
 public:
  explicit TlwSkinListView(TComponent* AOwner);
  ~TlwSkinListView() override;

  TListColumns& Columns() { return *FColumns; }
  TListItems& Items() { return *FItems; }
  bool Checkboxes() const { return FCheckboxes; }
  void SetCheckboxes(bool V);
  bool GridLines() const { return FGridLines; }
  void SetGridLines(bool V);
  bool RowSelect() const { return FRowSelect; }
  void SetRowSelect(bool V);
  bool ReadOnly = true;
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool V);
  // Column headers react to clicks.
  bool ColumnClick() const { return FColumnClick; }
  void SetColumnClick(bool V);
  bool ShowColumnHeaders = true;
  bool MultiSelect = false;
  TImageList* SmallImages() const { return FSmallImages; }
  void SetSmallImages(TImageList* V);

  // Index of the selected row, -1 when none.
  int ItemIndex() const;
  // Selects row Index (-1 clears the selection).
  void SetItemIndex(int Index);
  TListItem* Selected() const;
  void SetSelected(TListItem* Item);
  TLVChangeEvent OnChange;
  TNotifyEvent OnColumnClickEvent;

  // Recomputes the widths of the auto-size columns.
  void UpdateColumnWidths();
  void WndProc(TMessage& Message) override;

  // External bars that stand in for the view's own (not owned).
  TlwSkinScrollBar* VScrollBar() const { return FBars.V(); }
  void SetVScrollBar(TlwSkinScrollBar* V) { FBars.SetV(V); }
  TlwSkinScrollBar* HScrollBar() const { return FBars.H(); }
  void SetHScrollBar(TlwSkinScrollBar* V) { FBars.SetH(V); }
  void SyncScrollBars();
  void SetVisible(bool V) override;
  // Font and colours from the "listview" entry (window colours without one), then the bars.
  void ApplySkin() override;

  // The column header is drawn from this button entry ("resizebutton"), or in the built-in look.
  std::string HeaderSkinDataName = "resizebutton";
  // Draws a section's caption instead of the view (canvas, column, section, pressed).
  std::function<void(TCanvas&, TListColumn*, const TRect&, bool)> OnDrawHeaderSection;
  // The header window the view draws, and its pressed section (-1 none).
  HWND HeaderWindow() const { return FHeader; }
  int PressedHeaderSection() const { return FHeaderPressed ? FHeaderActive : -1; }
  LRESULT HeaderMessage(UINT Msg, WPARAM WParam, LPARAM LParam);
  // Paints the header into DC (header client coordinates).
  void PaintHeader(HDC DC);

 protected:
  void CreateParams(TCreateParams& Params) override;
  void HandleCreated() override;
  void Resize() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TListColumns;
  friend class TListColumn;
  friend class TListItems;
  friend class TListItem;
  void ApplyExStyle();
  void InsertColumnWindow(TListColumn* C);
  void InsertItemWindow(TListItem* I);
  std::unique_ptr<TListColumns> FColumns;
  std::unique_ptr<TListItems> FItems;
  bool FCheckboxes = false, FGridLines = false, FRowSelect = false, FHideSelection = true;
  bool FColumnClick = true;
  bool FSizingColumns = false;
  int FQuiet = 0;  // notifications from our own insertions are not reported
  TImageList* FSmallImages = nullptr;
  TlwExternalBars FBars;
  void HookHeader();
  void UnhookHeader();
  HWND FHeader = nullptr;
  WNDPROC FHeaderProc = nullptr;
  int FHeaderActive = -1;
  bool FHeaderPressed = false;
};

// Single-line edit. The system edit keeps the text, caret and selection; we draw the frame
// around it in the non-client area: the entry's picture ("edit", "buttonedit" in button mode)
// or, without one, a shadow line and a face line.
class TlwSkinEdit : public TlwSkinned<TWinControl> {
 public:
  explicit TlwSkinEdit(TComponent* AOwner);
  std::string Text() const;
  void SetText(const std::string& V);
  int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int V);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool V);
  char PasswordChar = 0;
  void SelectAll();
  TNotifyEvent OnChange;
  // Button mode: a drop-down button at the right end inside the frame.
  // Set before the window exists (changing it later recreates the window).
  bool ButtonMode() const { return FButtonMode; }
  void SetButtonMode(bool V);
  // Text alignment; changing it recreates the window.
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment V);
  // The font without an entry (copied to the edit's font), or with one when UseSkinFont is
  // off. Starts as a copy of the edit's own font.
  TFont& DefaultFont() { return FDefaultFont; }
  // With an entry: the skin's font and the control as high as the skin's picture.
  bool UseSkinFont = true;
  int DefaultWidth() const { return FDefaultWidth; }
  void SetDefaultWidth(int V);
  int DefaultHeight() const { return FDefaultHeight; }
  void SetDefaultHeight(int V);
  // Fires when the left button is released over the button (the edit takes the focus first).
  TNotifyEvent OnButtonClick;
  virtual void ButtonClick();
  // The button in window coordinates (empty outside button mode).
  TRect ButtonRect() const;
  // Widths of the frame around the text: left, top, right and bottom as the rectangle's fields.
  TRect FrameMargins() const;
  // Mouse over the edit or the edit focused: the frame shows its active picture.
  bool Hot() const;
  // The edit's own context menu (used when no PopupMenu is set), built afresh for every
  // request with the items' enabled states of the moment; it replaces the previous one.
  TlwSkinPopupMenu* BuildContextMenu();
  TlwSkinPopupMenu* ContextMenu() const { return FContextMenu; }
  // Font, size and frame from the entry (or the built-in look).
  void ApplySkin() override;
  void WndProc(TMessage& Message) override;
  ~TlwSkinEdit() override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void HandleCreated() override;
  void MouseEnter() override;
  void MouseLeave() override;
  void EnabledChanged() override;
  // The bound entry when it is an edit entry whose picture holds it, else null.
  const TlwDataSkinEditControl* EditEntry() const;
  const TlwPixelBuffer* EntryPicture() const;
  // The frame's picture in the entry: the active one while hot.
  TRect FramePicture(const TlwDataSkinEditControl& E) const;
  // The frame and button; true when the message was one of theirs.
  bool FrameMessage(TMessage& M);
  // The whole window's picture (frame, button and the client part) at the current state.
  virtual void DrawFrame(TCanvas& C, int Width, int Height);
  void PaintFrame();
  void RedrawFrame();
  void RecreateWindow();
  // Text colour and the client's background brush for the current state.
  virtual TColor TextColor();
  virtual HBRUSH BackgroundBrush(HDC DC);
  bool FButtonMode = false, FButtonHot = false, FButtonDown = false, FFrameHot = false;
  TAlignment FAlignment = taLeftJustify;
  int FMaxLength = 0;
  bool FReadOnly = false;
  bool FMultiLine = false;
  bool FSettingText = false;
  TFont FDefaultFont;
  int FDefaultWidth = 0, FDefaultHeight = 0;
  UniqueBrush FBackground;
  TColor FBackgroundColor = clWindow;
  TlwSkinPopupMenu* FContextMenu = nullptr;
  void FreeContextMenu();
};

// Multi-line edit. With VScrollBar attached its own bar is hidden and the external skinned
// bar beside it follows the text's lines instead.
class TlwSkinMemo : public TlwSkinEdit {
 public:
  explicit TlwSkinMemo(TComponent* AOwner);
  ~TlwSkinMemo() override;
  // The lines (CR LF separated text); reading copies the window's text.
  TStringList Lines() const;
  void SetLines(const TStringList& L);
  bool WordWrap = true;
  // The background is the skin's client part tiled under transparent text instead of the
  // entry's background colour.
  bool BitMapBG = false;
  // Not owned. Attaching zeroes the bar and makes its changes scroll the memo.
  TlwSkinScrollBar* VScrollBar() const { return FVBar; }
  void SetVScrollBar(TlwSkinScrollBar* V);
  // Range (0, line count, visible lines + 1, first visible line) and enabled while the text
  // does not fit; an empty, disabled range when it does.
  void SyncScrollBar();
  void WndProc(TMessage& Message) override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void EnabledChanged() override;
  void HandleCreated() override;
  void DrawFrame(TCanvas& C, int Width, int Height) override;
  TColor TextColor() override;
  HBRUSH BackgroundBrush(HDC DC) override;

 private:
  TlwSkinScrollBar* FVBar = nullptr;
  bool FSyncingBar = false;
};
