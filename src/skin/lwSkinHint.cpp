/*
 * Shows hints in a topmost popup that never takes activation, drawn from the skin's hint-window
 * record, or in the platform tooltip's colours when there is no usable skin picture.
 * TlwSkinHintWindow registers one window class and stores itself in the window's user data, so the
 * static WindowProc can paint through it. On each ActivateHint it measures the text, places the
 * window in the work area, cuts it to the mask and shows it. While Active, TlwSkinHint gets mouse
 * and key messages from the application's hook and passes them to TlwHintTiming. The timing's show
 * or hide actions come back through Apply, and ScheduleTick sets the timer for the next tick.
 */
#include "skin/lwSkinHint.h"

#include <algorithm>

#include "skin/lwEffects_win.h"
#include "skin/lwSkinForms_win.h"
#include "skin/lwWinDynCalls.h"
#include "ui/Forms.h"

#include <windowsx.h>

namespace {

// Every hint window uses this class; the constructor registers it only when GetClassInfoA does not
// already find it in the module.
const char* const HintWindowClass = "TlwSkinHintWindow";

// The hint window the application shows hints in while a hint component is active.
TlwSkinHintWindow* gAppHintWindow = nullptr;
// The hint component the application's loop feeds.
TlwSkinHint* gHookOwner = nullptr;

// Builds the stretch geometry of the hint picture: the whole picture is the skin rectangle, and
// the four corner points and the client rectangle come straight from the skin record.
TlwSkinGeometry HintGeometry(const TlwDataSkinHintWindow& E, const TlwPixelBuffer& Picture) {
  TlwSkinGeometry G;
  G.R = {0, 0, Picture.Width, Picture.Height};
  G.LT = E.LTPoint, G.RT = E.RTPoint, G.LB = E.LBPoint, G.RB = E.RBPoint;
  G.C = E.ClRect;
  return G;
}

}  // namespace

TlwSkinHintWindow::TlwSkinHintWindow(TlwSkinHint* Hint) : FHint(Hint) {
  WNDCLASSA C{};
  // GetClassInfoA succeeds once the first hint window has registered the class, so registration
  // and the version check run once per module.
  if (!GetClassInfoA(GetModuleHandleA(nullptr), HintWindowClass, &C)) {
    C.style = CS_SAVEBITS;
    // The platform's tooltips cast a shadow from Windows XP on; so does ours.
    OSVERSIONINFOA V{};
    V.dwOSVersionInfoSize = sizeof V;
    if (GetVersionExA(&V) && (V.dwMajorVersion > 5 || (V.dwMajorVersion == 5 && V.dwMinorVersion >= 1)))
      C.style |= CS_DROPSHADOW;
    C.lpfnWndProc = &TlwSkinHintWindow::WindowProc;
    C.hInstance = GetModuleHandleA(nullptr);
    C.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
    C.lpszClassName = HintWindowClass;
    RegisterClassA(&C);
  }
  // A topmost tool window of no size; ActivateHint gives it its size, place and shape each time it
  // shows.
  FWnd = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, HintWindowClass, "", WS_POPUP, 0, 0,
                         0, 0, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  // The static WindowProc finds this object through the user data; messages sent while
  // CreateWindowExA is still running arrive before this line and see null.
  if (FWnd) SetWindowLongPtrA(FWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // The work area of the monitor the hint window is on (the desktop's on a single screen).
  WorkArea = [this](TPoint) { return lwWindowWorkArea(FWnd); };
}

TlwSkinHintWindow::~TlwSkinHintWindow() {
  if (FWnd) {
    // Cleared before the window is destroyed, so messages sent during DestroyWindow no longer
    // reach this object.
    SetWindowLongPtrA(FWnd, GWLP_USERDATA, 0);
    DestroyWindow(FWnd);
  }
}

// A window made for one component always uses that component; the shared window (Hint null) takes
// the first main-form component whose Active is set, or null when there is none.
TlwSkinHint* TlwSkinHintWindow::ActiveHint() const {
  if (FHint) return FHint;
  TForm* Main = Application ? Application->MainForm() : nullptr;
  if (!Main) return nullptr;
  for (int i = 0; i < Main->ComponentCount(); ++i)
    if (auto* H = dynamic_cast<TlwSkinHint*>(Main->Components(i)); H && H->Active()) return H;
  return nullptr;
}

TlwSkinData* TlwSkinHintWindow::Skin() const {
  TlwSkinHint* H = ActiveHint();
  TlwSkinData* SD = H ? H->SkinData() : nullptr;
  // A skin that reports IsEmpty counts as no skin, so the hint takes the unskinned look.
  return SD && !SD->IsEmpty() ? SD : nullptr;
}

const TlwPixelBuffer* TlwSkinHintWindow::HintPicture(TlwSkinData* SD, int Index) const {
  // Null for a missing skin, an index outside ActivePictures (-1 included) or a picture with no
  // pixels, so callers test a single pointer.
  if (!SD || Index < 0 || size_t(Index) >= SD->ActivePictures.size()) return nullptr;
  const TlwPixelBuffer& P = SD->ActivePictures[size_t(Index)];
  return P.Width > 0 && P.Height > 0 ? &P : nullptr;
}

// Picks the font in one of three ways: the skin record's font when there is a usable hint picture
// and either no component or one with UseSkinFont set; otherwise the component's DefaultFont; with
// no component, the system's status-bar font. The result is selected into DC.
void TlwSkinHintWindow::ApplyFont(HDC DC, TFont& Font) {
  TlwSkinHint* H = ActiveHint();
  TlwSkinData* SD = Skin();
  const TlwPixelBuffer* Picture = SD ? HintPicture(SD, SD->HintWindowEntry.WindowPictureIndex) : nullptr;
  if (Picture && (!H || H->UseSkinFont)) {
    const TlwDataSkinHintWindow& E = SD->HintWindowEntry;
    Font.SetName(E.FontName);
    Font.SetHeight(E.FontHeight);
    Font.SetStyle(E.FontStyle);
    Font.SetColor(E.FontColor);
  } else if (H) {
    // The default font's face and size, but the colour that goes with the background.
    Font.Assign(H->DefaultFont);
    Font.SetColor(Picture ? SD->HintWindowEntry.FontColor : TColor(GetSysColor(COLOR_INFOTEXT)));
  } else {
    NONCLIENTMETRICSA M{};
    M.cbSize = sizeof M;
    // This name stays when SystemParametersInfoA fails.
    Font.SetName("Tahoma");
    if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof M, &M, 0)) {
      Font.SetName(M.lfStatusFont.lfFaceName);
      Font.SetHeight(M.lfStatusFont.lfHeight);
    }
    Font.SetColor(TColor(GetSysColor(COLOR_INFOTEXT)));
  }
  // The interface strings' character set when the skin has them, as the controls draw text.
  if (SD && SD->ResourceStrData()) Font.SetCharSet(SD->ResourceStrData()->CharSet);
  else if (H) Font.SetCharSet(H->DefaultFont.CharSet());
  SelectObject(DC, Font.Handle());
}

TlwHintFrame TlwSkinHintWindow::CalcHintFrame(const std::string& Text) {
  // Measured on a memory DC, so the size is known before the window is placed or shown.
  UniqueDC DC(CreateCompatibleDC(nullptr));
  ApplyFont(DC.Get(), FFont);
  // Text wraps at 300 pixels; with DT_CALCRECT, DrawTextA draws nothing and writes the text's
  // extent into R.
  RECT R{0, 0, 300, 0};
  DrawTextA(DC.Get(), Text.c_str(), int(Text.size()), &R,
            DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
  TlwSkinData* SD = Skin();
  const TlwPixelBuffer* Picture = SD ? HintPicture(SD, SD->HintWindowEntry.WindowPictureIndex) : nullptr;
  // Without a hint picture the frame is computed with no geometry, which gives the unskinned size.
  if (!Picture) return lwHintFrame(R.right - R.left, R.bottom - R.top, nullptr, 0, 0);
  const TlwSkinGeometry G = HintGeometry(SD->HintWindowEntry, *Picture);
  return lwHintFrame(R.right - R.left, R.bottom - R.top, &G, Picture->Width, Picture->Height);
}

void TlwSkinHintWindow::ActivateHint(TPoint At, const std::string& Text) {
  if (!FWnd) return;
  FText = Text;
  FFrame = CalcHintFrame(Text);
  // The frame must come first, because lwPlaceHint uses its size to keep the window inside the
  // work area.
  const TPoint P = lwPlaceHint(At, FFrame.Width, FFrame.Height, WorkArea(At));
  // The window's shape: the mask's frame region at this size, else a rectangle.
  HRGN Region = nullptr;
  // Only a frame computed with the skin gets the mask's shape, and only when both the window
  // picture and the mask picture exist.
  if (TlwSkinData* SD = Skin(); SD && FFrame.Skinned) {
    const TlwDataSkinHintWindow& E = SD->HintWindowEntry;
    const TlwPixelBuffer* Picture = HintPicture(SD, E.WindowPictureIndex);
    if (const TlwPixelBuffer* Mask = HintPicture(SD, E.MaskPictureIndex); Mask && Picture)
      Region = lwFrameRegion(*Mask, HintGeometry(E, *Picture), FFrame.Width, FFrame.Height).Release();
  }
  SetWindowRgn(FWnd, Region, FALSE);  // the window owns the region from here
  // Set before the window is shown, so it appears with its transparency already applied.
  ApplyAlpha();
  SetWindowPos(FWnd, HWND_TOPMOST, P.X, P.Y, FFrame.Width, FFrame.Height,
               SWP_NOACTIVATE | SWP_SHOWWINDOW);
  // InvalidateRect followed by UpdateWindow repaints synchronously, so the new text is drawn
  // before ActivateHint returns.
  InvalidateRect(FWnd, nullptr, FALSE);
  UpdateWindow(FWnd);
}

void TlwSkinHintWindow::ApplyAlpha() {
  TlwSkinHint* H = ActiveHint();
  // Transparency needs an active component with AlphaBlend set and a system that provides
  // SetLayeredWindowAttributes; otherwise the window stays opaque.
  const bool Want = H && H->AlphaBlend && lwDynCalls().SetLayeredWindowAttributes;
  // The layered style and the value are touched only when they change: setting them again
  // makes the window flicker on some systems.
  if (Want != FLayered) {
    LONG Ex = GetWindowLongA(FWnd, GWL_EXSTYLE);
    SetWindowLongA(FWnd, GWL_EXSTYLE, Want ? Ex | WS_EX_LAYERED : Ex & ~WS_EX_LAYERED);
    FLayered = Want;
    // Forgets the last value, so after the layered style is turned on the value below is set
    // again.
    FAlpha = -1;
  }
  if (Want && FAlpha != H->AlphaBlendValue) {
    lwSetWindowAlpha(FWnd, H->AlphaBlendValue);
    FAlpha = H->AlphaBlendValue;
  }
}

void TlwSkinHintWindow::ReleaseHint() {
  if (FWnd) ShowWindow(FWnd, SW_HIDE);
}

bool TlwSkinHintWindow::Showing() const { return FWnd && IsWindowVisible(FWnd); }

void TlwSkinHintWindow::PaintTo(HDC DC) {
  const int W = FFrame.Width, H = FFrame.Height;
  TlwSkinData* SD = Skin();
  const TlwPixelBuffer* Picture =
      SD && FFrame.Skinned ? HintPicture(SD, SD->HintWindowEntry.WindowPictureIndex) : nullptr;
  TlwLayout L;
  if (Picture) {
    const TlwDataSkinHintWindow& E = SD->HintWindowEntry;
    TlwStretchFlags S;
    S.Top = E.TopStretch, S.Left = E.LeftStretch, S.Right = E.RightStretch, S.Bottom = E.BottomStretch;
    L = lwNinePart(HintGeometry(E, *Picture), Picture->Width, Picture->Height, W, H, S, true);
  }
  // An empty layout (no picture, or rectangles that do not fit it) falls through to the plain fill
  // below.
  if (!L.Empty()) {
    UniqueDC Source(CreateCompatibleDC(DC));
    if (HBITMAP Bitmap = lwSkinBitmap(*SD, *Picture); Bitmap && Source) {
      SelectGuard Sel(Source.Get(), Bitmap);
      lwDrawLayout(DC, 0, 0, Source.Get(), Picture->Width, Picture->Height, L);
    }
  } else {
    RECT All{0, 0, W, H};
    // The background colour of the platform's tooltips.
    UniqueBrush Fill(CreateSolidBrush(GetSysColor(COLOR_INFOBK)));
    FillRect(DC, &All, Fill.Get());
  }
  SaveDCGuard Keep(DC);
  // The font is chosen again here, so the paint follows the skin as it is now.
  ApplyFont(DC, FFont);
  SetBkMode(DC, TRANSPARENT);
  SetTextColor(DC, ColorToRGB(FFont.Color()));
  // The text goes in the frame's client rectangle, on top of the picture drawn above.
  RECT T{FFrame.Client.Left, FFrame.Client.Top, FFrame.Client.Right, FFrame.Client.Bottom};
  DrawTextA(DC, FText.c_str(), int(FText.size()), &T, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
}

LRESULT CALLBACK TlwSkinHintWindow::WindowProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
  // Null until the constructor stores the pointer and again once the destructor clears it; each
  // use below checks it.
  auto* Self = reinterpret_cast<TlwSkinHintWindow*>(GetWindowLongPtrA(Wnd, GWLP_USERDATA));
  try {
    switch (Msg) {
      case WM_PAINT: {
        PAINTSTRUCT PS;
        HDC DC = BeginPaint(Wnd, &PS);
        if (Self) Self->PaintTo(DC);
        EndPaint(Wnd, &PS);
        return 0;
      }
      // Reports the background as erased; PaintTo fills the whole window itself.
      case WM_ERASEBKGND: return 1;
      case WM_PRINTCLIENT:
        if (Self) Self->PaintTo(reinterpret_cast<HDC>(W));
        return 0;
      // The hint never takes activation from the window the user is working in.
      case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
      // Mouse input passes through to the window below, so the hint does not take the pointer from
      // the control it describes.
      case WM_NCHITTEST: return HTTRANSPARENT;
      default: break;
    }
  } catch (...) {
    // Exceptions are not let out of the window procedure into the system; the application reports
    // them instead.
    if (Application) Application->HandleException(nullptr);
    return 0;
  }
  return DefWindowProcA(Wnd, Msg, W, L);
}

TlwSkinHint::TlwSkinHint(TComponent* AOwner) : TComponent(AOwner) {
  DefaultFont.SetName("Arial");
  DefaultFont.SetHeight(-11);
  // Created with no owner and deleted in the destructor; ScheduleTick enables it only while the
  // timing has a next tick due.
  FTimer = new TTimer(nullptr);
  FTimer->SetEnabled(false);
  FTimer->OnTimer = [this](TObject*) { HintTick(GetTickCount()); };
}

TlwSkinHint::~TlwSkinHint() {
  // SetActive(false) comes first: it lets go of the hook and the shared window and disables
  // FTimer, so the timer can only be deleted after it.
  SetActive(false);
  delete FTimer;
  // Drops the free notifications, so no component calls back into this one once it is gone.
  if (FHintControl) RemoveFreeNotification(FHintControl);
  SetSkinData(nullptr);
  delete FWindow;
}

// FreeNotification makes Notification clear FSkinData when the skin is destroyed.
void TlwSkinHint::SetSkinData(TlwSkinData* Value) {
  if (FSkinData) RemoveFreeNotification(FSkinData);
  FSkinData = Value;
  if (Value) FreeNotification(Value);
}

void TlwSkinHint::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FSkinData) FSkinData = nullptr;
  if (AComponent == FHintControl) {
    FHintControl = nullptr;
    // The freed control can no longer show a hint; the timing is told the pointer is over no
    // control (key 0) and its action is applied, and a show then finds FHintControl null and does
    // nothing.
    Apply(FTiming.PointerAt(0, 0));
  }
}

void TlwSkinHint::SetActive(bool Value) {
  if (Value == FActive) return;
  FActive = Value;
  // The application's hint window is made again, so the next hint takes the new class.
  delete gAppHintWindow;
  // The shared window is made with no component, so on each showing it finds the active one
  // itself.
  gAppHintWindow = Value ? new TlwSkinHintWindow(nullptr) : nullptr;
  if (Application) {
    if (Value) {
      // The component activated last takes over the hook and gHookOwner, replacing any earlier
      // one.
      Application->HintHook = [this](const MSG& M) { HintMessage(M); };
      gHookOwner = this;
    } else if (gHookOwner == this) {
      // Only the component that follows the loop lets go of it.
      Application->HintHook = nullptr;
      gHookOwner = nullptr;
    }
  }
  if (!Value) {
    // Any pending or shown hint is dropped and the timer stopped.
    HintCancel();
    FTimer->SetEnabled(false);
  }
}

TControl* TlwSkinHint::HintTarget(TControl* Control) {
  // Walks from Control up through its parents: a label with no hint text on a panel that has
  // ShowHint and a hint yields the panel.
  for (TControl* C = Control; C; C = C->Parent())
    if (C->ShowHint && !C->Hint.empty()) return C;
  return nullptr;
}

void TlwSkinHint::HintMessage(const MSG& Msg) {
  switch (Msg.message) {
    case WM_MOUSEMOVE: {
      // A window that belongs to no control yields null, which counts as no control.
      TWinControl* W = TWinControl::FindControl(Msg.hwnd);
      TControl* Under = W;
      if (W) {
        // A control without a window of its own (a tool button, a label) under the pointer.
        if (TControl* G = W->ControlAtPos(GET_X_LPARAM(Msg.lParam), GET_Y_LPARAM(Msg.lParam))) Under = G;
      }
      POINT P{};
      // The screen position comes from the cursor, because lParam holds coordinates in the client
      // area of Msg.hwnd.
      GetCursorPos(&P);
      PointerOver(Under, {P.x, P.y}, GetTickCount());
      break;
    }
    case WM_NCMOUSEMOVE:
      // The pointer over a non-client area counts as over no control.
      PointerOver(nullptr, {}, GetTickCount());
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      // Any click or key press dismisses the hint and ends the wait.
      HintCancel();
      break;
    default: break;
  }
}

void TlwSkinHint::PointerOver(TControl* Control, TPoint At, uint64_t Now) {
  TControl* Target = HintTarget(Control);
  // Only a change of target moves the free notification and the anchor; moving within the same
  // control keeps the hint where it first appeared.
  if (Target != FHintControl) {
    if (FHintControl) RemoveFreeNotification(FHintControl);
    FHintControl = Target;
    if (Target) FreeNotification(Target);
    // The hint opens below the pointer where it first came onto the control.
    FHintAt = {At.X, At.Y + 20};
  }
  // The timing tells controls apart by their address, with 0 for none.
  Apply(FTiming.PointerAt(reinterpret_cast<uintptr_t>(Target), Now));
  ScheduleTick(Now);
}

void TlwSkinHint::HintTick(uint64_t Now) {
  Apply(FTiming.Tick(Now));
  ScheduleTick(Now);
}

void TlwSkinHint::HintCancel() {
  Apply(FTiming.Cancel());
  FTimer->SetEnabled(false);
}

void TlwSkinHint::ScheduleTick(uint64_t Now) {
  const uint64_t Due = FTiming.NextTick();
  if (!Due) {
    FTimer->SetEnabled(false);
    return;
  }
  FTimer->SetEnabled(false);
  // A tick that is already due fires after 1 ms; Due 1500 at Now 1200 gives a 300 ms interval.
  // Disabling the timer first restarts its count with the new interval.
  FTimer->SetInterval(unsigned(Due > Now ? Due - Now : 1));
  FTimer->SetEnabled(true);
}

void TlwSkinHint::Apply(TlwHintTiming::TAction Action) {
  if (Action == TlwHintTiming::haHide) HideHint();
  // A show needs a control that still exists; Notification clears FHintControl when that control
  // is freed.
  if (Action == TlwHintTiming::haShow && FHintControl) {
    // The short part of a hint "short|long" is the one a hint window shows.
    const std::string& Full = FHintControl->Hint;
    // Without '|', find returns npos and the whole hint shows; 'Save|Saves the file' shows 'Save'.
    ShowHint(FHintAt, Full.substr(0, Full.find('|')));
  }
}

TlwSkinHintWindow& TlwSkinHint::Window() {
  // While active, hints use the application's shared window; otherwise a window bound to this
  // component is made on first use and kept until destruction.
  if (FActive && gAppHintWindow) return *gAppHintWindow;
  if (!FWindow) FWindow = new TlwSkinHintWindow(this);
  return *FWindow;
}

void TlwSkinHint::ShowHint(TPoint At, const std::string& Text) {
  std::string Shown = Text;
  // Empty text shows nothing unless OnShowHint supplies text and sets CanShow.
  bool CanShow = !Shown.empty();
  if (OnShowHint) OnShowHint(Shown, CanShow);
  if (CanShow) Window().ActivateHint(At, Shown);
  else Window().ReleaseHint();
}

void TlwSkinHint::HideHint() {
  // Both windows are hidden, since a hint may be showing in either one.
  if (FWindow) FWindow->ReleaseHint();
  if (FActive && gAppHintWindow) gAppHintWindow->ReleaseHint();
}
