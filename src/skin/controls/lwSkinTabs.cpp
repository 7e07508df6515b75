/*
 * Implements a skinned page control that owns an ordered list of tab sheets, keeps at most one of
 * them visible, and paints the frame and tab strip either from the bound skin entry or in a
 * built-in look. Sheets join and leave through ControlInserted and ControlRemoved, which keep
 * FPages and FActive in step, while AlignControls gives every sheet the display area. Tab geometry
 * is worked out on demand by TabRect from the frame, the effective tab height and caption widths
 * measured on a screen canvas. For top and bottom tabs that overflow, UpdateTabScroll adds an
 * up-down scroller and offsets the tabs by FFirstTab. Paint calls ReadSkinEntry first, so tab
 * height and font follow the skin before any geometry is used, and the sheets paint their own
 * background from the parent's entry.
 */
#include "skin/controls/lwSkinTabs.h"

#include <algorithm>

TlwSkinPageControl::TlwSkinPageControl(TComponent* AOwner) : TlwSkinCustomControl(AOwner) {
  SkinDataName = "tab";
  FWidth = 289;
  FHeight = 193;
  FTabStop = true;
  FClickEvents = false;
  // Arial 14 is only a starting font; ReadSkinEntry later sets the name and height from
  // FDefaultFont, or from the skin entry when UseSkinFont allows it.
  FFont.SetName("Arial");
  FFont.SetHeight(14);
  FFont.SetColor(clBtnText);
}

// Returns null for -1 (no page) or any index that is no longer valid, instead of throwing as
// Pages() does through at().
TlwSkinTabSheet* TlwSkinPageControl::ActivePage() const {
  return FActive >= 0 && FActive < PageCount() ? FPages[static_cast<size_t>(FActive)] : nullptr;
}

void TlwSkinPageControl::SetActivePage(TlwSkinTabSheet* Page) {
  auto it = std::find(FPages.begin(), FPages.end(), Page);
  // A page that is not in this control maps to -1, which clears the active page through the same
  // OnChanging/OnChange path.
  SetActivePageIndex(it == FPages.end() ? -1 : static_cast<int>(it - FPages.begin()));
}

// Sets FActive without asking OnChanging or firing OnChange, so inserts and removals switch pages
// silently; Index -1 hides every page.
void TlwSkinPageControl::ShowOnly(int Index) {
  FActive = Index;
  for (int i = 0; i < PageCount(); ++i) FPages[static_cast<size_t>(i)]->SetVisible(i == Index);
  Invalidate();
}

void TlwSkinPageControl::SetActivePageIndex(int Index) {
  // Any out-of-range index, such as -2 or PageCount, is treated as -1 (no page).
  if (Index < -1 || Index >= PageCount()) Index = -1;
  // The early return means OnChanging and OnChange fire only for a real switch.
  if (Index == FActive) return;
  bool allow = true;
  // OnChanging receives allow by reference; setting it to false keeps the current page shown and
  // skips OnChange.
  if (OnChanging) OnChanging(this, allow);
  if (!allow) return;
  ShowOnly(Index);
  // A page chosen by key whose tab lies scrolled out to the left comes into the strip.
  if (FTabScroll && Index >= 0 && Index < FFirstTab) FTabScroll->SetPosition(Index);
  if (OnChange) OnChange(this);
}

void TlwSkinPageControl::SetTabPosition(TTabPosition V) {
  FTabPosition = V;
  // Realign recomputes the sheets' bounds through AdjustClientRect and DisplayRect, which depend
  // on the side the tabs are on.
  Realign();
  Invalidate();
}

void TlwSkinPageControl::SetTabHeight(int V) {
  // Negative heights clamp to 0, which EffectiveTabHeight reads as "use the skin's height or
  // DefaultItemHeight".
  FTabHeight = std::max(0, V);
  Realign();
  Invalidate();
}

// Two pixels beyond the tab height. With h = 20 the frame starts at y = 22, and a top tab spans y
// = 2..23, so it overlaps the frame's top edge.
int TlwSkinPageControl::StripHeight() const { return EffectiveTabHeight() + 2; }

const TlwDataSkinTabControl* TlwSkinPageControl::TabEntry() const {
  // The entry is checked against its picture on every call. A null result sends every caller to
  // the built-in look, so DrawSkinnedFrame can use E and P without checks of its own.
  const auto* E = SkinEntryAs<TlwDataSkinTabControl>();
  const TlwPixelBuffer* P = TabPicture();
  if (!E || !P) return nullptr;
  auto fits = [P](const TRect& R) {
    // A rectangle counts as usable only when it is non-empty and lies wholly inside the picture.
    return !R.IsEmpty() && R.Left >= 0 && R.Top >= 0 && R.Right <= P->Width && R.Bottom <= P->Height;
  };
  // The frame, its client part and the plain tab must be drawable; the state pictures fall
  // back to the plain one.
  if (!fits(E->SkinRect) || !fits(E->TabRect)) return nullptr;
  // ClRect is relative to SkinRect, so it is checked against SkinRect's size rather than the
  // picture's.
  const TRect& C = E->ClRect;
  if (C.Left < 0 || C.Top < 0 || C.Right > E->SkinRect.Width() || C.Bottom > E->SkinRect.Height() ||
      C.IsEmpty())
    return nullptr;
  return E;
}

const TlwPixelBuffer* TlwSkinPageControl::TabPicture() const {
  const auto* E = SkinEntryAs<TlwDataSkinTabControl>();
  const TlwSkinData* SD = ActiveSkinData();
  // PictureIndex is bounds-checked against the skin's active pictures, and an empty picture counts
  // as missing.
  if (!E || !SD || E->PictureIndex < 0 || size_t(E->PictureIndex) >= SD->ActivePictures.size())
    return nullptr;
  const TlwPixelBuffer& P = SD->ActivePictures[size_t(E->PictureIndex)];
  return P.Empty() ? nullptr : &P;
}

void TlwSkinPageControl::ReadSkinEntry() {
  // The old tab height is kept so the page area is realigned only when the skin changed it.
  const int before = FSkinTabHeight;
  TlwSkinCustomControl::ReadSkinEntry();
  const TlwDataSkinTabControl* E = TabEntry();
  // Without a drawable entry the skin height is 0, so EffectiveTabHeight falls back to TabHeight
  // or DefaultItemHeight.
  FSkinTabHeight = E ? E->TabRect.Height() : 0;
  // Only real changes: a font change repaints, and this runs inside the paint.
  std::string name = FDefaultFont.Name();
  int height = FDefaultFont.Height();
  // The skin's font name and height win only when UseSkinFont is set and the entry gives a
  // non-empty name or a positive height; otherwise FDefaultFont's values are used.
  if (E && UseSkinFont && !E->FontName.empty()) name = E->FontName;
  if (E && UseSkinFont && E->FontHeight > 0) height = E->FontHeight;
  if (FFont.Name() != name) FFont.SetName(name);
  if (FFont.Height() != height) FFont.SetHeight(height);
  // A new tab height changes StripHeight and with it FrameRect and DisplayRect, so the sheets must
  // be re-laid out.
  if (before != FSkinTabHeight) Realign();
}

TRect TlwSkinPageControl::FrameRect() const {
  const int s = StripHeight();
  switch (FTabPosition) {
    // The frame is the client area minus the strip on the tab side. For example, 289x193 with top
    // tabs 20 high gives (0,22,289,193); the clamps keep it non-negative when the control is
    // smaller than the strip.
    case tpBottom: return Rect(0, 0, FWidth, std::max(0, FHeight - s));
    case tpLeft: return Rect(std::min(FWidth, s), 0, FWidth, FHeight);
    case tpRight: return Rect(0, 0, std::max(0, FWidth - s), FHeight);
    default: return Rect(0, std::min(FHeight, s), FWidth, FHeight);
  }
}

TRect TlwSkinPageControl::DisplayRect() const {
  const TRect f = FrameRect();
  // Without a drawable entry the page sits one pixel inside the frame. With one, the margins are
  // the distances from ClRect to the edges of SkinRect.
  int l = 1, t = 1, r = 1, b = 1;
  if (const TlwDataSkinTabControl* E = TabEntry()) {
    // The page sits inside the frame's own margins.
    l = E->ClRect.Left, t = E->ClRect.Top;
    r = E->SkinRect.Width() - E->ClRect.Right, b = E->SkinRect.Height() - E->ClRect.Bottom;
  }
  TRect d = Rect(f.Left + l, f.Top + t, f.Right - r, f.Bottom - b);
  // These clamps stop a frame smaller than its margins from producing an inverted rectangle.
  if (d.Right < d.Left) d.Right = d.Left;
  if (d.Bottom < d.Top) d.Bottom = d.Top;
  return d;
}

int TlwSkinPageControl::TabLength(TCanvas& C, int Index) const {
  // Side tabs all share one length (tab height + 20). Top and bottom tabs use TabWidth, or the
  // caption's width in the canvas's current font plus 20 px.
  if (FTabPosition == tpLeft || FTabPosition == tpRight) return EffectiveTabHeight() + 20;
  return TabWidth > 0 ? TabWidth : C.TextWidth(FPages[static_cast<size_t>(Index)]->Caption()) + 20;
}

// Walks the tabs from page 0, advancing by each tab's length plus a one-pixel gap, and keeps the
// rectangle of tab Index.
TRect TlwSkinPageControl::TabRect(int Index) {
  if (Index < 0 || Index >= PageCount()) return TRect{};
  const TRect f = FrameRect();
  const TRect d = Rect(f.Left + 1, f.Top + 1, f.Right - 1, f.Bottom - 1);
  int h = EffectiveTabHeight();
  // Each call opens a screen DC so captions are measured in FFont; Paint calls this once per tab.
  WindowDC screen(nullptr);
  TCanvas c(screen.Get());
  c.Font().Assign(FFont);
  // Tabs scrolled out to the left lie before the strip's start.
  int pos = 2;
  // The clamp keeps a stale FFirstTab within the current page range.
  const int first = std::clamp(FFirstTab, 0, PageCount() - 1);
  // Moves the start back by the scrolled-out tabs: with FFirstTab 2 and lengths 60 and 80, pos
  // becomes 2 - 61 - 81 = -140, so tab 2 starts at x = 2.
  for (int i = 0; i < first; ++i) pos -= TabLength(c, i) + 1;
  TRect r;
  for (int i = 0; i <= Index; ++i) {
    const int len = TabLength(c, i);
    if (i == Index) {
      switch (FTabPosition) {
        // Each tab is h + 1 deep and reaches one pixel into the frame edge on its side; side tabs
        // stack along y.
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

void TlwSkinPageControl::UpdateTabScroll() {
  // Blocks re-entry while the scroller is being created, freed or configured.
  if (FUpdatingScroll) return;
  FUpdatingScroll = true;
  const bool across = FTabPosition == tpTop || FTabPosition == tpBottom;
  const int h = EffectiveTabHeight();
  // The scroller is two tab heights wide and one tab height tall.
  const int scrollW = 2 * h;
  std::vector<int> lens;
  {
    WindowDC screen(nullptr);
    TCanvas c(screen.Get());
    c.Font().Assign(FFont);
    // Tab lengths are measured once here, so fitsFrom does not measure them again on each call.
    for (int i = 0; i < PageCount(); ++i) lens.push_back(TabLength(c, i));
  }
  // fitsFrom tells whether tabs First..last, laid from x = 2 with one-pixel gaps, end within Room.
  // For example, three tabs of 100 end at 2 + 303 - 1 = 304.
  auto fitsFrom = [&](int First, int Room) {
    int pos = 2;
    for (int i = First; i < PageCount(); ++i) pos += lens[size_t(i)] + 1;
    return pos - 1 <= Room;
  };
  // The first tab from which every later one fits beside the scroller.
  int maxFirst = 0;
  // The room is the width less 3 px. Only top and bottom tabs scroll; side tabs never get a
  // scroller.
  const bool allFit = fitsFrom(0, FWidth - 3);
  if (across && !allFit && PageCount() > 0) {
    // If even the last tab alone does not fit beside the scroller, maxFirst stays at the last
    // page.
    maxFirst = PageCount() - 1;
    for (int s = 0; s < PageCount(); ++s)
      if (fitsFrom(s, FWidth - 3 - scrollW)) {
        maxFirst = s;
        break;
      }
  }
  // A maxFirst of 0 also covers a single page that is too long, where there is nothing to scroll.
  if (!across || allFit || maxFirst == 0) {
    FFirstTab = 0;
    if (FTabScroll) {
      // FTabScroll is cleared before Free, so the OnChange lambda sees null if it runs during
      // destruction.
      TlwSkinUpDown* gone = FTabScroll;
      FTabScroll = nullptr;
      gone->Free();
    }
  } else {
    // Keeps the first shown tab in range after pages were removed or the control grew.
    FFirstTab = std::clamp(FFirstTab, 0, maxFirst);
    if (!FTabScroll) {
      FTabScroll = new TlwSkinUpDown(this);
      FTabScroll->SetParent(this);
      // The scroller's position is the first shown tab. The hot tab is reset because every tab
      // rectangle shifts.
      FTabScroll->OnChange = [this](TObject*) {
        if (!FTabScroll) return;
        FFirstTab = FTabScroll->Position();
        FHot = -1;
        Invalidate();
      };
    }
    const TlwDataSkinTabControl* E = TabEntry();
    // The skin entry may name its own up-down skin; otherwise "hupdown" is used.
    FTabScroll->SkinDataName = E && !E->UpDown.empty() ? E->UpDown : "hupdown";
    FTabScroll->SetSkinData(SkinData());
    FTabScroll->Increment = 1;
    const TRect f = FrameRect();
    // The scroller sits at the right end of the strip, on the same side of the frame as the tabs.
    const int top = FTabPosition == tpBottom ? std::max(f.Bottom, FHeight - h) : std::max(0, f.Top - h);
    FTabScroll->SetBounds(std::max(0, FWidth - scrollW), top, scrollW, h);
    FTabScroll->SetMin(0);
    FTabScroll->SetMax(maxFirst);
    if (FTabScroll->Position() != FFirstTab) FTabScroll->SetPosition(FFirstTab);
  }
  FUpdatingScroll = false;
  Invalidate();
}

void TlwSkinPageControl::Resize() {
  TlwSkinCustomControl::Resize();
  // A change of size can make the tabs fit or overflow, so the scroller is recomputed.
  UpdateTabScroll();
}

int TlwSkinPageControl::IndexOfTabAt(int X, int Y) {
  // Tabs scrolled out of the strip, or lying under the scroller, cannot be hit.
  if (FTabScroll && FTabScroll->BoundsRect().Contains(X, Y)) return -1;
  // Scanning starts at the first shown tab, so tabs scrolled out to the left, which have negative
  // positions, are skipped.
  for (int i = std::clamp(FFirstTab, 0, std::max(0, PageCount() - 1)); i < PageCount(); ++i)
    if (TabRect(i).Contains(X, Y)) return i;
  return -1;
}

void TlwSkinPageControl::DrawSkinnedFrame(TCanvas& C) {
  // Paint calls this only when TabEntry() is non-null, so E and P are valid and the frame and tab
  // rectangles lie inside P.
  const TlwDataSkinTabControl* E = TabEntry();
  TlwSkinData* SD = ActiveSkinData();
  const TlwPixelBuffer* P = TabPicture();
  const TRect f = FrameRect();
  // The strip behind the tabs, tiled and cut at its ends.
  TRect strip;
  switch (FTabPosition) {
    case tpBottom: strip = Rect(0, f.Bottom, FWidth, FHeight); break;
    case tpLeft: strip = Rect(0, 0, f.Left, FHeight); break;
    case tpRight: strip = Rect(f.Right, 0, FWidth, FHeight); break;
    default: strip = Rect(0, 0, FWidth, f.Top); break;
  }
  // The strip is filled with button face first, so it has a colour even when TabsBGRect is empty
  // or does not fit.
  C.Brush().SetColor(clBtnFace);
  C.FillRect(strip);
  const TRect& bg = E->TabsBGRect;
  // TabEntry does not validate TabsBGRect, so it is checked here before tiling.
  if (!bg.IsEmpty() && bg.Right <= P->Width && bg.Bottom <= P->Height && bg.Left >= 0 && bg.Top >= 0)
    lwDrawSkinLayout(C.Handle(), *SD, *P, lwTiledFill(bg, strip, FWidth, FHeight));
  // The frame: edges tiled between the corner points, corners as they are.
  TlwSkinGeometry G{E->SkinRect, E->LTPoint, E->RTPoint, E->LBPoint, E->RBPoint, E->ClRect};
  const TlwLayout L = lwNinePartTiled(G, P->Width, P->Height, f.Width(), f.Height(), true);
  // If the nine-part layout comes out empty, the frame falls back to a one-pixel shadow outline.
  if (!L.Empty()) {
    lwDrawSkinLayout(C.Handle(), *SD, *P, L, f.Left, f.Top);
  } else {
    C.Brush().SetColor(clBtnShadow);
    C.FrameRect(f);
  }
}

void TlwSkinPageControl::DrawTab(TCanvas& C, int Index, const TRect& R) {
  if (R.IsEmpty()) return;
  // The source rectangle and font colour are chosen by state, in the order hot, then focused and
  // selected, then selected, then plain. An empty state rectangle falls back to the active or
  // plain tab.
  const bool sel = Index == FActive;
  const bool hot = !sel && Index == FHot && HotTrack;
  const bool focus = Focused();
  const TlwDataSkinTabControl* E = TabEntry();
  TColor fontColor = FFont.Color();
  bool drawn = false;
  if (E) {
    const TRect& active = E->ActiveTabRect.IsEmpty() ? E->TabRect : E->ActiveTabRect;
    TRect src = E->TabRect;
    fontColor = E->FontColor;
    if (hot && !E->MouseInTabRect.IsEmpty()) src = E->MouseInTabRect, fontColor = E->MouseInFontColor;
    else if (sel && focus) src = E->FocusTabRect.IsEmpty() ? active : E->FocusTabRect, fontColor = E->FocusFontColor;
    else if (sel) src = active, fontColor = E->ActiveFontColor;
    const TlwPixelBuffer* P = TabPicture();
    TlwSkinData* SD = ActiveSkinData();
    const bool vertical = FTabPosition == tpLeft || FTabPosition == tpRight;
    const int len = vertical ? R.Height() : R.Width();
    const TlwLayout L = lwThreePartH(src, std::max(0, E->TabLeftOffset), std::max(0, E->TabRightOffset), len);
    // Only horizontal tabs use the skin. Side tabs, and state rectangles that TabEntry did not
    // check and that fall outside the picture, get the built-in look.
    if (!L.Empty() && src.Right <= P->Width && src.Bottom <= P->Height && !vertical) {
      // Laid out at the picture's height into a bitmap of its own, then stretched to the tab;
      // tabs below the page show the picture upside down.
      TBitmap tab;
      tab.SetSize(L.Width, L.Height);
      lwDrawSkinLayout(tab.Canvas().Handle(), *SD, *P, L);
      SetStretchBltMode(C.Handle(), COLORONCOLOR);
      // A negative destination height from the bottom row flips the bitmap vertically, so a bottom
      // tab mirrors a top one.
      if (FTabPosition == tpBottom)
        StretchBlt(C.Handle(), R.Left, R.Bottom - 1, R.Width(), -R.Height(), tab.Canvas().Handle(), 0, 0,
                   L.Width, L.Height, SRCCOPY);
      else
        StretchBlt(C.Handle(), R.Left, R.Top, R.Width(), R.Height(), tab.Canvas().Handle(), 0, 0, L.Width,
                   L.Height, SRCCOPY);
      drawn = true;
    }
  }
  if (!drawn) {
    // The built-in look uses the control font's colour, not the skin's colours.
    fontColor = FFont.Color();
    if (sel) lwLook::FramedBox(C, R, lwLook::Navy, focus ? lwLook::DownFill : lwLook::HotFill);
    else lwLook::FramedBox(C, R, clBtnShadow, hot ? lwLook::HotFill : clBtnFace);
    if (sel) {
      // Open the selected tab into the page frame.
      C.Brush().SetColor(focus ? lwLook::DownFill : lwLook::HotFill);
      // Paints over the frame line under the selected tab's inner edge so the tab joins the page;
      // this applies to top and bottom tabs only.
      if (FTabPosition == tpBottom) C.FillRect(Rect(R.Left + 1, R.Top, R.Right - 1, R.Top + 1));
      else if (FTabPosition == tpTop) C.FillRect(Rect(R.Left + 1, R.Bottom - 1, R.Right - 1, R.Bottom));
    }
  }
  C.Font().Assign(FFont);
  C.Font().SetColor(fontColor);
  // A clear brush keeps the caption from painting a box over the tab picture.
  C.Brush().SetStyle(bsClear);
  TRect tr = R;
  C.DrawText(FPages[static_cast<size_t>(Index)]->Caption(), tr, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  C.Brush().SetStyle(bsSolid);
}

void TlwSkinPageControl::Paint() {
  if (Width() <= 0 || Height() <= 0) return;
  // Reading the entry here brings the tab height and font up to date before the frame, tab
  // rectangles or tabs are computed.
  ReadSkinEntry();
  TCanvas& c = Canvas();
  c.Brush().SetStyle(bsSolid);
  c.Brush().SetColor(clBtnFace);
  c.FillRect(ClientRect());
  if (TabEntry()) {
    DrawSkinnedFrame(c);
  } else {
    c.Brush().SetColor(clBtnShadow);
    c.FrameRect(FrameRect());
  }
  // Tabs are drawn after the frame so they cover its edge; scrolled-out tabs get negative
  // rectangles and are clipped away.
  for (int i = 0; i < PageCount(); ++i) DrawTab(c, i, TabRect(i));
}

void TlwSkinPageControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TlwSkinCustomControl::MouseDown(Button, Shift, X, Y);
  // Only the left button switches pages; the base class still receives every button.
  if (Button != mbLeft) return;
  int i = IndexOfTabAt(X, Y);
  if (i >= 0) SetActivePageIndex(i);
}

void TlwSkinPageControl::MouseMove(TShiftState Shift, int X, int Y) {
  TlwSkinCustomControl::MouseMove(Shift, X, Y);
  // The hot tab is recomputed on every move, and the control repaints only when it changes.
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
  // The arrow keys step and stop at the ends, while Ctrl+Tab wraps from the last page to the
  // first. From no page (FActive -1), each of these keys selects page 0.
  if (Key == VK_LEFT || Key == VK_UP) SetActivePageIndex(std::max(0, FActive - 1));
  else if (Key == VK_RIGHT || Key == VK_DOWN) SetActivePageIndex(std::min(PageCount() - 1, FActive + 1));
  else if (Key == VK_TAB && (Shift & ssCtrl)) SetActivePageIndex((FActive + 1) % PageCount());
}

void TlwSkinPageControl::DoEnter() {
  TlwSkinCustomControl::DoEnter();
  // Focus changes repaint because the selected tab's look depends on Focused().
  Invalidate();
}

void TlwSkinPageControl::DoExit() {
  TlwSkinCustomControl::DoExit();
  Invalidate();
}

void TlwSkinPageControl::AlignControls(TRect& R) {
  // R is copied before the base call because that call takes it by reference and may change it.
  TRect page = R;
  TlwSkinCustomControl::AlignControls(R);
  for (TlwSkinTabSheet* p : FPages)
    p->SetBoundsInternal(page.Left, page.Top, std::max(0, page.Width()), std::max(0, page.Height()));
}

void TlwSkinPageControl::ControlInserted(TControl* C) {
  auto* sheet = dynamic_cast<TlwSkinTabSheet*>(C);
  // Children that are not sheets are ignored. While no page is active, the new sheet becomes
  // active without OnChanging or OnChange; otherwise it starts hidden.
  if (!sheet) return;
  FPages.push_back(sheet);
  sheet->SetAlign(alClient);
  if (FActive < 0) ShowOnly(PageCount() - 1);
  else sheet->SetVisible(false);
  UpdateTabScroll();
}

void TlwSkinPageControl::ControlRemoved(TControl* C) {
  auto it = std::find(FPages.begin(), FPages.end(), C);
  if (it == FPages.end()) return;
  int i = static_cast<int>(it - FPages.begin());
  FPages.erase(it);
  // Removing the active page activates the page that took its index, or the new last page.
  // Removing an earlier page moves FActive down so it still names the same sheet: with pages A, B,
  // C and C active, removing A leaves FActive at 1 (C).
  if (i == FActive) ShowOnly(PageCount() > 0 ? std::min(i, PageCount() - 1) : -1);
  else if (i < FActive) --FActive;
  Invalidate();
}

TlwSkinTabSheet::TlwSkinTabSheet(TComponent* AOwner) : TlwSkinned<TCustomControl>(AOwner) {
  SkinDataName = "tab";
}

TlwSkinPageControl* TlwSkinTabSheet::PageControl() const {
  // Null when the parent is not a page control.
  return dynamic_cast<TlwSkinPageControl*>(FParent);
}

void TlwSkinTabSheet::SetPageControl(TlwSkinPageControl* P) { SetParent(P); }

// A linear search of the parent's pages; returns -1 with no page control or when the sheet is not
// found.
int TlwSkinTabSheet::PageIndex() const {
  TlwSkinPageControl* p = PageControl();
  if (!p) return -1;
  for (int i = 0; i < p->PageCount(); ++i)
    if (p->Pages(i) == this) return i;
  return -1;
}

void TlwSkinTabSheet::TextChanged() {
  // A new caption changes the tab lengths, so the parent recomputes whether a scroller is needed.
  if (TlwSkinPageControl* p = PageControl()) p->UpdateTabScroll();
}

void TlwSkinTabSheet::Paint() {
  TCanvas& c = Canvas();
  c.Brush().SetStyle(bsSolid);
  c.Brush().SetColor(clBtnFace);
  // Button face is filled first, so the sheet has a background even without a page control or a
  // drawable entry.
  c.FillRect(ClientRect());
  TlwSkinPageControl* pc = PageControl();
  if (!pc) return;
  // Refreshing the parent's entry here means the sheet does not rely on the parent having painted
  // first.
  pc->ReadSkinEntry();
  const TlwDataSkinTabControl* E = pc->TabEntry();
  TlwSkinData* SD = pc->ActiveSkinData();
  if (!E || !SD) return;
  const TlwPixelBuffer* P = nullptr;
  TRect src;
  // A separate page picture, when its index is valid and it is not empty, is tiled whole.
  // Otherwise the frame's client part (ClRect offset by SkinRect's origin) is cut from the tab
  // picture.
  if (E->BGPictureIndex >= 0 && size_t(E->BGPictureIndex) < SD->ActivePictures.size() &&
      !SD->ActivePictures[size_t(E->BGPictureIndex)].Empty()) {
    P = &SD->ActivePictures[size_t(E->BGPictureIndex)];
    src = Rect(0, 0, P->Width, P->Height);
  } else {
    P = pc->TabPicture();
    src = Rect(E->SkinRect.Left + E->ClRect.Left, E->SkinRect.Top + E->ClRect.Top,
               E->SkinRect.Left + E->ClRect.Right, E->SkinRect.Top + E->ClRect.Bottom);
  }
  if (!P || src.IsEmpty()) return;
  const TlwLayout L = lwTiledFill(src, ClientRect(), Width(), Height());
  if (!L.Empty()) lwDrawSkinLayout(c.Handle(), *SD, *P, L);
}

void TlwSkinTabSheet::Resize() {
  TlwSkinned<TCustomControl>::Resize();
  // Repaints so the tiled background covers the new size.
  Invalidate();
}
