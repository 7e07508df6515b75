// Edit, memo, combo box and date edit over the system's EDIT and COMBOBOX.
#include <algorithm>
#include <vector>

#include "skin/controls/lwSkinBoxCtrls.h"

// ---- edit ----

TlwSkinEdit::TlwSkinEdit(TComponent* AOwner) : TlwSkinned<TWinControl>(AOwner) {
  SkinDataName = "edit";
  FWidth = 121;
  FHeight = 21;
  FColor = clWindow;
  FTabStop = true;
  FClickEvents = false;
}

void TlwSkinEdit::CreateParams(TCreateParams& P) {
  TWinControl::CreateParams(P);
  P.WinClassName = "EDIT";
  P.Style &= ~WS_CLIPCHILDREN;
  // Button mode draws its own two-pixel frame around the text and the button.
  P.Style |= (FButtonMode ? 0 : WS_BORDER) | (FMultiLine ? 0 : ES_AUTOHSCROLL) | (FReadOnly ? ES_READONLY : 0) |
             (PasswordChar ? ES_PASSWORD : 0);
}

void TlwSkinEdit::HandleCreated() {
  TWinControl::HandleCreated();
  SendMessageA(FHandle, EM_LIMITTEXT, FMaxLength > 0 ? FMaxLength : 0x7FFFFFFE, 0);
  if (PasswordChar) SendMessageA(FHandle, EM_SETPASSWORDCHAR, static_cast<unsigned char>(PasswordChar), 0);
  SendMessageA(FHandle, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(2, 2));
  // The system edit computed its frame before we subclassed it: ask again.
  if (FButtonMode)
    SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TlwSkinEdit::SetButtonMode(bool V) {
  if (V == FButtonMode) return;
  FButtonMode = V;
  if (FHandle) {
    std::string t = Text();
    DestroyHandle();
    FCaption = t;
    HandleNeeded();
  }
}

void TlwSkinEdit::ButtonClick() {
  if (CanFocus() && !Focused()) SetFocus();
  if (OnButtonClick) OnButtonClick(this);
}

TRect TlwSkinEdit::ButtonRect() const {
  if (!FButtonMode) return TRect{};
  // A square inside the two-pixel frame at the right end.
  int side = std::max(0, FHeight - 4);
  return TRect{FWidth - 2 - side, 2, FWidth - 2, FHeight - 2};
}

void TlwSkinEdit::PaintFrame() {
  if (!FHandle || !FButtonMode) return;
  HDC dc = GetWindowDC(FHandle);
  if (!dc) return;
  {
    TCanvas c(dc);
    TRect all{0, 0, FWidth, FHeight};
    lwLook::Frame3D(c, all, clBtnShadow, clBtnShadow);
    lwLook::Frame3D(c, TRect{1, 1, FWidth - 1, FHeight - 1}, clBtnFace, clBtnFace);
    // The strip between the text and the button.
    TRect b = ButtonRect();
    c.Brush().SetColor(FColor);
    c.FillRect(TRect{2, 2, b.Left, FHeight - 2});
    bool pressed = FButtonDown && FButtonHot;
    if (pressed) lwLook::FramedBox(c, b, lwLook::Navy, lwLook::DownFill);
    else if (FButtonHot) lwLook::FramedBox(c, b, lwLook::Navy, lwLook::HotFill);
    else lwLook::FramedBox(c, b, clBtnShadow, clBtnFace);
    // Down arrow: a small triangle centred on the button.
    TColor arrow = FEnabled ? clBlack : clBtnShadow;
    int cx = (b.Left + b.Right) / 2 + (pressed ? 1 : 0), cy = (b.Top + b.Bottom) / 2 - 1 + (pressed ? 1 : 0);
    for (int row = 0; row < 3; ++row)
      for (int x = cx - 2 + row; x <= cx + 2 - row; ++x) c.SetPixel(x, cy + row, arrow);
  }
  ReleaseDC(FHandle, dc);
}

bool TlwSkinEdit::ButtonModeMessage(TMessage& M) {
  if (!FButtonMode) return false;
  auto windowPoint = [this](LPARAM L) {
    POINT p{static_cast<short>(LOWORD(L)), static_cast<short>(HIWORD(L))};
    RECT wr;
    GetWindowRect(FHandle, &wr);
    return TPoint{p.x - wr.left, p.y - wr.top};
  };
  auto setHot = [this](bool Hot) {
    if (Hot == FButtonHot) return;
    FButtonHot = Hot;
    PaintFrame();
  };
  switch (M.Msg) {
    case WM_NCCALCSIZE: {
      RECT* r = M.WParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(M.LParam)->rgrc[0]
                         : reinterpret_cast<RECT*>(M.LParam);
      int h = r->bottom - r->top;
      r->left += 2;
      r->top += 2;
      r->bottom -= 2;
      r->right -= h + 2;
      if (r->right < r->left) r->right = r->left;
      if (r->bottom < r->top) r->bottom = r->top;
      M.Result = 0;
      return true;
    }
    case WM_NCPAINT:
      PaintFrame();
      M.Result = 0;
      return true;
    case WM_NCHITTEST: {
      TPoint p = windowPoint(M.LParam);
      RECT cr;
      GetClientRect(FHandle, &cr);
      if (p.X >= 2 && p.Y >= 2 && p.X < 2 + cr.right && p.Y < 2 + cr.bottom) return false;
      // Presses on the frame and the button never reach the text.
      M.Result = ButtonRect().Contains(p.X, p.Y) ? HTOBJECT : HTBORDER;
      return true;
    }
    case WM_NCLBUTTONDOWN: case WM_NCLBUTTONDBLCLK:
      if (M.WParam == HTOBJECT && FEnabled) {
        FButtonDown = true;
        FButtonHot = true;
        SetCapture(FHandle);
        PaintFrame();
      }
      M.Result = 0;
      return true;
    case WM_NCMOUSEMOVE: {
      setHot(M.WParam == HTOBJECT && FEnabled);
      TRACKMOUSEEVENT t{sizeof t, TME_LEAVE | TME_NONCLIENT, FHandle, 0};
      TrackMouseEvent(&t);
      return false;
    }
    case WM_NCMOUSELEAVE:
      if (!FButtonDown) setHot(false);
      return false;
    case WM_MOUSEMOVE:
      if (FButtonDown) {
        POINT p{static_cast<short>(LOWORD(M.LParam)), static_cast<short>(HIWORD(M.LParam))};
        ::ClientToScreen(FHandle, &p);
        RECT wr;
        GetWindowRect(FHandle, &wr);
        setHot(ButtonRect().Contains(p.x - wr.left, p.y - wr.top));
        M.Result = 0;
        return true;
      }
      setHot(false);
      return false;
    case WM_LBUTTONUP:
      if (FButtonDown) {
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
        FButtonDown = false;
        FButtonHot = false;
        PaintFrame();
      }
      return false;
    case WM_SIZE: case WM_ENABLE: case WM_SETFOCUS: case WM_KILLFOCUS:
      if (FHandle) RedrawWindow(FHandle, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
      return false;
    default:
      return false;
  }
}

std::string TlwSkinEdit::Text() const {
  if (!FHandle) return FCaption;
  int n = GetWindowTextLengthA(FHandle);
  std::vector<char> buf(static_cast<size_t>(n) + 1);
  GetWindowTextA(FHandle, buf.data(), n + 1);
  return std::string(buf.data());
}

void TlwSkinEdit::SetText(const std::string& V) {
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
  if (FHandle) SendMessageA(FHandle, EM_SETREADONLY, V, 0);
}

void TlwSkinEdit::SelectAll() {
  if (FHandle) SendMessageA(FHandle, EM_SETSEL, 0, -1);
}

void TlwSkinEdit::WndProc(TMessage& M) {
  if (ButtonModeMessage(M)) return;
  if (M.Msg == CN_COMMAND) {
    if (HIWORD(M.WParam) == EN_CHANGE && !FSettingText) {
      FCaption = Text();
      if (OnChange) OnChange(this);
    }
    return;
  }
  if (M.Msg == CN_CTLCOLOREDIT || M.Msg == CN_CTLCOLORSTATIC) {
    // Read-only and disabled edits keep the window colour and font colour.
    HDC dc = reinterpret_cast<HDC>(M.WParam);
    SetTextColor(dc, ColorToRGB(FEnabled ? FFont.Color() : clGrayText));
    SetBkColor(dc, ColorToRGB(FColor));
    static TBrush brush;
    brush.SetColor(FColor);
    M.Result = reinterpret_cast<LRESULT>(brush.Handle());
    return;
  }
  TlwSkinned<TWinControl>::WndProc(M);
}

// ---- memo ----

TlwSkinMemo::TlwSkinMemo(TComponent* AOwner) : TlwSkinEdit(AOwner) {
  SkinDataName = "memo";
  FWidth = 185;
  FHeight = 89;
  FMultiLine = true;
}

void TlwSkinMemo::CreateParams(TCreateParams& P) {
  TlwSkinEdit::CreateParams(P);
  P.Style |= ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_VSCROLL | (WordWrap ? 0 : (ES_AUTOHSCROLL | WS_HSCROLL));
}

TStringList TlwSkinMemo::Lines() const {
  TStringList l;
  l.SetText(Text());
  return l;
}

void TlwSkinMemo::SetLines(const TStringList& L) {
  std::string t = L.Text();
  if (t.size() >= 2) t.resize(t.size() - 2);  // no line break after the last line
  SetText(t);
}

// ---- combo box ----

TlwSkinComboBox::TlwSkinComboBox(TComponent* AOwner) : TlwSkinned<TWinControl>(AOwner) {
  SkinDataName = "combobox";
  FWidth = 145;
  FHeight = 21;
  FColor = clWindow;
  FTabStop = true;
  FClickEvents = false;
  FItems.OnChange = [this] { SyncItems(); };
}

TlwSkinComboBox::~TlwSkinComboBox() { FItems.OnChange = nullptr; }

void TlwSkinComboBox::CreateParams(TCreateParams& P) {
  TWinControl::CreateParams(P);
  P.WinClassName = "COMBOBOX";
  P.Style &= ~WS_CLIPCHILDREN;
  P.Style |= CBS_DROPDOWNLIST | WS_VSCROLL;
  // The height of a combo box window includes its drop-down list.
  P.Height = FHeight + 18 * DropDownCount;
}

void TlwSkinComboBox::BoundsChanged(const TRect& Old) {
  if (FHandle)
    SetWindowPos(FHandle, nullptr, FLeft, FTop, FWidth, FHeight + 18 * DropDownCount,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void TlwSkinComboBox::HandleCreated() {
  TWinControl::HandleCreated();
  SyncItems();
}

void TlwSkinComboBox::SyncItems() {
  if (!FHandle) return;
  int keep = FPendingIndex >= 0 ? FPendingIndex : ItemIndex();
  std::string keepText = keep >= 0 ? Text() : std::string();
  SendMessageA(FHandle, CB_RESETCONTENT, 0, 0);
  for (int i = 0; i < FItems.Count(); ++i)
    SendMessageA(FHandle, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(FItems[i].c_str()));
  int idx = FPendingIndex >= 0 ? FPendingIndex : (keep >= 0 ? FItems.IndexOf(keepText) : -1);
  if (idx >= FItems.Count()) idx = -1;
  SendMessageA(FHandle, CB_SETCURSEL, idx, 0);
  FPendingIndex = -1;
}

int TlwSkinComboBox::ItemIndex() const {
  if (!FHandle) return FPendingIndex;
  return static_cast<int>(SendMessageA(FHandle, CB_GETCURSEL, 0, 0));
}

void TlwSkinComboBox::SetItemIndex(int V) {
  if (V < -1 || V >= FItems.Count()) V = -1;
  if (!FHandle) {
    FPendingIndex = V;
    return;
  }
  SendMessageA(FHandle, CB_SETCURSEL, V, 0);
}

std::string TlwSkinComboBox::Text() const {
  int i = ItemIndex();
  return (i >= 0 && i < FItems.Count()) ? FItems[i] : std::string();
}

void TlwSkinComboBox::SetText(const std::string& V) { SetItemIndex(FItems.IndexOf(V)); }

void TlwSkinComboBox::WndProc(TMessage& M) {
  if (M.Msg == CN_COMMAND) {
    if (HIWORD(M.WParam) == CBN_SELCHANGE && OnChange) OnChange(this);
    return;
  }
  TlwSkinned<TWinControl>::WndProc(M);
}
