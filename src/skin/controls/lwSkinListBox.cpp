// Skinned list box over the system LISTBOX.
#include "skin/controls/lwSkinListBox.h"

#include <algorithm>
#include <vector>

// ---- inner list ----

TlwListBoxInner::TlwListBoxInner(TComponent* AOwner, TlwSkinListBox* Box) : TWinControl(AOwner), FBox(Box) {
  FTabStop = true;
  FColor = clWindow;
}

void TlwListBoxInner::CreateParams(TCreateParams& P) {
  TWinControl::CreateParams(P);
  P.WinClassName = "LISTBOX";
  P.Style &= ~(WS_BORDER | WS_CLIPCHILDREN);
  P.Style |= LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL;
}

void TlwListBoxInner::HandleCreated() {
  TWinControl::HandleCreated();
  SendMessageA(FHandle, LB_SETITEMHEIGHT, 0, FBox->FDefaultItemHeight);
  // Its own bar was given room before we subclassed it: ask again.
  SetWindowPos(FHandle, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  FBox->FillList();
}

void TlwListBoxInner::WndProc(TMessage& M) {
  if (M.Msg == WM_NCPAINT && lwHideNativeBars(FHandle, M)) return;
  if (M.Msg == CN_DRAWITEM) {
    FBox->DrawItem(*reinterpret_cast<DRAWITEMSTRUCT*>(M.LParam));
    M.Result = TRUE;
    return;
  }
  if (M.Msg == CN_COMMAND) {
    if (HIWORD(M.WParam) == LBN_SELCHANGE && FBox->OnListBoxClick) FBox->OnListBoxClick(this);
    FBox->SyncScrollBars();
    return;
  }
  TWinControl::WndProc(M);
  switch (M.Msg) {
    case WM_NCCALCSIZE: lwHideNativeBars(FHandle, M); break;
    case WM_MOUSEWHEEL:
      // One line more than the list's own step, down for a turn towards the user.
      if (FBox->FVBar) {
        int top = static_cast<int>(SendMessageA(FHandle, LB_GETTOPINDEX, 0, 0));
        SendMessageA(FHandle, LB_SETTOPINDEX, std::max(0, top + (GET_WHEEL_DELTA_WPARAM(M.WParam) < 0 ? 1 : -1)), 0);
      }
      FBox->SyncScrollBars();
      break;
    case WM_KEYDOWN: case WM_VSCROLL: case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_ERASEBKGND: case WM_SIZE:
      FBox->SyncScrollBars();
      break;
    case WM_MOUSEMOVE:  // dragging a selection past the edge scrolls the rows
      if (M.WParam & MK_LBUTTON) FBox->SyncScrollBars();
      break;
    default: break;
  }
}

// ---- list box ----

TlwSkinListBox::TlwSkinListBox(TComponent* AOwner) : TlwSkinCustomControl(AOwner) {
  SkinDataName = "listbox";
  FWidth = 120;
  FHeight = 120;
  FFont.SetName("Arial");
  FFont.SetHeight(14);
  FFont.SetColor(clWindowText);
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
  FItems.OnChange = [this] { FillList(); };
  LayOut();
}

TlwSkinListBox::~TlwSkinListBox() { FItems.OnChange = nullptr; }

void TlwSkinListBox::HandleCreated() {
  TlwSkinCustomControl::HandleCreated();
  LayOut();
}

void TlwSkinListBox::FillList() {
  if (!FList->HandleAllocated()) return;
  HWND h = FList->Handle();
  int keep = FPendingIndex >= 0 ? FPendingIndex : ItemIndex();
  SendMessageA(h, WM_SETREDRAW, FALSE, 0);
  SendMessageA(h, LB_RESETCONTENT, 0, 0);
  for (int i = 0; i < FItems.Count(); ++i) SendMessageA(h, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(FItems[i].c_str()));
  SendMessageA(h, LB_SETCURSEL, keep < FItems.Count() ? keep : -1, 0);
  SendMessageA(h, WM_SETREDRAW, TRUE, 0);
  FPendingIndex = -1;
  ::InvalidateRect(h, nullptr, TRUE);
  SyncScrollBars();
}

int TlwSkinListBox::ItemIndex() const {
  if (!FList->HandleAllocated()) return FPendingIndex;
  return static_cast<int>(SendMessageA(FList->Handle(), LB_GETCURSEL, 0, 0));
}

void TlwSkinListBox::SetItemIndex(int V) {
  if (V < -1 || V >= FItems.Count()) V = -1;
  if (!FList->HandleAllocated()) {
    FPendingIndex = V;
    return;
  }
  SendMessageA(FList->Handle(), LB_SETCURSEL, V, 0);
  SyncScrollBars();
}

int TlwSkinListBox::TopIndex() const {
  return FList->HandleAllocated() ? static_cast<int>(SendMessageA(FList->Handle(), LB_GETTOPINDEX, 0, 0)) : 0;
}

void TlwSkinListBox::SetRowCount(int V) {
  FRowCount = std::max(0, V);
  if (FRowCount > 0) SetHeight(HeightFor(FRowCount));
}

void TlwSkinListBox::SetDefaultItemHeight(int V) {
  if (V < 1) return;
  FDefaultItemHeight = V;
  if (FList->HandleAllocated()) SendMessageA(FList->Handle(), LB_SETITEMHEIGHT, 0, V);
  if (FRowCount > 0) SetHeight(HeightFor(FRowCount));
  LayOut();
}

void TlwSkinListBox::Resize() {
  TlwSkinCustomControl::Resize();
  LayOut();
}

void TlwSkinListBox::LayOut() {
  const int w = Width(), h = Height();
  int right = w - 2;
  if (FVBar) {
    FVBar->SetBounds(w - 20, 1, 19, std::max(0, h - 2));
    right = FVBar->Left();
  }
  FList->SetBounds(2, 2, std::max(0, right - 2), std::max(0, h - 4));
}

void TlwSkinListBox::SyncScrollBars() {
  if (FSyncing || !FList->HandleAllocated()) return;
  FSyncing = true;
  HWND h = FList->Handle();
  const int count = static_cast<int>(SendMessageA(h, LB_GETCOUNT, 0, 0));
  RECT cr;
  GetClientRect(h, &cr);
  const int rows = (cr.bottom - cr.top) / std::max(1, FDefaultItemHeight);
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_POS;
  const bool native = GetScrollInfo(h, SB_VERT, &si) != 0;
  const bool need = !(FRowCount > 0 && FRowCount == count) && native && si.nMax > si.nMin &&
                    si.nPos >= si.nMin && si.nPos <= si.nMax && rows < count;
  if (need) {
    if (!FVBar) {
      FVBar = new TlwSkinScrollBar(this);
      FVBar->SetKind(sbVertical);
      FVBar->SetSkinData(SkinData());
      FVBar->SetParent(this);
      FVBar->OnChange = [this](TObject*) {
        if (FSyncing || !FVBar) return;
        SendMessageA(FList->Handle(), LB_SETTOPINDEX, FVBar->Position(), 0);
        SyncScrollBars();
      };
      LayOut();
    }
    // The list's own state may change while the bar comes and the list narrows: read it again.
    GetScrollInfo(h, SB_VERT, &si);
    FVBar->SetRange(si.nMin, si.nMax, std::max(1, rows), si.nPos);
    FVBar->SetLargeChange(std::max(1, rows));
  } else if (FVBar) {
    TlwSkinScrollBar* b = FVBar;
    FVBar = nullptr;
    b->SetVisible(false);
    b->Free();
    LayOut();
  }
  FSyncing = false;
}

void TlwSkinListBox::DrawDefaultImage() {
  TCanvas& c = Canvas();
  c.Brush().SetStyle(bsSolid);
  c.Brush().SetColor(clWindow);
  c.FillRect(ClientRect());
  lwLook::Frame3D(c, ClientRect(), clBtnShadow, clBtnShadow);
}

void TlwSkinListBox::DrawItem(const DRAWITEMSTRUCT& D) {
  if (D.itemID == static_cast<UINT>(-1)) return;
  const RECT& r = D.rcItem;
  const bool selected = D.itemState & ODS_SELECTED;
  HBRUSH b = CreateSolidBrush(ColorToRGB(selected ? clHighlight : clWindow));
  FillRect(D.hDC, &r, b);
  DeleteObject(b);
  const int n = static_cast<int>(SendMessageA(D.hwndItem, LB_GETTEXTLEN, D.itemID, 0));
  std::vector<char> text(static_cast<size_t>(std::max(0, n)) + 1);
  SendMessageA(D.hwndItem, LB_GETTEXT, D.itemID, reinterpret_cast<LPARAM>(text.data()));
  HGDIOBJ old = SelectObject(D.hDC, FFont.Handle());
  SetBkMode(D.hDC, TRANSPARENT);
  SetTextColor(D.hDC, ColorToRGB(selected ? clHighlightText : FFont.Color()));
  RECT tr{r.left + 2, r.top, r.right - 2, r.bottom};
  DrawTextA(D.hDC, text.data(), -1, &tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  SelectObject(D.hDC, old);
  if (D.itemState & ODS_FOCUS) DrawFocusRect(D.hDC, &r);
}
