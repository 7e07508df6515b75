// Report-style list view over the system's SysListView32. Cell texts are given
// to the window on request (LVN_GETDISPINFO), so TListItem stays the only copy.
#include <algorithm>

#include "skin/controls/lwSkinBoxCtrls.h"

// ---- columns ----

void TListColumn::SetCaption(const std::string& V) {
  // The text is stored first. Without a window only FCaption changes, and InsertColumnWindow uses
  // it when the window is made.
  FCaption = V;
  if (FView && FView->HandleAllocated()) {
    LVCOLUMNA c{};
    c.mask = LVCF_TEXT;
    c.pszText = const_cast<char*>(FCaption.c_str());
    SendMessageA(FView->Handle(), LVM_SETCOLUMNA, FIndex, reinterpret_cast<LPARAM>(&c));
  }
}

void TListColumn::SetWidth(int V) {
  // UpdateColumnWidths is not called here, so the width of an AutoSize column is replaced at its
  // next run.
  FWidth = V;
  if (FView && FView->HandleAllocated()) ListView_SetColumnWidth(FView->Handle(), FIndex, V);
}

void TListColumn::SetAutoSize(bool V) {
  FAutoSize = V;
  if (FView) FView->UpdateColumnWidths();
}

TListColumn* TListColumns::Add() {
  // FIndex is the count before the push, so the new column goes last in both the list and the
  // window.
  auto c = std::make_unique<TListColumn>();
  c->FView = FOwner;
  c->FIndex = Count();
  TListColumn* p = c.get();
  FItems.push_back(std::move(c));
  FOwner->InsertColumnWindow(p);
  return p;
}

void TListColumns::Clear() {
  // Deleting from the last column down keeps each index i naming a column that still exists.
  if (FOwner->HandleAllocated())
    for (int i = Count() - 1; i >= 0; --i) ListView_DeleteColumn(FOwner->Handle(), i);
  FItems.clear();
}

// ---- items ----

void TListItem::Update() {
  // Only this row is redrawn. Its text and image are asked for again through LVN_GETDISPINFO, so
  // new values show.
  if (FView && FView->HandleAllocated()) ListView_RedrawItems(FView->Handle(), FIndex, FIndex);
}

void TListItem::SetCaption(const std::string& V) {
  FCaption = V;
  Update();
}

void TListItem::SetImageIndex(int V) {
  FImageIndex = V;
  Update();
}

std::string TListItem::Cell(int Column) const {
  // Column n above 0 is sub item n-1. Past the sub items the cell is empty: with two sub items,
  // column 3 reads "".
  if (Column == 0) return FCaption;
  if (Column - 1 < FSubItems.Count()) return FSubItems[Column - 1];
  return std::string();
}

bool TListItem::Checked() const {
  if (!FView || !FView->HandleAllocated()) return false;
  // The state image index sits in bits 12 to 15. In checkbox mode 2 means checked and 1 unchecked.
  // Without a window the item reads as unchecked.
  return ((ListView_GetItemState(FView->Handle(), FIndex, LVIS_STATEIMAGEMASK) >> 12) & 0xF) == 2;
}

void TListItem::SetChecked(bool V) {
  // Unlike the getters, the setters call Handle(), which InsertItemWindow relies on to create the
  // window.
  if (FView) ListView_SetItemState(FView->Handle(), FIndex, INDEXTOSTATEIMAGEMASK(V ? 2 : 1), LVIS_STATEIMAGEMASK);
}

bool TListItem::Selected() const {
  return FView && FView->HandleAllocated() &&
         (ListView_GetItemState(FView->Handle(), FIndex, LVIS_SELECTED) & LVIS_SELECTED);
}

void TListItem::SetSelected(bool V) {
  if (FView) ListView_SetItemState(FView->Handle(), FIndex, V ? LVIS_SELECTED : 0, LVIS_SELECTED);
}

bool TListItem::Focused() const {
  return FView && FView->HandleAllocated() &&
         (ListView_GetItemState(FView->Handle(), FIndex, LVIS_FOCUSED) & LVIS_FOCUSED);
}

void TListItem::SetFocused(bool V) {
  if (FView) ListView_SetItemState(FView->Handle(), FIndex, V ? LVIS_FOCUSED : 0, LVIS_FOCUSED);
}

void TListItem::MakeVisible() {
  if (FView) ListView_EnsureVisible(FView->Handle(), FIndex, FALSE);
}

void TListItem::Delete() {
  if (FView) FView->Items().Delete(FIndex);
}

TListItem* TListItems::Add() { return Insert(Count()); }

TListItem* TListItems::Insert(int Index) {
  // Out-of-range positions are clamped: Insert(99) on three items appends at 3, and Insert(-1)
  // inserts at 0. Any change to the sub items redraws the row.
  Index = std::clamp(Index, 0, Count());
  auto item = std::make_unique<TListItem>();
  TListItem* p = item.get();
  p->FView = FOwner;
  p->FSubItems.OnChange = [p] { p->Update(); };
  FItems.insert(FItems.begin() + Index, std::move(item));
  // Items from Index on are renumbered before the window insert, so FIndex already names the new
  // row's position.
  Renumber(Index);
  FOwner->InsertItemWindow(p);
  return p;
}

TListItem* TListItems::Item(int Index) const {
  if (Index < 0 || Index >= Count())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FItems[static_cast<size_t>(Index)].get();
}

void TListItems::Renumber(int From) {
  for (int i = std::max(0, From); i < Count(); ++i) FItems[static_cast<size_t>(i)]->FIndex = i;
}

void TListItems::Delete(int Index) {
  // An invalid index throws before anything changes. FQuiet keeps the window's delete
  // notifications away from OnChange.
  Item(Index);  // range check
  ++FOwner->FQuiet;
  if (FOwner->HandleAllocated()) ListView_DeleteItem(FOwner->Handle(), Index);
  --FOwner->FQuiet;
  FItems.erase(FItems.begin() + Index);
  Renumber(Index);
  FOwner->UpdateColumnWidths();
}

void TListItems::Clear() {
  ++FOwner->FQuiet;
  if (FOwner->HandleAllocated()) ListView_DeleteAllItems(FOwner->Handle());
  --FOwner->FQuiet;
  FItems.clear();
  FOwner->UpdateColumnWidths();
}

void TListItems::BeginUpdate() {
  // Calls nest, and only the outermost pair switches redraw. Begin, Begin, End leaves it off; the
  // second End turns it back on.
  if (FUpdateCount++ == 0 && FOwner->HandleAllocated()) SendMessageA(FOwner->Handle(), WM_SETREDRAW, FALSE, 0);
}

void TListItems::EndUpdate() {
  if (FUpdateCount > 0 && --FUpdateCount == 0 && FOwner->HandleAllocated()) {
    SendMessageA(FOwner->Handle(), WM_SETREDRAW, TRUE, 0);
    // Width updates skipped by InsertItemWindow during the update happen here, once.
    FOwner->UpdateColumnWidths();
    InvalidateRect(FOwner->Handle(), nullptr, TRUE);
  }
}

// ---- the view ----

TlwSkinListView::TlwSkinListView(TComponent* AOwner)
    : TlwSkinned<TWinControl>(AOwner),
      FColumns(std::make_unique<TListColumns>(this)),
      FItems(std::make_unique<TListItems>(this)),
      FBars(this, [this](bool Vertical, int Position) {
        // The skinned bar reports a position. The window is scrolled by the difference from its
        // own position, so moving to the current spot does nothing.
        if (!FHandle) return;
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_POS;
        GetScrollInfo(FHandle, Vertical ? SB_VERT : SB_HORZ, &si);
        const int delta = Position - si.nPos;
        if (delta == 0) return;
        if (Vertical) {
          // Report rows scroll by whole rows, counted in pixels of the first row.
          RECT r{};
          // In report mode the scroll position counts rows but ListView_Scroll takes pixels. A
          // 17-pixel row moved from 4 to 7 scrolls 51 pixels. With no rows the step falls back to
          // 1.
          int row = ListView_GetItemRect(FHandle, 0, &r, LVIR_BOUNDS) ? r.bottom - r.top : 0;
          if (row <= 0) row = 1;
          ListView_Scroll(FHandle, 0, delta * row);
        } else {
          ListView_Scroll(FHandle, delta, 0);
        }
      }) {
  SkinDataName = "listview";
  FWidth = 250;
  FHeight = 150;
  FColor = clWindow;
  FTabStop = true;
  FClickEvents = false;
}

TlwSkinListView::~TlwSkinListView() {
  // Cleared before the window goes, so notifications sent while it is destroyed call no handler.
  OnChange = nullptr;
  ++FQuiet;
  DestroyHandle();
}

void TlwSkinListView::CreateParams(TCreateParams& P) {
  TWinControl::CreateParams(P);
  P.WinClassName = WC_LISTVIEWA;
  P.Style |= WS_BORDER | LVS_REPORT | LVS_SHAREIMAGELISTS | (MultiSelect ? 0 : LVS_SINGLESEL) |
             (FHideSelection ? 0 : LVS_SHOWSELALWAYS) | (ReadOnly ? 0 : LVS_EDITLABELS) |
             (FColumnClick ? 0 : LVS_NOSORTHEADER) | (ShowColumnHeaders ? 0 : LVS_NOCOLUMNHEADER);
}

void TlwSkinListView::ApplyExStyle() {
  if (!FHandle) return;
  DWORD ex = (FCheckboxes ? LVS_EX_CHECKBOXES : 0) | (FGridLines ? LVS_EX_GRIDLINES : 0) |
             (FRowSelect ? LVS_EX_FULLROWSELECT : 0);
  // The mask names all three bits, so each is set or cleared to match its field. Other extended
  // styles are left as they are.
  ListView_SetExtendedListViewStyleEx(FHandle, LVS_EX_CHECKBOXES | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT, ex);
}

void TlwSkinListView::HandleCreated() {
  TWinControl::HandleCreated();
  // The window is filled again from the object lists, which hold the only copy of the data. FQuiet
  // keeps these inserts from firing OnChange, and widths are computed once afterwards.
  ++FQuiet;
  ApplyExStyle();
  if (FSmallImages) ListView_SetImageList(FHandle, FSmallImages->Handle(), LVSIL_SMALL);
  for (int i = 0; i < FColumns->Count(); ++i) InsertColumnWindow(FColumns->Items(i));
  for (int i = 0; i < FItems->Count(); ++i) InsertItemWindow(FItems->Item(i));
  --FQuiet;
  UpdateColumnWidths();
  // The header is hooked only after its columns exist. ApplySkin comes last, for colours and bars.
  HookHeader();
  ApplySkin();
}

void TlwSkinListView::InsertColumnWindow(TListColumn* C) {
  if (!FHandle) return;
  LVCOLUMNA c{};
  c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
  c.fmt = C->Alignment == taRightJustify ? LVCFMT_RIGHT : C->Alignment == taCenter ? LVCFMT_CENTER : LVCFMT_LEFT;
  if (C->FIndex == 0) c.fmt = LVCFMT_LEFT;  // the first column is always left-aligned
  c.cx = C->FWidth;
  c.pszText = const_cast<char*>(C->FCaption.c_str());
  c.iSubItem = C->FIndex;
  SendMessageA(FHandle, LVM_INSERTCOLUMNA, C->FIndex, reinterpret_cast<LPARAM>(&c));
  UpdateColumnWidths();
}

void TlwSkinListView::InsertItemWindow(TListItem* I) {
  if (!FHandle) {
    Handle();  // creating the window inserts every item
    return;
  }
  LVITEMA it{};
  it.mask = LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE;
  it.iItem = I->FIndex;
  // Text and image are given on request. lParam points back to the TListItem.
  it.pszText = LPSTR_TEXTCALLBACKA;
  it.iImage = I_IMAGECALLBACK;
  it.lParam = reinterpret_cast<LPARAM>(I);
  ++FQuiet;
  SendMessageA(FHandle, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&it));
  --FQuiet;
  if (FItems->FUpdateCount == 0) UpdateColumnWidths();
}

void TlwSkinListView::UpdateColumnWidths() {
  // FSizingColumns blocks re-entry while widths are being set. Fixed columns keep their width, and
  // AutoSize columns share the rest of the client width; the first ones take the remainder. Client
  // 300, fixed 100, three AutoSize: 200 gives 67, 67 and 66. Each column is at least 8, even when
  // nothing is left.
  if (!FHandle || FSizingColumns) return;
  int autoCount = 0, fixed = 0;
  for (int i = 0; i < FColumns->Count(); ++i) {
    TListColumn* c = FColumns->Items(i);
    if (c->FAutoSize) ++autoCount;
    else fixed += c->FWidth;
  }
  if (autoCount == 0) return;
  FSizingColumns = true;
  RECT r;
  GetClientRect(FHandle, &r);
  int rest = std::max(0, static_cast<int>(r.right) - fixed);
  int each = rest / autoCount, extra = rest % autoCount;
  for (int i = 0; i < FColumns->Count(); ++i) {
    TListColumn* c = FColumns->Items(i);
    if (!c->FAutoSize) continue;
    int w = std::max(8, each + (extra-- > 0 ? 1 : 0));
    c->FWidth = w;
    ListView_SetColumnWidth(FHandle, i, w);
  }
  FSizingColumns = false;
}

void TlwSkinListView::Resize() {
  TlwSkinned<TWinControl>::Resize();
  UpdateColumnWidths();
}

void TlwSkinListView::SetCheckboxes(bool V) {
  FCheckboxes = V;
  ApplyExStyle();
}
void TlwSkinListView::SetGridLines(bool V) {
  FGridLines = V;
  ApplyExStyle();
}
void TlwSkinListView::SetRowSelect(bool V) {
  FRowSelect = V;
  ApplyExStyle();
}

namespace {
void SetStyleBit(HWND W, DWORD Bit, bool On) {
  // The style bit is changed on the live window. Without a window nothing is done, and
  // CreateParams applies the field when the window is made.
  if (!W) return;
  LONG s = GetWindowLongA(W, GWL_STYLE);
  SetWindowLongA(W, GWL_STYLE, On ? (s | static_cast<LONG>(Bit)) : (s & ~static_cast<LONG>(Bit)));
}
}  // namespace

void TlwSkinListView::SetHideSelection(bool V) {
  FHideSelection = V;
  SetStyleBit(FHandle, LVS_SHOWSELALWAYS, !V);
}

void TlwSkinListView::SetColumnClick(bool V) {
  FColumnClick = V;
  // The header gets HDS_BUTTONS too, so its sections act as buttons only while columns are
  // clickable.
  SetStyleBit(FHandle, LVS_NOSORTHEADER, !V);
  if (FHandle) {
    HWND header = ListView_GetHeader(FHandle);
    LONG s = GetWindowLongA(header, GWL_STYLE);
    SetWindowLongA(header, GWL_STYLE, V ? (s | HDS_BUTTONS) : (s & ~HDS_BUTTONS));
  }
}

void TlwSkinListView::SetSmallImages(TImageList* V) {
  // The free notification lets Notification clear the pointer when the image list is destroyed.
  // The old list's notification is removed first.
  if (FSmallImages) RemoveFreeNotification(FSmallImages);
  FSmallImages = V;
  if (V) FreeNotification(V);
  if (FHandle) ListView_SetImageList(FHandle, V ? V->Handle() : nullptr, LVSIL_SMALL);
}

void TlwSkinListView::Notification(TComponent* AComponent, TOperation Operation) {
  TlwSkinned<TWinControl>::Notification(AComponent, Operation);
  // FBars is told of every removed component as well.
  if (Operation == opRemove) FBars.Forget(AComponent);
  if (Operation == opRemove && AComponent == FSmallImages) {
    FSmallImages = nullptr;
    if (FHandle) ListView_SetImageList(FHandle, nullptr, LVSIL_SMALL);
  }
}

int TlwSkinListView::ItemIndex() const {
  // Returns the first selected row, or -1 when there is no window or no selection.
  if (!FHandle) return -1;
  return ListView_GetNextItem(FHandle, -1, LVNI_SELECTED);
}

void TlwSkinListView::SetItemIndex(int Index) {
  // Handle() creates the window if needed. An out-of-range index clears the selection of every row
  // (item -1 means all rows).
  HWND h = Handle();
  if (Index < 0 || Index >= FItems->Count()) {
    ListView_SetItemState(h, -1, 0, LVIS_SELECTED);
    return;
  }
  // In single selection the others are cleared first; in MultiSelect the row is added to the
  // selection.
  if (!MultiSelect) ListView_SetItemState(h, -1, 0, LVIS_SELECTED);
  ListView_SetItemState(h, Index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

TListItem* TlwSkinListView::Selected() const {
  int i = ItemIndex();
  return i >= 0 && i < FItems->Count() ? FItems->Item(i) : nullptr;
}

void TlwSkinListView::SetSelected(TListItem* Item) { SetItemIndex(Item ? Item->Index() : -1); }

void TlwSkinListView::SyncScrollBars() {
  // A view squeezed to nothing keeps its bars as they are.
  if (!FHandle || Width() < 6 || Height() < 6) return;
  FBars.Sync();
}

void TlwSkinListView::ApplySkin() {
  ReadSkinEntry();
  if (FHandle) {
    TColor text, back;
    // Text background and window background get the same colour, so rows show no band against the
    // empty area.
    lwViewSkinColours(ActiveSkinData(), SkinIndex, Font(), text, back);
    ListView_SetTextColor(FHandle, ColorToRGB(text));
    ListView_SetTextBkColor(FHandle, ColorToRGB(back));
    ListView_SetBkColor(FHandle, ColorToRGB(back));
    Invalidate();
    if (FHeader) ::InvalidateRect(FHeader, nullptr, FALSE);
  }
  SyncScrollBars();
}

void TlwSkinListView::SetVisible(bool V) {
  TlwSkinned<TWinControl>::SetVisible(V);
  // Hiding syncs the bars directly, even for a view too small to pass SyncScrollBars' size check.
  if (!V && FHandle) FBars.Sync();
  else SyncScrollBars();
}

void TlwSkinListView::WndProc(TMessage& M) {
  // lwHideNativeBars may take over WM_NCPAINT, and then the message is not passed on.
  if (M.Msg == WM_NCPAINT && lwHideNativeBars(FHandle, M)) return;
  if (M.Msg == CN_NOTIFY) {
    auto* h = reinterpret_cast<NMHDR*>(M.LParam);
    switch (h->code) {
      case LVN_GETDISPINFOA: {
        auto* d = reinterpret_cast<NMLVDISPINFOA*>(M.LParam);
        int i = d->item.iItem;
        // Requests for rows outside FItems are left unanswered.
        if (i < 0 || i >= FItems->Count()) return;
        TListItem* item = FItems->Item(i);
        // lstrcpynA cuts the cell text to the buffer the window gives.
        if ((d->item.mask & LVIF_TEXT) && d->item.pszText && d->item.cchTextMax > 0)
          lstrcpynA(d->item.pszText, item->Cell(d->item.iSubItem).c_str(), d->item.cchTextMax);
        if (d->item.mask & LVIF_IMAGE) d->item.iImage = item->FImageIndex;
        return;
      }
      case LVN_ITEMCHANGED: {
        auto* nm = reinterpret_cast<NMLISTVIEW*>(M.LParam);
        // OnChange fires only for changes in selection or checkbox state, and not while FQuiet is
        // raised. Focus-only changes are ignored.
        if (FQuiet > 0 || !OnChange || !(nm->uChanged & LVIF_STATE)) return;
        if (!((nm->uOldState ^ nm->uNewState) & (LVIS_SELECTED | LVIS_STATEIMAGEMASK))) return;
        if (nm->iItem < 0 || nm->iItem >= FItems->Count()) return;
        OnChange(this, FItems->Item(nm->iItem), ctState);
        return;
      }
      case NM_CUSTOMDRAW: {
        // A selection that stays visible without focus is drawn in the
        // highlight fill, not the system's faint inactive grey.
        auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(M.LParam);
        if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) {
          // Asking for item-level notifications makes CDDS_ITEMPREPAINT arrive for each row.
          M.Result = CDRF_NOTIFYITEMDRAW;
        } else if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
          int i = static_cast<int>(cd->nmcd.dwItemSpec);
          bool sel = ListView_GetItemState(FHandle, i, LVIS_SELECTED) & LVIS_SELECTED;
          if (sel && !FHideSelection && GetFocus() != FHandle) {
            // Clearing CDIS_SELECTED lets the colours set here be used instead of the system's
            // inactive selection colours.
            cd->nmcd.uItemState &= ~CDIS_SELECTED;
            cd->clrText = ColorToRGB(clBlack);
            cd->clrTextBk = ColorToRGB(lwLook::HotFill);
          }
          M.Result = CDRF_DODEFAULT;
        } else {
          M.Result = CDRF_DODEFAULT;
        }
        return;
      }
      case LVN_COLUMNCLICK:
        if (FColumnClick && OnColumnClickEvent) OnColumnClickEvent(this);
        return;
      default: break;
    }
  }
  // After default handling, the client area is recalculated to leave out native bars, and the
  // skinned bars are synced after every message that can move the view's scroll position.
  TlwSkinned<TWinControl>::WndProc(M);
  switch (M.Msg) {
    case WM_NCCALCSIZE: lwHideNativeBars(FHandle, M); break;
    case WM_PAINT: case WM_WINDOWPOSCHANGED: case WM_KEYDOWN: case WM_LBUTTONUP:
    case WM_MOUSEWHEEL: case WM_VSCROLL: case WM_HSCROLL:
      SyncScrollBars();
      break;
    default: break;
  }
}
