// Edit and memo over the system's EDIT.
#include <algorithm>
#include <vector>

#include "skin/controls/lwSkinBoxCtrls.h"
#include "skin/lwSkinStrings.h"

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

TlwSkinEdit::~TlwSkinEdit() { FreeContextMenu(); }

void TlwSkinEdit::FreeContextMenu() {
  TlwSkinPopupMenu* m = FContextMenu;
  FContextMenu = nullptr;
  if (m) m->Free();
}

TlwSkinPopupMenu* TlwSkinEdit::BuildContextMenu() {
  FreeContextMenu();
  HandleNeeded();
  DWORD from = 0, to = 0;
  SendMessageA(FHandle, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  const bool selected = to > from;
  const bool writable = !(GetWindowLongA(FHandle, GWL_STYLE) & ES_READONLY);
  const bool canUndo = SendMessageA(FHandle, EM_CANUNDO, 0, 0) != 0;
  const bool clipText = IsClipboardFormatAvailable(CF_TEXT) || IsClipboardFormatAvailable(CF_UNICODETEXT);
  const DWORD len = static_cast<DWORD>(GetWindowTextLengthA(FHandle));
  const bool allSelected = from == 0 && to >= len;

  auto* menu = new TlwSkinPopupMenu(this);
  FContextMenu = menu;
  TlwSkinData* SD = ActiveSkinData();
  if (SD) menu->SetSkinData(SD);
  menu->NotifyControl = this;
  auto add = [&](const char* Key, bool Enabled, UINT Command) {
    auto* it = new TMenuItem(menu);
    if (!Key) {
      it->Caption = "-";
    } else {
      it->Caption = lwGetResStr(SD, Key);
      it->Enabled = Enabled;
      it->OnClick = [this, Command](TObject*) {
        if (!FHandle) return;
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
    M.Result = 0;
    return;
  }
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

TlwSkinMemo::~TlwSkinMemo() {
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
    FVBar->SetRange(0, 0, 0, 0);
    FVBar->OnChange = [this](TObject*) {
      if (FSyncingBar || !FHandle || !FVBar) return;
      // Scroll by the difference: the edit's own answer to a thumb position depends on the
      // range of the native bar it no longer shows.
      int first = static_cast<int>(SendMessageA(FHandle, EM_GETFIRSTVISIBLELINE, 0, 0));
      SendMessageA(FHandle, EM_LINESCROLL, 0, FVBar->Position() - first);
      Invalidate();
      SyncScrollBar();
    };
  }
  // The native bar gives way (or comes back): the frame is computed again.
  if (FHandle)
    SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  SyncScrollBar();
}

void TlwSkinMemo::HandleCreated() {
  TlwSkinEdit::HandleCreated();
  if (!FVBar) return;
  // The system memo reserved room for its own bar before we subclassed it: ask again.
  SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  SyncScrollBar();
}

void TlwSkinMemo::Notification(TComponent* AComponent, TOperation Operation) {
  TlwSkinEdit::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FVBar) FVBar = nullptr;
}

void TlwSkinMemo::EnabledChanged() {
  TlwSkinEdit::EnabledChanged();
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
    visible = textHeight > 0 ? std::max(0, static_cast<int>(cr.bottom - cr.top)) / textHeight : 1;
  }
  if (FHandle && visible < lines) {
    FVBar->SetRange(0, lines, visible + 1, first);
    FVBar->SetEnabled(FEnabled);
  } else {
    FVBar->SetRange(0, 0, 0, 0);
    FVBar->SetEnabled(false);
  }
  FSyncingBar = false;
}

void TlwSkinMemo::WndProc(TMessage& M) {
  if (FVBar && M.Msg == WM_NCPAINT && FHandle && lwHideNativeBars(FHandle, M)) return;
  TlwSkinEdit::WndProc(M);
  if (!FVBar || !FHandle) return;
  switch (M.Msg) {
    case WM_NCCALCSIZE: lwHideNativeBars(FHandle, M); break;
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
  l.SetText(Text());
  return l;
}

void TlwSkinMemo::SetLines(const TStringList& L) {
  std::string t = L.Text();
  if (t.size() >= 2) t.resize(t.size() - 2);  // no line break after the last line
  SetText(t);
}
