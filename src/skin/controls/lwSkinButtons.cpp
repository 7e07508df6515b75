// Push button and speed button: states, groups, repeat, morph, glyph and caption.
#include <algorithm>

#include "skin/controls/lwSkinCtrls.h"
#include "skin/lwEffects_win.h"

// Chooses the picture in priority order: a morph in progress, the disabled picture, pressed, hot,
// then the end of a finished morph. A held button shows pressed only while the mouse is over it
// (unless grouped or pressed from the keyboard), so dragging off it shows it raised.
TlwButtonLook lwButtonLook(const TlwButtonState& S) {
  TlwButtonLook L;
  const bool Hot = S.MouseInside || S.Focused;
  if (S.Morphing && S.MorphStep > 0 && S.MorphStep < lwMorphSteps && S.Enabled) {
    L.Image = TlwButtonImage::Morph;
    // The look counts as active from the halfway morph step on, so text colours switch halfway
    // through the fade.
    L.Active = 2 * S.MorphStep >= lwMorphSteps;
  } else if (!S.Enabled && S.HasDisabledImage) {
    L.Image = TlwButtonImage::Disabled;
  } else if (S.Down && (S.Grouped || S.MouseInside || (S.Focused && !S.PressInProgress))) {
    L.Image = TlwButtonImage::Pressed;
    L.Active = L.Pressed = true;
  } else if (Hot) {
    L.Image = TlwButtonImage::Active;
    L.Active = true;
  } else if (S.Morphing && S.MorphStep >= lwMorphSteps) {
    L.Image = TlwButtonImage::Active;
  }
  // A disabled button is never drawn highlighted.
  if (!S.Enabled) L.Active = false;
  // Glyph strip cells, counted from 1: 3 for pressed and hot with at least 3 glyphs, 4 for hot
  // with 4 glyphs, 1 when enabled or with a single glyph, 2 when disabled.
  if (L.Pressed && L.Active && S.NumGlyphs > 2) L.GlyphCell = 3;
  else if (L.Active && S.NumGlyphs > 3) L.GlyphCell = 4;
  else if (S.Enabled || S.NumGlyphs < 2) L.GlyphCell = 1;
  else L.GlyphCell = 2;
  return L;
}

// A negative Margin centres the glyph, spacing and caption as one block; otherwise the glyph sits
// Margin from its side and the caption follows after Spacing. Example: R 0..75, glyph 16 wide,
// text 30, spacing 4, Margin -1: cx 37, Half 25, glyph at 12, caption at 32.
TlwButtonContent lwButtonContentLayout(const TRect& R, int GW, int GH, int TW, int TH,
                                       TButtonLayout Layout, int Margin, int Spacing,
                                       bool Pressed) {
  const int cx = (R.Left + R.Right) / 2, cy = (R.Top + R.Bottom) / 2, s = Spacing;
  TlwButtonContent C;
  if (Layout == blGlyphLeft || Layout == blGlyphRight) {
    C.Glyph.Y = cy - GH / 2;
    C.Caption.Y = cy - TH / 2;
    const int Half = (GW + TW + s) / 2;
    if (Layout == blGlyphLeft) {
      C.Glyph.X = Margin < 0 ? cx - Half : R.Left + Margin;
      C.Caption.X = Margin < 0 ? cx + Half - TW : R.Left + Margin + GW + s;
    } else {
      C.Caption.X = Margin < 0 ? cx - Half : R.Right - GW - Margin - s - TW;
      C.Glyph.X = Margin < 0 ? cx + Half - GW : R.Right - GW - Margin;
    }
  } else {
    C.Glyph.X = cx - GW / 2;
    C.Caption.X = cx - TW / 2;
    const int Half = (TH + GH + s) / 2;
    if (Layout == blGlyphTop) {
      C.Glyph.Y = Margin < 0 ? cy - Half : R.Top + Margin;
      C.Caption.Y = Margin < 0 ? cy + Half - TH : R.Top + Margin + GH + s;
    } else {
      C.Caption.Y = Margin < 0 ? cy - Half : R.Bottom - GH - Margin - s - TH;
      C.Glyph.Y = Margin < 0 ? cy + Half - GH : R.Bottom - GH - Margin;
    }
  }
  // Pressed content shifts one pixel right and down.
  if (Pressed) {
    C.Glyph = {C.Glyph.X + 1, C.Glyph.Y + 1};
    C.Caption = {C.Caption.X + 1, C.Caption.Y + 1};
  }
  return C;
}

// ---- shared base ----

template <class Base>
TlwButtonBase<Base>::TlwButtonBase(TComponent* AOwner) : Base(AOwner) {
  this->FClickEvents = false;  // clicks come from the press / release logic here
}

template <class Base>
TlwButtonBase<Base>::~TlwButtonBase() = default;

template <class Base>
void TlwButtonBase<Base>::SetDown(bool V) {
  // Returning on an unchanged value also ends the recursion when group members release each other.
  // Going down jumps to the full morph step, while going up fades back. Pressing one member of a
  // group releases the others under the same parent unless AllowAllUp is set.
  if (V == FDown) return;
  FDown = V;
  if (Morphs()) {
    if (V) {
      FMorphStep = lwMorphSteps;
      StopMorph();
    } else {
      StartMorph();
    }
  }
  if (V && FGroupIndex != 0 && !AllowAllUp && this->FParent) {
    for (int i = 0; i < this->FParent->ControlCount(); ++i) {
      auto* b = dynamic_cast<TlwButtonBase<Base>*>(this->FParent->Controls(i));
      if (b && b != this && b->FGroupIndex == FGroupIndex && b->FDown) b->SetDown(false);
    }
  }
  this->Invalidate();
}

template <class Base>
void TlwButtonBase<Base>::SetNumGlyphs(int V) {
  FNumGlyphs = std::clamp(V, 1, 4);
  this->Invalidate();
}

template <class Base>
void TlwButtonBase<Base>::SetMargin(int V) {
  // Values below -1 are ignored; -1 (any negative value in the layout) centres the content.
  if (V < -1) return;
  FMargin = V;
  this->Invalidate();
}

template <class Base>
void TlwButtonBase<Base>::SetSpacing(int V) {
  FSpacing = V;
  this->Invalidate();
}

template <class Base>
void TlwButtonBase<Base>::SetLayout(TButtonLayout V) {
  FLayout = V;
  this->Invalidate();
}

template <class Base>
TlwButtonState TlwButtonBase<Base>::State() const {
  TlwButtonState S;
  S.Enabled = this->FEnabled;
  S.Down = FDown;
  S.Grouped = FGroupIndex != 0;
  S.MouseInside = Highlighted();
  S.Focused = FocusedLook();
  S.PressInProgress = FPressedInside;
  S.NumGlyphs = FNumGlyphs;
  S.MorphStep = FMorphStep;
  if (const auto* E = ButtonEntry()) {
    S.Morphing = E->Morphing;
    S.HasDisabledImage = !E->DisabledSkinRect.IsEmpty();
  }
  return S;
}

template <class Base>
void TlwButtonBase<Base>::StartRepeat() {
  // The timer is made once, with the button as its owner, and then reused for every press.
  if (!FRepeatTimer) {
    FRepeatTimer = new TTimer(this);
    FRepeatTimer->OnTimer = [this](TObject*) { ButtonClick(); };
  }
  FRepeatTimer->SetInterval(RepeatInterval);
  FRepeatTimer->SetEnabled(false);  // restarts the interval
  FRepeatTimer->SetEnabled(true);
}

template <class Base>
void TlwButtonBase<Base>::StopRepeat() {
  if (FRepeatTimer) FRepeatTimer->SetEnabled(false);
}

template <class Base>
void TlwButtonBase<Base>::StartMorph() {
  if (!FMorphTimer) {
    FMorphTimer = new TTimer(this);
    FMorphTimer->SetInterval(20);
    FMorphTimer->OnTimer = [this](TObject*) { MorphTick(); };
  }
  FMorphTimer->SetEnabled(true);
}

template <class Base>
void TlwButtonBase<Base>::StopMorph() {
  if (FMorphTimer) FMorphTimer->SetEnabled(false);
}

template <class Base>
void TlwButtonBase<Base>::MorphTick() {
  const bool Hi = Highlighted() || FocusedLook();
  if (!Morphs()) {
    FMorphStep = Hi ? lwMorphSteps : 0;
    StopMorph();
  } else if (Hi && FMorphStep < lwMorphSteps) {
    ++FMorphStep;
  } else if (!Hi && FMorphStep > 0) {
    --FMorphStep;
  } else {
    FMorphStep = Hi ? lwMorphSteps : 0;
    StopMorph();
  }
  this->Invalidate();
}

template <class Base>
void TlwButtonBase<Base>::ApplySkin() {
  // A new skin starts with no fade in progress, at the step that matches the current hover and
  // focus.
  StopMorph();
  FMorphStep = (Highlighted() || FocusedLook()) ? lwMorphSteps : 0;
  Base::ApplySkin();
}

template <class Base>
void TlwButtonBase<Base>::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  Base::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !this->FEnabled) return;
  // The press is dropped when the button needs the focus and cannot get it.
  if (!FocusForPress()) return;
  FPressedInside = true;
  if (!FDown) {
    this->FMouseInside = true;
    SetDown(true);
    // An ungrouped repeat button starts clicking on its timer, a grouped one clicks on the press,
    // and a plain button waits for the release.
    if (RepeatMode && FGroupIndex == 0) StartRepeat();
    else if (FGroupIndex != 0) ButtonClick();
    FPressedWhenDown = false;
  } else if (FGroupIndex != 0) {
    // Remembers that a grouped button was pressed while already down, so MouseUp may release it
    // when AllowAllUp is set.
    FPressedWhenDown = true;
  }
}

template <class Base>
void TlwButtonBase<Base>::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  Base::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft || !FPressedInside) return;
  FPressedInside = false;
  // Releasing outside the client area cancels the click.
  const bool Inside = X >= 0 && Y >= 0 && X < this->FWidth && Y < this->FHeight;
  if (FGroupIndex == 0) {
    StopRepeat();
    SetDown(false);
    if (Inside) ButtonClick();
  } else if (FDown && AllowAllUp && FPressedWhenDown && Inside) {
    SetDown(false);
    ButtonClick();
  }
  FPressedWhenDown = false;
  this->Invalidate();
}

template <class Base>
void TlwButtonBase<Base>::MouseEnter() {
  Base::MouseEnter();
  if (!this->FEnabled) return;
  if (Morphs()) {
    if (FDown) FMorphStep = lwMorphSteps;
    else StartMorph();
  } else {
    FMorphStep = lwMorphSteps;
  }
  // Coming back over a button still held in repeat mode restarts the repeat that MouseLeave
  // stopped.
  if (FDown && RepeatMode && FGroupIndex == 0 && FPressedInside) StartRepeat();
  this->Invalidate();
}

template <class Base>
void TlwButtonBase<Base>::MouseLeave() {
  Base::MouseLeave();
  StopRepeat();
  if (Morphs()) StartMorph();
  else if (!Highlighted() && !FocusedLook()) FMorphStep = 0;
  this->Invalidate();
}

template <class Base>
void TlwButtonBase<Base>::EnabledChanged() {
  // Enabling or disabling drops any fade and hover state, so the button redraws in its plain
  // state.
  StopMorph();
  FMorphStep = 0;
  this->FMouseInside = false;
  Base::EnabledChanged();
}

namespace {
// Built-in colours of a look: frame and fill.
void DefaultButtonFace(TCanvas& C, const TRect& R, const TlwButtonLook& L, bool Enabled) {
  lwLook::ButtonBox(C, R, L.Active, L.Pressed && Enabled);
}
}  // namespace

template <class Base>
void TlwButtonBase<Base>::DrawDefaultImage() {
  TCanvas& c = this->Canvas();
  TlwButtonLook L = Look();
  // Without a skin, a morph step draws the state it is closest to.
  if (L.Image == TlwButtonImage::Morph) L.Image = L.Active ? TlwButtonImage::Active : TlwButtonImage::Normal;
  // An idle transparent button leaves its background showing and draws only the content.
  const bool Idle = FTransparentIdle && !L.Active && !L.Pressed;
  if (!Idle) DefaultButtonFace(c, this->ClientRect(), L, this->FEnabled);
  c.Font().Assign(this->FDefaultFont);
  c.Font().SetCharSet(lwTextCharSet(this->ActiveSkinData(), this->FDefaultFont));
  if (!this->FEnabled) c.Font().SetColor(clBtnShadow);
  DrawContent(L);
}

template <class Base>
void TlwButtonBase<Base>::DrawSkinImage() {
  const auto* E = ButtonEntry();
  if (!E) {
    DrawDefaultImage();
    return;
  }
  const TlwButtonLook L = Look();
  // State pictures: active falls back to the normal one, pressed to the active one.
  const TRect& NormalR = E->SkinRect;
  // A missing active picture falls back to the normal one, and a missing pressed picture to the
  // active one.
  const TRect& ActiveR = E->ActiveSkinRect.IsEmpty() ? NormalR : E->ActiveSkinRect;
  const TRect& DownR = E->DownSkinRect.IsEmpty() ? ActiveR : E->DownSkinRect;
  const bool Idle = FTransparentIdle && !L.Active && !L.Pressed && L.Image == TlwButtonImage::Normal;
  bool Drawn = Idle;
  if (!Idle) {
    switch (L.Image) {
      case TlwButtonImage::Morph: {
        const int W = this->Width(), H = this->Height();
        // The fade draws the normal and active pictures into two bitmaps of the button's size and
        // blends them by FMorphStep / lwMorphSteps; if either picture cannot be drawn, the normal
        // picture is used instead.
        TBitmap A(W, H), B(W, H);
        if (this->DrawSkinPictureOn(A.Canvas().Handle(), NormalR) &&
            this->DrawSkinPictureOn(B.Canvas().Handle(), ActiveR)) {
          TlwPixelBuffer PA = lwBitmapPixels(A.Handle());
          const TlwPixelBuffer PB = lwBitmapPixels(B.Handle());
          lwMorph(E->MorphKind, PA, PB, double(FMorphStep) / lwMorphSteps);
          lwDrawPixels(this->Canvas().Handle(), 0, 0, PA);
          Drawn = true;
        }
        break;
      }
      case TlwButtonImage::Disabled: Drawn = this->DrawSkinPicture(E->DisabledSkinRect); break;
      case TlwButtonImage::Pressed: Drawn = this->DrawSkinPicture(DownR); break;
      case TlwButtonImage::Active: Drawn = this->DrawSkinPicture(ActiveR); break;
      case TlwButtonImage::Normal: Drawn = this->DrawSkinPicture(NormalR); break;
    }
    // Any state picture that fails falls back to the normal picture, and if that fails too the
    // built-in look is drawn.
    if (!Drawn) Drawn = this->DrawSkinPicture(NormalR);
  }
  if (!Drawn) {
    DrawDefaultImage();
    return;
  }
  TCanvas& c = this->Canvas();
  if (this->UseSkinFont) {
    c.Font().SetName(E->FontName);
    c.Font().SetHeight(E->FontHeight);
    c.Font().SetStyle(E->FontStyle);
  } else {
    c.Font().Assign(this->FDefaultFont);
  }
  // Colour priority: disabled, then pressed while active, then active, then normal.
  c.Font().SetColor(!this->FEnabled            ? E->DisabledFontColor
                    : (L.Active && L.Pressed) ? E->DownFontColor
                    : L.Active                ? E->ActiveFontColor
                                              : E->FontColor);
  c.Font().SetCharSet(lwTextCharSet(this->ActiveSkinData(), this->FDefaultFont));
  DrawContent(L);
}

template <class Base>
void TlwButtonBase<Base>::DrawContent(const TlwButtonLook& L) {
  TCanvas& c = this->Canvas();
  // Content goes in the skin's client area when an entry lays one out.
  TRect r = this->ClientRect();
  // Only a stretched skin picture supplies a client area for the content; otherwise the whole
  // client rectangle is used.
  if (this->SkinIndex >= 0 && this->StretchMode() != TlwStretchMode::None &&
      !this->Sized().Client.IsEmpty())
    r = this->Sized().Client;
  int gw = 0, gh = 0;
  if (!FGlyph.Empty()) {
    // The glyph bitmap is a strip of FNumGlyphs equal cells side by side.
    gw = FGlyph.Width() / FNumGlyphs;
    gh = FGlyph.Height();
  }
  const std::string& Text = FShowCaption ? this->FCaption : std::string();
  SIZE ts{0, 0};
  if (!Text.empty()) {
    TRect m{0, 0, 0, 0};
    c.DrawText(Text, m, DT_SINGLELINE | DT_CALCRECT);
    ts = {m.Width(), m.Height()};
  }
  const TlwButtonContent P = lwButtonContentLayout(r, gw, gh, int(ts.cx), int(ts.cy), FLayout,
                                                   FMargin, FSpacing, L.Pressed);
  if (gw > 0 && gh > 0) {
    // The cell is capped at the strip's count; for example, GlyphCell 4 with 2 glyphs uses the
    // second cell (index 1).
    const int Cell = std::min(L.GlyphCell, FNumGlyphs) - 1;
    TBitmap part(gw, gh);
    BitBlt(part.Canvas().Handle(), 0, 0, gw, gh, FGlyph.Canvas().Handle(), Cell * gw, 0, SRCCOPY);
    part.Transparent = true;
    c.Draw(P.Glyph.X, P.Glyph.Y, part);
  }
  if (ts.cx > 0) {
    c.Brush().SetStyle(bsClear);
    TRect tr = Bounds(P.Caption.X, P.Caption.Y, int(ts.cx) + 2, int(ts.cy));
    c.DrawText(Text, tr, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    c.Brush().SetStyle(bsSolid);
  }
  // The focus rectangle sits 3 pixels inside the edges, with black and white set as the text and
  // background colours before it is drawn.
  if (FocusedLook() && this->FEnabled) {
    const TRect b = this->ClientRect();
    RECT rc{b.Left + 3, b.Top + 3, b.Right - 3, b.Bottom - 3};
    SetTextColor(c.Handle(), ColorToRGB(clBlack));
    SetBkColor(c.Handle(), ColorToRGB(clWhite));
    DrawFocusRect(c.Handle(), &rc);
  }
}

// The member templates are defined in this file, so both bases are instantiated here for the two
// button classes.
template class TlwButtonBase<TlwSkinCustomControl>;
template class TlwButtonBase<TlwGraphicSkinCustomControl>;

// ---- push button ----

TlwSkinButton::TlwSkinButton(TComponent* AOwner) : TlwButtonBase<TlwSkinCustomControl>(AOwner) {
  SkinDataName = "button";
  FWidth = 75;
  FHeight = 25;
  FTabStop = true;
}

void TlwSkinButton::SetCanFocused(bool V) {
  FCanFocused = V;
  SetTabStop(V);
}

// Grouped push buttons never take the focus.
void TlwSkinButton::SetGroupIndex(int V) {
  FGroupIndex = V;
  if (V != 0) SetCanFocused(false);
}

// While a push button has the focus, Enter belongs to that button alone; otherwise it belongs to
// the one marked Default.
bool TlwSkinButton::DefaultActive() const {
  TForm* f = GetParentForm();
  TWinControl* active = f ? f->ActiveControl() : nullptr;
  if (dynamic_cast<TlwSkinButton*>(active)) return active == this;
  return Default;
}

bool TlwSkinButton::DefaultHighlight() const {
  // Worked out from the form's focus, so Default set at any time shows at once.
  if (!Default || !FCanFocused || !FEnabled) return false;
  TForm* f = GetParentForm();
  TWinControl* active = f ? f->ActiveControl() : nullptr;
  // Without an active control the default button shows no highlight.
  return active && !dynamic_cast<TlwSkinButton*>(active);
}

void TlwSkinButton::FocusChanged(TWinControl* NewFocus) {
  // A focusable default button shows its highlight while the focus is on a control that is
  // not a button, and drops it when a button takes the focus.
  const bool Highlight = Default && FCanFocused && NewFocus && !dynamic_cast<TlwSkinButton*>(NewFocus);
  if (Highlight != FHighlight) {
    FHighlight = Highlight;
    if (Highlight) FMorphStep = lwMorphSteps;
    else if (Morphs()) StartMorph();
    else if (!FMouseInside) FMorphStep = 0;
    Invalidate();
  }
}

void TlwSkinButton::Click() {
  // Only focusable buttons set their form's modal result, and only when ModalResult is not mrNone;
  // this is done before the click handlers run.
  if (FCanFocused && ModalResult != mrNone)
    if (TForm* f = GetParentForm()) f->SetModalResult(ModalResult);
  TlwSkinCustomControl::Click();
}

bool TlwSkinButton::DialogKey(WORD Key, TShiftState Shift) {
  if (!Showing() || !Enabled()) return false;
  if (Key == VK_RETURN && FCanFocused && DefaultActive()) {
    Click();
    return true;
  }
  // Escape with Shift, Ctrl or Alt held is not taken by the cancel button.
  if (Key == VK_ESCAPE && Cancel && FCanFocused && !(Shift & (ssShift | ssCtrl | ssAlt)) && CanFocus()) {
    Click();
    return true;
  }
  return false;
}

bool TlwSkinButton::DialogChar(char Char) {
  if (!FCanFocused || !IsAccel(Char, FCaption) || !CanFocus()) return false;
  SetFocus();
  Click();
  return true;
}

bool TlwSkinButton::FocusForPress() {
  // A button that cannot take the focus is pressed without it; otherwise the press goes on only
  // when the focus really arrives.
  if (!FCanFocused || Focused()) return true;
  if (!CanFocus()) return false;
  SetFocus();
  return Focused();
}

void TlwSkinButton::KeyDown(WORD& Key, TShiftState Shift) {
  TlwButtonBase<TlwSkinCustomControl>::KeyDown(Key, Shift);
  if (!FCanFocused) return;
  if (Key == VK_SPACE) {
    // Space holds the button down and KeyUp clicks it; in repeat mode each key auto-repeat also
    // clicks.
    SetDown(true);
    if (RepeatMode) Click();  // the key's auto-repeat clicks
  } else if (Key == VK_RETURN) {
    Click();
  }
}

void TlwSkinButton::KeyUp(WORD& Key, TShiftState Shift) {
  TlwButtonBase<TlwSkinCustomControl>::KeyUp(Key, Shift);
  // Grouped buttons stay down when Space is released.
  if (FCanFocused && Key == VK_SPACE && FDown && FGroupIndex == 0) {
    SetDown(false);
    Click();
  }
}

void TlwSkinButton::DoEnter() {
  TlwButtonBase<TlwSkinCustomControl>::DoEnter();
  if (Morphs()) StartMorph();
  else FMorphStep = lwMorphSteps;
  Invalidate();
}

void TlwSkinButton::DoExit() {
  TlwButtonBase<TlwSkinCustomControl>::DoExit();
  StopRepeat();
  // Losing the focus releases a held ungrouped button without clicking it.
  if (FGroupIndex == 0 && FDown) SetDown(false);
  FPressedInside = false;
  if (Morphs()) StartMorph();
  else if (!Highlighted()) FMorphStep = 0;
  Invalidate();
}

// ---- speed button ----

TlwSkinSpeedButton::TlwSkinSpeedButton(TComponent* AOwner)
    : TlwButtonBase<TlwGraphicSkinCustomControl>(AOwner) {
  SkinDataName = "toolbutton";
  FWidth = 25;
  FHeight = 25;
}

void TlwSkinSpeedButton::SetShowCaption(bool V) {
  FShowCaption = V;
  // The width switches only when both alternative widths are set.
  if (WidthWithCaption > 0 && WidthWithoutCaption > 0) SetWidth(V ? WidthWithCaption : WidthWithoutCaption);
  Invalidate();
}
