// Check box and radio box.
#include <algorithm>

#include "skin/controls/lwSkinCtrls.h"
#include "skin/lwEffects_win.h"

// Starts as a check box of 150 x 25 that can take the focus but is not a tab stop. OnClick comes
// from SetChecked, which calls the base Click itself.
TlwSkinCheckRadioBox::TlwSkinCheckRadioBox(TComponent* AOwner) : TlwSkinCustomControl(AOwner) {
  SkinDataName = "checkbox";
  FWidth = 150;
  FHeight = 25;
  FTabStop = false;  // focusable, but not a tab stop until asked
  FClickEvents = false;
}

TlwSkinCheckRadioBox::~TlwSkinCheckRadioBox() = default;

void TlwSkinCheckRadioBox::SetRadio(bool V) {
  FRadio = V;
  SkinDataName = V ? "radiobox" : "checkbox";
  Invalidate();
}

// Hot, DialogChar, MouseDown and KeyUp all check FCanFocused, so turning it off also removes the
// focus look, the accelerator and Space.
void TlwSkinCheckRadioBox::SetCanFocused(bool V) {
  FCanFocused = V;
  SetTabStop(V);
}

// Returning early on an unchanged value means ApplySkin, which resets the morph and rereads the
// entry, runs only on a real switch.
void TlwSkinCheckRadioBox::SetFlat(bool V) {
  if (V == FFlat) return;
  FFlat = V;
  ApplySkin();
}

// The old list's free notification is dropped before the new one is taken, so Notification clears
// only the list that is current. Passing nullptr just removes the image.
void TlwSkinCheckRadioBox::SetImages(TImageList* V) {
  if (FImages) RemoveFreeNotification(FImages);
  FImages = V;
  if (V) FreeNotification(V);
  Invalidate();
}

void TlwSkinCheckRadioBox::SetImageIndex(int V) {
  FImageIndex = V;
  Invalidate();
}

void TlwSkinCheckRadioBox::Notification(TComponent* AComponent, TOperation Operation) {
  TlwSkinCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}

// The early return on an unchanged value also limits the sibling loop. Each sibling's
// SetChecked(false) only clears it and never recurses further. Only checking propagates, only
// among boxes under the same parent with the same non-zero GroupIndex. Example: three radio boxes
// in group 1, with the first checked. Checking the second unchecks the first, which fires no
// OnClick because it is a radio box going off.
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
  // The state and the group have already settled here, so an OnClick handler sees the final
  // checks.
  if (!FRadio || V) TlwSkinCustomControl::Click();
}

// A checked radio box stays on. It goes off only when a grouped sibling is checked or
// SetChecked(false) is called.
void TlwSkinCheckRadioBox::Toggle() {
  if (FRadio) {
    if (!FChecked) SetChecked(true);
  } else {
    SetChecked(!FChecked);
  }
}

// Returning false lets the form offer the character to other controls. Focus moves before the
// toggle.
bool TlwSkinCheckRadioBox::DialogChar(char Char) {
  if (!FCanFocused || !IsAccel(Char, FCaption) || !CanFocus()) return false;
  SetFocus();
  Toggle();
  return true;
}

// Any running morph stops, and the step snaps to the end that matches the current hot state
// (hovered gives 5, idle gives 0). A new skin therefore never starts half blended.
void TlwSkinCheckRadioBox::ApplySkin() {
  if (FMorphTimer) FMorphTimer->SetEnabled(false);
  FMorphStep = Hot() ? lwMorphSteps : 0;
  if (!FFlat) {
    TlwSkinCustomControl::ApplySkin();
    return;
  }
  // Flat: the entry gives only images, fonts and colours.
  ReadSkinEntry();
  UpdateSkinRegion();
  Invalidate();
}

// A flat box hands the base copies, so any size the skin asks for is discarded. A box that is not
// flat lets the skin set W and H.
void TlwSkinCheckRadioBox::FitSkinSize(int& W, int& H) {
  if (FFlat) {
    int w = W, h = H;
    TlwSkinCustomControl::FitSkinSize(w, h);
    return;
  }
  TlwSkinCustomControl::FitSkinSize(W, H);
}

void TlwSkinCheckRadioBox::BoundsChanged(const TRect& Old) {
  TlwSkinCustomControl::BoundsChanged(Old);
  // What lies under a flat box changed with its place.
  if (FFlat && (Old.Left != FLeft || Old.Top != FTop)) Invalidate();
}

// A left press on a focusable box that cannot take the focus is dropped entirely, and the base
// MouseDown never runs. FMouseInside is forced on so the hot image shows at once.
void TlwSkinCheckRadioBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && FCanFocused && !Focused()) {
    if (!CanFocus()) return;
    SetFocus();
  }
  TlwSkinCustomControl::MouseDown(Button, Shift, X, Y);
  FMouseInside = true;
  Invalidate();
}

void TlwSkinCheckRadioBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // FPressed is read before the base MouseUp runs.
  const bool pressed = FPressed;
  TlwSkinCustomControl::MouseUp(Button, Shift, X, Y);
  // Client bounds are half-open: with FWidth 150, X = 150 counts as outside, so no toggle happens.
  const bool inside = X >= 0 && Y >= 0 && X < FWidth && Y < FHeight;
  if (Button == mbLeft && pressed && inside && FEnabled && FMouseInside) Toggle();
}

// Without a skinned, non-flat, morphing entry, the step jumps straight to 0 or 5.
void TlwSkinCheckRadioBox::StartMorph() {
  const auto* E = SkinEntryAs<TlwDataSkinCheckRadioControl>();
  if (FFlat || !E || !E->Morphing) {
    FMorphStep = Hot() ? lwMorphSteps : 0;
    return;
  }
  // The timer is created once and owned by this box. At 20 ms a tick over 5 steps, a full blend
  // takes about 100 ms.
  if (!FMorphTimer) {
    FMorphTimer = new TTimer(this);
    FMorphTimer->SetInterval(20);
    FMorphTimer->OnTimer = [this](TObject*) { MorphTick(); };
  }
  FMorphTimer->SetEnabled(true);
}

// The direction is read from Hot on every tick, so leaving halfway reverses the morph from the
// current step. The tick that finds the end reached disables the timer, and it still repaints.
void TlwSkinCheckRadioBox::MorphTick() {
  const bool Hi = Hot();
  if (Hi && FMorphStep < lwMorphSteps) ++FMorphStep;
  else if (!Hi && FMorphStep > 0) --FMorphStep;
  else if (FMorphTimer) FMorphTimer->SetEnabled(false);
  Invalidate();
}

void TlwSkinCheckRadioBox::MouseEnter() {
  TlwSkinCustomControl::MouseEnter();
  StartMorph();
  Invalidate();
}

void TlwSkinCheckRadioBox::MouseLeave() {
  TlwSkinCustomControl::MouseLeave();
  StartMorph();
  Invalidate();
}

// The focus counts toward Hot when CanFocused is on, so gaining or losing it morphs like hovering
// does.
void TlwSkinCheckRadioBox::DoEnter() {
  TlwSkinCustomControl::DoEnter();
  StartMorph();
}

void TlwSkinCheckRadioBox::DoExit() {
  TlwSkinCustomControl::DoExit();
  StartMorph();
}

// The morph and hover state are cleared before the base call, so the box restarts unhovered at
// step 0.
void TlwSkinCheckRadioBox::EnabledChanged() {
  if (FMorphTimer) FMorphTimer->SetEnabled(false);
  FMorphStep = 0;
  FMouseInside = false;
  TlwSkinCustomControl::EnabledChanged();
}

// Space toggles on release, not on press.
void TlwSkinCheckRadioBox::KeyUp(WORD& Key, TShiftState Shift) {
  TlwSkinCustomControl::KeyUp(Key, Shift);
  if (Key == VK_SPACE && FCanFocused && Focused()) Toggle();
}

// The parent's colour is filled first. It stays as the fallback when there is no parent or the
// parent has no handle yet.
void TlwSkinCheckRadioBox::PaintParentBackground() {
  TCanvas& c = Canvas();
  c.Brush().SetStyle(bsSolid);
  c.Brush().SetColor(FParent ? FParent->Color() : clBtnFace);
  c.FillRect(ClientRect());
  if (!FParent || !FParent->HandleAllocated()) return;
  // The parent draws into this box's picture at the box's offset, clipped to its own client
  // area, so the box shows what lies under it (a skinned panel's picture).
  HDC DC = c.Handle();
  // The guard restores the DC on scope exit, undoing the shifted origin and the clip. Later
  // drawing on this canvas therefore uses the box's own coordinates.
  SaveDCGuard Saved(DC);
  POINT Org;
  SetViewportOrgEx(DC, -FLeft, -FTop, &Org);
  IntersectClipRect(DC, 0, 0, FParent->ClientWidth(), FParent->ClientHeight());
  SendMessageA(FParent->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(DC), PRF_CLIENT);
}

// The image is centred vertically at X, and the text starts 5 px after it. Example: a 16 px image
// at X = 22 puts the text at 43. A caption with CR or LF may wrap unless SingleLineCentred is set.
void TlwSkinCheckRadioBox::DrawImageAndCaption(int X, const TRect& Area, bool SingleLineCentred) {
  TCanvas& c = Canvas();
  int ImageW = 0, ImageH = 0;
  if (FImages && FImageIndex >= 0 && FImageIndex < FImages->Count()) {
    ImageW = FImages->Width();
    ImageH = FImages->Height();
    FImages->Draw(c, X, Area.Top + (Area.Height() - ImageH) / 2, FImageIndex, FEnabled);
  }
  const int TextX = ImageW > 0 ? X + ImageW + 5 : X;
  c.Brush().SetStyle(bsClear);
  TRect tr{TextX, Area.Top, Area.Right, Area.Bottom};
  if (!FCaption.empty()) {
    unsigned f = DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS;
    if (SingleLineCentred || FCaption.find_first_of("\r\n") == std::string::npos) f |= DT_SINGLELINE;
    c.DrawText(FCaption, tr, f);
  }
  c.Brush().SetStyle(bsSolid);
  if (!(FCanFocused && Focused())) return;
  // The focus goes round the caption (grown by 2 x 1), or round the image without one.
  RECT fr;
  // The width is measured on one line and capped at the room left. Example: a 60 x 13 caption in
  // an Area from 0 to 25 gives y = 6 and a rectangle from (TextX-2, 5) to (TextX+62, 20).
  if (!FCaption.empty()) {
    TRect m{0, 0, 0, 0};
    c.DrawText(FCaption, m, DT_SINGLELINE | DT_CALCRECT);
    const int w = std::min(m.Width(), Area.Right - TextX), h = m.Height();
    const int y = Area.Top + (Area.Height() - h) / 2;
    fr = {TextX - 2, y - 1, TextX + w + 2, y + h + 1};
  } else if (ImageW > 0) {
    const int y = Area.Top + (Area.Height() - ImageH) / 2;
    fr = {X - 2, y - 1, X + ImageW + 2, y + ImageH + 1};
  } else {
    return;
  }
  SetTextColor(c.Handle(), ColorToRGB(clBlack));
  SetBkColor(c.Handle(), ColorToRGB(clWhite));
  DrawFocusRect(c.Handle(), &fr);
}

void TlwSkinCheckRadioBox::DrawDefaultImage() {
  TCanvas& c = Canvas();
  PaintParentBackground();
  // Example: FHeight 25 gives a 14 x 14 box at (3, 5). The frame turns navy only while hovered and
  // enabled.
  const int y = FHeight / 2 - 7;
  lwLook::FramedBox(c, Bounds(3, y, 14, 14), FMouseInside && FEnabled ? lwLook::Navy : clBtnShadow,
                    FEnabled ? clWindow : clBtnFace);
  const TColor mark = FEnabled ? clBlack : clBtnShadow;
  if (FChecked) {
    if (FRadio) lwDrawSquare(c.Handle(), 7, FHeight / 2 - 3, ColorToRGB(mark));
    else lwLook::CheckMark(c, 7, FHeight / 2 - 4 + 2, mark);
  }
  c.Font().Assign(FDefaultFont);
  c.Font().SetCharSet(lwTextCharSet(ActiveSkinData(), FDefaultFont));
  if (!FEnabled) c.Font().SetColor(clBtnShadow);
  DrawImageAndCaption(22, ClientRect(), false);
}

void TlwSkinCheckRadioBox::DrawSkinImage() {
  const auto* E = SkinEntryAs<TlwDataSkinCheckRadioControl>();
  TlwSkinData* SD = ActiveSkinData();
  // Without an entry, skin data or picture, the box uses the default look.
  if (!E || !SD || !SkinPicture()) {
    DrawDefaultImage();
    return;
  }
  TCanvas& c = Canvas();
  if (UseSkinFont) {
    c.Font().SetName(E->FontName);
    c.Font().SetHeight(E->FontHeight);
    c.Font().SetStyle(E->FontStyle);
  } else {
    c.Font().Assign(FDefaultFont);
  }
  c.Font().SetCharSet(lwTextCharSet(SD, FDefaultFont));
  // The state image: hot, plain or disabled, checked or not.
  const TRect& Img = !FEnabled   ? (FChecked ? E->UnEnabledCheckImageRect : E->UnEnabledUnCheckImageRect)
                     : FMouseInside ? (FChecked ? E->ActiveCheckImageRect : E->ActiveUnCheckImageRect)
                                    : (FChecked ? E->CheckImageRect : E->UnCheckImageRect);
  auto DrawImage = [&](int X, int Y) {
    if (Img.IsEmpty()) return;
    TBitmap Part(Img.Width(), Img.Height());
    TlwLayout L;
    L.Width = Img.Width(), L.Height = Img.Height();
    L.Steps.push_back({TlwStep::Copy, Img, Rect(0, 0, Img.Width(), Img.Height())});
    lwDrawSkinLayout(Part.Canvas().Handle(), *SD, *SkinPicture(), L);
    Part.Transparent = true;
    c.Draw(X, Y, Part);
  };
  if (FFlat) {
    PaintParentBackground();
    DrawImage(3, (FHeight - Img.Height()) / 2);
    c.Font().SetColor(FEnabled ? E->FrameFontColor : E->UnEnabledFontColor);
    DrawImageAndCaption(Img.Width() + 7, ClientRect(), false);
    return;
  }
  // The whole control from the picture: hot or plain, blended while morphing.
  const TRect& ActiveR = E->ActiveSkinRect.IsEmpty() ? E->SkinRect : E->ActiveSkinRect;
  const bool Hi = Hot() && FEnabled;
  bool Drawn = false;
  // A blend is drawn only for steps 1 to 4 while enabled, with k = step / 5; step 2 gives 0.4. If
  // either off-screen picture fails, the plain picture is tried, and failing that, the default
  // look.
  if (E->Morphing && FMorphStep > 0 && FMorphStep < lwMorphSteps && FEnabled) {
    TBitmap A(FWidth, FHeight), B(FWidth, FHeight);
    if (DrawSkinPictureOn(A.Canvas().Handle(), E->SkinRect) &&
        DrawSkinPictureOn(B.Canvas().Handle(), ActiveR)) {
      TlwPixelBuffer PA = lwBitmapPixels(A.Handle());
      lwMorph(E->MorphKind, PA, lwBitmapPixels(B.Handle()), double(FMorphStep) / lwMorphSteps);
      lwDrawPixels(c.Handle(), 0, 0, PA);
      Drawn = true;
    }
  }
  if (!Drawn) Drawn = DrawSkinPicture(Hi ? ActiveR : E->SkinRect);
  if (!Drawn) {
    DrawDefaultImage();
    return;
  }
  c.Font().SetColor(!FEnabled ? E->UnEnabledFontColor : Hi ? E->ActiveFontColor : E->FontColor);
  // The check image area moves with the width change when the text lies left of it.
  const int dW = FWidth - SkinGeometry().SkinRect.Width();
  TRect Area = E->CheckImageArea;
  if (E->TextArea.Right <= E->CheckImageArea.Left) Area = Rect(Area.Left + dW, Area.Top, Area.Right + dW, Area.Bottom);
  DrawImage(Area.Left + (Area.Width() - Img.Width()) / 2, Area.Top + (Area.Height() - Img.Height()) / 2);
  TRect Text = E->TextArea;
  Text.Right += dW;
  DrawImageAndCaption(Text.Left, Text, true);
}
