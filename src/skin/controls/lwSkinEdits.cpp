// Edit, memo, combo box and date edit over the system's EDIT and COMBOBOX.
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
  P.Style |= WS_BORDER | (FMultiLine ? 0 : ES_AUTOHSCROLL) | (FReadOnly ? ES_READONLY : 0) |
             (PasswordChar ? ES_PASSWORD : 0);
}

void TlwSkinEdit::HandleCreated() {
  TWinControl::HandleCreated();
  SendMessageA(FHandle, EM_LIMITTEXT, FMaxLength > 0 ? FMaxLength : 0x7FFFFFFE, 0);
  if (PasswordChar) SendMessageA(FHandle, EM_SETPASSWORDCHAR, static_cast<unsigned char>(PasswordChar), 0);
  SendMessageA(FHandle, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(2, 2));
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

// ---- date edit ----

TlwSkinDateEdit::TlwSkinDateEdit(TComponent* AOwner) : TlwSkinEdit(AOwner) {
  SkinDataName = "edit";
  SetMaxLength(10);
}
