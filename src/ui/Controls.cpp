/*
 * Implements the behaviour shared by all controls: parent links, bounds and anchor layout,
 * property setters that repaint, coordinate conversion, the press-and-release click rule and the
 * painting of windowless controls. A bounds change flows SetBounds, SetBoundsInternal,
 * BoundsChanged and Resize, then anchor capture and the parent's realign. Anchor rules record the
 * control's bounds and the parent's client size once; ApplyAnchorRules later moves or stretches
 * the control by how much the parent's size has changed since.
 */
#include "ui/Controls.h"

#include "ui/Forms.h"
#include "ui/Menus.h"

HCURSOR CursorHandle(TCursor C) {
  // Cursors without a case of their own, crDefault and crArrow among them, fall back to the arrow.
  LPCSTR id = IDC_ARROW;
  switch (C) {
    case crHandPoint: id = IDC_HAND; break;
    case crIBeam: id = IDC_IBEAM; break;
    case crCross: id = IDC_CROSS; break;
    case crSizeWE: case crHSplit: id = IDC_SIZEWE; break;
    case crSizeNS: case crVSplit: id = IDC_SIZENS; break;
    case crHourGlass: id = IDC_WAIT; break;
    case crNo: id = IDC_NO; break;
    case crSizeAll: id = IDC_SIZEALL; break;
    default: break;
  }
  return LoadCursorA(nullptr, id);
}

TShiftState KeyboardShiftState() {
  TShiftState s = 0;
  // GetKeyState's high bit, a negative result, means the key or button is down as of the current
  // message.
  if (GetKeyState(VK_SHIFT) < 0) s |= ssShift;
  if (GetKeyState(VK_CONTROL) < 0) s |= ssCtrl;
  if (GetKeyState(VK_MENU) < 0) s |= ssAlt;
  if (GetKeyState(VK_LBUTTON) < 0) s |= ssLeft;
  if (GetKeyState(VK_RBUTTON) < 0) s |= ssRight;
  if (GetKeyState(VK_MBUTTON) < 0) s |= ssMiddle;
  return s;
}

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {
  // The handler captures this; the destructor clears it first so font changes during destruction
  // call nothing on a half-destroyed control.
  FFont.OnChange = [this] { FontChanged(); };
}

TControl::~TControl() {
  FFont.OnChange = nullptr;
  if (FParent) FParent->RemoveControl(this);
}

void TControl::SetParent(TWinControl* AParent) {
  if (AParent == FParent) return;
  if (AParent == this) throw EInvalidOperation("A control cannot be its own parent");
  if (FParent) FParent->RemoveControl(this);
  if (AParent) AParent->InsertControl(this);
}

TForm* TControl::GetParentForm() const {
  const TControl* c = this;
  while (c) {
    // The nearest form going up the parent chain; a form returns itself.
    if (auto* f = dynamic_cast<const TForm*>(c)) return const_cast<TForm*>(f);
    c = c->FParent;
  }
  return nullptr;
}

bool TControl::Showing() const {
  for (const TControl* c = this; c; c = c->FParent)
    if (!c->FVisible) return false;
  return true;
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  SetBoundsInternal(ALeft, ATop, AWidth, AHeight);
  UpdateAnchorRules();
  if (FParent && FAlign != alNone) FParent->Realign();
}

void TControl::SetBoundsInternal(int ALeft, int ATop, int AWidth, int AHeight) {
  // Negative sizes become zero; ConstrainBounds runs only on a size change and its result is
  // clamped again.
  if (AWidth < 0) AWidth = 0;
  if (AHeight < 0) AHeight = 0;
  if (AWidth != FWidth || AHeight != FHeight) {
    ConstrainBounds(AWidth, AHeight);
    AWidth = AWidth < 0 ? 0 : AWidth;
    AHeight = AHeight < 0 ? 0 : AHeight;
  }
  // With nothing changed there is no invalidation and no OnResize.
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  TRect old = BoundsRect();
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  BoundsChanged(old);
  // OnResize fires on a size change only, not on a plain move.
  if (old.Width() != FWidth || old.Height() != FHeight) Resize();
}

void TControl::BoundsChanged(const TRect& Old) {
  if (FParent && FVisible) {
    // Both rectangles are invalidated so the parent repaints where the control was and where it is
    // now.
    FParent->InvalidateRect(Old);
    FParent->InvalidateRect(BoundsRect());
  }
}

void TControl::UpdateAnchorRules() {
  // While the window description runs, parents do not have their final size yet:
  // the rules are taken at the first layout pass instead.
  if (!FParent || Loading() || FParent->Loading() || FParent->ClientWidth() <= 0) {
    // A parent with no client width yet also defers the capture.
    FAnchorRulesValid = false;
    return;
  }
  FAnchorOrigin = BoundsRect();
  FAnchorParentW = FParent->ClientWidth();
  FAnchorParentH = FParent->ClientHeight();
  FAnchorRulesValid = true;
}

void TControl::ApplyAnchorRules(int ParentW, int ParentH) {
  if (!FAnchorRulesValid) {
    // First layout pass: the current bounds become the origin and nothing moves.
    FAnchorOrigin = BoundsRect();
    FAnchorParentW = ParentW;
    FAnchorParentH = ParentH;
    FAnchorRulesValid = true;
    return;
  }
  int dw = ParentW - FAnchorParentW, dh = ParentH - FAnchorParentH;
  int l = FAnchorOrigin.Left, t = FAnchorOrigin.Top;
  int w = FAnchorOrigin.Width(), h = FAnchorOrigin.Height();
  // Parent widening from 400 to 500 gives dw 100: akLeft with akRight stretches an 80 wide control
  // to 180, akRight alone moves it 100 right, neither anchor moves it 50 to stay centred. Integer
  // division truncates, so shrinking by 3 moves a centred control by -1.
  if (FAnchors & akRight) {
    if (FAnchors & akLeft) w += dw;
    else l += dw;
  } else if (!(FAnchors & akLeft)) {
    l += dw / 2;
  }
  if (FAnchors & akBottom) {
    if (FAnchors & akTop) h += dh;
    else t += dh;
  } else if (!(FAnchors & akTop)) {
    t += dh / 2;
  }
  // SetBoundsInternal, so a layout move neither recaptures the rules nor asks the parent to
  // realign again.
  SetBoundsInternal(l, t, w, h);
}

void TControl::SetAlign(TAlign V) {
  if (V == FAlign) return;
  FAlign = V;
  // Back to alNone, the current bounds become the anchor origin.
  if (V == alNone) UpdateAnchorRules();
  if (FParent) FParent->Realign();
}

void TControl::SetAnchors(TAnchors V) {
  if (V == FAnchors) return;
  FAnchors = V;
  UpdateAnchorRules();
}

void TControl::SetVisible(bool V) {
  if (V == FVisible) return;
  FVisible = V;
  if (FParent) {
    FParent->InvalidateRect(BoundsRect());
    if (FAlign != alNone) FParent->Realign();
  }
}

void TControl::SetEnabled(bool V) {
  if (V == FEnabled) return;
  FEnabled = V;
  EnabledChanged();
}

void TControl::SetCaption(const std::string& V) {
  if (V == FCaption) return;
  FCaption = V;
  TextChanged();
}

void TControl::SetColor(TColor V) {
  if (V == FColor) return;
  FColor = V;
  ColorChanged();
}

void TControl::SetPopupMenu(TPopupMenu* M) {
  if (M == FPopupMenu) return;
  if (FPopupMenu) RemoveFreeNotification(FPopupMenu);
  FPopupMenu = M;
  // The mutual link makes a destroyed menu clear FPopupMenu through Notification below.
  if (M) FreeNotification(M);
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FPopupMenu) FPopupMenu = nullptr;
}

void TControl::SetTabOrder(int V) {
  // Stored only; nothing is reordered here.
  FTabOrder = V;
}

void TControl::Invalidate() {
  // Windowed: the whole client area is invalidated without erasing, and only once the window
  // exists. Windowless: only its rectangle in the parent.
  if (IsWindowed()) {
    auto* w = static_cast<TWinControl*>(this);
    if (w->HandleAllocated()) ::InvalidateRect(w->Handle(), nullptr, FALSE);
  } else if (FParent) {
    FParent->InvalidateRect(BoundsRect());
  }
}

void TControl::Repaint() {
  Invalidate();
  Update();
}

void TControl::Update() {
  // Flushes the parent's pending paint, which covers windowless controls drawn by it.
  if (FParent && FParent->HandleAllocated()) UpdateWindow(FParent->Handle());
}

TPoint TControl::ClientToScreen(TPoint P) const {
  if (IsWindowed()) {
    // Handle() may create the window.
    auto* w = const_cast<TWinControl*>(static_cast<const TWinControl*>(this));
    POINT pt{P.X, P.Y};
    ::ClientToScreen(w->Handle(), &pt);
    return {pt.x, pt.y};
  }
  if (!FParent) return P;
  // A windowless control offsets by its position and asks its parent, up to the first windowed
  // ancestor.
  return FParent->ClientToScreen({P.X + FLeft, P.Y + FTop});
}

TPoint TControl::ScreenToClient(TPoint P) const {
  if (IsWindowed()) {
    auto* w = const_cast<TWinControl*>(static_cast<const TWinControl*>(this));
    POINT pt{P.X, P.Y};
    ::ScreenToClient(w->Handle(), &pt);
    return {pt.x, pt.y};
  }
  if (!FParent) return P;
  TPoint p = FParent->ScreenToClient(P);
  return {p.X - FLeft, p.Y - FTop};
}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // A double-click press does not arm a click.
  if (Button == mbLeft && !(Shift & ssDouble)) FPressed = true;
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Click needs a left press that began here and a release inside the bounds: with width 50, a
  // release at X 50 is outside. Any left release disarms.
  bool click = Button == mbLeft && FPressed && X >= 0 && Y >= 0 && X < FWidth && Y < FHeight;
  if (Button == mbLeft) FPressed = false;
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
  if (click && FClickEvents && FEnabled) Click();
}

void TControl::MouseMove(TShiftState Shift, int X, int Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseEnter() {
  FMouseInside = true;
  if (OnMouseEnter) OnMouseEnter(this);
}

void TControl::MouseLeave() {
  FMouseInside = false;
  if (OnMouseLeave) OnMouseLeave(this);
}

// ---- TGraphicControl ----

TGraphicControl::~TGraphicControl() {
  // The parent repaints over the area the control covered.
  if (FParent) FParent->InvalidateRect(BoundsRect());
}

void TGraphicControl::PaintTo(HDC DC) {
  if (FWidth <= 0 || FHeight <= 0) return;
  // The DC's state is restored after Paint, so pen or font changes do not leak into the siblings
  // painted next.
  SaveDCGuard saved(DC);
  FCanvas.SetHandle(DC);
  FCanvas.Font().Assign(FFont);
  Paint();
  // Cleared so the canvas is not used outside painting.
  FCanvas.SetHandle(nullptr);
}
