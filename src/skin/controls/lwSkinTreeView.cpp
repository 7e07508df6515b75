// Tree view over the system's SysTreeView32.
#include <algorithm>
#include <functional>

#include "skin/controls/lwSkinBoxCtrls.h"

// ---- TTreeNode ----

namespace {
void SetNodeItem(TTreeNode* N, UINT Mask, const std::string* Text, int Image, int SelImage) {
  TlwSkinTreeView* t = N->TreeView();
  // Sends one field to the native item. It does nothing before the node has an item or while the
  // tree has no window, so the cached F-fields are then the only copy.
  if (!t || !N->ItemId() || !t->HandleAllocated()) return;
  TVITEMA it{};
  it.mask = Mask;
  it.hItem = N->ItemId();
  // The text pointer refers to the node's own FText, which outlives the synchronous SendMessageA.
  it.pszText = Text ? const_cast<char*>(Text->c_str()) : nullptr;
  it.iImage = Image;
  it.iSelectedImage = SelImage;
  SendMessageA(t->Handle(), TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&it));
}
}  // namespace

void TTreeNode::SetText(const std::string& V) {
  // The cached value is stored first, so it is kept even when no native item exists yet.
  FText = V;
  SetNodeItem(this, TVIF_TEXT, &FText, 0, 0);
}

void TTreeNode::SetImageIndex(int V) {
  FImageIndex = V;
  SetNodeItem(this, TVIF_IMAGE, nullptr, V, 0);
}

void TTreeNode::SetSelectedIndex(int V) {
  FSelectedIndex = V;
  SetNodeItem(this, TVIF_SELECTEDIMAGE, nullptr, 0, V);
}

// Counts ancestors, so roots are level 0.
int TTreeNode::Level() const {
  int l = 0;
  for (TTreeNode* p = FParent; p; p = p->FParent) ++l;
  return l;
}

// Root nodes have no shared vector here, so a temporary list is built from Items().Root(i).
// Returns -1 for a node with neither parent nor tree, or one not found among its siblings.
int TTreeNode::Index() const {
  const std::vector<TTreeNode*>* sib = nullptr;
  std::vector<TTreeNode*> roots;
  if (FParent) {
    sib = &FParent->FChildren;
  } else if (FTree) {
    for (int i = 0; i < FTree->Items().RootCount(); ++i) roots.push_back(FTree->Items().Root(i));
    sib = &roots;
  }
  if (!sib) return -1;
  auto it = std::find(sib->begin(), sib->end(), this);
  return it == sib->end() ? -1 : static_cast<int>(it - sib->begin());
}

void TTreeNode::Expand(bool Recurse) {
  // Only nodes with children are expanded natively; with Recurse every descendant is visited as
  // well.
  if (FTree && FItem && !FChildren.empty())
    TreeView_Expand(FTree->Handle(), FItem, TVE_EXPAND);
  if (Recurse)
    for (TTreeNode* c : FChildren) c->Expand(true);
}

void TTreeNode::Collapse(bool Recurse) {
  // Unlike Expand, this sends the collapse to every node that has a native item.
  if (FTree && FItem) TreeView_Expand(FTree->Handle(), FItem, TVE_COLLAPSE);
  if (Recurse)
    for (TTreeNode* c : FChildren) c->Collapse(true);
}

bool TTreeNode::Expanded() const {
  if (!FTree || !FItem) return false;
  return (TreeView_GetItemState(FTree->Handle(), FItem, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
}

// Compares this node by pointer with the node mapped from the tree's native selection.
bool TTreeNode::Selected() const { return FTree && FTree->Selected() == this; }

void TTreeNode::MakeVisible() {
  if (FTree && FItem) TreeView_EnsureVisible(FTree->Handle(), FItem);
}

void TTreeNode::Delete() {
  // Removal goes through the owning collection so the node lists and ownership stay in step.
  if (FTree) FTree->Items().Delete(this);
}

// ---- TTreeNodes ----

TTreeNodes::~TTreeNodes() {
  // The roots hold only pointers into FAll, so they are cleared before FAll frees the nodes.
  FRoots.clear();
  FAll.clear();
}

TTreeNode* TTreeNodes::Add(TTreeNode* Parent, const std::string& Text) {
  return AddObject(Parent, Text, nullptr);
}

// Each node is owned by FAll through a unique_ptr, while FRoots and FChildren hold plain pointers
// into it. The native item's lParam stores the node pointer, which FindByItem reads back.
TTreeNode* TTreeNodes::AddObject(TTreeNode* Parent, const std::string& Text, void* Data) {
  auto node = std::make_unique<TTreeNode>();
  TTreeNode* n = node.get();
  n->FTree = FOwner;
  n->FParent = Parent;
  n->FText = Text;
  n->Data = Data;
  TVINSERTSTRUCTA ins{};
  // A child's native item goes under its parent's item, so the parent must already have been added
  // to this tree.
  ins.hParent = Parent ? Parent->FItem : TVI_ROOT;
  ins.hInsertAfter = TVI_LAST;
  ins.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  ins.item.pszText = const_cast<char*>(n->FText.c_str());
  ins.item.lParam = reinterpret_cast<LPARAM>(n);
  ins.item.iImage = -1;
  ins.item.iSelectedImage = -1;
  n->FItem = reinterpret_cast<HTREEITEM>(
      SendMessageA(FOwner->Handle(), TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins)));
  // The node is recorded only after the insert succeeded; on failure the unique_ptr frees it and
  // no list points to it.
  if (!n->FItem) throw EOutOfResources("Cannot add a tree node");
  FAll.push_back(std::move(node));
  if (Parent) Parent->FChildren.push_back(n);
  else FRoots.push_back(n);
  return n;
}

void TTreeNodes::Forget(TTreeNode* Node) {
  // Frees depth-first: each child is forgotten before its parent, and erasing an entry from FAll
  // destroys that node. Each erase searches FAll linearly.
  for (TTreeNode* c : Node->FChildren) Forget(c);
  Node->FChildren.clear();
  auto it = std::find_if(FAll.begin(), FAll.end(), [Node](const auto& p) { return p.get() == Node; });
  if (it != FAll.end()) FAll.erase(it);
}

void TTreeNodes::Delete(TTreeNode* Node) {
  // Null nodes and nodes from another tree are ignored.
  if (!Node || Node->FTree != FOwner) return;
  // Selection changes while the item goes away must not reach the window's code
  // with a node that is being destroyed.
  FOwner->FClearing = true;
  // Deleting the native item also deletes its native children, so only the subtree's root is sent.
  if (Node->FItem && FOwner->HandleAllocated()) TreeView_DeleteItem(FOwner->Handle(), Node->FItem);
  FOwner->FClearing = false;
  // The node is unlinked from its sibling list before Forget destroys it and its subtree.
  std::vector<TTreeNode*>& sib = Node->FParent ? Node->FParent->FChildren : FRoots;
  sib.erase(std::remove(sib.begin(), sib.end(), Node), sib.end());
  Forget(Node);
}

void TTreeNodes::Clear() {
  // The native items are cleared under the same FClearing guard; clearing FAll then frees every
  // node.
  FOwner->FClearing = true;
  if (FOwner->HandleAllocated()) TreeView_DeleteAllItems(FOwner->Handle());
  FOwner->FClearing = false;
  FRoots.clear();
  FAll.clear();
}

// Index counts depth-first in pre-order, parents before children, and each call walks from the
// start. With roots A (children B, C) and D, index 2 is C and 3 is D.
TTreeNode* TTreeNodes::Item(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError("Tree node index out of bounds (" + std::to_string(Index) + ")");
  int n = 0;
  TTreeNode* found = nullptr;
  std::function<void(TTreeNode*)> walk = [&](TTreeNode* t) {
    if (found) return;
    if (n++ == Index) {
      found = t;
      return;
    }
    for (TTreeNode* c : t->FChildren) walk(c);
  };
  for (TTreeNode* r : FRoots) walk(r);
  return found;
}

TTreeNode* TTreeNodes::FindByItem(HTREEITEM Item) const {
  if (!Item || !FOwner->HandleAllocated()) return nullptr;
  TVITEMA it{};
  it.mask = TVIF_PARAM;
  it.hItem = Item;
  // Reads the item's lParam, which AddObject set to the node pointer; returns null if the native
  // call fails.
  if (!SendMessageA(FOwner->Handle(), TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it))) return nullptr;
  return reinterpret_cast<TTreeNode*>(it.lParam);
}

void TTreeNodes::BeginUpdate() {
  // Calls nest, and only the outermost pair turns redraw off and then on. EndUpdate also repaints
  // the whole control, and an unmatched EndUpdate is ignored.
  if (FUpdateCount++ == 0 && FOwner->HandleAllocated()) SendMessageA(FOwner->Handle(), WM_SETREDRAW, FALSE, 0);
}

void TTreeNodes::EndUpdate() {
  if (FUpdateCount > 0 && --FUpdateCount == 0 && FOwner->HandleAllocated()) {
    SendMessageA(FOwner->Handle(), WM_SETREDRAW, TRUE, 0);
    InvalidateRect(FOwner->Handle(), nullptr, TRUE);
  }
}

// ---- TlwSkinTreeView ----

TlwSkinTreeView::TlwSkinTreeView(TComponent* AOwner)
    : TlwSkinned<TWinControl>(AOwner),
      FItems(std::make_unique<TTreeNodes>(this)),
      FBars(this, [this](bool Vertical, int Position) {
        // Forwards a position from the skinned scroll bars as SB_THUMBPOSITION; the position is
        // masked to the 16 bits that fit in the high word.
        if (FHandle)
          SendMessageA(FHandle, Vertical ? WM_VSCROLL : WM_HSCROLL,
                       MAKEWPARAM(SB_THUMBPOSITION, Position & 0xFFFF), 0);
      }) {
  SkinDataName = "treeview";
  FWidth = 121;
  FHeight = 97;
  FColor = clWindow;
  FTabStop = true;
  FClickEvents = false;
}

TlwSkinTreeView::~TlwSkinTreeView() {
  // FClearing and the emptied OnChange keep selection notifications raised while the window is
  // destroyed from reaching user code.
  FClearing = true;
  OnChange = nullptr;
  DestroyHandle();
}

void TlwSkinTreeView::CreateParams(TCreateParams& P) {
  TWinControl::CreateParams(P);
  P.WinClassName = WC_TREEVIEWA;
  // The style bits are read from the properties when the window is created. In this file only
  // HideSelection is also changed on a live window.
  P.Style |= WS_BORDER | (ShowLines ? TVS_HASLINES : 0) | (ShowButtons ? TVS_HASBUTTONS : 0) |
             (ShowRoot ? TVS_LINESATROOT : 0) | (FHideSelection ? 0 : TVS_SHOWSELALWAYS) |
             (ReadOnly ? 0 : TVS_EDITLABELS);
}

void TlwSkinTreeView::HandleCreated() {
  // Settings made before the window existed (image list, indent and skin colours) are applied once
  // it does.
  TWinControl::HandleCreated();
  if (FImages) TreeView_SetImageList(FHandle, FImages->Handle(), TVSIL_NORMAL);
  TreeView_SetIndent(FHandle, FIndent);
  ApplySkin();
}

TTreeNode* TlwSkinTreeView::Selected() const {
  if (!FHandle) return nullptr;
  // The selection is read from the native control on each call, not cached.
  return FItems->FindByItem(TreeView_GetSelection(FHandle));
}

void TlwSkinTreeView::SetSelected(TTreeNode* Node) {
  // A null node clears the native selection.
  TreeView_SelectItem(Handle(), Node ? Node->FItem : nullptr);
}

void TlwSkinTreeView::SetImages(TImageList* V) {
  // Free notification moves from the old list to the new one, so Notification can clear FImages if
  // the list is destroyed.
  if (FImages) RemoveFreeNotification(FImages);
  FImages = V;
  if (V) FreeNotification(V);
  if (FHandle) TreeView_SetImageList(FHandle, V ? V->Handle() : nullptr, TVSIL_NORMAL);
}

void TlwSkinTreeView::Notification(TComponent* AComponent, TOperation Operation) {
  TlwSkinned<TWinControl>::Notification(AComponent, Operation);
  // The scroll-bar helper is told of every removed component.
  if (Operation == opRemove) FBars.Forget(AComponent);
  if (Operation == opRemove && AComponent == FImages) {
    FImages = nullptr;
    if (FHandle) TreeView_SetImageList(FHandle, nullptr, TVSIL_NORMAL);
  }
}

void TlwSkinTreeView::SetHideSelection(bool V) {
  FHideSelection = V;
  if (FHandle) {
    // Toggles TVS_SHOWSELALWAYS on the live window; the NM_CUSTOMDRAW handler reads FHideSelection
    // as well.
    LONG s = GetWindowLongA(FHandle, GWL_STYLE);
    SetWindowLongA(FHandle, GWL_STYLE, V ? (s & ~TVS_SHOWSELALWAYS) : (s | TVS_SHOWSELALWAYS));
  }
}

void TlwSkinTreeView::SetIndent(int V) {
  FIndent = V;
  if (FHandle) TreeView_SetIndent(FHandle, V);
}

TTreeNode* TlwSkinTreeView::GetNodeAt(int X, int Y) {
  TVHITTESTINFO hi{};
  hi.pt = {X, Y};
  HTREEITEM h = TreeView_HitTest(Handle(), &hi);
  // Hits on an item's label, indent, button or the space to its right count; anywhere else, such
  // as below the last item, gives null.
  if (!h || !(hi.flags & (TVHT_ONITEM | TVHT_ONITEMINDENT | TVHT_ONITEMRIGHT | TVHT_ONITEMBUTTON))) return nullptr;
  return FItems->FindByItem(h);
}

void TlwSkinTreeView::FullExpand() {
  for (int i = 0; i < FItems->RootCount(); ++i) FItems->Root(i)->Expand(true);
}

void TlwSkinTreeView::FullCollapse() {
  for (int i = 0; i < FItems->RootCount(); ++i) FItems->Root(i)->Collapse(true);
}

void TlwSkinTreeView::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // With RightClickSelect, a right click selects the node under the mouse before the base handler
  // runs.
  if (Button == mbRight && RightClickSelect) {
    if (TTreeNode* n = GetNodeAt(X, Y)) SetSelected(n);
  }
  TlwSkinned<TWinControl>::MouseDown(Button, Shift, X, Y);
}

void TlwSkinTreeView::ApplySkin() {
  // The colours come from the skin entry and the font, and reach the native control only when it
  // has a window; the scroll bars are synced either way.
  ReadSkinEntry();
  if (FHandle) {
    TColor text, back;
    lwViewSkinColours(ActiveSkinData(), SkinIndex, Font(), text, back);
    TreeView_SetTextColor(FHandle, ColorToRGB(text));
    TreeView_SetBkColor(FHandle, ColorToRGB(back));
    Invalidate();
  }
  FBars.Sync();
}

void TlwSkinTreeView::SetVisible(bool V) {
  TlwSkinned<TWinControl>::SetVisible(V);
  FBars.Sync();
}

void TlwSkinTreeView::WndProc(TMessage& M) {
  // When lwHideNativeBars handles WM_NCPAINT, the base non-client paint is skipped.
  if (M.Msg == WM_NCPAINT && lwHideNativeBars(FHandle, M)) return;
  if (M.Msg == CN_NOTIFY) {
    auto* h = reinterpret_cast<NMHDR*>(M.LParam);
    // Selection changes are consumed here. OnChange receives the new node from lParam, but not
    // while FClearing is set during deletion or destruction.
    if (h->code == TVN_SELCHANGEDA || h->code == TVN_SELCHANGEDW) {
      if (!FClearing && OnChange) {
        auto* nm = reinterpret_cast<NMTREEVIEWA*>(M.LParam);
        TTreeNode* n = reinterpret_cast<TTreeNode*>(nm->itemNew.lParam);
        OnChange(this, n);
      }
      FBars.Sync();
      return;
    }
    if (h->code == TVN_ITEMEXPANDEDA || h->code == TVN_ITEMEXPANDEDW) {
      // Expanding or collapsing changes the content height, so the bars are synced after the
      // default handling.
      TlwSkinned<TWinControl>::WndProc(M);
      FBars.Sync();
      return;
    }
    // Deletion notices are swallowed; node lifetime is handled by TTreeNodes, not by the
    // notification.
    if (h->code == TVN_DELETEITEMA || h->code == TVN_DELETEITEMW) return;
    if (h->code == NM_CUSTOMDRAW) {
      // The kept selection shows in the highlight fill while unfocused.
      auto* cd = reinterpret_cast<NMTVCUSTOMDRAW*>(M.LParam);
      // At prepaint, per-item notifications are requested. At item stage, the selected item of an
      // unfocused tree that keeps its selection is drawn as unselected, in black on HotFill.
      M.Result = CDRF_DODEFAULT;
      if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) {
        M.Result = CDRF_NOTIFYITEMDRAW;
      } else if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT && !FHideSelection && GetFocus() != FHandle &&
                 reinterpret_cast<HTREEITEM>(cd->nmcd.dwItemSpec) == TreeView_GetSelection(FHandle)) {
        cd->nmcd.uItemState &= ~CDIS_SELECTED;
        cd->clrText = ColorToRGB(clBlack);
        cd->clrTextBk = ColorToRGB(lwLook::HotFill);
      }
      return;
    }
  }
  // All other messages go to the base first. Those that can scroll, resize or repaint the view
  // then resync the skinned bars.
  TlwSkinned<TWinControl>::WndProc(M);
  switch (M.Msg) {
    // lwHideNativeBars adjusts the non-client size after the base has computed it.
    case WM_NCCALCSIZE: lwHideNativeBars(FHandle, M); break;
    case WM_PAINT: case WM_WINDOWPOSCHANGED: case WM_KEYDOWN: case WM_LBUTTONUP:
    case WM_MOUSEWHEEL: case WM_VSCROLL: case WM_HSCROLL:
      FBars.Sync();
      break;
    default: break;
  }
}
