#include "skin/controls/lwSkinTabs.h"

#include <algorithm>

TlwSkinPageControl::TlwSkinPageControl(TComponent* AOwner) : TlwSkinCustomControl(AOwner) {
  SkinDataName = "tab";
  FWidth = 289;
  FHeight = 193;
  FTabStop = true;
  FClickEvents = false;
  FFont.SetName("Arial");
  FFont.SetHeight(14);
  FFont.SetColor(clBtnText);
}

TlwSkinTabSheet* TlwSkinPageControl::ActivePage() const {
  return FActive >= 0 && FActive < PageCount() ? FPages[static_cast<size_t>(FActive)] : nullptr;
}

void TlwSkinPageControl::SetActivePage(TlwSkinTabSheet* Page) {
  auto it = std::find(FPages.begin(), FPages.end(), Page);
  SetActivePageIndex(it == FPages.end() ? -1 : static_cast<int>(it - FPages.begin()));
}

void TlwSkinPageControl::ShowOnly(int Index) {
  FActive = Index;
  for (int i = 0; i < PageCount(); ++i) FPages[static_cast<size_t>(i)]->SetVisible(i == Index);
  Invalidate();
}

void TlwSkinPageControl::SetActivePageIndex(int Index) {
  if (Index < -1 || Index >= PageCount()) Index = -1;
  if (Index == FActive) return;
  bool allow = true;
  if (OnChanging) OnChanging(this, allow);
  if (!allow) return;
  ShowOnly(Index);
  if (OnChange) OnChange(this);
}

void TlwSkinPageControl::SetTabPosition(TTabPosition V) {
  FTabPosition = V;
  Realign();
  Invalidate();
}

void TlwSkinPageControl::SetTabHeight(int V) {
  FTabHeight = std::max(0, V);
  Realign();
  Invalidate();
}

int TlwSkinPageControl::StripHeight() const { return EffectiveTabHeight() + 2; }

TRect TlwSkinPageControl::DisplayRect() const {
  int s = StripHeight();
  switch (FTabPosition) {
    case tpBottom: return Rect(1, 1, FWidth - 1, std::max(1, FHeight - s - 1));
    case tpLeft: return Rect(std::min(FWidth - 1, s + 1), 1, FWidth - 1, FHeight - 1);
    case tpRight: return Rect(1, 1, std::max(1, FWidth - s - 1), FHeight - 1);
    default: return Rect(1, std::min(FHeight - 1, s + 1), FWidth - 1, FHeight - 1);
  }
}

TRect TlwSkinPageControl::TabRect(int Index) {
  if (Index < 0 || Index >= PageCount()) return TRect{};
  TRect d = DisplayRect();
  int h = EffectiveTabHeight();
  bool vertical = FTabPosition == tpLeft || FTabPosition == tpRight;
  WindowDC screen(nullptr);
  TCanvas c(screen.Get());
  c.Font().Assign(FFont);
  int pos = 2;
  TRect r;
  for (int i = 0; i <= Index; ++i) {
    int len = TabWidth > 0 ? TabWidth : c.TextWidth(FPages[static_cast<size_t>(i)]->Caption()) + 20;
    if (vertical) len = h + 20;
    if (i == Index) {
      switch (FTabPosition) {
        case tpBottom: r = Rect(pos, d.Bottom, pos + len, d.Bottom + h + 1); break;
        case tpLeft: r = Rect(d.Left - h - 1, pos, d.Left, pos + len); break;
        case tpRight: r = Rect(d.Right, pos, d.Right + h + 1, pos + len); break;
        default: r = Rect(pos, d.Top - h - 1, pos + len, d.Top); break;
      }
    }
    pos += len + 1;
  }
  return r;
}

int TlwSkinPageControl::IndexOfTabAt(int X, int Y) {
  for (int i = 0; i < PageCount(); ++i)
    if (TabRect(i).Contains(X, Y)) return i;
  return -1;
}

void TlwSkinPageControl::Paint() {
  TCanvas& c = Canvas();
  c.Brush().SetColor(clBtnFace);
  c.FillRect(ClientRect());
  TRect d = DisplayRect();
  c.Brush().SetColor(clBtnShadow);
  c.FrameRect(Rect(d.Left - 1, d.Top - 1, d.Right + 1, d.Bottom + 1));
  c.Font().Assign(FFont);
  for (int i = 0; i < PageCount(); ++i) {
    TRect r = TabRect(i);
    bool sel = i == FActive;
    if (sel) {
      lwLook::FramedBox(c, r, lwLook::Navy, Focused() ? lwLook::DownFill : lwLook::HotFill);
    } else {
      lwLook::FramedBox(c, r, clBtnShadow, (i == FHot && HotTrack) ? lwLook::HotFill : clBtnFace);
    }
    if (sel) {
      // Open the selected tab into the page frame.
      c.Brush().SetColor(Focused() ? lwLook::DownFill : lwLook::HotFill);
      if (FTabPosition == tpBottom) c.FillRect(Rect(r.Left + 1, r.Top, r.Right - 1, r.Top + 1));
      else if (FTabPosition == tpTop) c.FillRect(Rect(r.Left + 1, r.Bottom - 1, r.Right - 1, r.Bottom));
    }
    c.Brush().SetStyle(bsClear);
    TRect tr = r;
    c.DrawText(FPages[static_cast<size_t>(i)]->Caption(), tr, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    c.Brush().SetStyle(bsSolid);
  }
}

void TlwSkinPageControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TlwSkinCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  int i = IndexOfTabAt(X, Y);
  if (i >= 0) SetActivePageIndex(i);
}

void TlwSkinPageControl::MouseMove(TShiftState Shift, int X, int Y) {
  TlwSkinCustomControl::MouseMove(Shift, X, Y);
  int i = IndexOfTabAt(X, Y);
  if (i != FHot) {
    FHot = i;
    Invalidate();
  }
}

void TlwSkinPageControl::MouseLeave() {
  TlwSkinCustomControl::MouseLeave();
  if (FHot != -1) {
    FHot = -1;
    Invalidate();
  }
}

void TlwSkinPageControl::KeyDown(WORD& Key, TShiftState Shift) {
  TlwSkinCustomControl::KeyDown(Key, Shift);
  if (PageCount() == 0) return;
  if (Key == VK_LEFT || Key == VK_UP) SetActivePageIndex(std::max(0, FActive - 1));
  else if (Key == VK_RIGHT || Key == VK_DOWN) SetActivePageIndex(std::min(PageCount() - 1, FActive + 1));
  else if (Key == VK_TAB && (Shift & ssCtrl)) SetActivePageIndex((FActive + 1) % PageCount());
}

void TlwSkinPageControl::DoEnter() {
  TlwSkinCustomControl::DoEnter();
  Invalidate();
}

void TlwSkinPageControl::DoExit() {
  TlwSkinCustomControl::DoExit();
  Invalidate();
}

void TlwSkinPageControl::AlignControls(TRect& R) {
  TRect page = R;
  TlwSkinCustomControl::AlignControls(R);
  for (TlwSkinTabSheet* p : FPages)
    p->SetBoundsInternal(page.Left, page.Top, std::max(0, page.Width()), std::max(0, page.Height()));
}

void TlwSkinPageControl::ControlInserted(TControl* C) {
  auto* sheet = dynamic_cast<TlwSkinTabSheet*>(C);
  if (!sheet) return;
  FPages.push_back(sheet);
  sheet->SetAlign(alClient);
  if (FActive < 0) ShowOnly(PageCount() - 1);
  else sheet->SetVisible(false);
  Invalidate();
}

void TlwSkinPageControl::ControlRemoved(TControl* C) {
  auto it = std::find(FPages.begin(), FPages.end(), C);
  if (it == FPages.end()) return;
  int i = static_cast<int>(it - FPages.begin());
  FPages.erase(it);
  if (i == FActive) ShowOnly(PageCount() > 0 ? std::min(i, PageCount() - 1) : -1);
  else if (i < FActive) --FActive;
  Invalidate();
}

TlwSkinTabSheet::TlwSkinTabSheet(TComponent* AOwner) : TlwSkinned<TCustomControl>(AOwner) {
  SkinDataName = "tab";
}

TlwSkinPageControl* TlwSkinTabSheet::PageControl() const {
  return dynamic_cast<TlwSkinPageControl*>(FParent);
}

void TlwSkinTabSheet::SetPageControl(TlwSkinPageControl* P) { SetParent(P); }

int TlwSkinTabSheet::PageIndex() const {
  TlwSkinPageControl* p = PageControl();
  if (!p) return -1;
  for (int i = 0; i < p->PageCount(); ++i)
    if (p->Pages(i) == this) return i;
  return -1;
}

void TlwSkinTabSheet::TextChanged() {
  if (TlwSkinPageControl* p = PageControl()) p->Invalidate();
}
