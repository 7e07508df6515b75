// Push button and check / radio box, built-in look.
#include "skin/controls/lwSkinCtrls.h"

TlwSkinButton::TlwSkinButton(TComponent* AOwner) : TlwSkinCustomControl(AOwner) {
  SkinDataName = "button";
  FWidth = 75;
  FHeight = 25;
  FTabStop = true;
  FClickEvents = false;  // clicks come from our own press/release logic
}

void TlwSkinButton::SetCanFocused(bool V) {
  FCanFocused = V;
  SetTabStop(V);
}

void TlwSkinButton::SetGroupIndex(int V) {
  FGroupIndex = V;
  if (V != 0) SetCanFocused(false);
}

void TlwSkinButton::SetDown(bool V) {
  if (V == FDown) return;
  FDown = V;
  if (V && FGroupIndex != 0 && !AllowAllUp && FParent) {
    for (int i = 0; i < FParent->ControlCount(); ++i) {
      auto* b = dynamic_cast<TlwSkinButton*>(FParent->Controls(i));
      if (b && b != this && b->FGroupIndex == FGroupIndex && b->FDown) b->SetDown(false);
    }
  }
  Invalidate();
}

bool TlwSkinButton::Hot() const {
  if (FMouseInside || (FCanFocused && Focused())) return true;
  if (!Default || !FCanFocused) return false;
  TForm* f = GetParentForm();
  TWinControl* active = f ? f->ActiveControl() : nullptr;
  return active && !dynamic_cast<TlwSkinButton*>(active);
}

void TlwSkinButton::FocusChanged(TWinControl*) {
  if (Default) Invalidate();
}

void TlwSkinButton::Click() {
  if (FCanFocused && ModalResult != mrNone)
    if (TForm* f = GetParentForm()) f->SetModalResult(ModalResult);
  TlwSkinCustomControl::Click();
}

bool TlwSkinButton::DialogKey(WORD Key, TShiftState Shift) {
  if (!FCanFocused || !Showing() || !Enabled()) return false;
  if (Key == VK_RETURN) {
    TForm* f = GetParentForm();
    TWinControl* active = f ? f->ActiveControl() : nullptr;
    bool focusedButton = active && active->Focused() && dynamic_cast<TlwSkinButton*>(active);
    if (Focused() || (Default && !focusedButton)) {
      Click();
      return true;
    }
  } else if (Key == VK_ESCAPE && Cancel && !(Shift & (ssShift | ssCtrl | ssAlt))) {
    Click();
    return true;
  }
  return false;
}

void TlwSkinButton::StartRepeat() {
  if (!FRepeatTimer) {
    FRepeatTimer = new TTimer(this);
    FRepeatTimer->OnTimer = [this](TObject*) { Click(); };
  }
  FRepeatTimer->SetInterval(RepeatInterval);
  FRepeatTimer->SetEnabled(true);
}

void TlwSkinButton::StopRepeat() {
  if (FRepeatTimer) FRepeatTimer->SetEnabled(false);
}

void TlwSkinButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TlwSkinCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  if (FCanFocused && !Focused()) {
    if (!CanFocus()) return;
    SetFocus();
  }
  FPressedInside = true;
  if (!FDown) {
    FMouseInside = true;
    SetDown(true);
    if (RepeatMode && FGroupIndex == 0) StartRepeat();
    else if (FGroupIndex != 0) Click();
  }
}

void TlwSkinButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TlwSkinCustomControl::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft || !FPressedInside) return;
  FPressedInside = false;
  bool inside = X >= 0 && Y >= 0 && X < FWidth && Y < FHeight;
  if (FGroupIndex == 0) {
    StopRepeat();
    SetDown(false);
    if (inside) Click();
  } else if (FDown && AllowAllUp && inside) {
    SetDown(false);
    Click();
  }
}

void TlwSkinButton::MouseEnter() {
  TlwSkinCustomControl::MouseEnter();
  if (FDown && RepeatMode && FGroupIndex == 0 && FPressedInside) StartRepeat();
  Invalidate();
}

void TlwSkinButton::MouseLeave() {
  TlwSkinCustomControl::MouseLeave();
  StopRepeat();
  Invalidate();
}

void TlwSkinButton::KeyDown(WORD& Key, TShiftState Shift) {
  TlwSkinCustomControl::KeyDown(Key, Shift);
  if (!FCanFocused) return;
  if (Key == VK_SPACE) {
    SetDown(true);
    if (RepeatMode) Click();
  } else if (Key == VK_RETURN) {
    Click();
  }
}

void TlwSkinButton::KeyUp(WORD& Key, TShiftState Shift) {
  TlwSkinCustomControl::KeyUp(Key, Shift);
  if (FCanFocused && Key == VK_SPACE && FDown && FGroupIndex == 0) {
    SetDown(false);
    Click();
  }
}

void TlwSkinButton::DoExit() {
  TlwSkinCustomControl::DoExit();
  StopRepeat();
  if (FGroupIndex == 0 && FDown) SetDown(false);
  FPressedInside = false;
}

void TlwSkinButton::EnabledChanged() {
  FMouseInside = false;
  TlwSkinCustomControl::EnabledChanged();
}

bool TlwSkinButton::Pressed() const {
  return FDown && (FGroupIndex != 0 || FMouseInside || (Focused() && !FPressedInside) || FPressedInside);
}

void TlwSkinButton::DrawDefaultImage() {
  TCanvas& c = Canvas();
  const TRect r = ClientRect();
  const bool pressed = Pressed(), hot = FEnabled && Hot();
  if (pressed && FEnabled) lwLook::FramedBox(c, r, lwLook::Navy, lwLook::DownFill);
  else if (hot) lwLook::FramedBox(c, r, lwLook::Navy, lwLook::HotFill);
  else lwLook::FramedBox(c, r, clBtnShadow, clBtnFace);
  c.Font().Assign(FDefaultFont);
  if (!FEnabled) c.Font().SetColor(clBtnShadow);
  DrawContent();
}

void TlwSkinButton::DrawSkinImage() {
  const auto* E = SkinEntryAs<TlwDataSkinButtonControl>();
  if (!E) {
    DrawDefaultImage();
    return;
  }
  const bool pressed = Pressed(), hot = FEnabled && Hot();
  // The state's picture, or the normal one where the skin has none for the state.
  const TRect& State = !FEnabled ? E->DisabledSkinRect
                       : pressed ? E->DownSkinRect
                       : hot     ? E->ActiveSkinRect
                                 : E->SkinRect;
  if (!(!State.IsEmpty() && DrawSkinPicture(State)) && !DrawSkinPicture(E->SkinRect)) {
    DrawDefaultImage();
    return;
  }
  TCanvas& c = Canvas();
  if (UseSkinFont) {
    c.Font().SetName(E->FontName);
    c.Font().SetHeight(E->FontHeight);
    c.Font().SetStyle(E->FontStyle);
    c.Font().SetColor(!FEnabled ? E->DisabledFontColor
                      : pressed ? E->DownFontColor
                      : hot     ? E->ActiveFontColor
                                : E->FontColor);
  } else {
    c.Font().Assign(FDefaultFont);
  }
  c.Font().SetCharSet(lwTextCharSet(ActiveSkinData(), FDefaultFont));
  DrawContent();
}

void TlwSkinButton::DrawContent() {
  TCanvas& c = Canvas();
  const TRect r = ClientRect();
  const bool pressed = Pressed(), hot = FEnabled && Hot();
  int shift = pressed ? 1 : 0;
  int gw = 0, gh = 0;
  if (!FGlyph.Empty()) {
    gw = FGlyph.Width() / std::max(1, NumGlyphs);
    gh = FGlyph.Height();
  }
  SIZE ts = FCaption.empty() ? SIZE{0, 0} : c.TextExtent(FCaption);
  int s = (gw > 0 && ts.cx > 0) ? Spacing : 0;
  int cx = r.Width() / 2, cy = r.Height() / 2;
  int gx, tx;
  if (Margin < 0) {
    gx = cx - (gw + ts.cx + s) / 2;
    tx = cx + (gw + ts.cx + s) / 2 - ts.cx;
  } else {
    gx = Margin;
    tx = Margin + gw + s;
  }
  if (gw > 0) {
    int cell = (!FEnabled && NumGlyphs >= 2) ? 1 : (pressed && hot && NumGlyphs > 2) ? 2 : 0;
    TBitmap part(gw, gh);
    BitBlt(part.Canvas().Handle(), 0, 0, gw, gh, FGlyph.Canvas().Handle(), cell * gw, 0, SRCCOPY);
    part.Transparent = true;
    c.Draw(gx + shift, cy - gh / 2 + shift, part);
  }
  if (ts.cx > 0) {
    c.Brush().SetStyle(bsClear);
    TRect tr = Bounds(tx + shift, cy - ts.cy / 2 + shift, ts.cx + 2, ts.cy);
    c.DrawText(FCaption, tr, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    c.Brush().SetStyle(bsSolid);
  }
  if (hot && Focused() && FCanFocused) {
    TRect fr{r.Left + 3, r.Top + 3, r.Right - 3, r.Bottom - 3};
    RECT rc{fr.Left, fr.Top, fr.Right, fr.Bottom};
    SetTextColor(c.Handle(), ColorToRGB(clBlack));
    SetBkColor(c.Handle(), ColorToRGB(lwLook::HotFill));
    DrawFocusRect(c.Handle(), &rc);
  }
}

// ---- check / radio box ----

TlwSkinCheckRadioBox::TlwSkinCheckRadioBox(TComponent* AOwner) : TlwSkinCustomControl(AOwner) {
  SkinDataName = "checkbox";
  FWidth = 150;
  FHeight = 25;
  FTabStop = false;
  FClickEvents = false;
}

void TlwSkinCheckRadioBox::SetRadio(bool V) {
  FRadio = V;
  SkinDataName = V ? "radiobox" : "checkbox";
  Invalidate();
}

void TlwSkinCheckRadioBox::SetChecked(bool V) {
  if (V == FChecked) return;
  FChecked = V;
  Invalidate();
  if (V && GroupIndex != 0 && FParent) {
    for (int i = 0; i < FParent->ControlCount(); ++i) {
      auto* b = dynamic_cast<TlwSkinCheckRadioBox*>(FParent->Controls(i));
      if (b && b != this && b->GroupIndex == GroupIndex) b->SetChecked(false);
    }
  }
  if (!FRadio || V) TlwSkinCustomControl::Click();
}

void TlwSkinCheckRadioBox::Toggle() {
  if (FRadio) {
    if (!FChecked) SetChecked(true);
  } else {
    SetChecked(!FChecked);
  }
}

void TlwSkinCheckRadioBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  bool inside = X >= 0 && Y >= 0 && X < FWidth && Y < FHeight;
  bool pressed = FPressed;
  TlwSkinCustomControl::MouseUp(Button, Shift, X, Y);
  if (Button == mbLeft && pressed && inside && FEnabled) Toggle();
}

void TlwSkinCheckRadioBox::MouseEnter() {
  TlwSkinCustomControl::MouseEnter();
  Invalidate();
}

void TlwSkinCheckRadioBox::MouseLeave() {
  TlwSkinCustomControl::MouseLeave();
  Invalidate();
}

void TlwSkinCheckRadioBox::KeyUp(WORD& Key, TShiftState Shift) {
  TlwSkinCustomControl::KeyUp(Key, Shift);
  if (Key == VK_SPACE && FTabStop) Toggle();
}

void TlwSkinCheckRadioBox::Paint() {
  TCanvas& c = Canvas();
  c.Brush().SetColor(FParent ? FParent->Color() : clBtnFace);
  c.FillRect(ClientRect());
  int y = FHeight / 2 - 7;
  TRect box = Bounds(3, y, 14, 14);
  lwLook::FramedBox(c, box, FMouseInside && FEnabled ? lwLook::Navy : clBtnShadow,
                    FEnabled ? clWindow : clBtnFace);
  TColor mark = FEnabled ? clBlack : clBtnShadow;
  if (FChecked) {
    if (FRadio) {
      c.Brush().SetColor(mark);
      c.FillRect(Bounds(7, FHeight / 2 - 3, 6, 6));
    } else {
      lwLook::CheckMark(c, 6, FHeight / 2 - 4, mark);
    }
  }
  c.Font().Assign(FDefaultFont);
  if (!FEnabled) c.Font().SetColor(clBtnShadow);
  c.Brush().SetStyle(bsClear);
  TRect tr{22, 0, FWidth, FHeight};
  c.DrawText(FCaption, tr, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS);
  c.Brush().SetStyle(bsSolid);
  if (Focused() && FTabStop) {
    SIZE ts = c.TextExtent(FCaption.empty() ? " " : FCaption);
    RECT fr{20, FHeight / 2 - ts.cy / 2 - 1, 22 + ts.cx + 2, FHeight / 2 + ts.cy / 2 + 1};
    SetTextColor(c.Handle(), ColorToRGB(clBlack));
    DrawFocusRect(c.Handle(), &fr);
  }
}
