// Edit and memo over the system's EDIT.
#include <algorithm>
#include <vector>

#include "skin/controls/lwSkinBoxCtrls.h"
#include "skin/lwEffects_win.h"
#include "skin/lwSkinStrings.h"

// ---- edit ----

namespace {
// Text height of a font: the height of "Wq".
int TextHeight(TFont& F) {
  // Zero comes back when no screen DC is available or the measure fails, and ApplySkin then leaves
  // the height unchanged rather than shrinking the control to its margins.
  int h = 0;
  if (HDC dc = GetDC(nullptr)) {
    // The font is selected into a screen DC only for the measure, and the previous object is put
    // back before the DC is released.
    HGDIOBJ old = SelectObject(dc, F.Handle());
    SIZE sz{};
    if (GetTextExtentPoint32A(dc, "Wq", 2, &sz)) h = sz.cy;
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
  }
  return h;
}

// Source rectangle R of Picture copied to (X, Y) of DC.
void CopyPicturePart(HDC DC, TlwSkinData& SD, const TlwPixelBuffer& Picture, const TRect& R, int X, int Y) {
  // The layout's size reaches from the origin to the far corner of the target, e.g. R 16 wide
  // copied to X 30 gives Width 46, so the single Copy step lies inside it.
  TlwLayout L;
  L.Width = X + R.Width();
  L.Height = Y + R.Height();
  L.Steps.push_back({TlwStep::Copy, R, TRect{X, Y, X + R.Width(), Y + R.Height()}});
  lwDrawSkinLayout(DC, SD, Picture, L);
}

// The system colour of a pixel of a canvas.
TColor PixelColor(TCanvas& C, int X, int Y) {
  COLORREF c = GetPixel(C.Handle(), X, Y);
  // GetPixel answers CLR_INVALID for a point outside the clipping region, and the window colour is
  // used then.
  return c == CLR_INVALID ? clWindow : static_cast<TColor>(c);
}
}  // namespace

TlwSkinEdit::TlwSkinEdit(TComponent* AOwner) : TlwSkinned<TWinControl>(AOwner) {
  SkinDataName = "edit";
  FWidth = 121;
  FHeight = 20;
  FColor = clWindow;
  FTabStop = true;
  FClickEvents = false;
  FFont.SetName("Arial");
  FFont.SetHeight(14);
  FFont.SetColor(clBlack);
  FDefaultFont.Assign(FFont);
  FDefaultFont.OnChange = [this] {
    // A changed default font reaches FFont only while there is no valid skin entry or the skin
    // font is not used; otherwise the skin's font set by ApplySkin stays.
    if (SkinIndex < 0 || !EditEntry() || !UseSkinFont) FFont.Assign(FDefaultFont);
  };
}

void TlwSkinEdit::CreateParams(TCreateParams& P) {
  TWinControl::CreateParams(P);
  P.WinClassName = "EDIT";
  // The frame is ours (non-client area), never the system's border.
  P.Style &= ~(WS_CLIPCHILDREN | WS_BORDER);
  P.ExStyle &= ~WS_EX_CLIENTEDGE;
  const DWORD align = FAlignment == taCenter ? ES_CENTER : FAlignment == taRightJustify ? ES_RIGHT : ES_LEFT;
  // Single-line edits scroll sideways past their width; multi-line styles are added by the memo's
  // CreateParams. Any nonzero PasswordChar turns on ES_PASSWORD.
  P.Style |= align | (FMultiLine ? 0 : ES_AUTOHSCROLL) | (FReadOnly ? ES_READONLY : 0) | (PasswordChar ? ES_PASSWORD : 0);
}

void TlwSkinEdit::HandleCreated() {
  TWinControl::HandleCreated();
  // A MaxLength of zero or below means no practical limit, and the same rule is used in
  // SetMaxLength.
  SendMessageA(FHandle, EM_LIMITTEXT, FMaxLength > 0 ? FMaxLength : 0x7FFFFFFE, 0);
  // The cast to unsigned char keeps characters above 127 from being sign-extended into the WPARAM.
  if (PasswordChar) SendMessageA(FHandle, EM_SETPASSWORDCHAR, static_cast<unsigned char>(PasswordChar), 0);
  // Two pixels of inner margin on each side, inside the frame's client rectangle.
  SendMessageA(FHandle, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(2, 2));
  // The system edit computed its frame before we subclassed it: ask again.
  SetWindowPos(FHandle, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TlwSkinEdit::RecreateWindow() {
  // Without a handle there is nothing to rebuild, and the new settings take effect whenever the
  // window is first created.
  if (!FHandle) return;
  // The text must be read before DestroyHandle, because Text() reads it from the window while a
  // handle exists and from FCaption otherwise.
  std::string t = Text();
  DestroyHandle();
  FCaption = t;
  HandleNeeded();
}

void TlwSkinEdit::SetButtonMode(bool V) {
  if (V == FButtonMode) return;
  FButtonMode = V;
  // Button mode changes FrameMargins and ButtonRect, so the window is rebuilt and its non-client
  // area is recalculated.
  RecreateWindow();
}

void TlwSkinEdit::SetAlignment(TAlignment V) {
  if (V == FAlignment) return;
  FAlignment = V;
  // The alignment is an ES_ creation style set only in CreateParams, so it needs a new window.
  RecreateWindow();
}

void TlwSkinEdit::SetDefaultWidth(int V) {
  FDefaultWidth = V;
  // The default width applies only while there is no valid skin entry; zero or a negative value is
  // stored but resizes nothing.
  if (V > 0 && !EditEntry()) SetWidth(V);
}

void TlwSkinEdit::SetDefaultHeight(int V) {
  FDefaultHeight = V;
  // Like the width, but it also needs UseSkinFont, matching the height rule in ApplySkin.
  if (V > 0 && !EditEntry() && UseSkinFont) SetHeight(V);
}

void TlwSkinEdit::ButtonClick() {
  // Focus moves first, so the handler already sees the edit focused.
  if (CanFocus() && !Focused()) SetFocus();
  if (OnButtonClick) OnButtonClick(this);
}

const TlwDataSkinEditControl* TlwSkinEdit::EditEntry() const {
  const auto* E = SkinEntryAs<TlwDataSkinEditControl>();
  const TlwPixelBuffer* P = E ? EntryPicture() : nullptr;
  if (!P) return nullptr;
  // The picture must hold the frame, and the text area must lie inside it.
  const TRect& R = E->SkinRect;
  const TRect& C = E->ClRect;
  // SkinRect must lie inside the picture. ClRect is relative to SkinRect: with SkinRect
  // 0,0,100,21, a ClRect of 3,3,97,18 passes, and one with Right 101 rejects the entry.
  if (R.Left < 0 || R.Top < 0 || R.Width() < 1 || R.Height() < 1 || R.Right > P->Width || R.Bottom > P->Height)
    return nullptr;
  if (C.Left < 0 || C.Top < 0 || C.Right > R.Width() || C.Bottom > R.Height() || C.Width() < 1 || C.Height() < 1)
    return nullptr;
  return E;
}

const TlwPixelBuffer* TlwSkinEdit::EntryPicture() const {
  const auto* E = SkinEntryAs<TlwDataSkinEditControl>();
  const TlwSkinData* SD = ActiveSkinData();
  // A missing entry, skin data, out-of-range picture index or empty picture all give no picture.
  if (!E || !SD || E->PictureIndex < 0 || size_t(E->PictureIndex) >= SD->ActivePictures.size()) return nullptr;
  const TlwPixelBuffer& P = SD->ActivePictures[size_t(E->PictureIndex)];
  return P.Empty() ? nullptr : &P;
}

TRect TlwSkinEdit::FrameMargins() const {
  // Without a valid entry the frame is two pixels on each side, matching the two pixels the
  // built-in look draws.
  TRect m{2, 2, 2, 2};
  if (const auto* E = EditEntry()) {
    // Margins come from the client rectangle's place in the skin rectangle, e.g. SkinRect 100 wide
    // with ClRect.Right 97 gives a right margin of 3.
    m = TRect{E->ClRect.Left, E->ClRect.Top, E->SkinRect.Width() - E->ClRect.Right,
              E->SkinRect.Height() - E->ClRect.Bottom};
  } else if (FButtonMode) {
    // A height of 20 gives a right margin of 22, which covers the 16-pixel button square
    // ButtonRect puts at the right end plus the frame.
    m.Right = FHeight + 2;
  }
  return m;
}

TRect TlwSkinEdit::ButtonRect() const {
  if (!FButtonMode) return TRect{};
  if (const auto* E = EditEntry()) {
    // Buttons in the skin's right part move with the right edge.
    TRect b = E->ButtonRect;
    if (b.Left >= E->RTPoint.X) {
      // With a skin 100 wide, a control 150 wide, RTPoint.X 80 and a button at 82..98, the button
      // is drawn at 132..148.
      const int dw = FWidth - E->SkinRect.Width();
      b.Left += dw;
      b.Right += dw;
    }
    return b;
  }
  // A square inside the two-pixel frame at the right end.
  int side = std::max(0, FHeight - 4);
  return TRect{FWidth - 2 - side, 2, FWidth - 2, FHeight - 2};
}

TRect TlwSkinEdit::FramePicture(const TlwDataSkinEditControl& E) const {
  // The active picture stands in for the checked skin rectangle only at its size: a skin's
  // odd rectangle could otherwise make every paint build a picture of any height.
  const TRect& A = E.ActiveSkinRect;
  // e.g. an ActiveSkinRect of 100x21 against a 100x21 SkinRect is used while hot, and one of
  // 100x40 falls back to SkinRect.
  if (Hot() && !A.IsEmpty() && A.Width() == E.SkinRect.Width() && A.Height() == E.SkinRect.Height()) return A;
  return E.SkinRect;
}

bool TlwSkinEdit::Hot() const {
  // Hot while the pointer is over the frame, inside the client area, or while the window has the
  // keyboard focus.
  return FFrameHot || MouseInControl() || (FHandle && GetFocus() == FHandle);
}

void TlwSkinEdit::ApplySkin() {
  // The entry is read first, so EditEntry below checks the current skin's data.
  ReadSkinEntry();
  const auto* E = EditEntry();
  if (E && UseSkinFont) {
    FFont.SetName(E->FontName);
    FFont.SetHeight(E->FontHeight);
    FFont.SetStyle(E->FontStyle);
  } else {
    FFont.Assign(FDefaultFont);
  }
  // The character set is taken from the skin data and default font in both branches.
  FFont.SetCharSet(lwTextCharSet(ActiveSkinData(), FDefaultFont));
  // Multi-line controls keep their height; only single-line edits are sized here.
  if (!FMultiLine) {
    if (E && UseSkinFont) {
      SetHeight(E->SkinRect.Height());
    } else if (!E && FDefaultHeight > 0 && UseSkinFont) {
      SetHeight(FDefaultHeight);
    } else {
      const TRect m = FrameMargins();
      const int th = TextHeight(FFont);
      // e.g. a text height of 16 with the default margins 2 and 2 gives a height of 20.
      if (th > 0) SetHeight(th + m.Top + m.Bottom);
    }
    if (!E && FDefaultWidth > 0) SetWidth(FDefaultWidth);
  }
  // The cached background brush was cut from the old frame, so it is dropped and rebuilt at the
  // next colour request.
  FBackground.Reset();
  if (FHandle)
    SetWindowPos(FHandle, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  RedrawFrame();
}

void TlwSkinEdit::DrawFrame(TCanvas& C, int W, int H) {
  const auto* E = EditEntry();
  TlwSkinData* SD = ActiveSkinData();
  const TlwPixelBuffer* P = EntryPicture();
  // The button shows pressed only while it is held down and the pointer is still over it.
  const bool pressed = FButtonDown && FButtonHot;
  if (E && SD && P) {
    // The frame: ends fixed, the band between them tiled, at the skin's height; then stretched
    // to the control's height.
    const TRect src = FramePicture(*E);
    // The left end is LTPoint.X wide and the right end runs from RTPoint.X to the picture's edge,
    // e.g. a picture 100 wide with RTPoint.X 80 keeps a 20-pixel right end.
    const TlwLayout L = lwThreePartH(src, E->LTPoint.X, src.Width() - E->RTPoint.X, W);
    // At the skin's own height the layout is drawn directly; otherwise it goes to a temporary
    // bitmap that is stretched to H. An empty layout draws nothing.
    if (L.Height == H) {
      lwDrawSkinLayout(C.Handle(), *SD, *P, L);
    } else if (!L.Empty()) {
      TBitmap T(L.Width, L.Height);
      lwDrawSkinLayout(T.Canvas().Handle(), *SD, *P, L);
      SetStretchBltMode(C.Handle(), COLORONCOLOR);
      StretchBlt(C.Handle(), 0, 0, W, H, T.Canvas().Handle(), 0, 0, L.Width, L.Height, SRCCOPY);
    }
    if (FButtonMode) {
      const TRect b = ButtonRect();
      const TRect* state = nullptr;
      // The disabled picture wins, then the pressed one, then the hot one; if the skin lacks the
      // chosen state, the button stays as the frame picture drew it.
      if (!FEnabled && !E->UnEnabledButtonRect.IsEmpty()) state = &E->UnEnabledButtonRect;
      else if (FEnabled && pressed && !E->DownButtonRect.IsEmpty()) state = &E->DownButtonRect;
      else if (FEnabled && FButtonHot && !E->ActiveButtonRect.IsEmpty()) state = &E->ActiveButtonRect;
      if (state) CopyPicturePart(C.Handle(), *SD, *P, *state, b.Left, b.Top);
    }
    return;
  }
  // Built-in look: two one-pixel rings and a fill inside them, which matches the default two-pixel
  // margins.
  TRect all{0, 0, W, H};
  lwLook::Frame3D(C, all, clBtnShadow, clBtnShadow);
  lwLook::Frame3D(C, TRect{1, 1, W - 1, H - 1}, clBtnFace, clBtnFace);
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(FColor);
  C.FillRect(TRect{2, 2, W - 2, H - 2});
  if (!FButtonMode) return;
  TRect b = ButtonRect();
  lwLook::ButtonBox(C, b, FButtonHot, pressed);
  TRect g = b;
  // The pressed arrow is shifted one pixel right and down.
  if (pressed) g = TRect{b.Left + 1, b.Top + 1, b.Right + 1, b.Bottom + 1};
  lwDrawArrow(C.Handle(), g, adDown, ColorToRGB(FEnabled ? clBlack : clBtnShadow));
}

void TlwSkinEdit::PaintFrame() {
  if (!FHandle || FWidth <= 0 || FHeight <= 0) return;
  HDC dc = GetWindowDC(FHandle);
  if (!dc) return;
  {
    // The frame is drawn off-screen and copied in one blit. The block ends the bitmap's life
    // before the window DC is released.
    TBitmap B(FWidth, FHeight);
    DrawFrame(B.Canvas(), FWidth, FHeight);
    // Only the frame: the text area is the system edit's.
    const TRect m = FrameMargins();
    RECT cr;
    GetClientRect(FHandle, &cr);
    // The client area sits at the margins in window coordinates and is excluded, so the system
    // edit's text is not painted over.
    ExcludeClipRect(dc, m.Left, m.Top, m.Left + cr.right, m.Top + cr.bottom);
    BitBlt(dc, 0, 0, FWidth, FHeight, B.Canvas().Handle(), 0, 0, SRCCOPY);
  }
  ReleaseDC(FHandle, dc);
}

void TlwSkinEdit::RedrawFrame() {
  // The background brush depends on the hot state, so it is dropped on every redraw request.
  FBackground.Reset();
  // RDW_FRAME includes the non-client area, so the frame is repainted through WM_NCPAINT.
  if (FHandle) RedrawWindow(FHandle, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE);
}

void TlwSkinEdit::MouseEnter() {
  TWinControl::MouseEnter();
  RedrawFrame();
}

void TlwSkinEdit::MouseLeave() {
  TWinControl::MouseLeave();
  RedrawFrame();
}

void TlwSkinEdit::EnabledChanged() {
  TWinControl::EnabledChanged();
  RedrawFrame();
}

TColor TlwSkinEdit::TextColor() {
  // With an entry, disabled wins over hot; without one, the default font's colour is used, or the
  // system grey text when disabled.
  if (const auto* E = EditEntry()) return !FEnabled ? E->DisabledFontColor : Hot() ? E->ActiveFontColor : E->FontColor;
  return FEnabled ? FDefaultFont.Color() : clGrayText;
}

HBRUSH TlwSkinEdit::BackgroundBrush(HDC DC) {
  // The brush is cached until RedrawFrame or ApplySkin resets it.
  if (!FBackground) {
    // The client part of the frame picture of the moment, tiled from the client's corner.
    TBitmap B(std::max(1, FWidth), std::max(1, FHeight));
    DrawFrame(B.Canvas(), FWidth, FHeight);
    const TRect m = FrameMargins();
    RECT cr;
    GetClientRect(FHandle, &cr);
    // A zero-sized client still gets a 1x1 bitmap, so a brush can be made.
    const int w = std::max<int>(1, cr.right), h = std::max<int>(1, cr.bottom);
    TBitmap Client(w, h);
    BitBlt(Client.Canvas().Handle(), 0, 0, w, h, B.Canvas().Handle(), m.Left, m.Top, SRCCOPY);
    FBackground.Reset(CreatePatternBrush(Client.Handle()));
    // The centre pixel gives the text background colour, e.g. (40, 8) for an 80x16 client.
    FBackgroundColor = PixelColor(Client.Canvas(), w / 2, h / 2);
  }
  SetBkColor(DC, ColorToRGB(FBackgroundColor));
  return FBackground.Get();
}

// Returns true when the message is fully handled here; false lets WndProc and the system process
// it.
bool TlwSkinEdit::FrameMessage(TMessage& M) {
  auto windowPoint = [this](LPARAM L) {
    // The short casts keep negative screen coordinates on monitors left of or above the primary.
    POINT p{static_cast<short>(LOWORD(L)), static_cast<short>(HIWORD(L))};
    RECT wr;
    GetWindowRect(FHandle, &wr);
    return TPoint{p.x - wr.left, p.y - wr.top};
  };
  auto setButtonHot = [this](bool Hot) {
    if (Hot == FButtonHot) return;
    FButtonHot = Hot;
    PaintFrame();
  };
  switch (M.Msg) {
    case WM_NCCALCSIZE: {
      // When WParam is set, the proposed client rectangle is rgrc[0]; otherwise LParam points to
      // the rectangle itself.
      RECT* r = M.WParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(M.LParam)->rgrc[0] : reinterpret_cast<RECT*>(M.LParam);
      const TRect m = FrameMargins();
      r->left += m.Left;
      r->top += m.Top;
      r->right -= m.Right;
      r->bottom -= m.Bottom;
      // A memo without a bar of ours keeps the system's bars inside the frame.
      const LONG style = GetWindowLongA(FHandle, GWL_STYLE);
      if (style & WS_VSCROLL) r->right -= GetSystemMetrics(SM_CXVSCROLL);
      if (style & WS_HSCROLL) r->bottom -= GetSystemMetrics(SM_CYHSCROLL);
      // Margins larger than the window would invert the rectangle, so it collapses to zero size
      // instead.
      if (r->right < r->left) r->right = r->left;
      if (r->bottom < r->top) r->bottom = r->top;
      M.Result = 0;
      return true;
    }
    case WM_NCPAINT:
      PaintFrame();
      // With system scroll bars present, default processing runs after our frame so the bars get
      // painted.
      if (GetWindowLongA(FHandle, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL)) return false;  // the system's bars
      M.Result = 0;
      return true;
    case WM_NCHITTEST: {
      // With system bars, hit testing stays with the system so the bars respond to the mouse.
      if (GetWindowLongA(FHandle, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL)) return false;
      TPoint p = windowPoint(M.LParam);
      const TRect m = FrameMargins();
      RECT cr;
      GetClientRect(FHandle, &cr);
      // Points inside the client rectangle go on to the system, which reports them as client hits.
      if (p.X >= m.Left && p.Y >= m.Top && p.X < m.Left + cr.right && p.Y < m.Top + cr.bottom) return false;
      // Presses on the frame and the button never reach the text.
      M.Result = FButtonMode && ButtonRect().Contains(p.X, p.Y) ? HTOBJECT : HTBORDER;
      return true;
    }
    case WM_NCLBUTTONDOWN: case WM_NCLBUTTONDBLCLK:
      // Only a press on the button starts tracking. The capture makes the release arrive even
      // outside the window.
      if (M.WParam == HTOBJECT && FEnabled && FButtonMode) {
        FButtonDown = true;
        FButtonHot = true;
        SetCapture(FHandle);
        PaintFrame();
      }
      M.Result = 0;
      // Presses on the frame or the button are swallowed; other non-client presses go on.
      return M.WParam == HTOBJECT || M.WParam == HTBORDER;
    case WM_NCMOUSEMOVE: {
      // The frame turns hot on the first non-client move. The leave request is renewed on each
      // move so WM_NCMOUSELEAVE follows.
      if (!FFrameHot) {
        FFrameHot = true;
        RedrawFrame();
      }
      setButtonHot(FButtonMode && M.WParam == HTOBJECT && FEnabled);
      TRACKMOUSEEVENT t{sizeof t, TME_LEAVE | TME_NONCLIENT, FHandle, 0};
      TrackMouseEvent(&t);
      return false;
    }
    case WM_NCMOUSELEAVE:
      // While the button is held, its hot state is left to the captured WM_MOUSEMOVE.
      if (!FButtonDown) setButtonHot(false);
      if (FFrameHot) {
        FFrameHot = false;
        RedrawFrame();
      }
      return false;
    case WM_MOUSEMOVE:
      if (FButtonDown) {
        POINT p{static_cast<short>(LOWORD(M.LParam)), static_cast<short>(HIWORD(M.LParam))};
        ::ClientToScreen(FHandle, &p);
        RECT wr;
        GetWindowRect(FHandle, &wr);
        // Client coordinates go through the screen to window coordinates, the space ButtonRect
        // uses.
        setButtonHot(ButtonRect().Contains(p.x - wr.left, p.y - wr.top));
        M.Result = 0;
        return true;
      }
      setButtonHot(false);
      return false;
    case WM_LBUTTONUP:
      if (FButtonDown) {
        // The hot state is saved first: ReleaseCapture sends WM_CAPTURECHANGED while FButtonDown
        // is still true, and that handler clears FButtonHot.
        bool over = FButtonHot;
        ReleaseCapture();
        FButtonDown = false;
        PaintFrame();
        if (over) ButtonClick();
        M.Result = 0;
        return true;
      }
      return false;
    case WM_CAPTURECHANGED:
      if (FButtonDown) {
        // Capture lost to another window cancels the press with no click.
        FButtonDown = false;
        FButtonHot = false;
        PaintFrame();
      }
      return false;
    case WM_SIZE: case WM_ENABLE: case WM_SETFOCUS: case WM_KILLFOCUS:
      RedrawFrame();
      return false;
    default:
      return false;
  }
}

TlwSkinEdit::~TlwSkinEdit() { FreeContextMenu(); }

void TlwSkinEdit::FreeContextMenu() {
  TlwSkinPopupMenu* m = FContextMenu;
  // The field is cleared before Free, so any re-entry during the free finds no menu.
  FContextMenu = nullptr;
  if (m) m->Free();
}

TlwSkinPopupMenu* TlwSkinEdit::BuildContextMenu() {
  FreeContextMenu();
  // The handle is needed for the selection, style and undo queries below.
  HandleNeeded();
  DWORD from = 0, to = 0;
  SendMessageA(FHandle, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  const bool selected = to > from;
  const bool writable = !(GetWindowLongA(FHandle, GWL_STYLE) & ES_READONLY);
  const bool canUndo = SendMessageA(FHandle, EM_CANUNDO, 0, 0) != 0;
  // Paste is offered for text on the clipboard in either format.
  const bool clipText = IsClipboardFormatAvailable(CF_TEXT) || IsClipboardFormatAvailable(CF_UNICODETEXT);
  const DWORD len = static_cast<DWORD>(GetWindowTextLengthA(FHandle));
  // Select All is disabled when everything is already selected, e.g. a selection of 0..5 in a
  // 5-character text, and also for an empty text, where 0..0 counts as all.
  const bool allSelected = from == 0 && to >= len;

  auto* menu = new TlwSkinPopupMenu(this);
  FContextMenu = menu;
  TlwSkinData* SD = ActiveSkinData();
  if (SD) menu->SetSkinData(SD);
  menu->NotifyControl = this;
  auto add = [&](const char* Key, bool Enabled, UINT Command) {
    auto* it = new TMenuItem(menu);
    // A null key adds a separator with no command.
    if (!Key) {
      it->Caption = "-";
    } else {
      it->Caption = lwGetResStr(SD, Key);
      it->Enabled = Enabled;
      it->OnClick = [this, Command](TObject*) {
        // The window may have been destroyed between building the menu and the click.
        if (!FHandle) return;
        // Select All needs the range 0 to -1; the other commands take no parameters.
        if (Command == EM_SETSEL) SendMessageA(FHandle, EM_SETSEL, 0, -1);
        else SendMessageA(FHandle, Command, 0, 0);
      };
    }
    menu->Add(it);
  };
  add("EDIT_UNDO", canUndo, EM_UNDO);
  add(nullptr, true, 0);
  add("EDIT_CUT", selected && writable, WM_CUT);
  add("EDIT_COPY", selected, WM_COPY);
  add("EDIT_PASTE", clipText && writable, WM_PASTE);
  add("EDIT_DELETE", selected && writable, WM_CLEAR);
  add(nullptr, true, 0);
  add("EDIT_SELECTALL", !allSelected, EM_SETSEL);
  return menu;
}

std::string TlwSkinEdit::Text() const {
  if (!FHandle) return FCaption;
  int n = GetWindowTextLengthA(FHandle);
  // One extra byte holds the terminator; the string ends at the first null.
  std::vector<char> buf(static_cast<size_t>(n) + 1);
  GetWindowTextA(FHandle, buf.data(), n + 1);
  return std::string(buf.data());
}

void TlwSkinEdit::SetText(const std::string& V) {
  // FSettingText makes the EN_CHANGE raised by SetWindowTextA skip OnChange, so OnChange fires
  // exactly once, below, even without a handle.
  FSettingText = true;
  FCaption = V;
  if (FHandle) SetWindowTextA(FHandle, V.c_str());
  FSettingText = false;
  if (OnChange) OnChange(this);
}

void TlwSkinEdit::SetMaxLength(int V) {
  FMaxLength = V;
  if (FHandle) SendMessageA(FHandle, EM_LIMITTEXT, V > 0 ? V : 0x7FFFFFFE, 0);
}

void TlwSkinEdit::SetReadOnly(bool V) {
  FReadOnly = V;
  // The running window is changed at once, and FReadOnly carries the style into CreateParams when
  // the window is recreated.
  if (FHandle) SendMessageA(FHandle, EM_SETREADONLY, V, 0);
}

void TlwSkinEdit::SelectAll() {
  if (FHandle) SendMessageA(FHandle, EM_SETSEL, 0, -1);
}

void TlwSkinEdit::WndProc(TMessage& M) {
  // Frame handling comes first, and only when a handle exists.
  if (FHandle && FrameMessage(M)) return;
  // The built-in menu is used only when no PopupMenu is assigned.
  if (M.Msg == WM_CONTEXTMENU && !PopupMenu()) {
    TlwSkinPopupMenu* menu = BuildContextMenu();
    int x = static_cast<short>(LOWORD(M.LParam)), y = static_cast<short>(HIWORD(M.LParam));
    if (x < 0 || y < 0) {  // from the keyboard: under the control's centre
      POINT c{FWidth / 2, FHeight / 2};
      RECT wr;
      GetWindowRect(FHandle, &wr);
      x = wr.left + c.x;
      y = wr.top + c.y;
    }
    menu->Popup(x, y);
    M.Result = 0;
    return;
  }
  if (M.Msg == MSG_SKIN_MENU_COMMAND) {
    // Sent from inside the menu's own code: the menu goes once that has returned.
    // A later request may have replaced it by then: only the menu named goes.
    if (M.WParam == 0) PostMessageA(FHandle, MSG_SKIN_MENU_COMMAND, 1, reinterpret_cast<LPARAM>(FContextMenu));
    else if (FContextMenu && M.LParam == reinterpret_cast<LPARAM>(FContextMenu)) FreeContextMenu();
    // Both the deferred request and the free are consumed here.
    M.Result = 0;
    return;
  }
  if (M.Msg == CN_COMMAND) {
    // User edits refresh FCaption and raise OnChange; changes made by SetText are skipped because
    // SetText raises OnChange itself.
    if (HIWORD(M.WParam) == EN_CHANGE && !FSettingText) {
      FCaption = Text();
      if (OnChange) OnChange(this);
    }
    return;
  }
  if (M.Msg == CN_CTLCOLOREDIT || M.Msg == CN_CTLCOLORSTATIC) {
    // Read-only and disabled edits keep the colours of the frame's text area.
    HDC dc = reinterpret_cast<HDC>(M.WParam);
    // Read-only and disabled edits send CTLCOLORSTATIC, so they get the same colours as writable
    // ones.
    SetTextColor(dc, ColorToRGB(TextColor()));
    M.Result = reinterpret_cast<LRESULT>(BackgroundBrush(dc));
    return;
  }
  TlwSkinned<TWinControl>::WndProc(M);
}

// ---- memo ----

TlwSkinMemo::TlwSkinMemo(TComponent* AOwner) : TlwSkinEdit(AOwner) {
  // The memo reuses all the edit's frame handling; it sets only its own entry name, size and
  // multi-line flag.
  SkinDataName = "memo";
  FWidth = 185;
  FHeight = 89;
  FMultiLine = true;
}

void TlwSkinMemo::CreateParams(TCreateParams& P) {
  // Multi-line styles go on top of the edit's styles.
  TlwSkinEdit::CreateParams(P);
  // With a bar of ours the system edit has none: it would draw it over the frame.
  P.Style |= ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | (FVBar ? 0 : WS_VSCROLL) |
             (WordWrap ? 0 : (ES_AUTOHSCROLL | WS_HSCROLL));
}

TlwSkinMemo::~TlwSkinMemo() {
  // The bar is detached so that it neither calls back into nor notifies a memo that is going away.
  if (FVBar) {
    FVBar->OnChange = nullptr;
    RemoveFreeNotification(FVBar);
    FVBar = nullptr;
  }
}

void TlwSkinMemo::SetVScrollBar(TlwSkinScrollBar* V) {
  if (V == FVBar) return;
  if (FVBar) {
    FVBar->OnChange = nullptr;
    RemoveFreeNotification(FVBar);
  }
  FVBar = V;
  if (FVBar) {
    FreeNotification(FVBar);
    // The range stays empty until SyncScrollBar fills it.
    FVBar->SetRange(0, 0, 0, 0);
    FVBar->OnChange = [this](TObject*) {
      // FSyncingBar stops the SetRange in SyncScrollBar from scrolling the text through this
      // handler.
      if (FSyncingBar || !FHandle || !FVBar) return;
      // Scroll by the difference: the edit's own answer to a thumb position depends on the
      // range of the native bar it no longer shows.
      int first = static_cast<int>(SendMessageA(FHandle, EM_GETFIRSTVISIBLELINE, 0, 0));
      SendMessageA(FHandle, EM_LINESCROLL, 0, FVBar->Position() - first);
      Invalidate();
      SyncScrollBar();
    };
  }
  // The system bar gives way (or comes back) with a new window.
  RecreateWindow();
  // The new window's line count and first line are pushed to the bar.
  SyncScrollBar();
}

void TlwSkinMemo::HandleCreated() {
  TlwSkinEdit::HandleCreated();
  SyncScrollBar();
}

void TlwSkinMemo::DrawFrame(TCanvas& C, int W, int H) {
  const auto* E = EditEntry();
  TlwSkinData* SD = ActiveSkinData();
  const TlwPixelBuffer* P = EntryPicture();
  if (!E || !SD || !P) {
    lwLook::Frame3D(C, TRect{0, 0, W, H}, clBtnShadow, clBtnShadow);
    lwLook::Frame3D(C, TRect{1, 1, W - 1, H - 1}, clBtnFace, clBtnFace);
    C.Brush().SetStyle(bsSolid);
    C.Brush().SetColor(FColor);
    C.FillRect(TRect{2, 2, W - 2, H - 2});
    return;
  }
  // The frame strips, every edge tiled, around the entry's client part tiled.
  const TRect src = FramePicture(*E);
  const TlwSkinGeometry G{src, E->LTPoint, E->RTPoint, E->LBPoint, E->RBPoint, E->ClRect};
  // Unlike the edit, the memo frame stretches in both directions, so there is no stretching step
  // afterwards.
  const TlwLayout L = lwNinePartTiled(G, P->Width, P->Height, W, H, true);
  lwDrawSkinLayout(C.Handle(), *SD, *P, L);
}

TColor TlwSkinMemo::TextColor() {
  // An edit entry that is not a memo entry gives the default colours.
  const auto* E = dynamic_cast<const TlwDataSkinMemoControl*>(EditEntry());
  if (!E) return FEnabled ? FDefaultFont.Color() : clGrayText;
  // Disabled text is always the system grey, whatever the skin holds.
  return !FEnabled ? clGrayText : Hot() ? E->ActiveFontColor : E->FontColor;
}

HBRUSH TlwSkinMemo::BackgroundBrush(HDC DC) {
  const auto* E = dynamic_cast<const TlwDataSkinMemoControl*>(EditEntry());
  // With BitMapBG the frame picture's client part is the brush, and transparent mode keeps text
  // cells from painting a solid background over it.
  if (E && BitMapBG) {
    // The text goes over the frame picture's client part.
    SetBkMode(DC, TRANSPARENT);
    return TlwSkinEdit::BackgroundBrush(DC);
  }
  if (!FBackground) {
    // The solid colour follows the hot state, and is cached until RedrawFrame or ApplySkin resets
    // the brush.
    FBackgroundColor = !E ? FColor : Hot() ? E->ActiveBGColor : E->BGColor;
    FBackground.Reset(CreateSolidBrush(ColorToRGB(FBackgroundColor)));
  }
  SetBkColor(DC, ColorToRGB(FBackgroundColor));
  return FBackground.Get();
}

void TlwSkinMemo::Notification(TComponent* AComponent, TOperation Operation) {
  TlwSkinEdit::Notification(AComponent, Operation);
  // A bar freed elsewhere leaves no dangling pointer.
  if (Operation == opRemove && AComponent == FVBar) FVBar = nullptr;
}

void TlwSkinMemo::EnabledChanged() {
  TlwSkinEdit::EnabledChanged();
  // The bar follows the memo's enabled state.
  SyncScrollBar();
}

void TlwSkinMemo::SyncScrollBar() {
  if (!FVBar || FSyncingBar) return;
  FSyncingBar = true;
  int lines = 0, visible = 1, first = 0;
  if (FHandle) {
    lines = static_cast<int>(SendMessageA(FHandle, EM_GETLINECOUNT, 0, 0));
    first = static_cast<int>(SendMessageA(FHandle, EM_GETFIRSTVISIBLELINE, 0, 0));
    RECT cr;
    GetClientRect(FHandle, &cr);
    int textHeight = 0;
    if (HDC dc = GetDC(FHandle)) {
      HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(FHandle, WM_GETFONT, 0, 0)));
      SIZE sz{};
      if (GetTextExtentPoint32A(dc, "Wq", 2, &sz)) textHeight = sz.cy;
      SelectObject(dc, old);
      ReleaseDC(FHandle, dc);
    }
    // Whole lines that fit, e.g. a client 80 high and text 16 high gives 5.
    visible = textHeight > 0 ? std::max(0, static_cast<int>(cr.bottom - cr.top)) / textHeight : 1;
  }
  // The bar works only when there are more lines than fit, e.g. 12 lines with 5 visible gives the
  // range values 0, 12, 6 and the first visible line.
  if (FHandle && visible < lines) {
    FVBar->SetRange(0, lines, visible + 1, first);
    FVBar->SetEnabled(FEnabled);
  } else {
    // Otherwise the bar is emptied and disabled.
    FVBar->SetRange(0, 0, 0, 0);
    FVBar->SetEnabled(false);
  }
  FSyncingBar = false;
}

void TlwSkinMemo::WndProc(TMessage& M) {
  // The base class handles the message first, so the line count and first line read afterwards are
  // already up to date.
  TlwSkinEdit::WndProc(M);
  if (!FVBar || !FHandle) return;
  switch (M.Msg) {
    // Each of these can change the line count or the first visible line.
    case CN_COMMAND: case WM_SIZE: case WM_WINDOWPOSCHANGED: case WM_KEYDOWN: case WM_KEYUP: case WM_CHAR:
    case WM_MOUSEWHEEL: case WM_VSCROLL: case WM_LBUTTONUP: case WM_SETFONT:
      SyncScrollBar();
      break;
    case WM_MOUSEMOVE:  // selecting with the mouse past the edge scrolls the text
      if (M.WParam & MK_LBUTTON) SyncScrollBar();
      break;
    default: break;
  }
}

TStringList TlwSkinMemo::Lines() const {
  TStringList l;
  // Lines are split from the current text, read from the window when a handle exists.
  l.SetText(Text());
  return l;
}

void TlwSkinMemo::SetLines(const TStringList& L) {
  // An empty list gives an empty text, and the size check leaves it unchanged.
  std::string t = L.Text();
  if (t.size() >= 2) t.resize(t.size() - 2);  // no line break after the last line
  SetText(t);
}
