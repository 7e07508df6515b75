// The self-drawn scroll bar.
#include "skin/controls/lwSkinScrollBar.h"

#include <windowsx.h>

#include <algorithm>

namespace {
// WndProc matches this id. The first tick waits 500 ms, then repeats run every 50 ms.
constexpr UINT_PTR kTimerId = 1;
constexpr UINT kFirstDelay = 500, kRepeatDelay = 50;

// Returns a moved copy; the argument is taken by value.
TRect Offset(TRect R, int DX, int DY) {
  R.Left += DX, R.Right += DX, R.Top += DY, R.Bottom += DY;
  return R;
}
// The same size at the origin, used as a copy step's destination.
TRect Orig(const TRect& R) { return Rect(0, 0, R.Width(), R.Height()); }
}  // namespace

TlwSkinScrollBar::TlwSkinScrollBar(TComponent* AOwner) : TlwSkinCustomControl(AOwner) {
  SkinDataName = "hscrollbar";
  SetBounds(0, 0, 200, 19);
  FDefaultHeight = 19;
  SetTabStop(false);
}

TlwSkinScrollBar::~TlwSkinScrollBar() { StopTimer(); }

// Swapping width and height through SetBounds turns a 200x19 horizontal bar into a 19x200 vertical
// one. The default thickness moves to the other field, with 19 when none was set.
void TlwSkinScrollBar::SetKind(TScrollBarKind V) {
  if (V == FKind) return;
  FKind = V;
  SkinDataName = V == sbVertical ? "vscrollbar" : "hscrollbar";
  if (V == sbVertical) {
    FDefaultWidth = FDefaultHeight > 0 ? FDefaultHeight : 19;
    FDefaultHeight = 0;
  } else {
    FDefaultHeight = FDefaultWidth > 0 ? FDefaultWidth : 19;
    FDefaultWidth = 0;
  }
  SetBounds(Left(), Top(), Height(), Width());
  ApplySkin();
}

// The min, max and page setters go through the range helpers and never fire OnChange.
void TlwSkinScrollBar::SetMin(int V) {
  FRange = lwScrollWithMin(FRange, V);
  Invalidate();
}

void TlwSkinScrollBar::SetMax(int V) {
  FRange = lwScrollWithMax(FRange, V);
  Invalidate();
}

void TlwSkinScrollBar::SetPageSize(int V) {
  FRange = lwScrollWithPageSize(FRange, V);
  Invalidate();
}

// Position is clamped first. OnChange fires only when the clamped value differs from the current
// one.
void TlwSkinScrollBar::SetPosition(int V) {
  V = lwClampScrollPosition(FRange, V);
  if (V == FRange.Position) return;
  FRange.Position = V;
  Invalidate();
  if (OnChange) OnChange(this);
}

// A negative page size becomes 0 and the position is clamped to the new range. No OnChange fires,
// so MirrorOne can copy a native range without feeding it back through the change handler. An
// identical range skips the repaint.
void TlwSkinScrollBar::SetRange(int AMin, int AMax, int APageSize, int APosition) {
  TlwScrollRange R{AMin, AMax, std::max(APageSize, 0), 0};
  R.Position = lwClampScrollPosition(R, APosition);
  if (R.Min == FRange.Min && R.Max == FRange.Max && R.PageSize == FRange.PageSize &&
      R.Position == FRange.Position)
    return;
  FRange = R;
  Invalidate();
}

void TlwSkinScrollBar::SetSmallChange(int V) {
  FSmallChange = V;
  Invalidate();
}

void TlwSkinScrollBar::SetLargeChange(int V) {
  FLargeChange = V;
  Invalidate();
}

// The current skin name is saved so that turning Both off restores it. If nothing was saved, the
// current name stays.
void TlwSkinScrollBar::SetBoth(bool V) {
  if (V == FBoth) return;
  FBoth = V;
  if (V) {
    FSavedSkinDataName = SkinDataName;
    SkinDataName = BothSkinDataName;
  } else if (!FSavedSkinDataName.empty()) {
    SkinDataName = FSavedSkinDataName;
  }
  ApplySkin();
  Invalidate();
}

// Negative widths are ignored.
void TlwSkinScrollBar::SetBothMarkerWidth(int V) {
  if (V < 0) return;
  FBothMarkerWidth = V;
  Invalidate();
}

void TlwSkinScrollBar::SetCanFocused(bool V) {
  FCanFocused = V;
  SetTabStop(V);
}

// ---- geometry ----

TlwSkinScrollBar::TLayoutNow TlwSkinScrollBar::Layout() {
  // The skinned path needs a track, a thumb and a non-empty skin rectangle. dW and dH are how much
  // the bar is larger than the skin picture. Place moves only parts that start at or past the
  // right (or bottom) corner zone. For example, with a skin 100 wide, RT.X 80 and a bar 300 wide,
  // a button at x 85 moves to 285.
  TLayoutNow L;
  ReadSkinEntry();
  const auto* E = SkinEntryAs<TlwDataSkinScrollBarControl>();
  const TRect& SR = SkinGeometry().SkinRect;
  if (E && !E->TrackArea.IsEmpty() && !E->ThumbRect.IsEmpty() && SR.Width() > 0 &&
      SR.Height() > 0) {
    const int dW = Width() - SR.Width(), dH = Height() - SR.Height();
    const TlwEntryGeometry& G = SkinGeometry();
    auto Place = [&](const TRect& Src) {
      TRect R = Offset(Src, -SR.Left, -SR.Top);
      if (Vertical() ? R.Top >= G.LB.Y : R.Left >= G.RT.X)
        R = Vertical() ? Offset(R, 0, dH) : Offset(R, dW, 0);
      return R;
    };
    L.Track = Offset(E->TrackArea, -SR.Left, -SR.Top);
    // The track grows only along the bar.
    if (Vertical()) L.Track.Bottom += dH;
    else L.Track.Right += dW;
    L.Parts[1] = Place(E->UpButtonRect);
    L.Parts[2] = Place(E->DownButtonRect);
    // The skin thumb's length along the bar is passed to lwThumbOf. Its width across the bar stays
    // fixed, and the thumb is centred across the track.
    L.ThumbBase = Vertical() ? E->ThumbRect.Height() : E->ThumbRect.Width();
    const int across = Vertical() ? E->ThumbRect.Width() : E->ThumbRect.Height();
    TlwThumb T = lwThumbOf(FRange, Vertical() ? L.Track.Height() : L.Track.Width(), L.ThumbBase,
                           Vertical());
    if (Vertical()) {
      int x = L.Track.Left + (L.Track.Width() - across) / 2;
      L.Parts[0] = Rect(x, L.Track.Top + T.Offset, x + across, L.Track.Top + T.Offset + T.Length);
    } else {
      int y = L.Track.Top + (L.Track.Height() - across) / 2;
      L.Parts[0] = Rect(L.Track.Left + T.Offset, y, L.Track.Left + T.Offset + T.Length, y + across);
    }
    return L;
  }
  // In Both mode a horizontal bar lays its parts out FBothMarkerWidth pixels short, leaving its
  // end free.
  int w = Width();
  if (FBoth && !Vertical()) w = std::max(0, w - FBothMarkerWidth);
  TlwScrollParts P = lwDefaultScrollParts(w, Height(), Vertical());
  // Part 0 is the thumb, 1 the up (high) button and 2 the down (low) button; MouseDown, Timer and
  // the drawing use the same numbering.
  L.Parts[1] = P.HighButton;
  L.Parts[2] = P.LowButton;
  L.Track = P.Track;
  TlwThumb T = lwThumbOf(FRange, Vertical() ? L.Track.Height() : L.Track.Width(), 16, Vertical());
  L.Parts[0] = Vertical() ? Rect(L.Track.Left, L.Track.Top + T.Offset, L.Track.Right,
                                 L.Track.Top + T.Offset + T.Length)
                          : Rect(L.Track.Left + T.Offset, L.Track.Top,
                                 L.Track.Left + T.Offset + T.Length, L.Track.Bottom);
  return L;
}

TRect TlwSkinScrollBar::PartRect(int Part) {
  // An out-of-range part gives an empty rectangle.
  if (Part < 0 || Part > 2) return TRect{};
  return Layout().Parts[Part];
}

TRect TlwSkinScrollBar::TrackRect() { return Layout().Track; }

// The first part containing the point wins, in the order thumb, then buttons. -1 means the track
// or outside.
int TlwSkinScrollBar::PartAt(int X, int Y) {
  TLayoutNow L = Layout();
  for (int p = 0; p < 3; ++p)
    if (L.Parts[p].Contains(X, Y)) return p;
  return -1;
}

// ---- drawing ----

void TlwSkinScrollBar::DrawDefaultPart(int Part, const TRect& R) {
  // A part looks pressed while pressed and hovered. The thumb also looks pressed whenever a
  // focusable bar has the focus. On the triangle, part 1's tip points toward larger coordinates
  // (down or right) and part 2's toward smaller ones.
  if (R.IsEmpty()) return;
  TCanvas& C = Canvas();
  const bool hot = FHot == Part;
  const bool down = (FPressed == Part && hot) || (Part == 0 && FCanFocused && Focused());
  lwLook::ButtonBox(C, R, hot, down);
  if (Part == 0) return;
  // A small black triangle pointing out of the bar.
  const int cx = (R.Left + R.Right) / 2, cy = (R.Top + R.Bottom) / 2;
  POINT pt[3];
  const bool high = Part == 1;
  if (Vertical()) {
    int d = high ? 1 : -1;
    pt[0] = {cx - 3, cy - 2 * d};
    pt[1] = {cx + 3, cy - 2 * d};
    pt[2] = {cx, cy + d};
  } else {
    int d = high ? 1 : -1;
    pt[0] = {cx - 2 * d, cy - 3};
    pt[1] = {cx - 2 * d, cy + 3};
    pt[2] = {cx + d, cy};
  }
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(clBlack);
  C.Pen().SetColor(clBlack);
  Polygon(C.Handle(), pt, 3);
}

void TlwSkinScrollBar::DrawDefaultImage() {
  TlwSkinCustomControl::DrawDefaultImage();
  TLayoutNow L = Layout();
  DrawDefaultPart(1, L.Parts[1]);
  DrawDefaultPart(2, L.Parts[2]);
  // A disabled bar shows its buttons but no thumb.
  if (Enabled()) DrawDefaultPart(0, L.Parts[0]);
}

void TlwSkinScrollBar::DrawThumbSkin(const TlwDataSkinScrollBarControl& E, const TRect& R) {
  TlwSkinData* SD = ActiveSkinData();
  const TlwPixelBuffer* Pic = SkinPicture();
  if (!SD || !Pic || R.IsEmpty()) return;
  const bool hot = FHot == 0;
  // State pictures fall back in steps: down to active to normal. An empty DownThumbRect uses the
  // active one, and an empty ActiveThumbRect uses ThumbRect.
  const bool down = (hot && FPressed == 0) || (FCanFocused && Focused());
  const TRect& active = E.ActiveThumbRect.IsEmpty() ? E.ThumbRect : E.ActiveThumbRect;
  TRect src = down ? (E.DownThumbRect.IsEmpty() ? active : E.DownThumbRect)
                   : hot ? active : E.ThumbRect;
  TlwLayout L;
  const int o1 = std::max(0, E.ThumbOffset1), o2 = std::max(0, E.ThumbOffset2);
  // With a page size the thumb is stretched between fixed ends, with negative offsets treated as
  // 0. Without one it is copied at its natural size.
  if (FRange.PageSize > 0) {
    L = Vertical() ? lwThreePartV(src, o1, o2, R.Height()) : lwThreePartH(src, o1, o2, R.Width());
  } else {
    L.Width = src.Width(), L.Height = src.Height();
    L.Steps.push_back({TlwStep::Copy, src, Orig(src)});
  }
  if (!L.Empty()) {
    if (E.ThumbTransparent) {
      // The thumb over the track with its transparent colour left out.
      TBitmap Part(L.Width, L.Height);
      lwDrawSkinLayout(Part.Canvas().Handle(), *SD, *Pic, L);
      Part.Transparent = true;
      Part.TransparentColor = E.ThumbTransparentColor;
      Canvas().Draw(R.Left, R.Top, Part);
    } else {
      lwDrawSkinLayout(Canvas().Handle(), *SD, *Pic, L, R.Left, R.Top);
    }
  }
  // The glyph follows the same state fallback and is centred on the thumb at its own size.
  const TRect& aglyph = E.ActiveGlyphRect.IsEmpty() ? E.GlyphRect : E.ActiveGlyphRect;
  TRect glyph = down ? (E.DownGlyphRect.IsEmpty() ? aglyph : E.DownGlyphRect)
                     : hot ? aglyph : E.GlyphRect;
  if (!glyph.IsEmpty()) {
    TlwLayout G;
    G.Width = glyph.Width(), G.Height = glyph.Height();
    G.Steps.push_back({TlwStep::Copy, glyph, Orig(glyph)});
    lwDrawSkinLayout(Canvas().Handle(), *SD, *Pic, G, R.Left + (R.Width() - glyph.Width()) / 2,
                     R.Top + (R.Height() - glyph.Height()) / 2);
  }
}

// The incomplete skin entries and a skin picture that fails to draw fall back to the default look.
// Otherwise the picture is drawn first with the buttons at rest.
void TlwSkinScrollBar::DrawSkinImage() {
  const auto* E = SkinEntryAs<TlwDataSkinScrollBarControl>();
  if (!E || E->TrackArea.IsEmpty() || E->ThumbRect.IsEmpty() ||
      !DrawSkinPicture(SkinGeometry().SkinRect)) {
    DrawDefaultImage();
    return;
  }
  TlwSkinData* SD = ActiveSkinData();
  const TlwPixelBuffer* Pic = SkinPicture();
  TLayoutNow L = Layout();
  // The skin picture holds the buttons at rest; a hovered or pressed one draws over them.
  const TRect* act[3] = {nullptr, &E->ActiveUpButtonRect, &E->ActiveDownButtonRect};
  const TRect* dwn[3] = {nullptr, &E->DownUpButtonRect, &E->DownDownButtonRect};
  for (int p = 1; p <= 2; ++p) {
    if (FHot != p || L.Parts[p].IsEmpty()) continue;
    // A pressed button uses its down picture if there is one, else its active one. The picture is
    // stretched to the button's size.
    TRect src = (FPressed == p && !dwn[p]->IsEmpty()) ? *dwn[p] : *act[p];
    if (src.IsEmpty()) continue;
    TlwLayout B;
    B.Width = L.Parts[p].Width(), B.Height = L.Parts[p].Height();
    B.Steps.push_back({TlwStep::Stretch, src, Orig(L.Parts[p])});
    lwDrawSkinLayout(Canvas().Handle(), *SD, *Pic, B, L.Parts[p].Left, L.Parts[p].Top);
  }
  if (Enabled()) DrawThumbSkin(*E, L.Parts[0]);
}

// ---- mouse ----

void TlwSkinScrollBar::StartTimer(UINT Ms) {
  // SetTimer with an id already in use replaces that timer, so calling again only changes the
  // interval. Without a window handle no timer starts.
  if (!HandleAllocated()) return;
  FTimerOn = SetTimer(Handle(), kTimerId, Ms, nullptr) != 0;
}

// Clearing FRepeat also tells Timer and the mouse handlers that no repeat is running.
void TlwSkinScrollBar::StopTimer() {
  if (FTimerOn && HandleAllocated()) KillTimer(Handle(), kTimerId);
  FTimerOn = false;
  FRepeat = 0;
}

// An assigned button handler replaces the default step. Part 1 raises the position by SmallChange;
// part 2 lowers it.
void TlwSkinScrollBar::ButtonStep(int Part) {
  if (Part == 1) {
    if (OnUpButtonClick) OnUpButtonClick(this);
    else SetPosition(FRange.Position + FSmallChange);
  } else if (Part == 2) {
    if (OnDownButtonClick) OnDownButtonClick(this);
    else SetPosition(FRange.Position - FSmallChange);
  }
}

// FRepeat 3 pages toward smaller positions while the mouse is before the thumb, and 4 toward
// larger ones while it is past it. Once the thumb reaches the mouse, the result is false and the
// timer stops.
bool TlwSkinScrollBar::PageStep() {
  TRect thumb = PartRect(0);
  const int m = Vertical() ? FMouseY : FMouseX;
  if (FRepeat == 3) {
    if (m >= (Vertical() ? thumb.Top : thumb.Left)) return false;
    SetPosition(FRange.Position - FLargeChange);
    if (OnPageUp) OnPageUp(this);
    return true;
  }
  if (FRepeat == 4) {
    if (m < (Vertical() ? thumb.Bottom : thumb.Right)) return false;
    SetPosition(FRange.Position + FLargeChange);
    if (OnPageDown) OnPageDown(this);
    return true;
  }
  return false;
}

// The first tick only switches to the fast interval. FRepeat 2 stands for part 1 and 1 for part 2.
// While paused, ticks keep coming but do nothing.
void TlwSkinScrollBar::Timer() {
  if (FFirstTick) {
    FFirstTick = false;
    StartTimer(kRepeatDelay);
    return;
  }
  if (FRepeat == 1 || FRepeat == 2) {
    if (!FRepeatPaused) ButtonStep(FRepeat == 2 ? 1 : 2);
  } else if (FRepeat >= 3) {
    if (!PageStep()) StopTimer();
  } else {
    StopTimer();
  }
}

void TlwSkinScrollBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TlwSkinCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  // If taking the focus fails, the press is ignored.
  if (FCanFocused && !Focused() && CanFocus()) {
    SetFocus();
    if (!Focused()) return;
  }
  FMouseX = X, FMouseY = Y;
  TLayoutNow L = Layout();
  int part = -1;
  // Unlike PartAt, the last containing part wins here.
  for (int p = 0; p < 3; ++p)
    if (L.Parts[p].Contains(X, Y)) part = p;
  if (part == 0 && !Enabled()) part = -1;
  // A button steps at once, then repeats after the first delay.
  if (part == 1 || part == 2) {
    FPressed = FHot = part;
    StopTimer();
    ButtonStep(part);
    FRepeat = part == 1 ? 2 : 1;
    FRepeatPaused = false;
    FFirstTick = true;
    StartTimer(kFirstDelay);
    Invalidate();
  } else if (part == 0) {
    FPressed = FHot = 0;
    FDragging = true;
    FDragStart = Vertical() ? Y : X;
    // A thumb press starts a drag that remembers where the thumb sat in the track.
    FDragOffset = Vertical() ? L.Parts[0].Top - L.Track.Top : L.Parts[0].Left - L.Track.Left;
    Invalidate();
  } else if (L.Track.Contains(X, Y)) {
    const bool before = Vertical() ? Y < L.Parts[0].Top : X < L.Parts[0].Left;
    StopTimer();
    FRepeat = before ? 3 : 4;
    PageStep();
    FFirstTick = true;
    StartTimer(kFirstDelay);
  }
}

void TlwSkinScrollBar::MouseMove(TShiftState Shift, int X, int Y) {
  TlwSkinCustomControl::MouseMove(Shift, X, Y);
  FMouseX = X, FMouseY = Y;
  if (FDragging) {
    TLayoutNow L = Layout();
    const int track = Vertical() ? L.Track.Height() : L.Track.Width();
    const int len = Vertical() ? L.Parts[0].Height() : L.Parts[0].Width();
    // The new thumb offset is its offset at press time plus the cursor's travel since the press.
    // lwScrollPositionAt maps that offset to a position.
    const int offset = FDragOffset + (Vertical() ? Y : X) - FDragStart;
    SetPosition(lwScrollPositionAt(FRange, track, len, offset));
    return;
  }
  const int at = PartAt(X, Y);
  // Leaving a held button pauses the repeat. Coming back resumes at the fast rate, with no first
  // delay.
  if (FPressed == 1 || FPressed == 2) {
    const bool on = at == FPressed;
    if (on && FRepeatPaused) {
      FRepeatPaused = false;
      FFirstTick = false;
      StartTimer(kRepeatDelay);
    } else if (!on && !FRepeatPaused) {
      FRepeatPaused = true;
    }
    const int hot = on ? FPressed : -1;
    if (hot != FHot) {
      FHot = hot;
      Invalidate();
    }
    return;
  }
  // Hover only follows the mouse when nothing is pressed.
  if (FPressed == -1 && at != FHot) {
    FHot = at;
    Invalidate();
  }
}

void TlwSkinScrollBar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TlwSkinCustomControl::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  const int released = FPressed;
  StopTimer();
  FPressed = -1;
  FDragging = false;
  FHot = PartAt(X, Y);
  Invalidate();
  // OnLastChange fires only when a thumb drag ends.
  if (released == 0 && OnLastChange) OnLastChange(this);
}

void TlwSkinScrollBar::MouseLeave() {
  TlwSkinCustomControl::MouseLeave();
  // Page repeat stops on leaving. A held button pauses through MouseMove instead.
  if (FRepeat >= 3) StopTimer();
  if (FPressed == -1 && !FDragging && FHot != -1) {
    FHot = -1;
    Invalidate();
  }
}

void TlwSkinScrollBar::EnabledChanged() {
  // Any press or drag is cancelled before the base class handles the change.
  if (!Enabled()) {
    StopTimer();
    FPressed = FHot = -1;
    FDragging = false;
  }
  TlwSkinCustomControl::EnabledChanged();
}

void TlwSkinScrollBar::KeyDown(WORD& Key, TShiftState Shift) {
  TlwSkinCustomControl::KeyDown(Key, Shift);
  if (!FCanFocused) return;
  // Left and up lower the position; right and down raise it.
  if (Key == VK_LEFT || Key == VK_UP) SetPosition(FRange.Position - FSmallChange);
  else if (Key == VK_RIGHT || Key == VK_DOWN) SetPosition(FRange.Position + FSmallChange);
}

void TlwSkinScrollBar::WndProc(TMessage& M) {
  switch (M.Msg) {
    case WM_TIMER:
      if (M.WParam == kTimerId) {
        Timer();
        M.Result = 0;
        return;
      }
      break;
    case WM_GETDLGCODE:
      if (FCanFocused) {
        // Asking for the arrow keys keeps dialog navigation from taking them.
        M.Result = DLGC_WANTARROWS;
        return;
      }
      break;
    case WM_MOUSEWHEEL:
      if (FCanFocused && Focused()) {
        const int delta = GET_WHEEL_DELTA_WPARAM(M.WParam);
        // Scrolling the wheel up (positive delta) lowers the position.
        if (delta > 0) SetPosition(FRange.Position - FSmallChange);
        else if (delta < 0) SetPosition(FRange.Position + FSmallChange);
        M.Result = 0;
        return;
      }
      break;
    case WM_CAPTURECHANGED:
      // Capture taken away mid-press (a message box, a menu): end the press cleanly.
      if (reinterpret_cast<HWND>(M.LParam) != Handle() && (FPressed != -1 || FRepeat != 0)) {
        const bool wasDrag = FDragging;
        StopTimer();
        FPressed = -1;
        FDragging = false;
        Invalidate();
        if (wasDrag && OnLastChange) OnLastChange(this);
      }
      break;
    default: break;
  }
  TlwSkinCustomControl::WndProc(M);
}

// ---- views with external bars ----

bool lwHideNativeBars(HWND View, TMessage& M) {
  // The proposed rectangle is widened by each native bar the style shows. The function returns
  // true only for the two messages it handles.
  if (M.Msg == WM_NCCALCSIZE) {
    auto* r = reinterpret_cast<RECT*>(M.LParam);  // rgrc[0] or the lone rectangle
    if (!r) return false;
    const LONG style = GetWindowLongA(View, GWL_STYLE);
    if (style & WS_VSCROLL) r->right += GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL) r->bottom += GetSystemMetrics(SM_CYHSCROLL);
    return true;
  }
  if (M.Msg == WM_NCPAINT) {
    // Only a one-pixel shadow frame is painted for a bordered view.
    if (GetWindowLongA(View, GWL_STYLE) & WS_BORDER) {
      HDC dc = GetWindowDC(View);
      if (dc) {
        RECT w;
        GetWindowRect(View, &w);
        RECT f{0, 0, w.right - w.left, w.bottom - w.top};
        HBRUSH b = CreateSolidBrush(ColorToRGB(clBtnShadow));
        FrameRect(dc, &f, b);
        DeleteObject(b);
        ReleaseDC(View, dc);
      }
    }
    M.Result = 0;
    return true;
  }
  return false;
}

namespace {
// native needs both the style bit and GetScrollInfo. The bar shows only if the page does not cover
// the range. For min 0, max 99 and page 100, 100 <= 99 fails, so the bar is hidden; with page 50
// it shows. The range is copied even while hidden. The result is true only when visibility
// changed.
bool MirrorOne(HWND View, int Bar, LONG StyleBit, bool ViewVisible, TlwSkinScrollBar* B) {
  if (!B) return false;
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL;
  const bool native = (GetWindowLongA(View, GWL_STYLE) & StyleBit) && GetScrollInfo(View, Bar, &si);
  const bool show = ViewVisible && native && si.nMax > si.nMin &&
                    (si.nPage == 0 || int(si.nPage) <= si.nMax - si.nMin);
  if (native) {
    B->SetRange(si.nMin, si.nMax, int(si.nPage), si.nPos);
    const int page = int(si.nPage);
    if (B->SmallChange() != 1) B->SetSmallChange(1);
    if (B->LargeChange() != std::max(page, 1)) B->SetLargeChange(std::max(page, 1));
  }
  if (B->Visible() == show) return false;
  B->SetVisible(show);
  return true;
}
}  // namespace

bool lwMirrorNativeBars(HWND View, bool ViewVisible, TlwSkinScrollBar* V, TlwSkinScrollBar* H) {
  if (!View) return false;
  bool changed = MirrorOne(View, SB_VERT, WS_VSCROLL, ViewVisible, V);
  changed |= MirrorOne(View, SB_HORZ, WS_HSCROLL, ViewVisible, H);
  // The horizontal bar follows the vertical one's visibility through Both, leaving the corner
  // free.
  if (V && H) H->SetBoth(V->Visible());
  return changed;
}

// The old bar is detached only if it is in neither slot any more. The new bar starts hidden until
// Sync decides. Its OnChange scrolls the view and resyncs, and ignores changes made during a sync.
void TlwExternalBars::Attach(TlwSkinScrollBar*& Slot, TlwSkinScrollBar* Bar, bool Vertical) {
  if (Slot == Bar) return;
  TlwSkinScrollBar* old = Slot;
  Slot = Bar;
  if (old && old != FV && old != FH) {
    old->OnChange = nullptr;
    FView->RemoveFreeNotification(old);
  }
  if (!Bar) return;
  FView->FreeNotification(Bar);
  Bar->SetEnabled(true);
  Bar->SetVisible(false);
  Bar->OnChange = [this, Bar, Vertical](TObject*) {
    if (FSyncing || !FScroll) return;
    FScroll(Vertical, Bar->Position());
    Sync();
  };
  Sync();
}

// A removed bar leaves its slot empty.
void TlwExternalBars::Forget(TComponent* C) {
  if (C == FV) FV = nullptr;
  if (C == FH) FH = nullptr;
}

void TlwExternalBars::Sync() {
  // The flag blocks re-entry, including through the bars' OnChange. It is reset before an
  // exception is rethrown.
  if (FSyncing || !FView->HandleAllocated()) return;
  if (!FV && !FH) return;
  FSyncing = true;
  try {
    const bool visible = FView->Visible();
    // When a bar's visibility changed, the view's parent lays its controls out again.
    if (lwMirrorNativeBars(FView->Handle(), visible, FV, FH) && FView->Parent())
      FView->Parent()->Realign();
  } catch (...) {
    FSyncing = false;
    throw;
  }
  FSyncing = false;
}

// Defaults are the window colours. The result is false when the index is out of range or the entry
// has no font and background. The font's name and height are changed only when the entry sets them
// and they differ.
bool lwViewSkinColours(const TlwSkinData* SD, int SkinIndex, TFont& Font, TColor& Text, TColor& Back) {
  Text = clWindowText;
  Back = clWindow;
  if (!SD || SkinIndex < 0 || size_t(SkinIndex) >= SD->ControlEntries.size()) return false;
  const auto* E = dynamic_cast<const TlwDataSkinFontBGControl*>(SD->ControlEntries[size_t(SkinIndex)].get());
  if (!E) return false;
  Text = E->FontColor;
  Back = E->BGColor;
  if (!E->FontName.empty() && Font.Name() != E->FontName) Font.SetName(E->FontName);
  if (E->FontHeight > 0 && Font.Height() != E->FontHeight) Font.SetHeight(E->FontHeight);
  return true;
}
