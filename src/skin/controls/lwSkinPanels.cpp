// Panel, group box, bevel and splitter.
#include <algorithm>
#include <cmath>

#include "skin/controls/lwSkinCtrls.h"

// ---- panel ----

TlwSkinPanel::TlwSkinPanel(TComponent* AOwner) : TlwSkinCustomControl(AOwner) {
  SkinDataName = "panel";
  FWidth = 150;
  FHeight = 150;
}

void TlwSkinPanel::SetBorderStyle(TBevelCut V) {
  if (V == FBorderStyle) return;
  FBorderStyle = V;
  Realign();
  Invalidate();
}

void TlwSkinPanel::SetCaptionMode(bool V) {
  if (V == FCaptionMode) return;
  FCaptionMode = V;
  Realign();
  Invalidate();
}

void TlwSkinPanel::SetDefaultCaptionHeight(int V) {
  FDefaultCaptionHeight = std::max(0, V);
  Realign();
  Invalidate();
}

void TlwSkinPanel::SetDefaultAlignment(TAlignment V) {
  FDefaultAlignment = V;
  Invalidate();
}

void TlwSkinPanel::SetCheckedMode(bool V) {
  FCheckedMode = V;
  Invalidate();
}

void TlwSkinPanel::SetChecked(bool V) {
  FChecked = V;
  if (FCheckedMode) Invalidate();
  if (AutoEnabledControls && FCheckedMode)
    for (TControl* c : FControls) c->SetEnabled(V);
  if (OnChecked) OnChecked(this);
}

void TlwSkinPanel::SetRollUpMode(bool V) {
  FRollUpMode = V;
  if (!V && FRollUpState) SetRollUpState(false);
  Invalidate();
}

void TlwSkinPanel::SetRollUpState(bool V) {
  if (V == FRollUpState) return;
  if (V && !FRollUpMode) return;
  FRollUpState = V;
  if (V) {
    if (FRealHeight == -1) FRealHeight = FHeight;
    DisableAlign();
    for (TControl* c : FControls) c->Hide();
    SetHeight(FDefaultCaptionHeight + 1);
  } else {
    int h = FRealHeight;
    FRealHeight = -1;
    SetHeight(h);
    for (TControl* c : FControls) c->Show();
    EnableAlign();
  }
  if (OnChangeRollUpState) OnChangeRollUpState(this);
}

void TlwSkinPanel::AdjustClientRect(TRect& R) {
  if (FBorderStyle != bvNone) {
    R.Left += 1;
    R.Top += 1;
    R.Right -= 1;
    R.Bottom -= 1;
  }
  if (FCaptionMode) R.Top += FDefaultCaptionHeight;
}

TRect TlwSkinPanel::CaptionRect() const {
  return FBorderStyle != bvNone ? Rect(1, 1, FWidth - 1, FDefaultCaptionHeight)
                                : Rect(0, 0, FWidth, FDefaultCaptionHeight);
}

void TlwSkinPanel::DrawSkinImage() {
  const auto* E = SkinEntryAs<TlwDataSkinPanelControl>();
  // The checked and roll-up title bars have no picture in a panel entry yet.
  if (!E || FCheckedMode || FRollUpMode || !DrawSkinPicture(SkinGeometry().SkinRect)) {
    DrawDefaultImage();
    return;
  }
  if (FCaption.empty()) return;
  TCanvas& c = Canvas();
  TlwSkinData* SD = ActiveSkinData();
  if (UseSkinFont) {
    c.Font().SetName(E->FontName);
    c.Font().SetHeight(E->FontHeight);
    c.Font().SetStyle(E->FontStyle);
    c.Font().SetColor(E->FontColor);
  } else {
    c.Font().Assign(FDefaultFont);
  }
  c.Font().SetCharSet(lwTextCharSet(SD, FDefaultFont));
  // The caption goes where the skin puts it. A caption in the top band (a group box's title)
  // grows with the panel's width; the corner zones alone would keep it as narrow as the
  // skin's picture.
  TRect tr = ClientRect();
  if (!E->CaptionRect.IsEmpty()) {
    tr = MapSkinRect(E->CaptionRect);
    if (E->CaptionRect.Bottom <= SkinGeometry().LT.Y)
      tr.Right = E->CaptionRect.Right + Width() - SkinGeometry().SkinRect.Width();
  }
  if (FCaptionMode) tr = Rect(tr.Left, tr.Top, tr.Right, std::min(tr.Bottom, FDefaultCaptionHeight));
  const TAlignment a = FCaptionMode ? FDefaultAlignment : E->Alignment;
  const unsigned align = a == taCenter ? DT_CENTER : a == taRightJustify ? DT_RIGHT : DT_LEFT;
  c.Brush().SetStyle(bsClear);
  c.DrawText(FCaption, tr, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | align);
  c.Brush().SetStyle(bsSolid);
}

void TlwSkinPanel::DrawDefaultImage() {
  TCanvas& c = Canvas();
  TRect r = ClientRect();
  c.Brush().SetColor(FColor);
  c.FillRect(r);
  switch (FBorderStyle) {
    case bvFrame: lwLook::Frame3D(c, r, clBtnShadow, clBtnShadow); break;
    case bvRaised: lwLook::Frame3D(c, r, clBtnHighlight, clBtnShadow); break;
    case bvLowered: lwLook::Frame3D(c, r, clBtnShadow, clBtnHighlight); break;
    default: break;
  }
  if (!FCaptionMode) {
    if (!FCaption.empty()) {
      c.Font().Assign(FDefaultFont);
      c.Brush().SetStyle(bsClear);
      TRect tr{r.Left + 2, r.Top + 1, r.Right - 2, r.Bottom - 1};
      unsigned align = FDefaultAlignment == taCenter ? DT_CENTER
                       : FDefaultAlignment == taRightJustify ? DT_RIGHT : DT_LEFT;
      c.DrawText(FCaption, tr, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | align);
      c.Brush().SetStyle(bsSolid);
    }
    return;
  }
  TRect bar = CaptionRect();
  // A light title band with a rule under it.
  c.Brush().SetColor(lwLook::HotFill);
  c.FillRect(Rect(bar.Left, bar.Top, bar.Right, bar.Bottom));
  c.Pen().SetColor(clBtnShadow);
  c.MoveTo(bar.Left, bar.Bottom - 1);
  c.LineTo(bar.Right, bar.Bottom - 1);
  TRect area{bar.Left + 2, bar.Top, bar.Right - 2, bar.Bottom - 1};
  if (FCheckedMode) {
    TRect box = Bounds(bar.Left + 5, bar.Top + (bar.Height() - 14) / 2, 14, 14);
    lwLook::FramedBox(c, box, clBtnShadow, clWindow);
    if (FChecked) lwLook::CheckMark(c, box.Left + 3, box.Top + 3, clBtnText);
    area.Left = bar.Left + 22;
  }
  if (FRollUpMode) {
    area.Right -= 12;
    int ax = bar.Right - 11, ay = bar.Top + bar.Height() / 2;
    c.Pen().SetColor(clBtnText);
    for (int i = 0; i < 4; ++i) {
      int y = FRollUpState ? ay - 2 + i : ay + 1 - i;
      c.MoveTo(ax + i, y);
      c.LineTo(ax + 8 - i, y);
    }
  }
  c.Font().Assign(FDefaultFont);
  c.Font().SetStyle(FDefaultFont.Style() | fsBold);
  if (!FEnabled) c.Font().SetColor(clBtnShadow);
  c.Brush().SetStyle(bsClear);
  unsigned align = FDefaultAlignment == taCenter ? DT_CENTER
                   : FDefaultAlignment == taRightJustify ? DT_RIGHT : DT_LEFT;
  TRect tr{area.Left + 4, area.Top, area.Right - 2, area.Bottom};
  c.DrawText(FCaption, tr, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | align);
  c.Brush().SetStyle(bsSolid);
}

void TlwSkinPanel::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TlwSkinCustomControl::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft || !FCaptionMode || !(FCheckedMode || FRollUpMode)) return;
  if (!CaptionRect().Contains(X, Y)) return;
  if (FCheckedMode) SetChecked(!FChecked);
  if (FRollUpMode) SetRollUpState(!FRollUpState);
}

TlwSkinGroupBox::TlwSkinGroupBox(TComponent* AOwner) : TlwSkinPanel(AOwner) {
  SkinDataName = "groupbox";
  FCaptionMode = true;
}

// ---- bevel ----

TlwSkinBevel::TlwSkinBevel(TComponent* AOwner) : TlwGraphicSkinControl(AOwner) {
  SkinDataName = "bevel";
  FWidth = 50;
  FHeight = 50;
}

void TlwSkinBevel::SetShape(TBevelShape V) {
  FShape = V;
  Invalidate();
}

void TlwSkinBevel::SetStyle(TBevelStyle V) {
  FStyle = V;
  Invalidate();
}

void TlwSkinBevel::SetDividerMode(bool V) {
  FDividerMode = V;
  Invalidate();
}

void TlwSkinBevel::Paint() {
  TCanvas& c = Canvas();
  TColor light = clBtnHighlight, dark = clBtnShadow;
  TColor first = FStyle == bsLowered ? dark : light;
  TColor second = FStyle == bsLowered ? light : dark;
  int w = FWidth, h = FHeight;
  auto line = [&](int x1, int y1, int x2, int y2, TColor col) {
    c.Pen().SetColor(col);
    c.MoveTo(x1, y1);
    c.LineTo(x2, y2);
  };
  if (FDividerMode && FShape != bsSpacer) {
    if (FShape == bsTopLine || FShape == bsBottomLine)
      lwLook::Frame3D(c, Rect(2, h / 2 - 1, w - 2, h / 2 + 1), first, second);
    else
      lwLook::Frame3D(c, Rect(w / 2 - 1, 2, w / 2 + 1, h - 2), first, second);
    return;
  }
  switch (FShape) {
    case bsBox: lwLook::Frame3D(c, Rect(0, 0, w, h), first, second); break;
    case bsFrame:
      lwLook::Frame3D(c, Rect(1, 1, w, h), second, second);
      lwLook::Frame3D(c, Rect(0, 0, w - 1, h - 1), first, first);
      break;
    case bsTopLine: line(0, 0, w, 0, first); line(0, 1, w, 1, second); break;
    case bsBottomLine: line(0, h - 2, w, h - 2, first); line(0, h - 1, w, h - 1, second); break;
    case bsLeftLine: line(0, 0, 0, h, first); line(1, 0, 1, h, second); break;
    case bsRightLine: line(w - 2, 0, w - 2, h, first); line(w - 1, 0, w - 1, h, second); break;
    case bsSpacer: break;
  }
}

// ---- splitter ----

TlwSkinSplitter::TlwSkinSplitter(TComponent* AOwner) : TlwGraphicSkinControl(AOwner) {
  SkinDataName = "vsplitter";
  FWidth = 10;
  FHeight = 100;
  FAlign = alLeft;
  FCursor = crHSplit;
  FClickEvents = false;
}

TControl* TlwSkinSplitter::FindResizeControl() const {
  if (!FParent) return nullptr;
  for (int i = 0; i < FParent->ControlCount(); ++i) {
    TControl* c = FParent->Controls(i);
    if (c == this || !c->Visible() || c->Align() != FAlign) continue;
    switch (FAlign) {
      case alLeft: if (c->Left() + c->Width() == FLeft) return c; break;
      case alRight: if (c->Left() == FLeft + FWidth) return c; break;
      case alTop: if (c->Top() + c->Height() == FTop) return c; break;
      case alBottom: if (c->Top() == FTop + FHeight) return c; break;
      default: break;
    }
  }
  return nullptr;
}

void TlwSkinSplitter::Paint() {
  TCanvas& c = Canvas();
  c.Brush().SetColor(FParent ? FParent->Color() : clBtnFace);
  c.FillRect(ClientRect());
  // A short grip in the middle shows that the bar can be dragged.
  bool horz = FAlign == alTop || FAlign == alBottom;
  c.Brush().SetColor(FMouseInside || FDragging ? lwLook::Navy : clBtnShadow);
  for (int i = -2; i <= 2; ++i) {
    int x = horz ? FWidth / 2 + i * 4 : FWidth / 2 - 1;
    int y = horz ? FHeight / 2 - 1 : FHeight / 2 + i * 4;
    c.FillRect(Bounds(x, y, 2, 2));
  }
}

void TlwSkinSplitter::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TlwGraphicSkinControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  FControl = FindResizeControl();
  if (!FControl) return;
  POINT p;
  GetCursorPos(&p);
  FStart = {p.x, p.y};
  bool horz = FAlign == alTop || FAlign == alBottom;
  FStartSize = horz ? FControl->Height() : FControl->Width();
  // The rest of the parent (its client-aligned part) must keep MinSize too.
  int room = 0;
  for (int i = 0; i < FParent->ControlCount(); ++i) {
    TControl* c = FParent->Controls(i);
    if (c->Visible() && c->Align() == alClient) room = std::max(room, horz ? c->Height() : c->Width());
  }
  FMaxSize = FStartSize + std::max(0, room - MinSize);
  FDragging = true;
  Invalidate();
}

void TlwSkinSplitter::MouseMove(TShiftState Shift, int X, int Y) {
  TlwGraphicSkinControl::MouseMove(Shift, X, Y);
  if (!FDragging || !FControl) return;
  POINT p;
  GetCursorPos(&p);
  int d = 0;
  switch (FAlign) {
    case alLeft: d = p.x - FStart.X; break;
    case alRight: d = FStart.X - p.x; break;
    case alTop: d = p.y - FStart.Y; break;
    case alBottom: d = FStart.Y - p.y; break;
    default: return;
  }
  int size = std::clamp(FStartSize + d, std::min(MinSize, FMaxSize), FMaxSize);
  if (FAlign == alTop || FAlign == alBottom) FControl->SetHeight(size);
  else FControl->SetWidth(size);
}

void TlwSkinSplitter::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TlwGraphicSkinControl::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft || !FDragging) return;
  FDragging = false;
  FControl = nullptr;
  Invalidate();
  if (OnMoved) OnMoved(this);
}
