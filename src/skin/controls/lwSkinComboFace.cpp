// The combo box's size rules, skin binding and face: frame, button and the selected item.
#include <algorithm>

#include "skin/controls/lwSkinBoxCtrls.h"
#include "skin/controls/lwSkinComboBox.h"
#include "skin/lwEffects_win.h"
#include "ui/WinHandles.h"

namespace {

// Height of a line of text in Font.
int TextHeightOf(TFont& Font) {
  // Measured on a screen DC with the font selected. The sample holds a tall capital and a letter
  // with a descender, so the height covers the whole line.
  WindowDC DC(nullptr);
  SelectGuard G(DC.Get(), Font.Handle());
  SIZE S{};
  GetTextExtentPoint32A(DC.Get(), "Wq", 2, &S);
  return S.cy;
}

// Copies (stretching when the sizes differ) Src of a skin picture onto Dst of DC.
void BlitPicture(HDC DC, TlwSkinData& SD, const TlwPixelBuffer& Picture, const TRect& Src, const TRect& Dst) {
  HBITMAP B = lwSkinBitmap(SD, Picture);
  // Nothing is drawn without a bitmap or with an empty source or target rectangle. Equal sizes are
  // copied directly, and anything else is stretched.
  if (!B || Src.IsEmpty() || Dst.IsEmpty()) return;
  UniqueDC Mem(CreateCompatibleDC(DC));
  SelectGuard G(Mem.Get(), B);
  if (Src.Width() == Dst.Width() && Src.Height() == Dst.Height())
    BitBlt(DC, Dst.Left, Dst.Top, Dst.Width(), Dst.Height(), Mem.Get(), Src.Left, Src.Top, SRCCOPY);
  else
    StretchBlt(DC, Dst.Left, Dst.Top, Dst.Width(), Dst.Height(), Mem.Get(), Src.Left, Src.Top, Src.Width(),
               Src.Height(), SRCCOPY);
}

const TlwPixelBuffer* PictureOf(const TlwSkinData& SD, int Index) {
  // Null for an index out of range or an empty picture, so callers can fall back to another look.
  if (Index < 0 || size_t(Index) >= SD.ActivePictures.size()) return nullptr;
  const TlwPixelBuffer& P = SD.ActivePictures[size_t(Index)];
  return P.Empty() ? nullptr : &P;
}

void SetFontFromSkin(TFont& F, const TlwSkinFont& E) {
  F.SetName(E.FontName);
  F.SetHeight(E.FontHeight);
  F.SetStyle(E.FontStyle);
}

}  // namespace

// ---- size and skin ----

void TlwSkinComboBox::FitSkinSize(int& W, int& H) {
  TlwSkinCustomControl::FitSkinSize(W, H);
  // With the skin's size the face keeps the skin's height; otherwise it stretches to any height.
  if (FUseSkinSize && SkinEntryAs<TlwDataSkinComboBox>() && SkinGeometry().SkinRect.Height() > 0)
    H = SkinGeometry().SkinRect.Height();
}

void TlwSkinComboBox::Resize() {
  TlwSkinCustomControl::Resize();
  // The edit follows each size change of the combo.
  LayOutEdit();
}

void TlwSkinComboBox::ApplySkin() {
  TlwSkinCustomControl::ApplySkin();
  // The list's skin and the edit's font and place follow every skin change.
  UpdateListSkin();
  LayOutEdit();
}

void TlwSkinComboBox::ReleaseSkin() {
  // Closed first, so the popup is not left open with a released skin.
  CloseUp(false);
  TlwSkinCustomControl::ReleaseSkin();
  FListBox->ReleaseSkin();
}

TRect TlwSkinComboBox::ButtonRect() {
  ReadSkinEntry();
  const auto* E = SkinEntryAs<TlwDataSkinComboBox>();
  // Without a skin entry the button is 17 pixels wide with a 2 pixel margin. At 120 by 20 that is
  // (101,2,118,18).
  if (!E) return Rect(Width() - 19, 2, Width() - 2, Height() - 2);
  const TRect& S = SkinGeometry().SkinRect;
  const int DW = Width() - S.Width(), DH = Height() - S.Height();
  TRect B = E->ButtonRect;
  // A button right of RT.X moves with the width difference. A skin 100 wide drawn at 150 moves it
  // 50 pixels right.
  if (B.Left >= SkinGeometry().RT.X) B = Rect(B.Left + DW, B.Top, B.Right + DW, B.Bottom);
  // The button stretches in height only when the face does.
  if (!FUseSkinSize) B.Bottom += DH;
  return B;
}

TRect TlwSkinComboBox::TextArea() {
  ReadSkinEntry();
  const auto* E = SkinEntryAs<TlwDataSkinComboBox>();
  // Without a skin entry, the text runs from 2 pixels in to 1 pixel left of the button.
  if (!E) return Rect(2, 2, ButtonRect().Left - 1, Height() - 2);
  const TRect& S = SkinGeometry().SkinRect;
  TRect A = E->ClRect;
  // The text area widens with the width difference and grows taller only when the face is
  // stretched.
  A.Right += Width() - S.Width();
  if (!FUseSkinSize) A.Bottom += Height() - S.Height();
  return A;
}

void TlwSkinComboBox::LayOutEdit() {
  if (!FEdit) return;
  const TRect A = TextArea();
  const auto* E = SkinEntryAs<TlwDataSkinComboBox>();
  TFont F;
  F.Assign(FDefaultFont);
  // Uses the default font, then the skin's font when UseSkinFont is set, and always the skin's
  // color when there is an entry.
  if (E && UseSkinFont) SetFontFromSkin(F, *E);
  if (E) F.SetColor(E->FontColor);
  F.SetCharSet(lwTextCharSet(ActiveSkinData(), FDefaultFont));
  TlwSkinEdit* Ed = Edit();
  Ed->SetFont(F);
  // The edit is one line high at most and centered: an area 16 high with a 14 pixel line puts it 1
  // pixel down.
  const int H = std::min(A.Height(), TextHeightOf(F));
  Ed->SetBounds(A.Left, A.Top + (A.Height() - H) / 2, std::max(0, A.Width()), std::max(0, H));
}

// ---- face ----

void TlwSkinComboBox::DrawDefaultImage() {
  TCanvas& C = Canvas();
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(clWindow);
  C.FillRect(ClientRect());
  // The built-in look: window fill, a frame in the shadow color, then the button and the item.
  lwLook::Frame3D(C, ClientRect(), clBtnShadow, clBtnShadow);
  PaintButton(C, ButtonRect(), false);
  PaintTextArea(C);
}

void TlwSkinComboBox::DrawSkinImage() {
  const auto* E = SkinEntryAs<TlwDataSkinComboBox>();
  TlwSkinData* SD = ActiveSkinData();
  // Falls back to the built-in look when the skin entry, the skin data or the picture is missing.
  if (!E || !SD || !SkinPicture()) {
    DrawDefaultImage();
    return;
  }
  TCanvas& C = Canvas();
  bool Drawn = false;
  if (FUseSkinSize) {
    Drawn = DrawSkinPicture(SkinGeometry().SkinRect);
  } else {
    // The face at the skin's height, ends fixed and the middle tiled, then stretched.
    const TRect& S = SkinGeometry().SkinRect;
    // The end pieces are LT.X and S.Width()-RT.X wide and stay fixed. The middle tiles to the
    // control's width.
    const TlwLayout L = lwThreePartH(S, SkinGeometry().LT.X, S.Width() - SkinGeometry().RT.X, Width());
    if (!L.Empty()) {
      UniqueDC Mem(CreateCompatibleDC(C.Handle()));
      UniqueBitmap Face(CreateCompatibleBitmap(C.Handle(), Width(), S.Height()));
      SelectGuard G(Mem.Get(), Face.Get());
      lwDrawSkinLayout(Mem.Get(), *SD, *SkinPicture(), L);
      // The face is built at the skin's height in a memory bitmap, then stretched vertically to
      // the control's height.
      StretchBlt(C.Handle(), 0, 0, Width(), Height(), Mem.Get(), 0, 0, Width(), S.Height(), SRCCOPY);
      Drawn = true;
    }
  }
  // A failed skin drawing also ends in the built-in look.
  if (!Drawn) {
    DrawDefaultImage();
    return;
  }
  PaintButton(C, ButtonRect(), true);
  PaintTextArea(C);
}

void TlwSkinComboBox::PaintButton(TCanvas& C, const TRect& B, bool Skinned) {
  // The button looks pressed only while it is pressed and the pointer is still over it.
  const bool Down = FButtonPressed && FButtonHot;
  TlwSkinData* SD = ActiveSkinData();
  if (Skinned && !FUseSkinSize && SD) {
    // A face of any height takes its button from the resizable button entry when there is one.
    const int I = SD->FindControlEntry("resizebutton");
    const auto* RB = I >= 0 ? dynamic_cast<const TlwDataSkinButtonControl*>(SD->ControlEntries[size_t(I)].get()) : nullptr;
    const TlwPixelBuffer* P = RB ? PictureOf(*SD, RB->PictureIndex) : nullptr;
    if (RB && P) {
      TRect Src = RB->SkinRect;
      if (FButtonHot && !RB->ActiveSkinRect.IsEmpty()) Src = RB->ActiveSkinRect;
      if (Down && !RB->DownSkinRect.IsEmpty()) Src = RB->DownSkinRect;
      TlwSkinGeometry G{Src, RB->LTPoint, RB->RTPoint, RB->LBPoint, RB->RBPoint, RB->ClRect};
      // The nine-part layout fits the resizable button entry to a button of any size.
      const TlwLayout L = lwNinePartTiled(G, P->Width, P->Height, B.Width(), B.Height(), true);
      lwDrawSkinLayout(C.Handle(), *SD, *P, L, B.Left, B.Top);
      if (FEnabled) {
        const TColor Color = Down ? RB->DownFontColor : FButtonHot ? RB->ActiveFontColor : RB->FontColor;
        // The arrow drops 2 pixels when pressed and is left out when the combo is disabled.
        lwDrawArrow(C.Handle(), Rect(B.Left, B.Top + (Down ? 2 : 0), B.Right, B.Bottom), adDown, ColorToRGB(Color));
      }
      return;
    }
  }
  if (Skinned) {
    const auto* E = SkinEntryAs<TlwDataSkinComboBox>();
    const TRect* Src = nullptr;
    // E is always set here, because DrawSkinImage calls this only after finding the entry. A state
    // without its own rectangle draws nothing.
    if (!FEnabled && !E->UnEnabledButtonRect.IsEmpty()) Src = &E->UnEnabledButtonRect;
    else if (FEnabled && Down) Src = &E->DownButtonRect;
    else if (FEnabled && FButtonHot) Src = &E->ActiveButtonRect;
    // Otherwise the face already shows the button.
    if (Src && !Src->IsEmpty() && SD) BlitPicture(C.Handle(), *SD, *SkinPicture(), *Src, B);
    return;
  }
  lwLook::ButtonBox(C, B, FButtonHot && FEnabled, Down);
  // The built-in arrow shifts 1 pixel right and down when pressed.
  const TRect A = Down ? Rect(B.Left + 1, B.Top + 1, B.Right + 1, B.Bottom + 1) : B;
  lwDrawArrow(C.Handle(), A, adDown, ColorToRGB(FEnabled ? clBlack : clBtnShadow));
}

void TlwSkinComboBox::PaintTextArea(TCanvas& C) {
  // In edit style the inner edit shows the text, so nothing is drawn here.
  if (FStyle != lwcbFixedStyle) return;
  const TRect A = TextArea();
  if (A.IsEmpty()) return;
  // While the list is open the face keeps showing the item from the moment it opened, even as the
  // list's selection moves.
  const int Index = FDroppedDown ? FOldIndex : ItemIndex();
  const bool Focus = Focused();
  const auto* E = SkinEntryAs<TlwDataSkinComboBox>();
  TlwSkinData* SD = ActiveSkinData();
  TRect TextR = A;
  TFont& F = C.Font();
  F.Assign(FDefaultFont);
  UINT State = 0;
  if (E && SkinPicture() && SD) {
    const TRect& Src = Focus ? E->FocusItemRect : E->ItemRect;
    if (!Src.IsEmpty()) {
      const TlwLayout L = lwThreePartH(Src, E->ItemLeftOffset, E->ItemRightOffset, A.Width());
      // The item background is centered vertically in the text area.
      lwDrawSkinLayout(C.Handle(), *SD, *SkinPicture(), L, A.Left, A.Top + (A.Height() - Src.Height()) / 2);
    }
    if (!E->ItemTextRect.IsEmpty() && !E->ItemRect.IsEmpty()) {
      const int DW = A.Width() - E->ItemRect.Width();
      // The skin's text rectangle widens by the same amount the item rectangle was stretched.
      TextR = Rect(A.Left + E->ItemTextRect.Left, A.Top, A.Left + E->ItemTextRect.Right + DW, A.Bottom);
    }
    if (UseSkinFont) SetFontFromSkin(F, *E);
    F.SetColor(Focus ? E->FocusFontColor : E->FontColor);
    if (Focus) State |= ODS_FOCUS;
  } else if (Focus && !FDroppedDown) {
    // The built-in look marks the focused combo like the platform's own.
    C.Brush().SetStyle(bsSolid);
    C.Brush().SetColor(clHighlight);
    C.FillRect(A);
    F.SetColor(clHighlightText);
    State |= ODS_FOCUS | ODS_SELECTED;
  }
  if (!FEnabled) F.SetColor(clGrayText);
  F.SetCharSet(lwTextCharSet(SD, FDefaultFont));
  // Background and colors are set even without a valid item. Only the item itself is skipped.
  if (Index < 0 || Index >= Items().Count()) return;
  if (OnComboBoxDrawItem) {
    // The handler draws the item on its own, with the background, font and State already prepared.
    OnComboBoxDrawItem(C, Index, A.Width(), A.Height(), TextR, State);
    return;
  }
  int X = TextR.Left + 2;
  if (FImages) {
    const int Image = FImageIndex >= 0 ? FImageIndex : Index;
    // An image is drawn only if its index exists, but its width is reserved either way.
    if (Image < FImages->Count())
      FImages->Draw(C, X, TextR.Top + (TextR.Height() - FImages->Height()) / 2, Image, FEnabled);
    X += FImages->Width() + 2;
  }
  C.Brush().SetStyle(bsClear);
  TRect R = Rect(X, TextR.Top, TextR.Right, TextR.Bottom);
  // A single centered line, with no prefix underline, cut with an ellipsis when too long.
  C.DrawText(Items()[Index], R, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}
