// Controls: windowless (TGraphicControl) and windowed (TWinControl) over Win32.
// One window procedure serves every window we create or subclass; it routes each
// message to the object's virtual WndProc inside a catch-all that hands escaping
// exceptions to Application->HandleException.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/Classes.h"
#include "ui/Graphics.h"
#include "ui/Types.h"

class TWinControl;
class TForm;
class TPopupMenu;

struct TMessage {
  UINT Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Result = 0;
};

// Notifications a parent receives from a child window (WM_COMMAND, WM_NOTIFY,
// WM_DRAWITEM, WM_CTLCOLOR*, WM_HSCROLL/WM_VSCROLL) are sent back to the child's
// object as CN_BASE + the original message.
constexpr UINT CN_BASE = 0xBC00;
constexpr UINT CN_COMMAND = CN_BASE + WM_COMMAND;
constexpr UINT CN_NOTIFY = CN_BASE + WM_NOTIFY;
constexpr UINT CN_DRAWITEM = CN_BASE + WM_DRAWITEM;
constexpr UINT CN_MEASUREITEM = CN_BASE + WM_MEASUREITEM;
constexpr UINT CN_CTLCOLOREDIT = CN_BASE + WM_CTLCOLOREDIT;
constexpr UINT CN_CTLCOLORSTATIC = CN_BASE + WM_CTLCOLORSTATIC;
constexpr UINT CN_CTLCOLORLISTBOX = CN_BASE + WM_CTLCOLORLISTBOX;
constexpr UINT CN_HSCROLL = CN_BASE + WM_HSCROLL;
constexpr UINT CN_VSCROLL = CN_BASE + WM_VSCROLL;

// Posted to a form to destroy it after the current message (TForm::Release).
constexpr UINT CM_RELEASE = WM_APP + 0x3F00;
// Sent to a form when a mouse button goes down on one of its windowed controls (LParam: that
// control); the form passes it on to its focused control, so that a control holding a
// drop-down open closes it when the user turns to another control.
constexpr UINT CM_CANCELMODE = WM_APP + 0x3F01;

enum TCursor { crDefault, crArrow, crHandPoint, crIBeam, crCross, crSizeWE, crSizeNS, crHSplit,
               crVSplit, crHourGlass, crNo, crSizeAll };
HCURSOR CursorHandle(TCursor C);

using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TKeyEvent = std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;

// Current state of the modifier keys and mouse buttons.
TShiftState KeyboardShiftState();

struct TCreateParams {
  std::string Caption;
  DWORD Style = 0;
  DWORD ExStyle = 0;
  int X = 0, Y = 0, Width = 0, Height = 0;
  HWND WndParent = nullptr;
  // Empty: our own window class. Otherwise a system class ("BUTTON",
  // "SysTreeView32", ...) that is created and then subclassed.
  std::string WinClassName;
  // Style of our own window class; another value than the default gives a class of its own
  // (a popup that saves the bits under it, say).
  UINT ClassStyle = CS_DBLCLKS;
};

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;

  TWinControl* Parent() const { return FParent; }
  virtual void SetParent(TWinControl* AParent);
  // The form this control sits on (nullptr when not on one).
  TForm* GetParentForm() const;

  // Position in the parent's client area (a form: on the screen, outer size).
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetLeft(int V) { SetBounds(V, FTop, FWidth, FHeight); }
  void SetTop(int V) { SetBounds(FLeft, V, FWidth, FHeight); }
  void SetWidth(int V) { SetBounds(FLeft, FTop, V, FHeight); }
  void SetHeight(int V) { SetBounds(FLeft, FTop, FWidth, V); }
  TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
  virtual int ClientWidth() const { return FWidth; }
  virtual int ClientHeight() const { return FHeight; }
  virtual void SetClientWidth(int V) { SetWidth(V); }
  virtual void SetClientHeight(int V) { SetHeight(V); }
  TRect ClientRect() const { return Rect(0, 0, ClientWidth(), ClientHeight()); }

  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign V);
  TAnchors Anchors() const { return FAnchors; }
  void SetAnchors(TAnchors V);

  bool Visible() const { return FVisible; }
  virtual void SetVisible(bool V);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible and every parent visible.
  bool Showing() const;
  bool Enabled() const { return FEnabled; }
  virtual void SetEnabled(bool V);

  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& V);
  TFont& Font() { return FFont; }
  void SetFont(const TFont& F) { FFont.Assign(F); }
  TColor Color() const { return FColor; }
  void SetColor(TColor V);
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor V) { FCursor = V; }

  std::string Hint;
  bool ShowHint = false;
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* M);
  int TabOrder() const { return FTabOrder; }
  void SetTabOrder(int V);
  bool TabStop() const { return FTabStop; }
  virtual void SetTabStop(bool V) { FTabStop = V; }
  int Tag = 0;

  void Invalidate();
  virtual void Repaint();
  void Update();
  void BringToFront();
  TPoint ClientToScreen(TPoint P) const;
  TPoint ScreenToClient(TPoint P) const;
  bool MouseInControl() const { return FMouseInside; }

  TNotifyEvent OnClick, OnDblClick, OnMouseEnter, OnMouseLeave, OnResize;
  TMouseEvent OnMouseDown, OnMouseUp;
  TMouseMoveEvent OnMouseMove;

  virtual void Click();
  virtual void DblClick();

  // Input routed here by the parent window (graphic controls) or the own window.
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseMove(TShiftState Shift, int X, int Y);
  virtual void MouseEnter();
  virtual void MouseLeave();
  // Enter, Escape and Tab offered by the form before the focused control sees
  // them; return true when handled. Windowed controls pass it to their children.
  virtual bool DialogKey(WORD Key, TShiftState Shift) { return false; }
  // An accelerator character (Alt and a letter) offered by the form to every control;
  // return true when a control whose caption marks it ("&Yes") took it.
  virtual bool DialogChar(char Char) { return false; }
  // The form's focused control changed (default buttons redraw their look).
  virtual void FocusChanged(TWinControl* NewFocus) {}

  // Framework internals: bounds set by the parent's layout (no anchor capture).
  void SetBoundsInternal(int ALeft, int ATop, int AWidth, int AHeight);
  void UpdateAnchorRules();
  void InvalidateAnchorRules() { FAnchorRulesValid = false; }
  bool AnchorRulesValid() const { return FAnchorRulesValid; }
  void ApplyAnchorRules(int ParentW, int ParentH);

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  virtual void Resize();
  virtual void FontChanged() { Invalidate(); }
  virtual void TextChanged() { Invalidate(); }
  virtual void EnabledChanged() { Invalidate(); }
  virtual void ColorChanged() { Invalidate(); }
  // Applies bounds to the window (windowed controls) after the fields changed.
  virtual void BoundsChanged(const TRect& Old);
  // May change a requested new size before it is applied (a skinned control keeps the size
  // its skin picture allows). Called only when the size changes.
  virtual void ConstrainBounds(int& AWidth, int& AHeight) {}
  virtual bool IsWindowed() const { return false; }

  TWinControl* FParent = nullptr;
  int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  TAlign FAlign = alNone;
  TAnchors FAnchors = akLeft | akTop;
  bool FVisible = true;
  bool FEnabled = true;
  std::string FCaption;
  TFont FFont;
  TColor FColor = clBtnFace;
  TCursor FCursor = crDefault;
  TPopupMenu* FPopupMenu = nullptr;
  int FTabOrder = -1;
  bool FTabStop = false;
  bool FClickEvents = true;  // left press then release inside runs Click()
  bool FPressed = false;
  bool FMouseInside = false;

 private:
  friend class TWinControl;
  TRect FAnchorOrigin;
  int FAnchorParentW = 0, FAnchorParentH = 0;
  bool FAnchorRulesValid = false;
};

// Windowless: painted and hit-tested by its parent window.
class TGraphicControl : public TControl {
 public:
  explicit TGraphicControl(TComponent* AOwner) : TControl(AOwner) {}
  ~TGraphicControl() override;
  // Valid only while painting.
  TCanvas& Canvas() { return FCanvas; }
  // Called by the parent with a DC whose origin is this control's top-left.
  void PaintTo(HDC DC);

 protected:
  virtual void Paint() {}
  TCanvas FCanvas;
};

class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* AOwner);
  ~TWinControl() override;

  // Creates the window (and its parents' windows) on first use.
  HWND Handle();
  bool HandleAllocated() const { return FHandle != nullptr; }
  void HandleNeeded() { Handle(); }
  // Destroys the window; it is made again on demand.
  void DestroyHandle();

  int ControlCount() const { return static_cast<int>(FControls.size()); }
  TControl* Controls(int Index) const { return FControls.at(static_cast<size_t>(Index)); }

  void SetFocus();
  bool Focused() const;
  virtual bool CanFocus() const;
  // Moves the focus to the next (or previous) tab stop on the form.
  void SelectNext(TWinControl* Current, bool Forward);

  TKeyEvent OnKeyDown, OnKeyUp;
  TKeyPressEvent OnKeyPress;
  TNotifyEvent OnEnter, OnExit;

  virtual void WndProc(TMessage& Message);
  virtual void DefaultHandler(TMessage& Message);
  LRESULT Perform(UINT Msg, WPARAM W = 0, LPARAM L = 0);

  // Sees every message of this control before WndProc (a skinned frame, a
  // hint window...); returning true means handled (set Message.Result).
  // Returns an id for RemoveMessageHook; remove the hook before its owner goes.
  using TMessageHook = std::function<bool(TMessage& Message)>;
  int AddMessageHook(TMessageHook Hook);
  void RemoveMessageHook(int Id);
  // Runs the hooks, then WndProc (what the window procedure calls).
  void Dispatch(TMessage& Message);

  // Layout of the aligned and anchored children.
  void Realign();
  void DisableAlign() { ++FAlignDisabled; }
  void EnableAlign();
  // The area aligned children share (the client rectangle less borders).
  virtual void AdjustClientRect(TRect& R) {}

  // The graphic child at a client point (topmost first), or nullptr.
  TControl* ControlAtPos(int X, int Y) const;
  bool DialogKey(WORD Key, TShiftState Shift) override;
  bool DialogChar(char Char) override;
  void Repaint() override;
  void SetVisible(bool V) override;

  // Framework internals.
  void InsertControl(TControl* C);
  void RemoveControl(TControl* C);
  void InvalidateRect(const TRect& R);
  static TWinControl* FindControl(HWND Wnd);
  std::vector<TWinControl*> TabList() const;  // windowed children by tab order

 protected:
  virtual void CreateParams(TCreateParams& Params);
  virtual void CreateHandle();
  // After the window exists: font, children's windows.
  virtual void HandleCreated();
  // Our own windows only: paints background and content into DC (double-buffered).
  virtual void PaintWindow(HDC DC);
  // Fills the background (own windows); TCustomControl then calls Paint().
  virtual void EraseBackground(TCanvas& Canvas);
  virtual void AlignControls(TRect& R);
  // Lays out the children once loading is over (layout waits while loading).
  void Loaded() override;
  virtual void KeyDown(WORD& Key, TShiftState Shift);
  virtual void KeyUp(WORD& Key, TShiftState Shift);
  virtual void KeyPress(char& Key);
  virtual void DoEnter();
  virtual void DoExit();
  void BoundsChanged(const TRect& Old) override;
  void FontChanged() override;
  void TextChanged() override;
  void EnabledChanged() override;
  bool IsWindowed() const override { return true; }
  bool IsNative() const { return FDefWndProc != nullptr; }
  // A child was added to / removed from this control's child list.
  virtual void ControlInserted(TControl* C) {}
  virtual void ControlRemoved(TControl* C) {}
  // Paints the graphic children into a DC covering this window's client area.
  void PaintControls(HDC DC, const RECT& Clip);

  std::vector<TControl*> FControls;
  HWND FHandle = nullptr;
  WNDPROC FDefWndProc = nullptr;
  bool FAligning = false;
  int FAlignDisabled = 0;
  bool FRealignPending = false;

 private:
  friend LRESULT CALLBACK ZintWndProc(HWND, UINT, WPARAM, LPARAM);
  friend class TControl;
  void AttachHandle(HWND Wnd);
  void DetachHandle();
  // The window has a frame, scroll bars or another part outside its client area.
  bool HasNonClientArea() const;
  bool HandleMouse(TMessage& M);
  void SetHoverControl(TControl* C);
  void PaintHandler(TMessage& M);
  void UpdateBoundsFromWindow();
  TControl* FCaptureControl = nullptr;
  TControl* FHoverControl = nullptr;
  bool FTrackingLeave = false;
  std::vector<std::pair<int, TMessageHook>> FHooks;
  int FNextHookId = 1;
};

// A windowed control of our own class that paints itself in Paint().
class TCustomControl : public TWinControl {
 public:
  explicit TCustomControl(TComponent* AOwner) : TWinControl(AOwner) {}
  // Valid only while painting.
  TCanvas& Canvas() { return FCanvas; }

 protected:
  virtual void Paint() {}
  void PaintWindow(HDC DC) override;
  TCanvas FCanvas;
};

// True when Caption marks Char as its accelerator: "&" before it, in any letter case ("&&" is
// a plain ampersand).
bool IsAccel(char Char, const std::string& Caption);

// The module handle used for window classes.
HINSTANCE ZintInstance();
// Registers our window class once; returns its name.
const char* ZintWindowClass();
// Our window class with another class style, registered on first use; returns its name.
const char* ZintWindowClass(UINT ClassStyle);
