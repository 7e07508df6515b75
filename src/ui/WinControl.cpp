// Windowed controls: handle creation, the one window procedure, message routing,
// painting of windowless children, and the layout of aligned/anchored children.
#include <windowsx.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <unordered_set>

#include "ui/Controls.h"
#include "ui/Forms.h"
#include "ui/Menus.h"

namespace {
// The object whose window is being created: messages sent before CreateWindowEx
// returns (WM_GETMINMAXINFO, WM_NCCREATE, ...) find it here.
thread_local TWinControl* tCreating = nullptr;
// A window's object is kept in its GWLP_USERDATA: reading it needs no request to the
// window server (a window property does, on every message). The set of attached objects
// confirms a lookup by handle, so a window that is not ours (another program's, a system
// dialog's) is never taken for one of ours, whatever its user data holds.
std::mutex gAttachedLock;
// Holds every object that currently has a handle attached. AttachHandle adds to it, DetachHandle
// removes from it, and FindControl consults it, each under gAttachedLock.
std::unordered_set<const TWinControl*> gAttached;
// Child windows get consecutive control ids starting at 100, taken in CreateHandle.
UINT gNextId = 100;
}  // namespace

HINSTANCE ZintInstance() { return GetModuleHandleA(nullptr); }

LRESULT CALLBACK ZintWndProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L);

const char* ZintWindowClass() { return ZintWindowClass(CS_DBLCLKS); }

// Registers one window class per class style on first use and caches its name, under a mutex so
// that concurrent first calls register it once. The returned pointer stays valid because map
// entries are never erased. The default style keeps the plain name; any other style appends the
// style value in hexadecimal.
const char* ZintWindowClass(UINT ClassStyle) {
  static std::mutex lock;
  static std::map<UINT, std::string> names;
  std::lock_guard<std::mutex> guard(lock);
  auto it = names.find(ClassStyle);
  if (it != names.end()) return it->second.c_str();
  char name[32] = "ZintWindow";
  if (ClassStyle != CS_DBLCLKS) wsprintfA(name, "ZintWindow%X", ClassStyle);
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.style = ClassStyle;
  wc.lpfnWndProc = ZintWndProc;
  wc.hInstance = ZintInstance();
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = name;
  RegisterClassExA(&wc);
  return names.emplace(ClassStyle, name).first->second.c_str();
}

// This is the window procedure for all of our windows. It finds the object, wraps the message in a
// TMessage, and lets Dispatch (hooks, then WndProc) set the result.
LRESULT CALLBACK ZintWndProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
  // Only our windows run this procedure (our class, or controls we subclassed), and
  // their user data is ours: set while attached, 0 otherwise.
  auto* c = reinterpret_cast<TWinControl*>(GetWindowLongPtrA(Wnd, GWLP_USERDATA));
  // The first message a new window of our class receives arrives before CreateWindowEx returns,
  // while its user data is still 0. The object from CreateHandle is attached at that point, and
  // tCreating is cleared so that no later window takes it.
  if (!c && tCreating) {
    c = tCreating;
    tCreating = nullptr;
    c->AttachHandle(Wnd);
  }
  // Messages for a window with no object attached, before attach or after detach, get default
  // processing.
  if (!c) return DefWindowProcA(Wnd, Msg, W, L);
  TMessage m{Msg, W, L, 0};
  try {
    c->Dispatch(m);
  } catch (...) {
    // A C++ exception must not unwind through the system's dispatcher.
    if (Application) Application->HandleException(c);
  }
  // After a caught exception the result stays 0 unless Dispatch had already set it.
  return m.Result;
}

// The user data alone is not enough: the pointer must be in gAttached and must hold this same
// handle, otherwise null is returned.
TWinControl* TWinControl::FindControl(HWND Wnd) {
  auto* c = Wnd ? reinterpret_cast<TWinControl*>(GetWindowLongPtrA(Wnd, GWLP_USERDATA)) : nullptr;
  if (!c) return nullptr;
  std::lock_guard<std::mutex> lock(gAttachedLock);
  return gAttached.count(c) && c->FHandle == Wnd ? c : nullptr;
}

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

// Children still in FControls lose their parent pointer before the window is destroyed.
TWinControl::~TWinControl() {
  // Owned components (a form's controls) go while this object is still whole.
  DestroyComponents();
  for (TControl* c : FControls) c->FParent = nullptr;
  FControls.clear();
  DestroyHandle();
}

HWND TWinControl::Handle() {
  if (!FHandle) CreateHandle();
  return FHandle;
}

void TWinControl::CreateParams(TCreateParams& P) {
  P.Caption = FCaption;
  // WS_CLIPCHILDREN and WS_CLIPSIBLINGS keep the system from painting over child and sibling
  // windows.
  P.Style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | (FVisible ? WS_VISIBLE : 0) |
            (FTabStop ? WS_TABSTOP : 0) | (FEnabled ? 0 : WS_DISABLED);
  P.X = FLeft;
  P.Y = FTop;
  P.Width = FWidth;
  P.Height = FHeight;
  // Calling Handle() on the parent creates the parent's window if it has none.
  P.WndParent = FParent ? FParent->Handle() : nullptr;
}

void TWinControl::CreateHandle() {
  if (FHandle) return;
  // Creating the parent's window can, through the parent's HandleCreated, create this one too;
  // hence the second check.
  if (FParent) FParent->HandleNeeded();
  if (FHandle) return;  // the parent created ours with its own
  TCreateParams p;
  CreateParams(p);
  // A non-empty WinClassName means a system control class. Such a window is created as is and
  // subclassed afterwards, while a window of our own class reaches ZintWndProc from its first
  // message.
  bool native = !p.WinClassName.empty();
  const char* cls = native ? p.WinClassName.c_str() : ZintWindowClass(p.ClassStyle);
  // Only child windows get an id, because for a top-level window this argument is a menu handle.
  HMENU id = (p.Style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<UINT_PTR>(gNextId++)) : nullptr;
  // tCreating is set just before creation so ZintWndProc can attach this object on the first
  // message. It is cleared afterwards in case no message arrived.
  if (!native) tCreating = this;
  HWND h = CreateWindowExA(p.ExStyle, cls, p.Caption.c_str(), p.Style, p.X, p.Y, p.Width, p.Height,
                           p.WndParent, id, ZintInstance(), nullptr);
  tCreating = nullptr;
  if (!h) throw EOutOfResources("Cannot create window of class \"" + std::string(cls) + "\" (error " +
                                std::to_string(GetLastError()) + ")");
  if (native) {
    // Native controls are attached only after creation, so messages sent during their creation do
    // not reach this object. Their old procedure is kept in FDefWndProc for DefaultHandler and for
    // restoring in DetachHandle.
    AttachHandle(h);
    FDefWndProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ZintWndProc)));
  }
  HandleCreated();
}

// The object is registered in gAttached before its pointer goes into the user data, so FindControl
// can confirm it as soon as the pointer is visible there.
void TWinControl::AttachHandle(HWND Wnd) {
  FHandle = Wnd;
  {
    std::lock_guard<std::mutex> lock(gAttachedLock);
    gAttached.insert(this);
  }
  SetWindowLongPtrA(Wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

// Reverses AttachHandle: clears the user data, unregisters the object, restores a subclassed
// procedure and resets leave tracking, so that a later handle asks for leave tracking again. A
// second call returns at once.
void TWinControl::DetachHandle() {
  if (!FHandle) return;
  SetWindowLongPtrA(FHandle, GWLP_USERDATA, 0);
  {
    std::lock_guard<std::mutex> lock(gAttachedLock);
    gAttached.erase(this);
  }
  if (FDefWndProc) SetWindowLongPtrA(FHandle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FDefWndProc));
  FHandle = nullptr;
  FDefWndProc = nullptr;
  FTrackingLeave = false;
}

// Sends our font to the new window, then creates the windows of windowed children, so a whole
// subtree comes into being from its root.
void TWinControl::HandleCreated() {
  SendMessageA(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(FFont.Handle()), 0);
  for (TControl* c : FControls)
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->HandleNeeded();
}

// Children are destroyed first. Detaching before DestroyWindow means the messages sent during
// destruction no longer reach this object.
void TWinControl::DestroyHandle() {
  if (!FHandle) return;
  for (TControl* c : FControls)
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->DestroyHandle();
  HWND h = FHandle;
  DetachHandle();
  DestroyWindow(h);
}

// Runs a message through the hooks and WndProc directly, without the window system and even when
// there is no handle.
LRESULT TWinControl::Perform(UINT Msg, WPARAM W, LPARAM L) {
  TMessage m{Msg, W, L, 0};
  Dispatch(m);
  return m.Result;
}

// Hook ids only grow within a control, so removing a hook by id cannot hit a hook added later.
int TWinControl::AddMessageHook(TMessageHook Hook) {
  FHooks.emplace_back(FNextHookId, std::move(Hook));
  return FNextHookId++;
}

void TWinControl::RemoveMessageHook(int Id) {
  FHooks.erase(std::remove_if(FHooks.begin(), FHooks.end(), [Id](const auto& h) { return h.first == Id; }),
               FHooks.end());
}

// Hooks run in the order they were added. A hook that returns true swallows the message, and
// WndProc never sees it.
void TWinControl::Dispatch(TMessage& M) {
  if (!FHooks.empty()) {
    // Copy: a hook may remove itself.
    auto hooks = FHooks;
    for (auto& h : hooks)
      if (h.second(M)) return;
  }
  WndProc(M);
}

// Without a handle the message is dropped and its result is left as it was. Subclassed system
// controls get their old procedure; our own windows get the system default.
void TWinControl::DefaultHandler(TMessage& M) {
  if (!FHandle) return;
  // A window of ours without a frame has nothing to paint outside its client area, but
  // the default handling would still ask the window server for its visible region (as
  // many requests as painting it takes): skipped, it saves most of what showing a window
  // full of controls costs.
  if (M.Msg == WM_NCPAINT && !FDefWndProc && !HasNonClientArea()) {
    M.Result = 0;
    return;
  }
  M.Result = FDefWndProc ? CallWindowProcA(FDefWndProc, FHandle, M.Msg, M.WParam, M.LParam)
                         : DefWindowProcA(FHandle, M.Msg, M.WParam, M.LParam);
}

// Compares window size with client size, which differ when there is any border or caption. If
// either size cannot be read, a frame is assumed, so WM_NCPAINT is not skipped.
bool TWinControl::HasNonClientArea() const {
  RECT w, c;
  if (!GetWindowRect(FHandle, &w) || !GetClientRect(FHandle, &c)) return true;
  return w.right - w.left != c.right || w.bottom - w.top != c.bottom;
}

// ---- children ----

void TWinControl::InsertControl(TControl* C) {
  FControls.push_back(C);
  C->FParent = this;
  // A negative tab order means unset, and the child gets the count of the other windowed children.
  // With two windowed siblings already present, the new child gets 2.
  if (C->FTabOrder < 0) {
    int n = 0;
    for (TControl* o : FControls)
      if (o != C && o->IsWindowed()) ++n;
    C->FTabOrder = n;
  }
  C->UpdateAnchorRules();
  if (auto* w = dynamic_cast<TWinControl*>(C)) {
    if (FHandle) {
      // A child that already has a window is moved under ours; otherwise its window is created
      // now. A windowless child needs only its area repainted.
      if (w->FHandle) ::SetParent(w->FHandle, FHandle);
      else w->CreateHandle();
    }
  } else {
    InvalidateRect(C->BoundsRect());
  }
  ControlInserted(C);
  // Only aligned children change the layout.
  if (C->FAlign != alNone) Realign();
}

void TWinControl::RemoveControl(TControl* C) {
  auto it = std::find(FControls.begin(), FControls.end(), C);
  if (it == FControls.end()) return;
  // Capture and hover are cleared if they point at the child, so no later mouse message reaches a
  // removed control.
  if (FCaptureControl == C) {
    FCaptureControl = nullptr;
    if (FHandle && GetCapture() == FHandle) ReleaseCapture();
  }
  if (FHoverControl == C) FHoverControl = nullptr;
  FControls.erase(it);
  C->FParent = nullptr;
  if (auto* w = dynamic_cast<TWinControl*>(C)) {
    // While this control is being destroyed, the child's window is left to this control's
    // DestroyHandle, and ControlRemoved and Realign are skipped.
    if (w->FHandle && !Destroying()) w->DestroyHandle();
  } else {
    InvalidateRect(C->BoundsRect());
  }
  if (!Destroying()) ControlRemoved(C);
  if (C->FAlign != alNone && !Destroying()) Realign();
}

// Moves the control to the end of its parent's list, which puts it on top for painting and for
// ControlAtPos. A windowed control is also raised in the window z-order.
void TControl::BringToFront() {
  if (!FParent) return;
  auto& v = FParent->FControls;
  auto it = std::find(v.begin(), v.end(), this);
  if (it != v.end()) {
    v.erase(it);
    v.push_back(this);
  }
  if (IsWindowed()) {
    auto* w = static_cast<TWinControl*>(this);
    if (w->HandleAllocated()) SetWindowPos(w->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  } else {
    Invalidate();
  }
}

TControl* TWinControl::ControlAtPos(int X, int Y) const {
  // The list is searched from the end so the topmost windowless child wins. Windowed children are
  // skipped because they receive their own mouse messages.
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
    TControl* c = *it;
    if (!c->IsWindowed() && c->FVisible && c->BoundsRect().Contains(X, Y)) return c;
  }
  return nullptr;
}

// Invalidates without erasing, since our windows answer WM_ERASEBKGND without drawing.
void TWinControl::InvalidateRect(const TRect& R) {
  if (!FHandle) return;
  RECT rc{R.Left, R.Top, R.Right, R.Bottom};
  ::InvalidateRect(FHandle, &rc, FALSE);
}

void TWinControl::Repaint() {
  if (!FHandle) return;
  ::InvalidateRect(FHandle, nullptr, FALSE);
  // UpdateWindow paints at once instead of waiting for the message loop.
  UpdateWindow(FHandle);
}

// ---- bounds and layout ----

void TWinControl::BoundsChanged(const TRect& Old) {
  if (FHandle) {
    SetWindowPos(FHandle, nullptr, FLeft, FTop, FWidth, FHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Only a change of size lays out the children again; a pure move does not.
  if (Old.Width() != FWidth || Old.Height() != FHeight) Realign();
}

// Reads back the real position after the system has moved the window, mapping a child's screen
// coordinates into its parent's client coordinates. Unchanged bounds return early, which stops
// BoundsChanged's SetWindowPos from looping back through WM_WINDOWPOSCHANGED.
void TWinControl::UpdateBoundsFromWindow() {
  if (!FHandle) return;
  RECT r;
  GetWindowRect(FHandle, &r);
  HWND parent = (GetWindowLongA(FHandle, GWL_STYLE) & WS_CHILD) ? GetParent(FHandle) : nullptr;
  // With two points, MapWindowPoints converts both corners of the RECT.
  if (parent) MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  int w = r.right - r.left, h = r.bottom - r.top;
  if (r.left == FLeft && r.top == FTop && w == FWidth && h == FHeight) return;
  TRect old = BoundsRect();
  FLeft = r.left;
  FTop = r.top;
  FWidth = w;
  FHeight = h;
  if (old.Width() != w || old.Height() != h) {
    Realign();
    Resize();
  }
}

void TWinControl::Loaded() {
  TControl::Loaded();
  // Realign defers while Loading() is true, so the layout done during loading is done once here.
  Realign();
}

void TWinControl::EnableAlign() {
  // Only the call that brings the disable count back to zero runs a layout, and only if one was
  // asked for in the meantime.
  if (FAlignDisabled > 0 && --FAlignDisabled == 0 && FRealignPending) Realign();
}

void TWinControl::Realign() {
  // While alignment is disabled, loading or already running, the request is only recorded.
  // FAligning stops re-entry when placing a child triggers another Realign.
  if (FAlignDisabled > 0 || Loading() || FAligning) {
    FRealignPending = true;
    return;
  }
  FRealignPending = false;
  TRect r = ClientRect();
  AdjustClientRect(r);
  FAligning = true;
  // FAligning is reset on both paths, so an exception does not block every later layout.
  try {
    AlignControls(r);
  } catch (...) {
    FAligning = false;
    throw;
  }
  FAligning = false;
}

// Places aligned children in a fixed order: top, bottom, left, right, then client. Each band is
// cut from R, so earlier bands span the full width or height. With a 200x100 client, a 20-high
// alTop child and a 30-wide alLeft child, the left child gets (0, 20, 30, 100) and an alClient
// child gets (30, 20, 200, 100).
void TWinControl::AlignControls(TRect& R) {
  // Order within one alignment follows the current positions, so the layout is
  // stable; ties keep the child order.
  auto collect = [&](TAlign a) {
    std::vector<TControl*> v;
    for (TControl* c : FControls)
      if (c->FAlign == a && c->FVisible) v.push_back(c);
    // Bottom and right bands are sorted by their far edge, descending, so the lowest or rightmost
    // child is placed first, against the edge.
    std::stable_sort(v.begin(), v.end(), [a](TControl* x, TControl* y) {
      switch (a) {
        case alTop: return x->FTop < y->FTop;
        case alBottom: return x->FTop + x->FHeight > y->FTop + y->FHeight;
        case alLeft: return x->FLeft < y->FLeft;
        case alRight: return x->FLeft + x->FWidth > y->FLeft + y->FWidth;
        default: return false;
      }
    });
    return v;
  };
  for (TControl* c : collect(alTop)) {
    int h = c->FHeight;
    // Sizes are clamped at 0 when the earlier bands leave no room.
    c->SetBoundsInternal(R.Left, R.Top, std::max(0, R.Width()), h);
    R.Top += h;
  }
  for (TControl* c : collect(alBottom)) {
    int h = c->FHeight;
    R.Bottom -= h;
    c->SetBoundsInternal(R.Left, R.Bottom, std::max(0, R.Width()), h);
  }
  for (TControl* c : collect(alLeft)) {
    int w = c->FWidth;
    c->SetBoundsInternal(R.Left, R.Top, w, std::max(0, R.Height()));
    R.Left += w;
  }
  for (TControl* c : collect(alRight)) {
    int w = c->FWidth;
    R.Right -= w;
    c->SetBoundsInternal(R.Right, R.Top, w, std::max(0, R.Height()));
  }
  for (TControl* c : collect(alClient))
    c->SetBoundsInternal(R.Left, R.Top, std::max(0, R.Width()), std::max(0, R.Height()));
  // Anchor rules use the full client size, not the space left after the aligned bands.
  int pw = ClientWidth(), ph = ClientHeight();
  for (TControl* c : FControls)
    if (c->FAlign == alNone) c->ApplyAnchorRules(pw, ph);
}

// ---- state ----

void TWinControl::SetVisible(bool V) {
  if (V == FVisible) return;
  TControl::SetVisible(V);
  // SW_SHOWNA shows the window without activating it.
  if (FHandle) ShowWindow(FHandle, V ? SW_SHOWNA : SW_HIDE);
}

void TWinControl::EnabledChanged() {
  if (FHandle) EnableWindow(FHandle, FEnabled);
  if (FHandle) ::InvalidateRect(FHandle, nullptr, FALSE);
}

void TWinControl::FontChanged() {
  if (FHandle) {
    SendMessageA(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(FFont.Handle()), TRUE);
    ::InvalidateRect(FHandle, nullptr, FALSE);
  }
}

void TWinControl::TextChanged() {
  if (FHandle) {
    SetWindowTextA(FHandle, FCaption.c_str());
    ::InvalidateRect(FHandle, nullptr, FALSE);
  }
}

// ---- focus and keys ----

bool TWinControl::CanFocus() const {
  // A control can take focus only if it and every ancestor up the parent chain are visible and
  // enabled.
  for (const TControl* c = this; c; c = c->Parent())
    if (!c->Visible() || !c->Enabled()) return false;
  return true;
}

void TWinControl::SetFocus() {
  if (!CanFocus()) return;
  // The form learns its active control before the system focus moves.
  if (TForm* f = GetParentForm()) f->SetActiveControl(this);
  ::SetFocus(Handle());
}

bool TWinControl::Focused() const { return FHandle && GetFocus() == FHandle; }

// Returns the windowed children sorted by TabOrder; stable_sort keeps insertion order for equal
// values.
std::vector<TWinControl*> TWinControl::TabList() const {
  std::vector<TWinControl*> v;
  for (TControl* c : FControls)
    if (auto* w = dynamic_cast<TWinControl*>(c)) v.push_back(w);
  std::stable_sort(v.begin(), v.end(),
                   [](TWinControl* a, TWinControl* b) { return a->TabOrder() < b->TabOrder(); });
  return v;
}

namespace {
// Walks the tree depth first, so each stop is followed by the stops inside it. A hidden or
// disabled control hides its whole subtree, but a child that is not a tab stop still contributes
// its own children.
void CollectTabStops(const TWinControl* Parent, std::vector<TWinControl*>& Out) {
  for (TWinControl* w : Parent->TabList()) {
    if (!w->Visible() || !w->Enabled()) continue;
    if (w->TabStop()) Out.push_back(w);
    CollectTabStops(w, Out);
  }
}
}  // namespace

// Moves focus to the next or previous tab stop in this subtree, wrapping around. If Current is not
// among them, forward starts at the first stop and backward at the last. With 3 stops and Current
// at index 0, backward gives (0 + 3 - 1) % 3 = 2.
void TWinControl::SelectNext(TWinControl* Current, bool Forward) {
  std::vector<TWinControl*> stops;
  CollectTabStops(this, stops);
  if (stops.empty()) return;
  auto it = std::find(stops.begin(), stops.end(), Current);
  size_t i;
  if (it == stops.end()) i = Forward ? 0 : stops.size() - 1;
  else {
    size_t cur = static_cast<size_t>(it - stops.begin());
    i = Forward ? (cur + 1) % stops.size() : (cur + stops.size() - 1) % stops.size();
  }
  stops[i]->SetFocus();
}

// Offers the key to each visible, enabled child in list order, and the first child that handles it
// ends the search.
bool TWinControl::DialogKey(WORD Key, TShiftState Shift) {
  for (TControl* c : FControls)
    if (c->Visible() && c->Enabled() && c->DialogKey(Key, Shift)) return true;
  return false;
}

bool TWinControl::DialogChar(char Char) {
  for (TControl* c : FControls)
    if (c->Visible() && c->Enabled() && c->DialogChar(Char)) return true;
  return false;
}

// Finds the first '&' that is not doubled and compares the character after it with Char,
// case-folded; "&&" is a literal ampersand and is skipped. "Save &As" matches 'a', and "R&&D"
// matches nothing. A trailing '&' is never examined.
bool IsAccel(char Char, const std::string& Caption) {
  // CharLowerA with a character in the low word lowers it in the user's code page.
  const auto lower = [](char c) {
    // The byte is widened through unsigned char so that codes above 127 are not sign-extended into
    // the high word.
    return static_cast<char>(reinterpret_cast<uintptr_t>(
        CharLowerA(reinterpret_cast<LPSTR>(static_cast<uintptr_t>(static_cast<unsigned char>(c))))));
  };
  for (size_t i = 0; i + 1 < Caption.size(); ++i) {
    if (Caption[i] != '&') continue;
    if (Caption[i + 1] == '&') {
      ++i;
      continue;
    }
    return lower(Caption[i + 1]) == lower(Char);
  }
  return false;
}

// Handlers receive Key by reference; setting it to 0 makes WndProc swallow the message.
void TWinControl::KeyDown(WORD& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(WORD& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(char& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

// ---- painting ----

void TWinControl::EraseBackground(TCanvas& Canvas) {
  // PaintWindow starts each paint with this fill of the whole client area in the control's color.
  Canvas.Brush().SetStyle(bsSolid);
  Canvas.Brush().SetColor(FColor);
  Canvas.FillRect(ClientRect());
}

void TWinControl::PaintWindow(HDC DC) {
  TCanvas c(DC);
  EraseBackground(c);
}

// The shared canvas is bound to the device context only for this paint and is unbound on both exit
// paths, so Paint never draws into a device context that has been released.
void TCustomControl::PaintWindow(HDC DC) {
  FCanvas.SetHandle(DC);
  FCanvas.Font().Assign(FFont);
  try {
    EraseBackground(FCanvas);
    Paint();
  } catch (...) {
    FCanvas.SetHandle(nullptr);
    throw;
  }
  FCanvas.SetHandle(nullptr);
}

// Draws each visible windowless child that meets the paint region, in list order so later children
// paint over earlier ones. Each child draws with its own top-left corner as origin and is clipped
// to its part of the region. The saved device context state is restored after each child.
void TWinControl::PaintControls(HDC DC, const RECT& Clip) {
  for (TControl* c : FControls) {
    if (c->IsWindowed() || !c->FVisible || c->FWidth <= 0 || c->FHeight <= 0) continue;
    RECT r{c->FLeft, c->FTop, c->FLeft + c->FWidth, c->FTop + c->FHeight}, x;
    if (!IntersectRect(&x, &r, &Clip)) continue;
    // Clip in device coordinates before moving the origin: a logical clip
    // rectangle set after SetViewportOrgEx came out too narrow under Wine.
    SaveDCGuard saved(DC);
    UniqueRgn clip(CreateRectRgn(x.left, x.top, x.right, x.bottom));
    ExtSelectClipRgn(DC, clip.Get(), RGN_AND);
    SetViewportOrgEx(DC, c->FLeft, c->FTop, nullptr);
    static_cast<TGraphicControl*>(c)->PaintTo(DC);
  }
}

// Paints into a memory bitmap the size of the client area, then copies only the invalid rectangle
// to the screen. EndPaint is called on every path, including when painting throws.
void TWinControl::PaintHandler(TMessage& M) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(FHandle, &ps);
  RECT cr;
  GetClientRect(FHandle, &cr);
  int w = cr.right, h = cr.bottom;
  // An empty client area skips drawing but still ends the paint.
  if (w > 0 && h > 0) {
    // One off-screen image per paint: no flicker, and windowless children draw
    // over their parent's background (transparent labels).
    UniqueDC mem(CreateCompatibleDC(dc));
    UniqueBitmap bmp(CreateCompatibleBitmap(dc, w, h));
    {
      SelectGuard sel(mem.Get(), bmp.Get());
      try {
        PaintWindow(mem.Get());
        PaintControls(mem.Get(), ps.rcPaint);
      } catch (...) {
        EndPaint(FHandle, &ps);
        throw;
      }
      // Source and destination use the same coordinates, because the bitmap covers the client area
      // from the same origin.
      BitBlt(dc, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left,
             ps.rcPaint.bottom - ps.rcPaint.top, mem.Get(), ps.rcPaint.left, ps.rcPaint.top, SRCCOPY);
    }
  }
  EndPaint(FHandle, &ps);
  M.Result = 0;
}

// ---- mouse ----

void TWinControl::SetHoverControl(TControl* C) {
  if (C == FHoverControl) return;
  TControl* old = FHoverControl;
  FHoverControl = C;
  // The old control's leave is reported before the new control's enter.
  if (old) old->MouseLeave();
  if (C) C->MouseEnter();
}

// Sends a mouse message to the windowless child holding capture or under the cursor, with
// coordinates relative to that child; otherwise it goes to this control. Always returns false.
bool TWinControl::HandleMouse(TMessage& M) {
  int x = GET_X_LPARAM(M.LParam), y = GET_Y_LPARAM(M.LParam);
  TShiftState shift = KeyboardShiftState();
  switch (M.Msg) {
    case WM_MOUSEMOVE: {
      // Leave tracking must be requested again after each WM_MOUSELEAVE. FTrackingLeave records an
      // active request, and the first move after a request also counts as entering this control.
      if (!FTrackingLeave) {
        TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, FHandle, 0};
        FTrackingLeave = TrackMouseEvent(&t) != FALSE;
        if (!FMouseInside) MouseEnter();
      }
      TControl* target = FCaptureControl ? FCaptureControl : ControlAtPos(x, y);
      // While a child holds capture, the hover control is frozen, so dragging off that child gives
      // no leave or enter.
      if (!FCaptureControl) SetHoverControl(target);
      if (target) target->MouseMove(shift, x - target->FLeft, y - target->FTop);
      else MouseMove(shift, x, y);
      return false;
    }
    case WM_MOUSELEAVE:
      FTrackingLeave = false;
      SetHoverControl(nullptr);
      if (FMouseInside) MouseLeave();
      return false;
    default: break;
  }
  TMouseButton button = mbLeft;
  bool down = false, dbl = false;
  switch (M.Msg) {
    case WM_LBUTTONDOWN: down = true; break;
    case WM_LBUTTONDBLCLK: down = dbl = true; break;
    case WM_RBUTTONDOWN: button = mbRight; down = true; break;
    case WM_RBUTTONDBLCLK: button = mbRight; down = dbl = true; break;
    case WM_MBUTTONDOWN: button = mbMiddle; down = true; break;
    case WM_LBUTTONUP: break;
    case WM_RBUTTONUP: button = mbRight; break;
    case WM_MBUTTONUP: button = mbMiddle; break;
    default: return false;
  }
  if (dbl) shift |= ssDouble;
  if (down) {
    TControl* target = ControlAtPos(x, y);
    if (target) {
      // A disabled child swallows the press: neither it nor this control receives it.
      if (!target->FEnabled) return false;
      FCaptureControl = target;
      // Capturing the window makes the release arrive here even outside it, so the pressing child
      // gets its MouseUp.
      SetCapture(FHandle);
      target->MouseDown(button, shift, x - target->FLeft, y - target->FTop);
      if (dbl && button == mbLeft) target->DblClick();
      return false;
    }
    // Native controls handle focus and capture themselves. Our own windows take focus on a left
    // click only when they are tab stops.
    if (!IsNative()) {
      if (FTabStop && button == mbLeft && !Focused() && CanFocus()) SetFocus();
      SetCapture(FHandle);
    }
    MouseDown(button, shift, x, y);
    if (dbl && button == mbLeft) DblClick();
    return false;
  }
  // The release goes to the child that got the press, wherever the release happens, and ends the
  // capture.
  if (FCaptureControl) {
    TControl* c = FCaptureControl;
    FCaptureControl = nullptr;
    if (GetCapture() == FHandle) ReleaseCapture();
    c->MouseUp(button, shift, x - c->FLeft, y - c->FTop);
    return false;
  }
  if (!IsNative() && GetCapture() == FHandle) ReleaseCapture();
  MouseUp(button, shift, x, y);
  return false;
}

// ---- the message handler ----

void TWinControl::WndProc(TMessage& M) {
  switch (M.Msg) {
    case WM_PAINT:
      // Native controls paint themselves through the default path.
      if (!IsNative()) {
        PaintHandler(M);
        return;
      }
      break;
    case WM_PRINTCLIENT:
      // A child that looks transparent asks for the background under itself.
      if (!IsNative() && M.WParam) {
        PaintWindow(reinterpret_cast<HDC>(M.WParam));
        M.Result = 0;
        return;
      }
      break;
    case WM_ERASEBKGND:
      if (!IsNative()) {
        M.Result = 1;  // the paint handler fills everything
        return;
      }
      break;
    // The default handling runs first so the window has moved; the new bounds are then copied back
    // into the control.
    case WM_WINDOWPOSCHANGED:
      DefaultHandler(M);
      UpdateBoundsFromWindow();
      return;
    case WM_MOUSEMOVE: case WM_MOUSELEAVE:
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: case WM_LBUTTONUP:
    case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK: case WM_RBUTTONUP:
    case WM_MBUTTONDOWN: case WM_MBUTTONUP:
      // A press, but not a move or a release, first sends CM_CANCELMODE with this control to the
      // parent form.
      if (M.Msg != WM_MOUSEMOVE && M.Msg != WM_MOUSELEAVE && M.Msg != WM_LBUTTONUP && M.Msg != WM_RBUTTONUP &&
          M.Msg != WM_MBUTTONUP)
        if (TForm* f = GetParentForm(); f && f->HandleAllocated())
          SendMessageA(f->Handle(), CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(this));
      HandleMouse(M);
      // The handle is checked again, because a mouse handler may have destroyed this window.
      if (FHandle) DefaultHandler(M);
      return;
    case WM_CAPTURECHANGED:
      // LParam names the window taking capture. Losing capture to another window ends a child's
      // press: its FPressed is cleared without a MouseUp.
      if (reinterpret_cast<HWND>(M.LParam) != FHandle && FCaptureControl) {
        TControl* c = FCaptureControl;
        FCaptureControl = nullptr;
        c->FPressed = false;
      }
      break;
    case WM_SETCURSOR:
      // Sets the cursor only over our own client area. A windowless child with crDefault falls
      // back to this control's cursor. Our own windows always set a cursor; native ones do so only
      // for a non-default cursor.
      if (reinterpret_cast<HWND>(M.WParam) == FHandle && LOWORD(M.LParam) == HTCLIENT) {
        POINT pt;
        GetCursorPos(&pt);
        ::ScreenToClient(FHandle, &pt);
        TControl* t = FCaptureControl ? FCaptureControl : ControlAtPos(pt.x, pt.y);
        TCursor cur = t ? t->Cursor() : FCursor;
        if (cur == crDefault && t) cur = FCursor;
        if (cur != crDefault || !IsNative()) {
          ::SetCursor(CursorHandle(cur));
          M.Result = TRUE;
          return;
        }
      }
      break;
    case WM_CONTEXTMENU: {
      POINT pt{GET_X_LPARAM(M.LParam), GET_Y_LPARAM(M.LParam)};
      // -1, -1 means the menu was opened from the keyboard, so the control's top-left corner is
      // used instead.
      if (pt.x == -1 && pt.y == -1) {  // from the keyboard
        TPoint p = ClientToScreen({0, 0});
        pt = {p.X, p.Y};
      }
      POINT cp = pt;
      ::ScreenToClient(FHandle, &cp);
      TControl* t = ControlAtPos(cp.x, cp.y);
      // A windowless child's own menu takes precedence over this control's.
      TPopupMenu* menu = (t && t->PopupMenu()) ? t->PopupMenu() : FPopupMenu;
      if (menu) {
        menu->PopupComponent = t ? t : this;
        menu->Popup(pt.x, pt.y);
        M.Result = 0;
        return;
      }
      break;
    }
    case WM_KEYDOWN: case WM_SYSKEYDOWN: {
      WORD key = static_cast<WORD>(M.WParam);
      KeyDown(key, KeyboardShiftState());
      // A handler that zeroed the key ends handling here; otherwise the key, changed or not, goes
      // on to the default procedure.
      if (key == 0) return;
      M.WParam = key;
      break;
    }
    case WM_KEYUP: case WM_SYSKEYUP: {
      WORD key = static_cast<WORD>(M.WParam);
      KeyUp(key, KeyboardShiftState());
      if (key == 0) return;
      M.WParam = key;
      break;
    }
    case WM_CHAR: {
      char ch = static_cast<char>(M.WParam);
      KeyPress(ch);
      if (ch == 0) return;
      // Widened through unsigned char so a character above 127 does not sign-extend.
      M.WParam = static_cast<unsigned char>(ch);
      break;
    }
    case WM_SETFOCUS:
      DefaultHandler(M);
      // A form receiving focus itself is not made its own active control.
      if (TForm* f = GetParentForm(); f && f != this) f->SetActiveControl(this);
      // Our windows repaint so they can show or drop their focused look.
      if (!IsNative()) ::InvalidateRect(FHandle, nullptr, FALSE);
      DoEnter();
      return;
    case WM_KILLFOCUS:
      DefaultHandler(M);
      if (FHandle && !IsNative()) ::InvalidateRect(FHandle, nullptr, FALSE);
      DoExit();
      return;
    // Messages the system sends to a parent are reflected as CN_BASE plus the message to the child
    // they came from, so each control handles its own, and the child's result is returned.
    case WM_COMMAND: case WM_NOTIFY: case WM_DRAWITEM: case WM_MEASUREITEM:
    case WM_CTLCOLOREDIT: case WM_CTLCOLORSTATIC: case WM_CTLCOLORLISTBOX: case WM_CTLCOLORBTN:
    case WM_HSCROLL: case WM_VSCROLL: {
      HWND from = nullptr;
      if (M.Msg == WM_NOTIFY) from = reinterpret_cast<NMHDR*>(M.LParam)->hwndFrom;
      else if (M.Msg == WM_DRAWITEM) from = reinterpret_cast<DRAWITEMSTRUCT*>(M.LParam)->hwndItem;
      else if (M.Msg != WM_MEASUREITEM) from = reinterpret_cast<HWND>(M.LParam);
      // WM_MEASUREITEM carries no window handle and is never reflected. A message whose source is
      // this window itself is not reflected either.
      TWinControl* child = from && from != FHandle ? FindControl(from) : nullptr;
      if (child) {
        TMessage r{CN_BASE + M.Msg, M.WParam, M.LParam, 0};
        child->Dispatch(r);
        M.Result = r.Result;
        return;
      }
      break;
    }
    case WM_NCDESTROY:
      DefaultHandler(M);
      // Reached when the window is destroyed without being detached first, so the object stops
      // pointing at a dead handle.
      DetachHandle();
      return;
    default:
      // For a reflected message no control handled, only the colour requests (the contiguous
      // WM_CTLCOLORMSGBOX to WM_CTLCOLORSTATIC range) are answered by the parent's default
      // procedure. Every other such message returns 0.
      if (M.Msg >= CN_BASE && M.Msg < CN_BASE + 0x400) {
        // A notification nobody here wanted: behave as the system would.
        TMessage orig{M.Msg - CN_BASE, M.WParam, M.LParam, 0};
        if (FParent && FParent->HandleAllocated()) {
          if (orig.Msg >= WM_CTLCOLORMSGBOX && orig.Msg <= WM_CTLCOLORSTATIC)
            M.Result = DefWindowProcA(FParent->Handle(), orig.Msg, orig.WParam, orig.LParam);
        }
        return;
      }
      break;
  }
  DefaultHandler(M);
}
