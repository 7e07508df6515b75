// Skinned list box over the system LISTBOX.
#include "skin/controls/lwSkinListBox.h"

#include <algorithm>
#include <vector>

#include "skin/lwEffects_win.h"

namespace {

// Identifier of the auto-repeat timer for the caption buttons. StartRepeat and StopRepeat set and
// kill it, and WndProc claims its WM_TIMER ticks; a timer with any other id goes to the base
// class.
constexpr UINT_PTR kRepeatTimer = 1;
// Milliseconds. The first tick comes 500 ms after the press and only switches the pace to 100 ms,
// so the first repeated step lands about 600 ms after the press. When the pointer comes back onto
// a held button, the next tick comes after 50 ms.
constexpr UINT kRepeatFirst = 500, kRepeatEvery = 100, kRepeatResume = 50;

// True only when A sorts strictly before B under the user's locale with case ignored. Equal keys
// such as "a" and "A" give false, so the insertion sort stops at them and keeps their order.
bool IsAbove(const std::string& A, const std::string& B) {
  return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, A.c_str(), -1, B.c_str(), -1) == CSTR_LESS_THAN;
}

// Shifts a rectangle by (DX, DY). Entry rectangles are relative to the skin rectangle, so shifting
// by its top-left corner gives picture coordinates.
TRect Moved(TRect R, int DX, int DY) { return Rect(R.Left + DX, R.Top + DY, R.Right + DX, R.Bottom + DY); }

// One picture rectangle copied to (X, Y) of DC.
void CopyPart(HDC DC, TlwSkinData& SD, const TlwPixelBuffer& P, const TRect& Src, int X, int Y) {
  // A part that is not in the skin (an empty rectangle) draws nothing, so callers need not test
  // for it.
  if (Src.IsEmpty()) return;
  // A one-step layout the size of the source: the part is copied 1:1, with no stretching, to (X,
  // Y).
  TlwLayout L;
  L.Width = Src.Width(), L.Height = Src.Height();
  L.Steps.push_back({TlwStep::Copy, Src, Rect(0, 0, Src.Width(), Src.Height())});
  lwDrawSkinLayout(DC, SD, P, L, X, Y);
}

// Sets all four font properties at once, for the row text and the skinned caption.
void SetSkinFont(TFont& F, const std::string& Name, TlwFontStyles Style, int Height, TColor Color) {
  F.SetName(Name);
  F.SetStyle(Style);
  F.SetHeight(Height);
  F.SetColor(Color);
}

}  // namespace

// ---- inner list ----

TlwListBoxInner::TlwListBoxInner(TComponent* AOwner, TlwSkinListBox* Box) : TWinControl(AOwner), FBox(Box) {
  // Defaults for the inner list before any skin applies; ApplySkin replaces the font with
  // FDefaultFont when there is no entry.
  FTabStop = true;
  FColor = clWindow;
  FFont.SetName("Arial");
  FFont.SetHeight(14);
  FFont.SetColor(clWindowText);
}

// Owner-drawn fixed rows come back as CN_DRAWITEM. The list keeps its strings, and
// NOINTEGRALHEIGHT lets it fill the bounds LayOut gives it exactly. The native bars exist only so
// SyncRowBar can read their scroll state; WndProc hides them.
void TlwListBoxInner::CreateParams(TCreateParams& P) {
  TWinControl::CreateParams(P);
  P.WinClassName = "LISTBOX";
  P.Style &= ~(WS_BORDER | WS_CLIPCHILDREN);
  P.Style |= LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL;
  // Column and selection styles are read only here, at creation, so changing them goes through
  // RecreateList.
  if (FBox->FColumns > 0) P.Style |= LBS_MULTICOLUMN | WS_HSCROLL;
  if (FBox->FMultiSelect) P.Style |= FBox->FExtandedSelect ? LBS_EXTENDEDSEL : LBS_MULTIPLESEL;
}

void TlwListBoxInner::HandleCreated() {
  TWinControl::HandleCreated();
  // FItemHeight holds the height set before the handle existed, so the new handle takes it over.
  SendMessageA(FHandle, LB_SETITEMHEIGHT, 0, FBox->FItemHeight);
  // Column width is the list width split evenly, at least 1 px: a 300 px list with 4 columns gets
  // 75 px columns.
  if (FBox->FColumns > 0) SendMessageA(FHandle, LB_SETCOLUMNWIDTH, std::max(1, Width() / FBox->FColumns), 0);
  // Its own bar was given room before we subclassed it: ask again.
  SetWindowPos(FHandle, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Loads the strings and restores FPendingIndex now that the handle exists.
  FBox->FillList();
}

// Every visible row through the frame's drawing, then the background below the rows. The
// current item counts as selected (every selected one with multiple selection) and as focused
// while the list has the focus.
void TlwListBoxInner::PaintRows(HDC DC) {
  // FE is reread first so every row uses the current skin's rectangles.
  FBox->ReadSkinEntry();
  RECT cr;
  GetClientRect(FHandle, &cr);
  const int count = static_cast<int>(SendMessageA(FHandle, LB_GETCOUNT, 0, 0));
  const int top = static_cast<int>(SendMessageA(FHandle, LB_GETTOPINDEX, 0, 0));
  const bool multi = FBox->FMultiSelect;
  const int current = static_cast<int>(SendMessageA(FHandle, multi ? LB_GETCARETINDEX : LB_GETCURSEL, 0, 0));
  const bool focused = GetFocus() == FHandle;
  const int saved = SaveDC(DC);
  // Walks from the top index onward; a negative top index is treated as 0.
  for (int i = std::max(0, top); i < count; ++i) {
    RECT r;
    // LB_ERR means there is no such item, so the loop ends.
    if (SendMessageA(FHandle, LB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r)) == LB_ERR) break;
    // With columns, items run on to the right, so only leaving the right edge ends the walk; a
    // single column ends below the bottom edge.
    if (r.left >= cr.right || (FBox->FColumns == 0 && r.top >= cr.bottom)) break;
    // With multiple selection each item reports its own selection; otherwise only the current item
    // counts as selected.
    const bool selected = multi ? SendMessageA(FHandle, LB_GETSEL, i, 0) > 0 : i == current;
    UINT state = selected ? ODS_SELECTED : 0;
    if (i == current && focused) state |= ODS_FOCUS;
    FBox->DrawRow(DC, i, Rect(r.left, r.top, r.right, r.bottom), state);
    // Each painted row is clipped out, so the background fill at the end covers only the space no
    // row used.
    ExcludeClipRect(DC, r.left, r.top, r.right, r.bottom);
  }
  FBox->DrawListBackground(DC, Rect(cr.left, cr.top, cr.right, cr.bottom));
  // Undoes the clip changes so the DC goes back to its caller unchanged.
  RestoreDC(DC, saved);
}

// Runs in two phases: messages this list handles itself return early, and the rest go through the
// base window procedure before the box reacts in the second switch.
void TlwListBoxInner::WndProc(TMessage& M) {
  switch (M.Msg) {
    case WM_NCPAINT:
      // lwHideNativeBars may take over the non-client paint; if not, the base paints it.
      if (lwHideNativeBars(FHandle, M)) return;
      break;
    // The owner-draw request reflected back to the list. An itemID of -1 is the empty-list case
    // and draws no row, but the request is still answered as handled.
    case CN_DRAWITEM: {
      const auto& D = *reinterpret_cast<DRAWITEMSTRUCT*>(M.LParam);
      if (D.itemID != static_cast<UINT>(-1))
        FBox->DrawRow(D.hDC, static_cast<int>(D.itemID),
                      Rect(D.rcItem.left, D.rcItem.top, D.rcItem.right, D.rcItem.bottom), D.itemState);
      M.Result = TRUE;
      return;
    }
    // Reflected list notifications. A selection change raises OnListBoxClick with the inner list
    // as sender. Any notification can move rows, so the bars are synced, and the message stops
    // here.
    case CN_COMMAND:
      if (HIWORD(M.WParam) == LBN_SELCHANGE && FBox->OnListBoxClick) FBox->OnListBoxClick(this);
      FBox->SyncScrollBars();
      return;
    case WM_PAINT: {
      // A DC in WParam means the caller wants the list painted into that DC; otherwise the
      // ordinary BeginPaint/EndPaint path is used.
      if (M.WParam) {
        PaintRows(reinterpret_cast<HDC>(M.WParam));
      } else {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(FHandle, &ps);
        PaintRows(dc);
        EndPaint(FHandle, &ps);
      }
      M.Result = 0;
      return;
    }
    case WM_ERASEBKGND:
      // The paint covers rows and background alike; erasing first would only flicker.
      M.Result = 1;
      // An erase often comes with scrolling or resizing, so the skinned bars are brought up to
      // date here as well.
      FBox->SyncScrollBars();
      return;
    case WM_KEYDOWN:
      // Left and Right move the text sideways while a horizontal bar exists and are then kept from
      // the list; without the bar they keep their usual meaning.
      if (FBox->HorizontalKey(static_cast<WORD>(M.WParam))) {
        M.Result = 0;
        return;
      }
      break;
    default: break;
  }
  // The list updates its own state (top index, selection, size) first, so the handlers below read
  // the new state.
  TWinControl::WndProc(M);
  switch (M.Msg) {
    // Once the base has computed the client area, the native bars' room is taken back.
    case WM_NCCALCSIZE: lwHideNativeBars(FHandle, M); break;
    // A negative delta is a turn towards the user. The list has already scrolled, and Wheel adds
    // the box's own step.
    case WM_MOUSEWHEEL: FBox->Wheel(GET_WHEEL_DELTA_WPARAM(M.WParam) < 0); break;
    // Each of these can change the top index, selection, size or item count, which the skinned
    // bars must reflect.
    case WM_KEYDOWN: case WM_VSCROLL: case WM_HSCROLL: case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_SIZE:
    // Item messages sent to the handle change the count; FillList sends LB_ADDSTRING for each
    // item.
    case LB_ADDSTRING: case LB_INSERTSTRING: case LB_DELETESTRING:
      FBox->SyncScrollBars();
      break;
    case WM_MOUSEMOVE:  // dragging a selection past the edge scrolls the rows
      // Only with the left button held, that is, while a drag selection may be scrolling the list.
      if (M.WParam & MK_LBUTTON) FBox->SyncScrollBars();
      break;
    default: break;
  }
}

// ---- list box ----

TlwSkinListBox::TlwSkinListBox(TComponent* AOwner) : TlwSkinCustomControl(AOwner) {
  // Name of the skin entry this control looks up; ReadSkinEntry accepts only a list box entry.
  SkinDataName = "listbox";
  FWidth = 120;
  FHeight = 120;
  FFont.SetName("Arial");
  FFont.SetHeight(14);
  FFont.SetColor(clWindowText);
  FDefaultCaptionFont.SetName("Arial");
  FDefaultCaptionFont.SetHeight(14);
  // The default caption font is drawn only in the built-in look with caption mode on, so only then
  // does a change need a repaint.
  FDefaultCaptionFont.OnChange = [this] {
    if (!HasEntry() && FCaptionMode) Invalidate();
  };
  // The inner list gets the box as its owner and as FBox, through which it reads FColumns,
  // FMultiSelect and the drawing methods.
  FList = new TlwListBoxInner(this, this);
  FList->SetParent(this);
  // The inner list's input reaches the list box's users as the OnListBox events.
  FList->OnDblClick = [this](TObject* S) { if (OnListBoxDblClick) OnListBoxDblClick(S); };
  FList->OnMouseDown = [this](TObject* S, TMouseButton B, TShiftState Sh, int X, int Y) {
    if (OnListBoxMouseDown) OnListBoxMouseDown(S, B, Sh, X, Y);
  };
  FList->OnMouseUp = [this](TObject* S, TMouseButton B, TShiftState Sh, int X, int Y) {
    if (OnListBoxMouseUp) OnListBoxMouseUp(S, B, Sh, X, Y);
  };
  FList->OnMouseMove = [this](TObject* S, TShiftState Sh, int X, int Y) {
    if (OnListBoxMouseMove) OnListBoxMouseMove(S, Sh, X, Y);
  };
  FList->OnKeyDown = [this](TObject* S, WORD& K, TShiftState Sh) { if (OnListBoxKeyDown) OnListBoxKeyDown(S, K, Sh); };
  FList->OnKeyUp = [this](TObject* S, WORD& K, TShiftState Sh) { if (OnListBoxKeyUp) OnListBoxKeyUp(S, K, Sh); };
  FList->OnKeyPress = [this](TObject* S, char& K) { if (OnListBoxKeyPress) OnListBoxKeyPress(S, K); };
  // FSorting skips the notices raised by SortItems' own exchanges. A sorted list is sorted again
  // before the system list is refilled from FItems.
  FItems.OnChange = [this] {
    if (FSorting) return;
    if (FSorted) SortItems();
    FillList();
  };
  // Places the inner list inside the default 120x120 frame before any skin or handle exists.
  LayOut();
}

TlwSkinListBox::~TlwSkinListBox() {
  // Kills the repeat timer if it is running.
  StopRepeat();
  // The handlers capture this, so they are detached before the members they touch are destroyed.
  FItems.OnChange = nullptr;
  FDefaultCaptionFont.OnChange = nullptr;
}

void TlwSkinListBox::HandleCreated() {
  TlwSkinCustomControl::HandleCreated();
  // Bar and list placement depend on the client area, which is settled once the handle exists.
  LayOut();
}

void TlwSkinListBox::ReadSkinEntry() {
  TlwSkinCustomControl::ReadSkinEntry();
  // With no skin index, or an entry of another kind, FHasEntry is false. FE then keeps stale
  // values, and every use is gated by HasEntry.
  const auto* E = SkinIndex >= 0 ? SkinEntryAs<TlwDataSkinListBox>() : nullptr;
  FHasEntry = E != nullptr;
  if (!E) return;
  TEntryValues& V = FE;
  V.SkinRect = E->SkinRect;
  V.Client = E->ClRect;
  V.LT = E->LTPoint, V.RT = E->RTPoint, V.RB = E->RBPoint;
  V.Item = E->ItemRect;
  // An empty active or focus rectangle falls back to the plain item picture, so each row state
  // always has a picture to draw.
  V.ActiveItem = E->ActiveItemRect.IsEmpty() ? E->ItemRect : E->ActiveItemRect;
  V.FocusItem = E->FocusItemRect.IsEmpty() ? E->ItemRect : E->FocusItemRect;
  // Negative offsets are clamped to 0 before lwThreePartH uses them.
  V.ItemLeftOffset = std::max(0, E->ItemLeftOffset);
  V.ItemRightOffset = std::max(0, E->ItemRightOffset);
  V.ItemText = E->ItemTextRect;
  V.FontName = E->FontName, V.FontStyle = E->FontStyle, V.FontHeight = E->FontHeight;
  V.FontColor = E->FontColor, V.ActiveFontColor = E->ActiveFontColor, V.FocusFontColor = E->FocusFontColor;
  V.CaptionRect = E->CaptionRect;
  V.CaptionFontName = E->CaptionFontName, V.CaptionFontStyle = E->CaptionFontStyle;
  V.CaptionFontHeight = E->CaptionFontHeight, V.CaptionFontColor = E->CaptionFontColor;
  // Index 0 is the up button, 1 the down button and 2 the check button. A missing pressed picture
  // falls back to the active one, not the plain one.
  const TRect* own[3] = {&E->UpButtonRect, &E->DownButtonRect, &E->CheckButtonRect};
  const TRect* active[3] = {&E->ActiveUpButtonRect, &E->ActiveDownButtonRect, &E->ActiveCheckButtonRect};
  const TRect* down[3] = {&E->DownUpButtonRect, &E->DownDownButtonRect, &E->DownCheckButtonRect};
  for (int i = 0; i < 3; ++i) {
    V.Buttons[i] = *own[i];
    V.ActiveButtons[i] = *active[i];
    V.DownButtons[i] = down[i]->IsEmpty() ? *active[i] : *down[i];
  }
  V.VScrollBarName = E->VScrollBarName;
  V.HScrollBarName = E->HScrollBarName;
  V.BothHScrollBarName = E->BothScrollBarName;
}

// Until the new skin is applied the rows draw nothing of the old one's pictures.
void TlwSkinListBox::ReleaseSkin() {
  TlwSkinCustomControl::ReleaseSkin();
  // Cleared here so HasEntry is false until ReadSkinEntry runs for the new skin.
  FHasEntry = false;
}

// An entry of another kind has no list box picture: the list keeps its size.
void TlwSkinListBox::FitSkinSize(int& W, int& H) {
  // The base would size the control to the entry's picture, which this control does only with its
  // own entry.
  if (HasEntry()) TlwSkinCustomControl::FitSkinSize(W, H);
}

void TlwSkinListBox::ApplySkin() {
  // The base applies the skin and so refreshes the entry before FE and HasEntry are used below.
  TlwSkinCustomControl::ApplySkin();
  if (!HasEntry()) {
    // Without an entry the built-in look uses the default row height and font.
    ApplyItemHeight(FDefaultItemHeight);
    FList->Font().Assign(FDefaultFont);
  } else if (FUseSkinItemHeight && FE.Item.Height() > 0) {
    ApplyItemHeight(FE.Item.Height());
  }
  // The bars are reskinned before the height and the layout, because both depend on the bars'
  // sizes.
  SkinBars();
  // Keeps exactly FRowCount rows visible under the new frame sizes.
  if (FRowCount > 0) SetHeight(HeightFor(FRowCount));
  LayOut();
  SyncScrollBars();
  FList->Invalidate();
}

// ---- items and properties ----

void TlwSkinListBox::FillList() {
  // Without a handle there is nothing to fill; HandleCreated calls this again once the handle
  // exists.
  if (!FList->HandleAllocated()) return;
  HWND h = FList->Handle();
  // A pending index (from SetItemIndex before a handle, or RecreateList) wins over the current
  // one.
  int keep = FPendingIndex >= 0 ? FPendingIndex : ItemIndex();
  const int top = TopIndex();
  // Redraw is off while the list is emptied and refilled, so it is not repainted once per string.
  SendMessageA(h, WM_SETREDRAW, FALSE, 0);
  SendMessageA(h, LB_RESETCONTENT, 0, 0);
  // The list has no LBS_SORT, so string i lands at index i. DrawRowContent relies on this when it
  // reads FItems[Index].
  for (int i = 0; i < FItems.Count(); ++i) SendMessageA(h, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(FItems[i].c_str()));
  if (FMultiSelect) {
    // Only the caret is restored with multiple selection; the reset has dropped the selection
    // marks.
    if (keep >= 0 && keep < FItems.Count()) SendMessageA(h, LB_SETCARETINDEX, keep, 0);
  } else {
    // An index past the end clears the selection: with 5 items, 7 becomes -1.
    SendMessageA(h, LB_SETCURSEL, keep < FItems.Count() ? keep : -1, 0);
  }
  // A change of the strings does not scroll the rows back to the first.
  SendMessageA(h, LB_SETTOPINDEX, std::min(top, std::max(0, FItems.Count() - 1)), 0);
  SendMessageA(h, WM_SETREDRAW, TRUE, 0);
  // The pending index is used up, so a later ItemIndex reads the handle.
  FPendingIndex = -1;
  ::InvalidateRect(h, nullptr, TRUE);
  SyncScrollBars();
}

// Insertion sort by exchanges: stable, and the objects travel with their strings.
void TlwSkinListBox::SortItems() {
  // Any change notice raised meanwhile returns at once instead of re-sorting or refilling the
  // list.
  FSorting = true;
  // Worked case: "b","A","a". "A" is above "b" and swaps, giving "A","b","a". Then "a" is above
  // "b" and swaps, and it is not above "A", so the result is "A","a","b".
  for (int i = 1; i < FItems.Count(); ++i)
    for (int j = i; j > 0 && IsAbove(FItems[j], FItems[j - 1]); --j) FItems.Exchange(j, j - 1);
  FSorting = false;
}

void TlwSkinListBox::SetSorted(bool V) {
  if (V == FSorted) return;
  // Turning sorting off leaves the items in their current order.
  FSorted = V;
  if (V) {
    SortItems();
    FillList();
  }
}

// The selection mode and the column layout are styles of the system list: it is made anew.
void TlwSkinListBox::RecreateList() {
  // Without a handle, CreateParams simply reads the new styles when the handle is first made.
  if (!FList->HandleAllocated()) return;
  // The current index is parked in FPendingIndex, so FillList can restore it after the handle is
  // rebuilt.
  FPendingIndex = ItemIndex();
  FList->DestroyHandle();
  FList->HandleNeeded();
}

void TlwSkinListBox::SetMultiSelect(bool V) {
  if (V == FMultiSelect) return;
  FMultiSelect = V;
  RecreateList();
}

void TlwSkinListBox::SetExtandedSelect(bool V) {
  if (V == FExtandedSelect) return;
  FExtandedSelect = V;
  // The extended flag affects the style only while multiple selection is on.
  if (FMultiSelect) RecreateList();
}

int TlwSkinListBox::ItemIndex() const {
  if (!FList->HandleAllocated()) return FPendingIndex;
  // With multiple selection this is the caret (focused) item, not a selection; LB_ERR (-1) comes
  // back when there is none.
  return static_cast<int>(SendMessageA(FList->Handle(), FMultiSelect ? LB_GETCARETINDEX : LB_GETCURSEL, 0, 0));
}

void TlwSkinListBox::SetItemIndex(int V) {
  // Anything outside -1..Count-1 becomes -1 (no selection): -5 and Count both give -1.
  if (V < -1 || V >= FItems.Count()) V = -1;
  if (!FList->HandleAllocated()) {
    // Stored until the handle exists; FillList then applies it.
    FPendingIndex = V;
    return;
  }
  if (FMultiSelect) SendMessageA(FList->Handle(), LB_SETCARETINDEX, V, FALSE);
  else SendMessageA(FList->Handle(), LB_SETCURSEL, V, 0);
  SyncScrollBars();
}

int TlwSkinListBox::TopIndex() const {
  return FList->HandleAllocated() ? static_cast<int>(SendMessageA(FList->Handle(), LB_GETTOPINDEX, 0, 0)) : 0;
}

void TlwSkinListBox::SetTopIndex(int V) {
  if (!FList->HandleAllocated()) return;
  // Negative requests are clamped to 0.
  SendMessageA(FList->Handle(), LB_SETTOPINDEX, std::max(0, V), 0);
  SyncScrollBars();
}

int TlwSkinListBox::ItemHeight() const {
  if (!FList->HandleAllocated()) return FItemHeight;
  const LRESULT h = SendMessageA(FList->Handle(), LB_GETITEMHEIGHT, 0, 0);
  // The handle's height is preferred; an error (LB_ERR) or 0 falls back to the stored height.
  return h > 0 ? static_cast<int>(h) : FItemHeight;
}

void TlwSkinListBox::ApplyItemHeight(int V) {
  // Heights below 1 are ignored, so FItemHeight stays at least 1.
  if (V < 1) return;
  FItemHeight = V;
  if (FList->HandleAllocated()) SendMessageA(FList->Handle(), LB_SETITEMHEIGHT, 0, V);
  FList->Invalidate();
}

// Outer height that shows Rows whole rows. With an entry it is rows plus the frame the skin adds
// around its client area: 5 rows of 16 with a skin 100 high and a client 80 high give 80 + 20 =
// 100. Without an entry it is rows plus 4 px of border plus the caption.
int TlwSkinListBox::HeightFor(int Rows) const {
  const int ih = ItemHeight();
  int h = HasEntry() ? Rows * ih + FE.SkinRect.Height() - FE.Client.Height()
                     : Rows * ih + 4 + (FCaptionMode ? FDefaultCaptionHeight : 0);
  // A visible horizontal text bar takes room from the rows, so it is added on top.
  if (FHBar) h += FHBar->Height();
  return h;
}

void TlwSkinListBox::SetRowCount(int V) {
  // 0 or less leaves the height free.
  FRowCount = std::max(0, V);
  if (FRowCount > 0) SetHeight(HeightFor(FRowCount));
}

void TlwSkinListBox::SetDefaultItemHeight(int V) {
  if (V < 1) return;
  FDefaultItemHeight = V;
  // The default height takes effect only where the skin's row height is not in use.
  if (!HasEntry() || !FUseSkinItemHeight) ApplyItemHeight(V);
  if (FRowCount > 0) SetHeight(HeightFor(FRowCount));
  LayOut();
  SyncScrollBars();
}

void TlwSkinListBox::SetUseSkinItemHeight(bool V) {
  if (V == FUseSkinItemHeight) return;
  FUseSkinItemHeight = V;
  // Without an entry the default height already applies, so the flag changes nothing now.
  if (!HasEntry()) return;
  ApplyItemHeight(V && FE.Item.Height() > 0 ? FE.Item.Height() : FDefaultItemHeight);
  if (FRowCount > 0) SetHeight(HeightFor(FRowCount));
  LayOut();
  SyncScrollBars();
}

void TlwSkinListBox::SetColumns(int V) {
  V = std::max(0, V);
  if (V == FColumns) return;
  // The handle is rebuilt only when the list switches between single and multi-column: 2 to 3
  // columns only changes the column width in LayOut.
  const bool restyle = (FColumns == 0) != (V == 0);
  FColumns = V;
  // The bar that scrolls rows is not the one that scrolls columns.
  RemoveBar(FVBar);
  RemoveBar(FHBar);
  // Sideways text scrolling exists only without columns.
  SetHOffset(0);
  if (restyle) RecreateList();
  LayOut();
  SyncScrollBars();
}

void TlwSkinListBox::SetHorizontalExtent(bool V) {
  FHorizontalExtent = V;
  SyncScrollBars();
}

void TlwSkinListBox::SetImages(TImageList* V) {
  // Free notification makes Notification clear FImages if the image list is destroyed first.
  if (FImages) RemoveFreeNotification(FImages);
  FImages = V;
  if (V) FreeNotification(V);
  FList->Invalidate();
}

void TlwSkinListBox::SetImageIndex(int V) {
  FImageIndex = V;
  FList->Invalidate();
}

void TlwSkinListBox::Notification(TComponent* AComponent, TOperation Operation) {
  TlwSkinCustomControl::Notification(AComponent, Operation);
  // The image list is going away: rows stop drawing images.
  if (Operation == opRemove && AComponent == FImages) {
    FImages = nullptr;
    FList->Invalidate();
  }
}

void TlwSkinListBox::SetCaptionMode(bool V) {
  FCaptionMode = V;
  LayOut();
  Invalidate();
}

void TlwSkinListBox::SetDefaultCaptionHeight(int V) {
  FDefaultCaptionHeight = std::max(0, V);
  LayOut();
  Invalidate();
}

void TlwSkinListBox::SetAlignment(TAlignment V) {
  FAlignment = V;
  Invalidate();
}

void TlwSkinListBox::SetNumGlyphs(int V) {
  // The glyph strip holds 1 to 4 cells; out-of-range values are clamped.
  FNumGlyphs = std::clamp(V, 1, 4);
  Invalidate();
}

void TlwSkinListBox::SetSpacing(int V) {
  FSpacing = V;
  Invalidate();
}

// ---- layout and bars ----

void TlwSkinListBox::Resize() {
  // A new size changes the column width, the bar places and the rows that fit.
  TlwSkinCustomControl::Resize();
  LayOut();
  SyncScrollBars();
}

// The entry's client rectangle stretched by however much the control exceeds the skin picture: a
// skin of 100x80 with client (5,20,95,75) gives (5,20,195,115) for a 200x120 control.
TRect TlwSkinListBox::EntryArea() const {
  TRect A = FE.Client;
  A.Right += FWidth - FE.SkinRect.Width();
  A.Bottom += FHeight - FE.SkinRect.Height();
  return A;
}

void TlwSkinListBox::LayOut() {
  const int w = Width(), h = Height();
  const bool columns = FColumns > 0;
  // Only a shown text bar is placed. ShowNewBar makes a bar visible before calling this, and
  // column mode never has one.
  const bool hbar = FHBar && FHBar->Visible() && !columns;
  TRect list;
  if (!HasEntry()) {
    // The caption's height when shown, otherwise the 1 px frame.
    const int ch = FCaptionMode ? FDefaultCaptionHeight : 1;
    int hb = 0;
    if (hbar) {
      FHBar->SetBounds(1, h - 20, w - 2, 19);
      // 19 px bar but only 18 px taken from the list, so the list's bottom (h-2-18) meets the
      // bar's top (h-20).
      hb = 18;
    }
    // A 2 px inset inside the built-in frame.
    list = Rect(2, ch + 1, w - 2, h - 2 - hb);
    if (FVBar && columns) {
      // In column mode FVBar is a horizontal bar at the bottom.
      FVBar->SetBounds(1, h - 20, w - 2, 19);
      list.Bottom = FVBar->Top();
    } else if (FVBar) {
      // A 19 px bar at the right, from the caption down to the text bar: h=120, ch=1, hb=18 give
      // 100 px.
      FVBar->SetBounds(w - 20, ch, 19, std::max(0, h - 1 - ch - hb));
      list.Right = FVBar->Left();
    }
  } else {
    const TRect A = EntryArea();
    int hb = 0;
    if (hbar) {
      FHBar->SetBounds(A.Left, A.Bottom - FHBar->Height(), A.Width(), FHBar->Height());
      hb = FHBar->Height();
    }
    list = Rect(A.Left, A.Top, A.Right, A.Bottom - hb);
    if (FVBar && columns) {
      const int bh = FVBar->Height();
      FVBar->SetBounds(A.Left, A.Bottom - bh, A.Width(), bh);
      list.Bottom = A.Bottom - bh;
    } else if (FVBar) {
      const int bw = FVBar->Width();
      FVBar->SetBounds(A.Right - bw, A.Top, bw, std::max(0, A.Height() - hb));
      list.Right = A.Right - bw;
    }
  }
  const int oldWidth = FList->Width();
  FList->SetBounds(list.Left, list.Top, std::max(0, list.Width()), std::max(0, list.Height()));
  const int newWidth = FList->Width();
  if (columns && FList->HandleAllocated())
    SendMessageA(FList->Handle(), LB_SETCOLUMNWIDTH, std::max(1, newWidth / FColumns), 0);
  // Text scrolled sideways keeps its right end in place while the list narrows or widens.
  if (FHOffset >= 1 && newWidth != oldWidth) SetHOffset(FHOffset + oldWidth - newWidth);
}

// A bar's entry: the list's own names with an entry, none without (the built-in look); a
// horizontal bar beside a vertical one leaves the corner to it.
void TlwSkinListBox::SkinBars() {
  if (FVBar) {
    // In column mode FVBar scrolls sideways, so it takes the horizontal bar's entry name. An empty
    // name gives the built-in look.
    FVBar->SkinDataName = !HasEntry() ? "" : FColumns > 0 ? FE.HScrollBarName : FE.VScrollBarName;
    FVBar->SetSkinData(SkinData());
    FVBar->ApplySkin();
  }
  if (FHBar) {
    const bool both = FVBar != nullptr;
    // The corner mode is off while the names and data change and is set again afterwards, from
    // whether a vertical bar exists.
    FHBar->SetBoth(false);
    FHBar->SkinDataName = HasEntry() ? FE.HScrollBarName : "";
    FHBar->BothSkinDataName = HasEntry() ? FE.BothHScrollBarName : "";
    // 19 px matches the built-in vertical bar's width in LayOut.
    if (!HasEntry()) FHBar->SetBothMarkerWidth(19);
    FHBar->SetSkinData(SkinData());
    FHBar->SetBoth(both);
    FHBar->ApplySkin();
  }
}

TlwSkinScrollBar* TlwSkinListBox::MakeBar(TScrollBarKind Kind) {
  // The bar starts hidden and owned by the box. Callers set OnChange and then show it through
  // ShowNewBar.
  auto* b = new TlwSkinScrollBar(this);
  b->SetKind(Kind);
  b->SetBounds(0, 0, 20, 100);
  b->SetRange(0, b->Max(), 0, 0);
  b->SetVisible(false);
  b->SetParent(this);
  return b;
}

void TlwSkinListBox::ShowNewBar(TlwSkinScrollBar* Bar) {
  SkinBars();
  // Reskinning first means the bar never shows with the wrong look.
  Bar->SetVisible(true);  // the layout places visible bars only
  LayOut();
  Invalidate();
}

void TlwSkinListBox::RemoveBar(TlwSkinScrollBar*& Bar) {
  if (!Bar) return;
  TlwSkinScrollBar* b = Bar;
  // The field is cleared before the bar is freed, so the bar OnChange handlers, which test FHBar
  // or FVBar, see it gone.
  Bar = nullptr;
  b->SetVisible(false);
  b->Free();
  // The remaining bar may lose its corner, and the list takes back the freed room.
  SkinBars();
  LayOut();
}

void TlwSkinListBox::SetHOffset(int V) {
  // Clamped to 0; a repaint happens only on a real change.
  V = std::max(0, V);
  if (V == FHOffset) return;
  FHOffset = V;
  FList->Invalidate();
}

void TlwSkinListBox::SyncScrollBars() {
  // FSyncing stops re-entry: removing or showing bars resizes the inner list, whose WM_SIZE calls
  // back here.
  if (FSyncing || !FList->HandleAllocated()) return;
  FSyncing = true;
  // Column mode has no sideways text bar; FVBar then scrolls the columns.
  if (FColumns > 0) {
    if (FHBar) {
      RemoveBar(FHBar);
      SetHOffset(0);
    }
    SyncRowBar();
  } else {
    // The text bar is settled first, since it changes the list's height and so how many rows fit.
    SyncHorizontal();
    const bool hadV = FVBar != nullptr;
    SyncRowBar();
    // The vertical bar came or went and changed the room for text.
    if (hadV != (FVBar != nullptr)) SyncHorizontal();
  }
  FSyncing = false;
}

void TlwSkinListBox::SyncHorizontal() {
  if (!FHorizontalExtent) {
    if (FHBar) {
      RemoveBar(FHBar);
      SetHOffset(0);
      KeepRowCount();
    }
    return;
  }
  // A 1x1 bitmap supplies a canvas that measures text in the font the rows will use.
  TBitmap probe(1, 1);
  TCanvas& c = probe.Canvas();
  if (HasEntry()) {
    if (UseSkinFont) SetSkinFont(c.Font(), FE.FontName, FE.FontStyle, FE.FontHeight, FE.FontColor);
    else c.Font().Assign(FDefaultFont);
  } else {
    c.Font().Assign(FList->Font());
  }
  c.Font().SetCharSet(lwTextCharSet(ActiveSkinData(), FDefaultFont));
  int widest = 0;
  // Widest item in pixels; an empty list gives 0 and so no bar.
  for (int i = 0; i < FItems.Count(); ++i) widest = std::max(widest, c.TextWidth(FItems[i]));
  // Room for text in pixels. With an entry it is the list width minus the item picture's margins
  // around its text rectangle: a list of 180, item 100 and text 90 give 170. Without an entry, 4
  // px of inset is taken off.
  int room = HasEntry() ? FList->Width() + FE.ItemText.Width() - FE.Item.Width() : FList->Width() - 4;
  // Rows with images start their text after the image.
  if (FImages) room -= FImages->Width() + 4;
  // Example: widest 250 against room 170 gives a bar over 0..250 with a page of 170.
  if (widest > room) {
    const bool made = !FHBar;
    if (made) {
      FHBar = MakeBar(sbHorizontal);
      // The bar's position becomes the pixel offset by which DrawRowContent shifts each row.
      FHBar->OnChange = [this](TObject*) {
        if (FHBar) SetHOffset(FHBar->Position());
      };
    }
    // One step is the width of a "0", at least 1 px.
    const int step = std::max(1, c.TextWidth("0"));
    FHBar->SetRange(0, widest, std::max(1, room), FHBar->Position());
    FHBar->SetSmallChange(step);
    FHBar->SetLargeChange(step);
    // A shorter widest text may leave less to scroll: never shift the rows further than that.
    const int most = std::max(0, FHBar->Max() - FHBar->PageSize() + 1);
    // With Max 250 and page 170, the most offset is 81.
    if (FHOffset > most) SetHOffset(most);
    if (made) {
      ShowNewBar(FHBar);
      // The new bar took height from the rows, so the requested row count is restored.
      KeepRowCount();
    }
  } else if (FHBar) {
    RemoveBar(FHBar);
    SetHOffset(0);
    KeepRowCount();
  }
}

// The horizontal bar came or went: the rows asked for still fit exactly.
void TlwSkinListBox::KeepRowCount() {
  if (FRowCount > 0) SetHeight(HeightFor(FRowCount));
}

// The bar of rows (vertical) or of columns (horizontal, with Columns) from the inner list's own
// scroll state.
void TlwSkinListBox::SyncRowBar() {
  const bool columns = FColumns > 0;
  HWND h = FList->Handle();
  const int count = static_cast<int>(SendMessageA(h, LB_GETCOUNT, 0, 0));
  RECT cr;
  GetClientRect(h, &cr);
  // Whole rows that fit: 100 px at 16 px per row gives 6.
  const int rows = (cr.bottom - cr.top) / std::max(1, ItemHeight());
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_POS;
  const int kind = columns ? SB_HORZ : SB_VERT;
  // The inner list's own hidden bar is the source of truth; a missing, empty or inconsistent range
  // means no skinned bar is needed.
  const bool native = GetScrollInfo(h, kind, &si) != 0 && si.nMax > si.nMin && si.nPos >= si.nMin &&
                      si.nPos <= si.nMax;
  // Rows: needed when fewer rows fit than there are items, unless FRowCount equals the item count
  // exactly. Columns: needed when rows times columns cannot hold every item.
  const bool need = native && (columns ? si.nMax >= FColumns && rows * FColumns < count
                                       : !(FRowCount > 0 && FRowCount == count) && rows < count);
  if (!need) {
    RemoveBar(FVBar);
    return;
  }
  if (!FVBar) {
    FVBar = MakeBar(columns ? sbHorizontal : sbVertical);
    FVBar->OnChange = [this](TObject*) {
      // Ignored during a sync, since SetRange below may move the position and must not feed back
      // into the list.
      if (FSyncing || !FVBar) return;
      // The list scrolls itself to the bar's position, and the bar is then resynced from the
      // list's answer.
      SendMessageA(FList->Handle(), FColumns > 0 ? WM_HSCROLL : WM_VSCROLL,
                   MAKEWPARAM(SB_THUMBPOSITION, FVBar->Position()), 0);
      SyncScrollBars();
    };
    ShowNewBar(FVBar);
    // The list narrowed or lost height: read its state again.
    GetScrollInfo(h, kind, &si);
  }
  // A page is the visible columns in column mode, otherwise the whole rows (at least 1).
  const int page = columns ? FColumns : std::max(1, rows);
  FVBar->SetRange(si.nMin, si.nMax, page, si.nPos);
  if (!columns) FVBar->SetLargeChange(page);
}

// After the list's own step: one line more with a vertical bar, else a sideways step.
void TlwSkinListBox::Wheel(bool TowardsUser) {
  if (FVBar && FColumns == 0) {
    // One more line in the wheel's direction, after the list's own scroll.
    SendMessageA(FList->Handle(), WM_VSCROLL, TowardsUser ? SB_LINEDOWN : SB_LINEUP, 0);
    SyncScrollBars();
  } else if (!FVBar && FHBar) {
    // With only a text bar the wheel moves the text sideways one step, the width of a "0".
    FHBar->SetPosition(FHBar->Position() + (TowardsUser ? 1 : -1) * FHBar->SmallChange());
  } else {
    // Otherwise the bars just follow the list's own scroll.
    SyncScrollBars();
  }
}

bool TlwSkinListBox::HorizontalKey(WORD Key) {
  // Only Left and Right, and only while a text bar exists; the offset is read from the bar by its
  // OnChange handler.
  if (!FHBar || (Key != VK_LEFT && Key != VK_RIGHT)) return false;
  FHBar->SetPosition(FHBar->Position() + (Key == VK_RIGHT ? 1 : -1) * FHBar->SmallChange());
  return true;
}

// ---- drawing ----

void TlwSkinListBox::DrawListBackground(HDC DC, const TRect& R) {
  TlwSkinData* SD = ActiveSkinData();
  const TlwPixelBuffer* P = SkinPicture();
  // Tiles the entry's client picture over R. A missing skin or picture, an empty client or an
  // empty layout falls back to a window-colour fill.
  if (HasEntry() && SD && P && !FE.Client.IsEmpty()) {
    const TRect src = Moved(FE.Client, FE.SkinRect.Left, FE.SkinRect.Top);
    const TlwLayout L = lwTiledFill(src, R, FList->Width(), FList->Height());
    if (!L.Empty()) {
      lwDrawSkinLayout(DC, *SD, *P, L);
      return;
    }
  }
  HBRUSH b = CreateSolidBrush(ColorToRGB(clWindow));
  RECT r{R.Left, R.Top, R.Right, R.Bottom};
  FillRect(DC, &r, b);
  DeleteObject(b);
}

void TlwSkinListBox::DrawRow(HDC DC, int Index, const TRect& R, UINT State) {
  const int w = R.Width(), h = R.Height();
  if (w <= 0 || h <= 0) return;
  // The row is built in an off-screen bitmap and copied in one BitBlt, so the picture and the text
  // never show apart.
  TBitmap row(w, h);
  TCanvas& c = row.Canvas();
  const bool selected = State & ODS_SELECTED, focused = State & ODS_FOCUS;
  TlwSkinData* SD = ActiveSkinData();
  const TlwPixelBuffer* P = SkinPicture();
  // Built-in text area: the row inset by 2 px left and right.
  TRect text = Rect(2, 0, w - 2, h);
  bool drawn = false;
  if (HasEntry() && SD && P) {
    const TEntryValues& E = FE;
    TRect src;
    TColor colour;
    // With the skin's row height, the focus picture is used only for a focused and selected row.
    // Without it, focus alone picks the focus picture.
    if (FUseSkinItemHeight) {
      if (selected && focused) src = E.FocusItem, colour = E.FocusFontColor;
      else if (selected) src = E.ActiveItem, colour = E.ActiveFontColor;
      else src = E.Item, colour = E.FontColor;
    } else {
      if (focused) src = E.FocusItem, colour = E.FocusFontColor;
      else if (selected) src = E.ActiveItem, colour = E.ActiveFontColor;
      else src = E.Item, colour = E.FontColor;
    }
    // Left and right ends stay fixed and the middle stretches to the row width. An empty layout
    // leaves drawn false and falls back to the built-in look.
    const TlwLayout L = lwThreePartH(src, E.ItemLeftOffset, E.ItemRightOffset, w);
    if (!L.Empty()) {
      if (FUseSkinItemHeight) {
        lwDrawSkinLayout(c.Handle(), *SD, *P, L);
        text = E.ItemText;
        // The text rectangle widens with the row: item 100 wide, text right edge 96, row 180 gives
        // a right edge of 176.
        text.Right += w - E.Item.Width();
      } else {
        // Laid out at the skin's row height, then stretched to this row's.
        TBitmap band(L.Width, L.Height);
        lwDrawSkinLayout(band.Canvas().Handle(), *SD, *P, L);
        SetStretchBltMode(c.Handle(), COLORONCOLOR);
        StretchBlt(c.Handle(), 0, 0, w, h, band.Canvas().Handle(), 0, 0, L.Width, L.Height, SRCCOPY);
        text = E.ItemText;
        text.Right += w - E.Item.Width();
        text.Bottom += h - E.Item.Height();
      }
      // A focused row that is not selected still shows the plain picture, so a dotted frame marks
      // the focus.
      if (FUseSkinItemHeight && focused && !selected) {
        RECT f{0, 0, w, h};
        DrawFocusRect(c.Handle(), &f);
      }
      if (UseSkinFont) SetSkinFont(c.Font(), E.FontName, E.FontStyle, E.FontHeight, colour);
      else c.Font().Assign(FDefaultFont);
      // The state's colour is set last, so it wins over whatever colour FDefaultFont carries.
      c.Font().SetColor(colour);
      drawn = true;
    }
  }
  if (!drawn) {
    c.Brush().SetStyle(bsSolid);
    // Built-in look: the system highlight colours for selected rows.
    c.Brush().SetColor(selected ? clHighlight : clWindow);
    c.FillRect(Rect(0, 0, w, h));
    c.Font().Assign(FList->Font());
    if (selected) c.Font().SetColor(clHighlightText);
  }
  c.Font().SetCharSet(lwTextCharSet(SD, FDefaultFont));
  DrawRowContent(c, Index, w, h, text, State);
  // In the built-in look the focus frame goes over the content.
  if (!drawn && focused) {
    RECT f{0, 0, w, h};
    DrawFocusRect(c.Handle(), &f);
  }
  BitBlt(DC, R.Left, R.Top, w, h, c.Handle(), 0, 0, SRCCOPY);
}

void TlwSkinListBox::DrawRowContent(TCanvas& C, int Index, int W, int H, const TRect& TextRect, UINT State) {
  // OnDrawItem replaces the default content: it gets the canvas with the row background already
  // drawn.
  if (OnDrawItem) {
    OnDrawItem(this, C, Index, W, H, TextRect, State);
    return;
  }
  // The sideways offset moves text and image left: text left 4 and offset 30 give x = -24, and
  // TextRect clips what falls outside.
  int x = TextRect.Left + 2 - FHOffset;
  if (FImages) {
    // A non-negative FImageIndex shows one image on every row; otherwise row i shows image i.
    const int image = FImageIndex >= 0 ? FImageIndex : Index;
    if (image < FImages->Count())
      FImages->Draw(C, TextRect.Left - FHOffset, TextRect.Top + (TextRect.Height() - FImages->Height()) / 2, image);
    // Text moves past the image space even when this row has no image, so text stays aligned.
    x += FImages->Width() + 2;
  }
  if (Index < 0 || Index >= FItems.Count()) return;
  const std::string& s = FItems[Index];
  C.Brush().SetStyle(bsClear);
  // An empty string is measured as "0", so empty rows centre on a normal line height.
  const int y = TextRect.Top + (TextRect.Height() - C.TextHeight(s.empty() ? "0" : s)) / 2;
  C.TextRect(TextRect, x, y, s);
  C.Brush().SetStyle(bsSolid);
}

void TlwSkinListBox::DrawDefaultImage() {
  TCanvas& c = Canvas();
  c.Brush().SetStyle(bsSolid);
  c.Brush().SetColor(clWindow);
  // Built-in look: a window-colour face in a shadow-coloured frame.
  c.FillRect(ClientRect());
  lwLook::Frame3D(c, ClientRect(), clBtnShadow, clBtnShadow);
  if (FCaptionMode) DrawCaption(c);
}

void TlwSkinListBox::DrawSkinImage() {
  if (!HasEntry()) {
    DrawDefaultImage();
    return;
  }
  TlwSkinCustomControl::DrawSkinImage();
  if (FCaptionMode) DrawCaption(Canvas());
}

void TlwSkinListBox::DrawCaption(TCanvas& C) {
  const int w = Width();
  TRect area;
  if (HasEntry()) {
    area = FE.CaptionRect;
    // A caption that reaches the right-hand fixed part (from RT.X) stretches with the control's
    // extra width.
    if (!area.IsEmpty() && area.Right >= FE.RT.X) area.Right += w - FE.SkinRect.Width();
    SetSkinFont(C.Font(), FE.CaptionFontName, FE.CaptionFontStyle, FE.CaptionFontHeight, FE.CaptionFontColor);
    C.Font().SetCharSet(lwTextCharSet(ActiveSkinData(), FDefaultFont));
  } else {
    // Button size from the caption height, at most 17: a caption of 20 gives 17, one of 15 gives
    // 12.
    const int a = std::min(FDefaultCaptionHeight - 3, 17);
    C.Brush().SetStyle(bsSolid);
    C.Brush().SetColor(clBtnFace);
    C.FillRect(Rect(1, 1, w - 1, FDefaultCaptionHeight - 1));
    C.Brush().SetColor(clBtnShadow);
    C.FillRect(Rect(1, FDefaultCaptionHeight - 1, w - 1, FDefaultCaptionHeight));
    // The text area stops before the three buttons: width 120 and a=17 give a right edge of 66.
    area = Rect(3, 2, w - 3 * std::max(0, a) - 3, FDefaultCaptionHeight - 2);
    C.Font().Assign(FDefaultCaptionFont);
    C.Font().SetCharSet(lwTextCharSet(ActiveSkinData(), FDefaultCaptionFont));
  }
  // Buttons are drawn before the text; empty button rectangles draw nothing.
  for (int b = 0; b < 3; ++b) DrawCaptionButton(C, b, CaptionButtonRect(b));
  if (area.IsEmpty()) return;
  int gw = 0, gh = 0;
  // The glyph is a horizontal strip of FNumGlyphs equal cells.
  if (!FGlyph.Empty()) gw = FGlyph.Width() / FNumGlyphs, gh = FGlyph.Height();
  const std::string& text = FCaption;
  const int tw = text.empty() ? 0 : C.TextWidth(text);
  // Spacing only separates a glyph from text when both are present.
  const int gap = gw > 0 && tw > 0 ? FSpacing : 0;
  const int total = gw + gap + tw;
  int x = area.Left;
  if (FAlignment == taCenter) x = area.Left + (area.Width() - total) / 2;
  else if (FAlignment == taRightJustify) x = area.Right - total;
  // Never left of the area: a total wider than the area starts at its left edge.
  x = std::max(x, area.Left);
  const int saved = SaveDC(C.Handle());
  // Clipped to the caption area, so long text cannot paint over the buttons.
  IntersectClipRect(C.Handle(), area.Left, area.Top, area.Right, area.Bottom);
  if (gw > 0 && gh > 0) {
    // A disabled control with a two-cell glyph uses the second cell; every other case uses the
    // first.
    const int cell = !Enabled() && FNumGlyphs == 2 ? 1 : 0;
    TBitmap part(gw, gh);
    BitBlt(part.Canvas().Handle(), 0, 0, gw, gh, FGlyph.Canvas().Handle(), cell * gw, 0, SRCCOPY);
    part.Transparent = true;
    C.Draw(x, area.Top + (area.Height() - gh) / 2, part);
  }
  if (tw > 0) {
    C.Brush().SetStyle(bsClear);
    C.TextOut(x + gw + gap, area.Top + (area.Height() - C.TextHeight(text)) / 2, text);
    C.Brush().SetStyle(bsSolid);
  }
  RestoreDC(C.Handle(), saved);
}

void TlwSkinListBox::DrawCaptionButton(TCanvas& C, int Button, const TRect& R) {
  if (R.IsEmpty()) return;
  // Pressed counts only while the pointer is over the pressed button, so dragging off shows it
  // unpressed.
  const bool hot = FHotButton == Button, pressed = hot && FPressedButton == Button;
  TlwSkinData* SD = ActiveSkinData();
  const TlwPixelBuffer* P = SkinPicture();
  if (HasEntry()) {
    if (!SD || !P) return;
    // The normal picture is entry-relative and is shifted into the skin picture; the active and
    // pressed rectangles are used as stored.
    TRect src = Moved(FE.Buttons[Button], FE.SkinRect.Left, FE.SkinRect.Top);
    if (pressed && !FE.DownButtons[Button].IsEmpty()) src = FE.DownButtons[Button];
    else if (hot && !FE.ActiveButtons[Button].IsEmpty()) src = FE.ActiveButtons[Button];
    CopyPart(C.Handle(), *SD, *P, src, R.Left, R.Top);
    return;
  }
  lwLook::ButtonBox(C, R, hot, pressed);
  const COLORREF ink = ColorToRGB(Enabled() ? clBtnText : clGrayText);
  if (Button == cbUp) lwDrawArrow(C.Handle(), R, adUp, ink);
  else if (Button == cbDown) lwDrawArrow(C.Handle(), R, adDown, ink);
  else lwDrawCheck(C.Handle(), R.Left + (R.Width() - 7) / 2, R.Top + (R.Height() - 7) / 2, ink);
}

// ---- title bar buttons ----

TRect TlwSkinListBox::CaptionButtonRect(int Button) {
  // Without caption mode or for an unknown index there is no button. FE is reread so the
  // rectangles match the current skin.
  if (!FCaptionMode || Button < 0 || Button > 2) return TRect{};
  ReadSkinEntry();
  if (!HasEntry()) {
    const int a = std::min(FDefaultCaptionHeight - 3, 17);
    // Captions of 4 px or less leave no room for buttons.
    if (a <= 1) return TRect{};
    // Button 0 is rightmost: width 120 and a=17 give button 0 at (101,2,118,18) and button 1
    // ending at 101.
    const int right = Width() - 2 - Button * a;
    return Rect(right - a, 2, right, a + 1);
  }
  TRect R = FE.Buttons[Button];
  if (R.IsEmpty()) return TRect{};
  int edge = FE.RT.X;
  // Buttons below the top-left anchor belong to the bottom frame: they follow the height change
  // and use RB.X as their anchor.
  if (R.Top > FE.LT.Y) {
    R = Moved(R, 0, Height() - FE.SkinRect.Height());
    edge = FE.RB.X;
  }
  // Buttons right of the anchor follow the right edge as the control widens.
  if (R.Left > edge) R = Moved(R, Width() - FE.SkinRect.Width(), 0);
  return R;
}

int TlwSkinListBox::ButtonAt(int X, int Y) {
  for (int b = 0; b < 3; ++b)
    if (CaptionButtonRect(b).Contains(X, Y)) return b;
  // -1 when the point is on no button.
  return -1;
}

void TlwSkinListBox::ButtonStep(int Button) {
  // Up stops at the first item and down at the last. With no current item (-1), down moves to 0
  // and up does nothing.
  const int i = ItemIndex();
  if (Button == cbUp) {
    if (i > 0) SetItemIndex(i - 1);
  } else if (Button == cbDown) {
    if (i < FItems.Count() - 1) SetItemIndex(i + 1);
  } else if (OnListBoxClick) {
    // The check button raises OnListBoxClick with the inner list as sender.
    OnListBoxClick(FList);
  }
}

void TlwSkinListBox::StartRepeat(UINT Ms) {
  // Setting the same timer id again replaces the pending interval.
  if (HandleAllocated()) SetTimer(Handle(), kRepeatTimer, Ms, nullptr);
}

void TlwSkinListBox::StopRepeat() {
  // The timer is killed only if it was started; all repeat flags are cleared either way.
  if (FRepeatOn && HandleAllocated()) KillTimer(Handle(), kRepeatTimer);
  FRepeatOn = FRepeatFirst = FRepeatPaused = false;
}

// The first tick only sets the pace; every later one steps.
void TlwSkinListBox::RepeatTick() {
  // No steps while the pointer is off the held button.
  if (!FRepeatOn || FRepeatPaused) return;
  if (FRepeatFirst) {
    FRepeatFirst = false;
    StartRepeat(kRepeatEvery);
    return;
  }
  ButtonStep(FPressedButton);
}

void TlwSkinListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TlwSkinCustomControl::MouseDown(Button, Shift, X, Y);
  // Only a left press on a caption button starts anything here.
  if (Button != mbLeft) return;
  const int b = ButtonAt(X, Y);
  if (b < 0) return;
  // Any earlier repeat is dropped before the new press.
  StopRepeat();
  FPressedButton = FHotButton = b;
  // Auto-repeat applies only to up and down without a user handler. With a handler, the click
  // fires once on release, and the check button never repeats.
  if ((b == cbUp && !OnUpButtonClick) || (b == cbDown && !OnDownButtonClick)) {
    FRepeatOn = FRepeatFirst = true;
    StartRepeat(kRepeatFirst);
  }
  Invalidate();
}

void TlwSkinListBox::MouseMove(TShiftState Shift, int X, int Y) {
  TlwSkinCustomControl::MouseMove(Shift, X, Y);
  const int over = ButtonAt(X, Y);
  int hot = over;
  // While a button is held, only that button can be hot.
  if (FPressedButton >= 0) {
    hot = over == FPressedButton ? over : -1;
    if (FRepeatOn && hot < 0 && !FRepeatPaused) {
      // Leaving the held button pauses the repeat by killing the timer.
      FRepeatPaused = true;
      KillTimer(Handle(), kRepeatTimer);
    } else if (FRepeatOn && hot >= 0 && FRepeatPaused) {
      // Returning resumes with a short delay and no pacing tick first.
      FRepeatPaused = FRepeatFirst = false;
      StartRepeat(kRepeatResume);
    }
  }
  if (hot != FHotButton) {
    FHotButton = hot;
    Invalidate();
  }
}

void TlwSkinListBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TlwSkinCustomControl::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft || FPressedButton < 0) return;
  // The timer and press are cleared before any event runs, so handlers see the control released.
  const int b = FPressedButton;
  const int over = ButtonAt(X, Y);
  StopRepeat();
  FPressedButton = -1;
  FHotButton = over;
  Invalidate();
  // Released away from the button: the press is cancelled.
  if (over != b) return;
  const TNotifyEvent& event = b == cbUp ? OnUpButtonClick : b == cbDown ? OnDownButtonClick : OnCheckButtonClick;
  // Without a handler the default step runs, even after auto-repeat has already stepped during the
  // hold.
  if (event) event(this);
  else ButtonStep(b);
}

void TlwSkinListBox::MouseLeave() {
  TlwSkinCustomControl::MouseLeave();
  // While a button is held, MouseMove and MouseUp keep the hot state.
  if (FPressedButton < 0 && FHotButton >= 0) {
    FHotButton = -1;
    Invalidate();
  }
}

void TlwSkinListBox::WndProc(TMessage& M) {
  if (M.Msg == WM_TIMER && M.WParam == kRepeatTimer) {
    RepeatTick();
    M.Result = 0;
    return;
  }
  TlwSkinCustomControl::WndProc(M);
}
