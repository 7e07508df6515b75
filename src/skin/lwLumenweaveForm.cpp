/*
 * Draws and runs a skinned window frame for a form. It hooks the form's messages, lays the frame
 * out from the skin's values (or falls back to the built-in frame), paints it into the non-client
 * area, answers hit tests, and tracks hover, press and morphing of frame objects. It also carries
 * out caption commands such as maximise, roll-up, tray and the system menu. ApplySkin rebuilds
 * objects, insets and region; LayOut must match the window size before painting or hit testing,
 * which FLaidW/FLaidH record. FWindowState (0 normal, 1 minimised, 2 maximised), FRolledUp and
 * three timers on the form's handle hold the rest.
 */
#include "skin/lwLumenweaveForm.h"

#include "skin/lwSkinMenus.h"
#include "ui/Menus.h"
#include "skin/lwSkinHint.h"
#include "skin/lwTrayIcon.h"

#include <windowsx.h>

#include <algorithm>

#include "skin/lwEffects_win.h"
#include "skin/lwSkinForms_win.h"
#include "skin/lwWinDynCalls.h"
#include "ui/SysUtils.h"

namespace {

// Three distinct ids on one window handle; Hook's WM_TIMER case dispatches on them.
constexpr UINT_PTR FadeTimer = 1;
constexpr UINT_PTR MouseTimerId = 0x4C57;
constexpr UINT_PTR MorphTimerId = 0x4C58;
// With the 20 ms morph timer, an object goes from one look to the other in five ticks.
constexpr double MorphStep = 0.2;

// Keeps only the low 24 bits, so it suits the skin's plain colours; the framework's colours,
// system ones included, go through SysRgb.
COLORREF Rgb(TColor C) { return COLORREF(C & 0xFFFFFF); }

// The framework's colour (system colours included) as a device colour.
COLORREF SysRgb(TColor C) { return ColorToRGB(C); }

// Non-overlapping rectangles give an empty rectangle rather than one with crossed edges.
TRect Intersected(const TRect& A, const TRect& B) {
  TRect R{std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
          std::min(A.Bottom, B.Bottom)};
  return R.IsEmpty() ? TRect{} : R;
}

// A memory DC holding a device bitmap; the previous bitmap goes back when it ends.
struct TMemDC {
  UniqueDC DC;
  HGDIOBJ Old = nullptr;
  // The bitmap is selected only when both it and the DC exist; otherwise Old stays null and the
  // destructor restores nothing.
  explicit TMemDC(HBITMAP Bitmap) : DC(CreateCompatibleDC(nullptr)) {
    if (DC && Bitmap) Old = SelectObject(DC.Get(), Bitmap);
  }
  ~TMemDC() {
    if (Old) SelectObject(DC.Get(), Old);
  }
};

// A scratch bitmap of a strip, compatible with the window's DC.
struct TScratch {
  UniqueDC DC;
  UniqueBitmap Bitmap;
  HGDIOBJ Old = nullptr;
  TScratch(HDC Like, int W, int H)
      : DC(CreateCompatibleDC(Like)), Bitmap(CreateCompatibleBitmap(Like, std::max(W, 1), std::max(H, 1))) {
    if (DC && Bitmap) Old = SelectObject(DC.Get(), Bitmap.Get());
  }
  // The body runs before the members are destroyed (Bitmap, then DC), so the old bitmap is back in
  // place and the scratch bitmap is no longer selected when it is deleted.
  ~TScratch() {
    if (Old) SelectObject(DC.Get(), Old);
  }
  bool Ok() const { return DC && Bitmap; }
};

// The face name is copied with lstrcpynA, which cuts it to LF_FACESIZE characters including the
// terminator.
HFONT MakeFont(const std::string& Name, int Height, TlwFontStyles Style) {
  LOGFONTA LF{};
  LF.lfHeight = Height;
  LF.lfWeight = (Style & lwfsBold) ? FW_BOLD : FW_NORMAL;
  LF.lfItalic = (Style & lwfsItalic) ? 1 : 0;
  LF.lfUnderline = (Style & lwfsUnderline) ? 1 : 0;
  LF.lfStrikeOut = (Style & lwfsStrikeOut) ? 1 : 0;
  LF.lfCharSet = DEFAULT_CHARSET;
  lstrcpynA(LF.lfFaceName, Name.c_str(), LF_FACESIZE);
  return CreateFontIndirectA(&LF);
}

// Commands without a default hint, such as cmDefault, give null, and ObjectHint then uses the
// entry's own hint.
const char* CommandHintKey(TlwStdCommand C) {
  switch (C) {
    case cmClose: return "CLOSEBUTTON_HINT";
    case cmMaximize: return "MAXBUTTON_HINT";
    case cmMinimize: return "MINBUTTON_HINT";
    case cmSysMenu: return "MENUBUTTON_HINT";
    case cmRollUp: return "ROLLUPBUTTON_HINT";
    case cmMinimizeToTray: return "TRAYBUTTON_HINT";
    default: return nullptr;
  }
}

// Turns the item names from lwSystemMenuItems into caption resource keys; any other name gives
// null.
const char* ItemCaptionKey(const std::string& Item) {
  if (Item == "LWF_MINITEM") return "MI_MINCAPTION";
  if (Item == "LWF_MAXITEM") return "MI_MAXCAPTION";
  if (Item == "LWF_RESTORE") return "MI_RESTORECAPTION";
  if (Item == "LWF_ROLLUP") return "MI_ROLLUPCAPTION";
  if (Item == "LWF_MINTOTRAY") return "MI_MINTOTRAYCAPTION";
  if (Item == "LWF_CLOSE") return "MI_CLOSECAPTION";
  return nullptr;
}

}  // namespace

// The owner must be a form, or construction throws. The constructor ends by hooking the form's
// messages and applying the skin, so the frame is in place at once.
TlwLumenweaveForm::TlwLumenweaveForm(TComponent* AOwner) : TComponent(AOwner) {
  FForm = dynamic_cast<TForm*>(AOwner);
  if (!FForm) throw EInvalidOperation("A skinned frame must be placed on a form");
  DefCaptionFont.SetName("Arial");
  DefCaptionFont.SetStyle(fsBold);
  DefCaptionFont.SetHeight(14);
  DefCaptionFont.SetColor(clBtnText);
  DefInActiveCaptionFont.Assign(DefCaptionFont);
  DefInActiveCaptionFont.SetColor(clBtnShadow);
  DefMenuItemFont.SetName("Arial");
  // The form's own icons are the frame's business from now on.
  FForm->SetBorderIcons(0);
  FHookId = FForm->AddMessageHook([this](TMessage& M) { return Hook(M); });
  ApplySkin();
}

TlwLumenweaveForm::~TlwLumenweaveForm() {
  FMenu.reset();  // its levels point at the system menu's items
  FSystemMenu.reset();
  if (FForm) {
    // The hook goes first, so no message reaches this object while it is torn down; timers are
    // only killed while the handle still exists.
    FForm->RemoveMessageHook(FHookId);
    if (FForm->HandleAllocated()) {
      KillTimer(FForm->Handle(), MouseTimerId);
      KillTimer(FForm->Handle(), FadeTimer);
      KillTimer(FForm->Handle(), MorphTimerId);
    }
  }
  if (FSkinData) RemoveFreeNotification(FSkinData);
}

void TlwLumenweaveForm::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // The objects point into the skin's entries, so they go with it, and the hover and capture
  // indexes are reset so that neither points into the emptied list.
  if (Operation == opRemove && AComponent == FSkinData) {
    FSkinData = nullptr;
    FObjects.clear();
    FHover = FCapture = -1;
  }
  if (Operation == opRemove && AComponent == FSkinHint) FSkinHint = nullptr;
  if (Operation == opRemove && AComponent == FTrayIcon) FTrayIcon = nullptr;
}

void TlwLumenweaveForm::SetSkinHint(TlwSkinHint* Value) {
  // The free notification makes Notification null the pointer when the hint component is
  // destroyed.
  if (FSkinHint) RemoveFreeNotification(FSkinHint);
  FSkinHint = Value;
  if (Value) FreeNotification(Value);
}

void TlwLumenweaveForm::SetTrayIcon(TlwTrayIcon* Value) {
  if (FTrayIcon) RemoveFreeNotification(FTrayIcon);
  FTrayIcon = Value;
  if (Value) FreeNotification(Value);
}

void TlwLumenweaveForm::MinimizeToTray() {
  // Without a tray icon nothing happens. The hint is closed and the hover cleared first, so no
  // object is left highlighted when the tray icon takes the window.
  if (!FTrayIcon) return;
  CloseObjectHint();
  ClearHover();
  FTrayIcon->AlwaysShow = AlwaysShowInTray;
  FTrayIcon->MinimizeToTrayNow();
  if (OnMinimizeToTray) OnMinimizeToTray(this);
}

void TlwLumenweaveForm::RestoreFromTray() {
  // Acts only when the tray icon reports the window in the tray. AlwaysShow is copied each time,
  // so a change made since minimising applies.
  if (!FTrayIcon || !FTrayIcon->InTray()) return;
  FTrayIcon->AlwaysShow = AlwaysShowInTray;
  FTrayIcon->RestoreFromTray();
  if (OnRestoreFromTray) OnRestoreFromTray(this);
}

std::string TlwLumenweaveForm::ObjectHint(const TlwActiveSkinObject& O) const {
  // Default hints come from resources only for standard buttons whose command has a key; any other
  // object uses its entry's hint, or none without an entry.
  if (UseDefaultObjectHint && O.Kind == TlwActiveSkinObject::okStdButton)
    if (const char* Key = CommandHintKey(O.Command)) return lwGetResStr(ActiveSkinData(), Key);
  return O.Entry ? O.Entry->Hint : std::string();
}

void TlwLumenweaveForm::OpenObjectHint(int Index) {
  if (!ShowObjectHint || !FSkinHint || Index < 0 || size_t(Index) >= FObjects.size()) return;
  const TlwActiveSkinObject& O = FObjects[size_t(Index)];
  const std::string Text = ObjectHint(O);
  if (Text.empty()) return;
  // Just below the object, so it never covers the button it explains; under the buttons on the
  // right of the caption it ends where the button ends, so it stays over the window.
  int X = O.ObjectRect.Left;
  // Left + Right past the width means the object's centre lies in the right half. With a window
  // 400 wide and an object at 360..380, 740 > 400, so the hint starts at 380 minus its width.
  if (O.ObjectRect.Left + O.ObjectRect.Right > FForm->Width())
    X = O.ObjectRect.Right - FSkinHint->Window().CalcHintFrame(Text).Width;
  // Screen coordinates: the form's position plus window coordinates, with X never left of the
  // window's edge and 2 pixels of gap below the object.
  FSkinHint->ShowHint({FForm->Left() + std::max(0, X), FForm->Top() + O.ObjectRect.Bottom + 2}, Text);
}

void TlwLumenweaveForm::CloseObjectHint() {
  if (FSkinHint && ShowObjectHint) FSkinHint->HideHint();
}

void TlwLumenweaveForm::SetSkinData(TlwSkinData* Value) {
  // Setting the same skin again does not re-apply it.
  if (Value == FSkinData) return;
  if (FSkinData) RemoveFreeNotification(FSkinData);
  FSkinData = Value;
  if (FSkinData) FreeNotification(FSkinData);
  ApplySkin();
}

TlwSkinData* TlwLumenweaveForm::ActiveSkinData() const {
  // Without a skin of its own, the frame uses the form's skin from lwFormSkinData, which may be
  // null.
  return FSkinData ? FSkinData : lwFormSkinData(FForm);
}

void TlwLumenweaveForm::SetBorderIcons(TBorderIcons Value) {
  // LayOut hands each object's Visible to the button placement, so visibility is updated first.
  FBorderIcons = Value;
  ApplyButtonVisibility();
  LayOut(FForm->Width(), FForm->Height());
  RedrawFrame();
}

bool TlwLumenweaveForm::Sizeable() const {
  // Only the two sizeable border styles let the user size the window; minimum sizes and roll-up
  // elsewhere depend on this.
  return FForm->BorderStyle() == bsSizeable || FForm->BorderStyle() == bsSizeToolWin;
}

TlwFrameInsets TlwLumenweaveForm::Insets() const {
  // The tool-window styles select the smaller built-in frame.
  const TlwBuiltinFrame B = lwBuiltinFrame(FForm->BorderStyle() == bsToolWindow ||
                                           FForm->BorderStyle() == bsSizeToolWin);
  // A borderless form has no insets, skinned or not.
  if (FForm->BorderStyle() == bsNone) return {};
  return lwFrameInsets(FSkinned ? &FInfo : nullptr, B);
}

TlwSizeLimits TlwLumenweaveForm::SizeLimits() const {
  TlwSizeRequest R;
  R.MinWidth = MinWidth, R.MinHeight = MinHeight, R.MaxWidth = MaxWidth, R.MaxHeight = MaxHeight;
  // The request carries the form's own limits and state; lwFrameSizeLimits adds the frame's needs.
  R.Minimized = FWindowState == 1;
  R.RolledUp = FRolledUp;
  // The area's size is the room a window may fill; MaximizeOnFullScreen decides which area is
  // asked for.
  const TRect Area = lwWindowWorkArea(FForm->HandleAllocated() ? FForm->Handle() : nullptr,
                                      !MaximizeOnFullScreen);
  R.WorkWidth = Area.Width(), R.WorkHeight = Area.Height();
  const TlwBuiltinFrame B = lwBuiltinFrame(FForm->BorderStyle() == bsToolWindow ||
                                           FForm->BorderStyle() == bsSizeToolWin);
  return lwFrameSizeLimits(FSkinned ? &FInfo : nullptr, B, R);
}

// ---------------------------------------------------------------------------------------------
// Skin

void TlwLumenweaveForm::ApplySkin() {
  // Hover and capture are reset first, because the objects they index are about to be rebuilt.
  FHover = FCapture = -1;
  FObjects.clear();
  TlwSkinData* SD = ActiveSkinData();
  FSkinned = false;
  // No skin, or an empty one, leaves FSkinned false and the built-in frame in use.
  if (SD && !SD->IsEmpty()) {
    FInfo = lwFrameInfoOf(*SD);
    // A frame whose values cannot be laid out at every size is not drawn from the skin.
    FSkinned = lwFrameInfoUsable(FInfo);
  }
  // Objects exist only for a usable skin; the built-in frame draws its buttons from
  // BuiltinCommands.
  if (FSkinned) CreateObjects();
  ApplyButtonVisibility();

  const TlwFrameInsets I = Insets();
  // The rectangle carries four insets, not coordinates; the form reserves them around its client
  // area.
  FForm->SetCustomFrame(true, Rect(I.Left, I.Top, I.Right, I.Bottom));
  // The client size is set after the new insets, so the window grows or shrinks around the
  // requested client.
  if (ClientWidth > 0) FForm->SetClientWidth(ClientWidth);
  if (ClientHeight > 0) FForm->SetClientHeight(ClientHeight);
  // Only sizeable, minimised or rolled-up windows are held to the minimum size; a rolled-up window
  // takes exactly the minimum height.
  if (Sizeable() || FWindowState == 1 || FRolledUp) {
    const TlwSizeLimits L = SizeLimits();
    int W = std::max(FForm->Width(), L.MinWidth), H = std::max(FForm->Height(), L.MinHeight);
    if (FRolledUp) H = L.MinHeight;
    if (W != FForm->Width() || H != FForm->Height()) FForm->SetBounds(FForm->Left(), FForm->Top(), W, H);
  }
  // Marked stale first: when the frame is not skinned LayOut returns at once and the marks stay
  // stale.
  FLaidW = FLaidH = -1;
  LayOut(FForm->Width(), FForm->Height());
  // The region follows the layout because it is cut to the window's size from the skin's mask.
  UpdateRegion();
  RedrawFrame();
  // The mouse poll starts here only when the handle exists; otherwise WM_CREATE starts it.
  if (FForm->HandleAllocated() && !FMouseTimer) {
    SetTimer(FForm->Handle(), MouseTimerId, 50, nullptr);
    FMouseTimer = true;
  }
  if (OnChangeSkinData) OnChangeSkinData(this);
}

void TlwLumenweaveForm::CreateObjects() {
  TlwSkinData* SD = ActiveSkinData();
  // Each object entry of the skin becomes an active object; the static_casts rely on the kind
  // string matching the entry's concrete type.
  for (const auto& E : SD->ObjectEntries) {
    TlwActiveSkinObject O;
    const std::string Kind = E->Kind();
    if (Kind == "stdbutton") {
      O.Kind = TlwActiveSkinObject::okStdButton;
      O.Command = static_cast<const TlwDataSkinStdButton&>(*E).Command;
    } else if (Kind == "button") {
      O.Kind = TlwActiveSkinObject::okButton;
    } else if (Kind == "caption") {
      O.Kind = TlwActiveSkinObject::okCaption;
    } else if (Kind == "animate") {
      O.Kind = TlwActiveSkinObject::okAnimate;
      O.Command = static_cast<const TlwDataSkinAnimate&>(*E).Command;
    } else if (Kind == "userobject") {
      O.Kind = TlwActiveSkinObject::okUser;
    } else {
      continue;  // menu entries belong to the menus
    }
    // Entry points into the skin data; MSG_SKIN_BEFORE_CHANGE and Notification clear FObjects
    // before those entries go.
    O.Entry = E.get();
    O.Name = E->Name;
    FObjects.push_back(O);
  }
}

void TlwLumenweaveForm::ApplyButtonVisibility() {
  for (auto& O : FObjects) {
    // Only clickable objects are switched; captions and user objects keep their state.
    if (O.Kind != TlwActiveSkinObject::okStdButton && O.Kind != TlwActiveSkinObject::okAnimate &&
        O.Kind != TlwActiveSkinObject::okButton)
      continue;
    bool Allowed = true;
    if (HideCaptionButtons) {
      Allowed = false;
    } else if (O.Kind != TlwActiveSkinObject::okButton) {
      switch (O.Command) {
        case cmDefault: {
          bool V = false;
          // Whether a custom object shows is the handler's decision; without a handler it stays
          // hidden and disabled.
          if (OnActivateCustomObject) OnActivateCustomObject(O.Name, V);
          Allowed = V;
          break;
        }
        case cmMinimizeToTray: Allowed = FBorderIcons & biMinimizeToTray; break;
        case cmRollUp: Allowed = FBorderIcons & biRollUp; break;
        case cmMaximize: Allowed = FBorderIcons & biMaximize; break;
        case cmMinimize: Allowed = FBorderIcons & biMinimize; break;
        case cmSysMenu: Allowed = FBorderIcons & biSystemMenu; break;
        case cmClose: Allowed = true; break;
      }
    }
    O.Enabled = Allowed;
    // A disallowed object that the skin places itself stays visible but disabled; an automatically
    // placed one is hidden.
    O.Visible = Allowed || !O.Auto();
  }
}

void TlwLumenweaveForm::LayOut(int Width, int Height) {
  // The built-in frame has no layout, and the laid-out size marks stay as they were.
  if (!FSkinned) return;
  FLaidW = Width, FLaidH = Height;
  FLayout = lwLayoutFrame(FInfo, Width, Height);
  TRect CaptionRect;
  int CaptionIndex = -1;
  for (size_t i = 0; i < FObjects.size(); ++i) {
    auto& O = FObjects[i];
    // Fixed objects are mapped from their skin rectangle; automatic ones get their place from
    // lwPlaceFrameButtons below.
    if (!O.Auto()) O.ObjectRect = lwMapFrameRect(FInfo, O.Entry->SkinRect, FLayout.DX, FLayout.DY);
    // Only the first caption object takes part; its rectangle is narrowed to make room for the
    // buttons.
    if (O.Kind == TlwActiveSkinObject::okCaption && CaptionIndex < 0) {
      CaptionIndex = int(i);
      CaptionRect = O.ObjectRect;
    }
  }
  std::vector<TlwFrameButton> Buttons;
  std::vector<size_t> Which;
  for (size_t i = 0; i < FObjects.size(); ++i) {
    const auto& O = FObjects[i];
    if (!O.Auto()) continue;
    TlwFrameButton B;
    // Plain buttons and user objects go in as cmDefault, so they are placed with the custom ones
    // after the standard buttons, in list order.
    B.Command = O.Kind == TlwActiveSkinObject::okStdButton || O.Kind == TlwActiveSkinObject::okAnimate
                    ? O.Command : cmDefault;
    B.Width = O.Entry->SkinRect.Width();
    B.Height = O.Entry->SkinRect.Height();
    B.Visible = O.Visible;
    Buttons.push_back(B);
    Which.push_back(i);
  }
  lwPlaceFrameButtons(FLayout, FInfo.ButtonsOffset, FInfo.ButtonsInLeft, Buttons, CaptionRect,
                      ShowIcon ? GetSystemMetrics(SM_CXSMICON) : 0);
  // Which maps each placed button back to its object's index.
  for (size_t k = 0; k < Buttons.size(); ++k) FObjects[Which[k]].ObjectRect = Buttons[k].Bounds;
  // Without a caption object, CaptionRect stays empty and is dropped.
  if (CaptionIndex >= 0) FObjects[size_t(CaptionIndex)].ObjectRect = CaptionRect;
}

void TlwLumenweaveForm::UpdateRegion() {
  if (!FForm->HandleAllocated()) return;
  HWND Wnd = FForm->Handle();
  TlwSkinData* SD = ActiveSkinData();
  // The region is removed, so the window is a plain rectangle, when the frame is not skinned, the
  // skin has no mask, or the form has no border.
  if (!FSkinned || !SD || SD->MaskPicture.Empty() || FForm->BorderStyle() == bsNone) {
    SetWindowRgn(Wnd, nullptr, TRUE);
    return;
  }
  RECT W;
  GetWindowRect(Wnd, &W);
  // The mask is laid out with the frame's corner points, and MaskArea is the part taken as window
  // throughout.
  TlwSkinGeometry G{Rect(0, 0, FInfo.PictureWidth, FInfo.PictureHeight), FInfo.LT, FInfo.RT,
                    FInfo.LB, FInfo.RB, FInfo.MaskArea};
  // Built at the window's current size from GetWindowRect.
  UniqueRgn Rgn = lwFrameRegion(SD->MaskPicture, G, W.right - W.left, W.bottom - W.top);
  // The system owns the region once it is set.
  SetWindowRgn(Wnd, Rgn.Release(), TRUE);
}

// ---------------------------------------------------------------------------------------------
// State

TlwFrameState TlwLumenweaveForm::FrameState() const {
  // A snapshot of the window's state for hit testing and for the built-in frame's painting.
  TlwFrameState S;
  S.Sizeable = Sizeable();
  S.Maximized = FWindowState == 2;
  S.Minimized = FWindowState == 1;
  S.RolledUp = FRolledUp;
  S.ObjectHovered = FHover >= 0;
  S.MovingOrSizing = FMovingOrSizing;
  if (FSkinned) {
    if (const TlwActiveSkinObject* C = Caption()) S.CaptionObject = C->ObjectRect;
  } else {
    const TlwBuiltinFrame B = lwBuiltinFrame(FForm->BorderStyle() == bsToolWindow ||
                                             FForm->BorderStyle() == bsSizeToolWin);
    // In the built-in frame, the caption band is narrowed on the right to the leftmost caption
    // button and on the left to the system-menu button's right edge.
    TRect Cap = lwBuiltinCaption(B, FForm->Width());
    const auto Cmds = BuiltinCommands();
    int Right = Cap.Right;
    for (TlwStdCommand C : Cmds)
      if (C != cmSysMenu) Right = std::min(Right, BuiltinButton(C).Left);
      else Cap.Left = BuiltinButton(C).Right;
    Cap.Right = Right;
    S.CaptionObject = Cap;
  }
  return S;
}

// Returns the first standard or animate object with the command, or null when there is none.
const TlwActiveSkinObject* TlwLumenweaveForm::FindCommand(TlwStdCommand Command) const {
  for (const auto& O : FObjects)
    if ((O.Kind == TlwActiveSkinObject::okStdButton || O.Kind == TlwActiveSkinObject::okAnimate) &&
        O.Command == Command)
      return &O;
  return nullptr;
}

const TlwActiveSkinObject* TlwLumenweaveForm::Caption() const {
  for (const auto& O : FObjects)
    if (O.Kind == TlwActiveSkinObject::okCaption) return &O;
  return nullptr;
}

// The order close, maximise, minimise, roll-up is the right-to-left slot order used by
// lwBuiltinButton; the system-menu button is placed separately on the left, and the built-in frame
// offers no tray button.
std::vector<TlwStdCommand> TlwLumenweaveForm::BuiltinCommands() const {
  std::vector<TlwStdCommand> C;
  if (HideCaptionButtons) return C;
  C.push_back(cmClose);
  if (FBorderIcons & biMaximize) C.push_back(cmMaximize);
  if (FBorderIcons & biMinimize) C.push_back(cmMinimize);
  if (FBorderIcons & biRollUp) C.push_back(cmRollUp);
  if (FBorderIcons & biSystemMenu) C.push_back(cmSysMenu);
  return C;
}

TRect TlwLumenweaveForm::BuiltinButton(TlwStdCommand Command) const {
  const TlwBuiltinFrame B = lwBuiltinFrame(FForm->BorderStyle() == bsToolWindow ||
                                           FForm->BorderStyle() == bsSizeToolWin);
  if (Command == cmSysMenu) {
    const TRect Cap = lwBuiltinCaption(B, FForm->Width());
    // Centred vertically in the caption band and 2 pixels in from its left edge; a caption of 19
    // and a button of 17 give 1 pixel above, as do 15 and 13.
    const int Top = Cap.Top + (B.Caption - B.Button) / 2;
    return Rect(Cap.Left + 2, Top, Cap.Left + 2 + B.Button, Top + B.Button);
  }
  // Index counts only the right-side buttons shown, so without maximise the minimise button moves
  // into slot 1.
  int Index = 0;
  for (TlwStdCommand C : BuiltinCommands()) {
    if (C == cmSysMenu) continue;
    if (C == Command) return lwBuiltinButton(B, FForm->Width(), Index);
    ++Index;
  }
  // A command that is not shown gets an empty rectangle, which contains no point.
  return TRect{};
}

TlwFrameHit TlwLumenweaveForm::HitTest(int X, int Y) {
  if (!FSkinned) {
    const TlwBuiltinFrame B = lwBuiltinFrame(FForm->BorderStyle() == bsToolWindow ||
                                             FForm->BorderStyle() == bsSizeToolWin);
    return lwBuiltinHitTest(B, FrameState(), FForm->Width(), FForm->Height(), X, Y);
  }
  // The frame is laid out again if the window has been resized since the last layout.
  if (FLaidW != FForm->Width() || FLaidH != FForm->Height()) LayOut(FForm->Width(), FForm->Height());
  std::function<bool(int, int)> InRegion;
  // GetWindowRgn copies the window's region into Rgn; without one it returns ERROR, InRegion stays
  // empty, and the hit test treats the window as a rectangle. Rgn outlives the call that uses the
  // lambda.
  UniqueRgn Rgn(CreateRectRgn(0, 0, 0, 0));
  if (FForm->HandleAllocated() && GetWindowRgn(FForm->Handle(), Rgn.Get()) != ERROR) {
    HRGN R = Rgn.Get();
    InRegion = [R](int PX, int PY) { return PtInRegion(R, PX, PY) != FALSE; };
  }
  return lwFrameHitTest(FInfo, FLayout, FrameState(), X, Y, InRegion);
}

TRect TlwLumenweaveForm::WindowRect() const {
  return Bounds(FForm->Left(), FForm->Top(), FForm->Width(), FForm->Height());
}

void TlwLumenweaveForm::SetBoundsKeepingState(const TRect& R) {
  // FSettingBounds tells WM_WINDOWPOSCHANGING that the move is this component's own, so a
  // maximised window may move and no maximum width is enforced; it is reset on an exception too.
  FSettingBounds = true;
  try {
    FForm->SetBounds(R.Left, R.Top, R.Width(), R.Height());
  } catch (...) {
    FSettingBounds = false;
    throw;
  }
  FSettingBounds = false;
}

void TlwLumenweaveForm::SetWindowState(int State) {
  // Asking for the current state does nothing, except minimising, which is always passed on.
  if (State == FWindowState && State != 1) return;
  HWND Wnd = FForm->HandleAllocated() ? FForm->Handle() : nullptr;
  switch (State) {
    case 2: {  // maximise
      // The normal bounds are saved only once, so maximising twice keeps the first.
      if (FNormalBounds.IsEmpty()) FNormalBounds = WindowRect();
      if (FRolledUp) {
        FRolledUp = false;
        // A rolled-up window is unrolled first: its saved bounds get the height it had before
        // rolling up.
        FNormalBounds.Bottom = FNormalBounds.Top + FHeightBeforeRollUp;
      }
      const TRect Area = lwWindowWorkArea(Wnd, !MaximizeOnFullScreen);
      const TRect Monitor = lwWindowWorkArea(Wnd, false);
      // The primary screen's size; lwMaximizedBounds compares the area with it and with the
      // monitor.
      const TRect Screen = Rect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
      // The state is set before the bounds, so the messages the move sends already see a maximised
      // window.
      FWindowState = 2;
      SetBoundsKeepingState(lwMaximizedBounds(Area, Monitor, Screen));
      break;
    }
    case 1:  // minimise
      // The main window takes the application down with it; the system keeps the bounds.
      if (Wnd) ShowWindow(Wnd, SW_MINIMIZE);
      break;
    default: {  // restore
      // Restoring a minimised window goes through the system. WM_SIZE, sent during the restore,
      // sets the state to 2 when normal bounds were saved, so only a state still at 1 falls back
      // to normal here.
      if (Wnd && IsIconic(Wnd)) {
        ShowWindow(Wnd, SW_RESTORE);
        if (FWindowState == 1) FWindowState = 0;
        break;
      }
      FWindowState = 0;
      // Without saved bounds the window was not maximised here; only the layout, region and frame
      // are refreshed.
      if (!FNormalBounds.IsEmpty()) {
        const TRect R = FNormalBounds;
        // Cleared so the next maximise saves fresh bounds.
        FNormalBounds = TRect{};
        if (R.Width() == FForm->Width() && R.Height() == FForm->Height()) {
          // Same size: nothing would lay the frame out again.
          FLaidW = -1;
        }
        SetBoundsKeepingState(R);
      }
      LayOut(FForm->Width(), FForm->Height());
      UpdateRegion();
      RedrawFrame();
      break;
    }
  }
}

void TlwLumenweaveForm::RollUp(bool On) {
  // Roll-up needs the roll-up icon, a real change, and a window that is not minimised.
  if (!(FBorderIcons & biRollUp) || On == FRolledUp || FWindowState == 1) return;
  // A maximised window unrolls here only if it was rolled up while maximised.
  if (FWindowState == 2 && !FRolledUpMaximized && !On) return;
  if (On) {
    // The height is kept so unrolling can bring it back.
    FHeightBeforeRollUp = FForm->Height();
    FRolledUp = true;
    FRolledUpMaximized = FWindowState == 2;
    // FRolledUp is set before SizeLimits, so the limits are those of a rolled-up window and its
    // minimum height is the rolled-up height.
    SetBoundsKeepingState(Bounds(FForm->Left(), FForm->Top(), FForm->Width(), SizeLimits().MinHeight));
  } else {
    FRolledUp = false;
    FRolledUpMaximized = false;
    SetBoundsKeepingState(Bounds(FForm->Left(), FForm->Top(), FForm->Width(), FHeightBeforeRollUp));
  }
  RedrawFrame();
  if (OnChangeRollUpState) OnChangeRollUpState(this);
}

void TlwLumenweaveForm::RunCommand(TlwStdCommand Command) {
  switch (Command) {
    case cmClose: FForm->Close(); break;
    // The maximise button toggles between maximised and normal.
    case cmMaximize: SetWindowState(FWindowState == 2 ? 0 : 2); break;
    case cmMinimize:
      // The tray is used only when AlwaysMinimizeToTray is set and a tray icon is attached;
      // otherwise the system minimises.
      if (AlwaysMinimizeToTray && FTrayIcon) MinimizeToTray();
      else SetWindowState(1);
      break;
    case cmRollUp: RollUp(!FRolledUp); break;
    case cmSysMenu: {
      TRect R;
      if (FSkinned) {
        // The menu opens below the system-menu button's bottom-left corner; a skin without that
        // button leaves R empty, so the menu opens at the window's top-left corner.
        if (const TlwActiveSkinObject* O = FindCommand(cmSysMenu)) R = O->ObjectRect;
      } else {
        R = BuiltinButton(cmSysMenu);
      }
      ShowSystemMenu(FForm->Left() + R.Left, FForm->Top() + R.Bottom);
      break;
    }
    case cmMinimizeToTray: MinimizeToTray(); break;
    default: break;
  }
}

std::vector<std::string> TlwLumenweaveForm::SystemMenuItems() const {
  TlwSysMenuState S;
  S.Icons = FBorderIcons;
  S.Minimized = FWindowState == 1;
  S.Maximized = FWindowState == 2;
  S.RolledUp = FRolledUp;
  std::vector<std::string> Items;
  for (const char* I : lwSystemMenuItems(S)) Items.emplace_back(I);
  return Items;
}

TlwSkinMenu& TlwLumenweaveForm::Menu() {
  // Created on first use and owned here; the destructor resets it before the system-menu items.
  if (!FMenu) FMenu = std::make_unique<TlwSkinMenu>(FForm);
  return *FMenu;
}

void TlwLumenweaveForm::ShowSystemMenu(int X, int Y) {
  const std::vector<std::string> Items = SystemMenuItems();
  // With an answerer, no menu is shown: it receives the item names, and the name it returns is run
  // at once.
  if (SystemMenuAnswerer) {
    RunSystemMenuItem(SystemMenuAnswerer(Items));
    return;
  }
  TlwSkinMenu& M = Menu();
  M.CloseAll();  // its levels may show the old items
  // MenusSkinData, when set, gives the menu's look and captions; otherwise the frame's skin does.
  TlwSkinData* SD = MenusSkinData ? MenusSkinData : ActiveSkinData();
  // A new root replaces the previous one; the menu's levels were closed just before, so none still
  // shows the old items.
  FSystemMenu = std::make_unique<TMenuItem>(nullptr);
  for (const std::string& Name : Items) {
    auto* I = new TMenuItem(FSystemMenu.get());
    I->Name = Name;
    if (Name == "-") {
      I->Caption = "-";
    } else {
      // Separators keep "-"; every other item takes its caption from the skin's resources.
      I->Caption = lwGetResStr(SD, ItemCaptionKey(Name));
      if (Name == "LWF_CLOSE") I->Caption += "\tAlt+F4";
      // A copy of the name: closing the form may take the item (and this handler) with it.
      I->OnClick = [this, Name](TObject*) {
        const std::string Item = Name;
        RunSystemMenuItem(Item);
      };
    }
    FSystemMenu->Add(I);
  }
  M.MaxMenuItemsInWindow = MaxMenuItemsInWindow;
  M.UseSkinFont = UseSkinFontInMenu;
  M.DefItemHeight = DefMenuItemHeight;
  M.DefItemFont.Assign(DefMenuItemFont);
  M.Images = nullptr;
  M.OpeningWindow = FForm->Handle();
  M.NotifyWindow = nullptr;
  // The menu opens from a zero-sized rectangle at (X, Y), screen coordinates.
  M.OpenChain(Rect(X, Y, X, Y), FSystemMenu.get(), SD);
}

void TlwLumenweaveForm::RunSystemMenuItem(const std::string& Chosen) {
  // Minimise goes through RunCommand, so AlwaysMinimizeToTray applies here too.
  if (Chosen == "LWF_MINITEM") RunCommand(cmMinimize);
  else if (Chosen == "LWF_MINTOTRAY") MinimizeToTray();
  else if (Chosen == "LWF_MAXITEM") SetWindowState(2);
  else if (Chosen == "LWF_RESTORE") {
    // Restore unrolls a window that is rolled up while normal or was rolled up while maximised;
    // otherwise it restores the window state.
    if (FRolledUp && (FWindowState == 0 || FRolledUpMaximized)) RollUp(false);
    else SetWindowState(0);
  } else if (Chosen == "LWF_ROLLUP") RollUp(true);
  else if (Chosen == "LWF_CLOSE") FForm->Close();
}

// ---------------------------------------------------------------------------------------------
// Painting

void TlwLumenweaveForm::RedrawFrame() {
  // Painting needs a handle and a visible window; GetWindowDC covers the whole window, frame
  // included.
  if (!FForm->HandleAllocated() || !IsWindowVisible(FForm->Handle())) return;
  HDC DC = GetWindowDC(FForm->Handle());
  if (!DC) return;
  PaintFrame(DC);
  ReleaseDC(FForm->Handle(), DC);
}

void TlwLumenweaveForm::RedrawObject(int Index) {
  if (Index < 0 || size_t(Index) >= FObjects.size()) return;
  // Objects sit on frame pictures that only the whole frame draws; a single repaint of the
  // top or bottom strip is cheap enough and keeps one drawing path.
  RedrawFrame();
}

void TlwLumenweaveForm::PaintFrame(HDC DC) {
  const int W = FForm->Width(), H = FForm->Height();
  // A zero-sized or borderless window has no frame to paint.
  if (W <= 0 || H <= 0 || FForm->BorderStyle() == bsNone) return;
  TlwSkinData* SD = ActiveSkinData();
  if (!FSkinned || !SD) {
    PaintBuiltin(DC, W, H);
    return;
  }
  // Laid out again if the size changed since the last layout.
  if (FLaidW != W || FLaidH != H) LayOut(W, H);
  // The inactive picture is used only while the window is inactive and the skin has one; otherwise
  // the main picture is used, dimmed below when the skin asks for it.
  const bool UseInactive = !FActive && !SD->InactivePicture.Empty();
  const TlwPixelBuffer& Picture = UseInactive ? SD->InactivePicture : SD->MainPicture;
  HBITMAP Frame = lwSkinBitmap(*SD, Picture);
  TMemDC Src(Frame);
  // Without a bitmap for the picture, the built-in frame is drawn instead.
  if (!Frame || !Src.DC) {
    PaintBuiltin(DC, W, H);
    return;
  }
  TlwSkinGeometry G{Rect(0, 0, FInfo.PictureWidth, FInfo.PictureHeight), FInfo.LT, FInfo.RT,
                    FInfo.LB, FInfo.RB, FInfo.Client};
  // The skin's picture is cut into top, bottom, left and right strips at the window's size, using
  // the skin's four stretch flags.
  const TlwStrips S = lwFrameStrips(G, Picture.Width, Picture.Height, W, H,
                                    {SD->TopStretch, SD->BottomStretch, SD->LeftStretch, SD->RightStretch});
  const TRect& C = S.Sized.C;
  const bool Effect = !FActive && SD->AutoRenderingInActiveImage;
  struct Part {
    const TlwLayout* L;
    int X, Y;
    bool Objects;
  } Parts[] = {{&S.Top, 0, 0, true}, {&S.Bottom, 0, C.Bottom, true}, {&S.Left, 0, C.Top, false},
               {&S.Right, C.Right, C.Top, false}};
  for (const Part& P : Parts) {
    if (P.L->Empty()) continue;
    // Each strip is composed off screen and copied once, so objects and effects are never seen
    // half drawn.
    TScratch Strip(DC, P.L->Width, P.L->Height);
    if (!Strip.Ok()) continue;
    lwDrawLayout(Strip.DC.Get(), 0, 0, Src.DC.Get(), Picture.Width, Picture.Height, *P.L);
    if (P.Objects) {
      for (const auto& O : FObjects) {
        if (!O.Visible || O.ObjectRect.IsEmpty()) continue;
        // An object belongs to the bottom strip when its top is at or below the client's top; -P.Y
        // shifts it into strip coordinates, so with a client bottom of 300 an object at 310 is
        // drawn at 10.
        const bool Below = O.ObjectRect.Top >= C.Top;
        if (Below != (P.Y != 0)) continue;
        DrawObject(Strip.DC.Get(), O, -P.Y, Src.DC.Get(), &Picture);
      }
    }
    // The effect covers the whole strip after the objects, so they are dimmed along with it.
    if (Effect) {
      TlwPixelBuffer Px = lwBitmapPixels(Strip.Bitmap.Get());
      lwInactiveEffect(SD->InActiveEffect, Px);
      lwDrawPixels(Strip.DC.Get(), 0, 0, Px);
    }
    BitBlt(DC, P.X, P.Y, P.L->Width, P.L->Height, Strip.DC.Get(), 0, 0, SRCCOPY);
  }
}

void TlwLumenweaveForm::DrawObject(HDC DC, const TlwActiveSkinObject& O, int OffsetY, HDC FrameDC,
                                   const TlwPixelBuffer* FramePicture) {
  TlwSkinData* SD = ActiveSkinData();
  const TlwDataSkinObject& E = *O.Entry;
  // Dst is the object's rectangle moved into the target DC's coordinates.
  const TRect Dst = Rect(O.ObjectRect.Left, O.ObjectRect.Top + OffsetY, O.ObjectRect.Right,
                         O.ObjectRect.Bottom + OffsetY);
  // Objects that are part of the frame read the picture the frame is drawn from (the inactive
  // one while the window is in the background).
  const TlwPixelBuffer* Pic = FramePicture ? FramePicture : &SD->MainPicture;
  // An object uses one of the skin's active pictures when its index is valid and it reads from
  // that picture, or when it is a caption.
  if (E.ActivePictureIndex >= 0 && size_t(E.ActivePictureIndex) < SD->ActivePictures.size() &&
      (E.SkinRectInAPicture || O.Kind == TlwActiveSkinObject::okCaption))
    Pic = &SD->ActivePictures[size_t(E.ActivePictureIndex)];
  else if (E.SkinRectInAPicture)
    return;  // its picture is missing: nothing to draw
  // A bitmap is selected into one device context at a time: the frame's own picture is read
  // through the context that already holds it.
  const bool Shared = Pic == FramePicture && FrameDC;
  // A shared picture needs no bitmap or DC of its own.
  HBITMAP Bitmap = Shared ? nullptr : lwSkinBitmap(*SD, *Pic);
  TMemDC Own(Bitmap);
  if (!Shared && (!Bitmap || !Own.DC)) return;
  HDC SrcDC = Shared ? FrameDC : Own.DC.Get();

  if (O.Kind == TlwActiveSkinObject::okCaption) {
    const auto& CE = static_cast<const TlwDataSkinCaption&>(E);
    // The active or inactive caption rectangle is used when the skin gives one for the window's
    // state; otherwise the plain one.
    TRect From = FActive && !CE.ActiveSkinRect.IsEmpty() ? CE.ActiveSkinRect : CE.SkinRect;
    if (!FActive && !CE.InActiveSkinRect.IsEmpty()) From = CE.InActiveSkinRect;
    // The caption's picture keeps its ends where the frame's corner pieces are and repeats
    // the middle.
    const int LeftW = std::clamp(FInfo.LT.X - CE.SkinRect.Left, 0, From.Width());
    const int RightW = std::clamp(CE.SkinRect.Right - FInfo.RT.X, 0, From.Width() - LeftW);
    const TlwLayout L = lwThreePartH(From, LeftW, RightW, Dst.Width());
    lwDrawLayout(DC, Dst.Left, Dst.Top, SrcDC, Pic->Width, Pic->Height, L);
    TRect Text = CE.TextRect;
    if (!Text.IsEmpty()) {
      // The text rectangle is relative to the caption and widens by as much as the caption did: a
      // 200-pixel caption drawn 260 wide widens it by 60.
      Text.Right += Dst.Width() - CE.SkinRect.Width();
      Text = Rect(Dst.Left + Text.Left, Dst.Top + Text.Top, Dst.Left + Text.Right, Dst.Top + Text.Bottom);
      // The text never leaves the caption as drawn.
      Text = Intersected(Text, Dst);
      DrawCaptionText(DC, Text, &CE);
    }
    return;
  }

  // The picture of the object's state, hovered or not.
  auto Look = [&](bool Hover) {
    TRect From = E.SkinRect;
    // A maximised window's maximise button shows its restore look; in either branch,
    // pressed-and-hovered wins over hovered, which wins over inactive or disabled, each only when
    // the skin gives that rectangle.
    if (O.Kind == TlwActiveSkinObject::okStdButton && O.Command == cmMaximize && FWindowState == 2) {
      const auto& SE = static_cast<const TlwDataSkinStdButton&>(E);
      TRect R = SE.RestoreRect;
      if (O.Pressed && Hover && !SE.RestoreDownRect.IsEmpty()) R = SE.RestoreDownRect;
      else if (Hover && !SE.RestoreActiveRect.IsEmpty()) R = SE.RestoreActiveRect;
      else if ((!FActive || !O.Enabled) && !SE.RestoreInActiveRect.IsEmpty()) R = SE.RestoreInActiveRect;
      if (!R.IsEmpty()) From = R;
    } else {
      // Only entries of the button type carry a down rectangle.
      const auto* BE = dynamic_cast<const TlwDataSkinButton*>(&E);
      if (O.Pressed && Hover && BE && !BE->DownRect.IsEmpty()) From = BE->DownRect;
      else if (Hover && !E.ActiveSkinRect.IsEmpty()) From = E.ActiveSkinRect;
      else if ((!FActive || !O.Enabled) && !E.InActiveSkinRect.IsEmpty()) From = E.InActiveSkinRect;
    }
    return From;
  };
  // Morphing needs a hover look and a button that is not pressed; a pressed button shows its down
  // look at once.
  const bool Morphs = E.Morphing && !E.ActiveSkinRect.IsEmpty() && !O.Pressed;
  if (Morphs && O.Morph > 0 && O.Morph < 1) {
    // Between its two looks: both cut from the picture and mixed by the skin's morph kind.
    const TRect A = Look(false), B = Look(true);
    // Both looks must lie in the picture and be exactly the object's size, because the mix works
    // pixel for pixel; otherwise the plain look below is drawn.
    auto Fits = [&](const TRect& R) {
      return R.Left >= 0 && R.Top >= 0 && R.Right <= Pic->Width && R.Bottom <= Pic->Height &&
             R.Width() == Dst.Width() && R.Height() == Dst.Height() && !R.IsEmpty();
    };
    if (Fits(A) && Fits(B)) {
      auto Cut = [&](const TRect& R) {
        TlwPixelBuffer Out;
        Out.Width = R.Width(), Out.Height = R.Height(), Out.BitCount = 32;
        Out.Pixels.reserve(size_t(R.Width()) * size_t(R.Height()));
        for (int Y = R.Top; Y < R.Bottom; ++Y)
          for (int X = R.Left; X < R.Right; ++X) Out.Pixels.push_back(Pic->Pixel(X, Y));
        return Out;
      };
      TlwPixelBuffer PA = Cut(A);
      lwMorph(E.MorphKind, PA, Cut(B), O.Morph);
      lwDrawPixels(DC, Dst.Left, Dst.Top, PA);
      return;
    }
  }
  // A morphing object shows its hover look only once its morph has reached 1.
  const bool Hover = Morphs ? O.Morph >= 1 : O.Hovered;
  const TRect From = Look(Hover);
  // A fixed object in its normal look is already in the frame picture under it, so nothing is
  // drawn.
  if (!O.Auto() && !Hover && From.Left == E.SkinRect.Left && From.Top == E.SkinRect.Top &&
      From.Right == E.SkinRect.Right && From.Bottom == E.SkinRect.Bottom)
    return;  // already part of the frame picture
  // At its picture's width the look is tiled as is; otherwise it is stretched in three parts with
  // ends of up to 4 pixels: a 20-pixel look keeps 4 at each end, a 6-pixel one 3.
  const TlwLayout L = From.Width() == Dst.Width()
                          ? lwTiledFill(From, Rect(0, 0, Dst.Width(), Dst.Height()), Dst.Width(), Dst.Height())
                          : lwThreePartH(From, std::min(From.Width() / 2, 4), std::min(From.Width() / 2, 4), Dst.Width());
  lwDrawLayout(DC, Dst.Left, Dst.Top, SrcDC, Pic->Width, Pic->Height, L);
}

void TlwLumenweaveForm::DrawCaptionText(HDC DC, const TRect& Area, const TlwDataSkinCaption* E) {
  if (Area.IsEmpty()) return;
  const std::string Caption = FForm->Caption();
  // The caption entry's font when there is one, or the default caption font for the window's
  // state; a font that fails to be created also falls back to the default.
  UniqueFont Font(E ? MakeFont(E->FontName, E->FontHeight, E->FontStyle) : nullptr);
  TFont& Def = FActive ? DefCaptionFont : DefInActiveCaptionFont;
  // The font is selected before fitting and measuring, so the text is measured in the font that
  // draws it.
  SelectGuard Sel(DC, Font ? Font.Get() : Def.Handle());
  const std::string Text = lwFitText(DC, Caption, Area.Width());
  SIZE Size{};
  GetTextExtentPoint32A(DC, Text.c_str(), int(Text.size()), &Size);
  const TAlignment Align = E ? E->Alignment : taLeftJustify;
  int X = Area.Left;
  // Centred in an area 200 wide, a text 120 wide starts 40 in; right-justified it starts 120
  // before the right edge.
  if (Align == taCenter) X = Area.Left + (Area.Width() - Size.cx) / 2;
  else if (Align == taRightJustify) X = Area.Right - Size.cx;
  const int Y = Area.Top + (Area.Height() - Size.cy) / 2;
  // Transparent, so the caption picture shows behind the text; the old mode goes back at the end.
  const int OldMode = SetBkMode(DC, TRANSPARENT);
  RECT Clip{Area.Left, Area.Top, Area.Right, Area.Bottom};
  // The shadow goes first, one pixel down and right, so the text covers it.
  if (E && E->Shadow) {
    SetTextColor(DC, Rgb(FActive ? E->ActiveShadowColor : E->ShadowColor));
    ExtTextOutA(DC, X + 1, Y + 1, ETO_CLIPPED, &Clip, Text.c_str(), UINT(Text.size()), nullptr);
  }
  SetTextColor(DC, E ? Rgb(FActive ? E->ActiveFontColor : E->FontColor) : SysRgb(Def.Color()));
  ExtTextOutA(DC, X, Y, ETO_CLIPPED, &Clip, Text.c_str(), UINT(Text.size()), nullptr);
  SetBkMode(DC, OldMode);
}

void TlwLumenweaveForm::PaintBuiltin(HDC DC, int W, int H) {
  const TlwBuiltinFrame B = lwBuiltinFrame(FForm->BorderStyle() == bsToolWindow ||
                                           FForm->BorderStyle() == bsSizeToolWin);
  // The top strip holds the top border and the caption, capped at the window's height.
  const int Top = std::min(H, B.Border + B.Caption);
  TScratch Strip(DC, W, Top);
  if (!Strip.Ok()) return;
  HDC S = Strip.DC.Get();
  // Border and caption: a calm slate when active, a light grey when not.
  const COLORREF Edge = FActive ? RGB(0x2B, 0x3A, 0x55) : RGB(0x9A, 0xA1, 0xAB);
  const COLORREF From = FActive ? RGB(0x3A, 0x5F, 0xA0) : RGB(0xC9, 0xCE, 0xD6);
  const COLORREF To = FActive ? RGB(0x2C, 0x48, 0x7C) : RGB(0xB5, 0xBB, 0xC4);
  UniqueBrush EdgeBrush(CreateSolidBrush(Edge));
  RECT All{0, 0, W, Top};
  FillRect(S, &All, EdgeBrush.Get());
  const TRect Cap = lwBuiltinCaption(B, W);
  for (int y = Cap.Top; y < Cap.Bottom; ++y) {
    // T runs from 0 on the caption's first row to 255 on its last: with a caption of 19, row 9
    // gives 9 * 255 / 18 = 127, about halfway; a 1-pixel caption avoids dividing by zero.
    const int T = B.Caption > 1 ? (y - Cap.Top) * 255 / (B.Caption - 1) : 0;
    auto Mix = [T](int A, int Z) { return A + (Z - A) * T / 255; };
    UniqueBrush Line(CreateSolidBrush(RGB(Mix(GetRValue(From), GetRValue(To)),
                                          Mix(GetGValue(From), GetGValue(To)),
                                          Mix(GetBValue(From), GetBValue(To)))));
    RECT R{Cap.Left, y, Cap.Right, y + 1};
    FillRect(S, &R, Line.Get());
  }
  // Caption text, then the buttons over it.
  const TlwFrameState St = FrameState();
  TRect TextArea = St.CaptionObject;
  // The caption object already ends before the buttons; the text starts 4 pixels into it.
  TextArea.Left += 4;
  {
    const COLORREF Ink = FActive ? RGB(0xFF, 0xFF, 0xFF) : RGB(0x4A, 0x50, 0x58);
    TFont& F = FActive ? DefCaptionFont : DefInActiveCaptionFont;
    SelectGuard Sel(S, F.Handle());
    // The width is clamped at 0 for windows too narrow for any text.
    const std::string Text = lwFitText(S, FForm->Caption(), std::max(0, TextArea.Width()));
    SIZE Size{};
    GetTextExtentPoint32A(S, Text.c_str(), int(Text.size()), &Size);
    SetBkMode(S, TRANSPARENT);
    SetTextColor(S, Ink);
    RECT Clip{TextArea.Left, TextArea.Top, TextArea.Right, TextArea.Bottom};
    ExtTextOutA(S, TextArea.Left, TextArea.Top + (TextArea.Height() - Size.cy) / 2, ETO_CLIPPED, &Clip,
                Text.c_str(), UINT(Text.size()), nullptr);
  }
  const COLORREF Face = FActive ? RGB(0x4C, 0x72, 0xB4) : RGB(0xD6, 0xDA, 0xE0);
  const COLORREF Glyph = FActive ? RGB(0xFF, 0xFF, 0xFF) : RGB(0x4A, 0x50, 0x58);
  UniquePen Pen(CreatePen(PS_SOLID, 1, Glyph));
  UniqueBrush FaceBrush(CreateSolidBrush(Face));
  UniqueBrush HotBrush(CreateSolidBrush(RGB(0xD9, 0x4A, 0x4F)));
  SelectGuard PenSel(S, Pen.Get());
  // The buttons are drawn over the caption, the close button on its own red face.
  for (TlwStdCommand C : BuiltinCommands()) {
    const TRect R = BuiltinButton(C);
    if (R.IsEmpty()) continue;
    RECT Box{R.Left, R.Top, R.Right, R.Bottom};
    FillRect(S, &Box, C == cmClose ? HotBrush.Get() : FaceBrush.Get());
    const int CX = (R.Left + R.Right) / 2, CY = (R.Top + R.Bottom) / 2;
    switch (C) {
      case cmClose:
        for (int d = 0; d < 2; ++d) {
          // Two passes, the second shifted by a pixel, draw both diagonals of the cross 2 pixels
          // thick.
          MoveToEx(S, CX - 4 + d, CY - 4, nullptr), LineTo(S, CX + 5, CY + 5 - d);
          MoveToEx(S, CX - 4 + d, CY + 4, nullptr), LineTo(S, CX + 5, CY - 5 + d);
        }
        break;
      case cmMaximize: {
        RECT G{CX - 4, CY - 4, CX + 5, CY + 5};
        // The maximise glyph is a white outline with a doubled top line.
        FrameRect(S, &G, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        MoveToEx(S, CX - 4, CY - 3, nullptr), LineTo(S, CX + 5, CY - 3);
        break;
      }
      case cmMinimize:
        MoveToEx(S, CX - 4, CY + 3, nullptr), LineTo(S, CX + 5, CY + 3);
        MoveToEx(S, CX - 4, CY + 4, nullptr), LineTo(S, CX + 5, CY + 4);
        break;
      case cmRollUp:
        // Four lines, each wider than the last, form a triangle pointing up.
        for (int i = 0; i < 4; ++i) MoveToEx(S, CX - i, CY - 1 + i, nullptr), LineTo(S, CX + i + 1, CY - 1 + i);
        break;
      case cmSysMenu:
        for (int i = 0; i < 3; ++i) MoveToEx(S, CX - 4, CY - 3 + 3 * i, nullptr), LineTo(S, CX + 5, CY - 3 + 3 * i);
        break;
      default: break;
    }
  }
  BitBlt(DC, 0, 0, W, Top, S, 0, 0, SRCCOPY);
  // The sides start below the top strip and, like the bottom border, are filled straight on the
  // window.
  RECT Left{0, Top, B.Border, H}, Right{W - B.Border, Top, W, H}, Bottom{0, H - B.Border, W, H};
  FillRect(DC, &Left, EdgeBrush.Get());
  FillRect(DC, &Right, EdgeBrush.Get());
  FillRect(DC, &Bottom, EdgeBrush.Get());
}

// ---------------------------------------------------------------------------------------------
// Mouse

void TlwLumenweaveForm::TrackHover(int X, int Y) {
  int Found = -1;
  // No object is searched for while one holds the mouse or while the window is inactive, and
  // captions never hover.
  if (FCapture < 0 && FActive) {
    for (size_t i = 0; i < FObjects.size(); ++i) {
      const auto& O = FObjects[i];
      if (O.Enabled && O.Visible && O.Kind != TlwActiveSkinObject::okCaption && O.ObjectRect.Contains(X, Y)) {
        Found = int(i);
        break;
      }
    }
  }
  // While an object holds the mouse, the hover stays on it.
  if (FCapture >= 0) return;
  if (Found == FHover) return;
  if (FHover >= 0) {
    FObjects[size_t(FHover)].Hovered = false;
    CloseObjectHint();
  }
  FHover = Found;
  if (FHover >= 0) {
    FObjects[size_t(FHover)].Hovered = true;
    OpenObjectHint(FHover);
  }
  // Each change of hover restarts the morph and redraws the frame.
  StartMorph();
  RedrawFrame();
}

void TlwLumenweaveForm::StartMorph() {
  bool Any = false;
  for (auto& O : FObjects) {
    // Objects that do not morph jump to their end look at once; only morphing ones still on the
    // way need the timer.
    if (!O.Entry || !O.Entry->Morphing) {
      O.Morph = O.Hovered ? 1 : 0;
    } else if ((O.Hovered && O.Morph < 1) || (!O.Hovered && O.Morph > 0)) {
      Any = true;
    }
  }
  // Setting the timer again with the same id restarts it.
  if (Any && FForm->HandleAllocated()) SetTimer(FForm->Handle(), MorphTimerId, 20, nullptr);
}

void TlwLumenweaveForm::MorphTick() {
  bool Moving = false;
  for (auto& O : FObjects) {
    if (!O.Entry || !O.Entry->Morphing) continue;
    const double Target = O.Hovered ? 1 : 0;
    if (O.Morph == Target) continue;
    O.Morph = O.Hovered ? std::min(1.0, O.Morph + MorphStep) : std::max(0.0, O.Morph - MorphStep);
    Moving = Moving || O.Morph != Target;
  }
  // The timer stops once every object reaches its end; the last redraw shows the end looks.
  if (!Moving) KillTimer(FForm->Handle(), MorphTimerId);
  RedrawFrame();
}

void TlwLumenweaveForm::ClearHover() {
  if (FHover < 0) return;
  CloseObjectHint();
  FObjects[size_t(FHover)].Hovered = false;
  FHover = -1;
  StartMorph();
  RedrawFrame();
}

void TlwLumenweaveForm::MouseTimer() {
  // Polling pauses while the window is moved or sized; the hover is cleared when that starts and
  // ends.
  if (FMovingOrSizing || !FForm->HandleAllocated()) return;
  POINT P;
  GetCursorPos(&P);
  const TRect W = WindowRect();
  const int X = P.x - W.Left, Y = P.y - W.Top;
  // Outside the window or over the client area the hover is dropped, unless an object holds the
  // mouse.
  if (!W.Contains(P.x, P.y) || (FSkinned && FLayout.Client.Contains(X, Y))) {
    if (FCapture < 0) ClearHover();
    return;
  }
  if (FSkinned) TrackHover(X, Y);
}

// ---------------------------------------------------------------------------------------------
// Fade-in

void TlwLumenweaveForm::StartFade() {
  // Fading needs AlphaBlend or AlphaBlendAnimation, and SetLayeredWindowAttributes found at run
  // time.
  if (!(AlphaBlend || AlphaBlendAnimation) || !lwDynCalls().SetLayeredWindowAttributes) return;
  // Fading is kept to the systems it was made for (major version 5, minor 0 to 2), where a
  // layered window shows no side effects on its controls.
  const DWORD Version = GetVersion();
  if (LOBYTE(LOWORD(Version)) != 5 || HIBYTE(LOWORD(Version)) > 2) return;
  HWND Wnd = FForm->Handle();
  // The window becomes layered at alpha 0 before the timer starts, so it first appears invisible.
  SetWindowLongA(Wnd, GWL_EXSTYLE, GetWindowLongA(Wnd, GWL_EXSTYLE) | WS_EX_LAYERED);
  FFadeAlpha = 0;
  // Fades to AlphaBlendValue with AlphaBlend; otherwise to fully opaque.
  FFadeTarget = AlphaBlend ? AlphaBlendValue : 255;
  lwSetWindowAlpha(Wnd, 0);
  SetTimer(Wnd, FadeTimer, 1, nullptr);
}

void TlwLumenweaveForm::FadeStep() {
  HWND Wnd = FForm->Handle();
  // One step per tick: the window stays responsive while it fades in.
  const int Next = AlphaBlendAnimation ? std::min(FFadeTarget, FFadeAlpha + 5) : FFadeTarget;
  FFadeAlpha = BYTE(Next);
  lwSetWindowAlpha(Wnd, FFadeAlpha);
  if (Next < FFadeTarget) return;
  KillTimer(Wnd, FadeTimer);
  // Only a fully opaque window drops the layered style; a partly transparent one stays layered.
  if (FFadeTarget >= 255)
    SetWindowLongA(Wnd, GWL_EXSTYLE, GetWindowLongA(Wnd, GWL_EXSTYLE) & ~WS_EX_LAYERED);
}

// ---------------------------------------------------------------------------------------------
// Messages

bool TlwLumenweaveForm::Hook(TMessage& M) {
  TForm& F = *FForm;
  // Whatever closes menus closes the object's hint too.
  if (M.Msg == WM_NCLBUTTONDOWN || M.Msg == WM_NCRBUTTONDOWN || M.Msg == WM_LBUTTONDOWN ||
      M.Msg == WM_RBUTTONDOWN || M.Msg == WM_ACTIVATE)
    CloseObjectHint();
  switch (M.Msg) {
    case MSG_SKIN_BEFORE_CHANGE:
      // Skin messages apply when this frame follows the form's skin or when WParam names its own
      // skin; returning false lets the message go on.
      if (!FSkinData || reinterpret_cast<TlwSkinData*>(M.WParam) == FSkinData) {
        // The entries the objects point at are about to go.
        FObjects.clear();
        FHover = FCapture = -1;
      }
      return false;
    case MSG_SKIN_CHANGE:
      if (!FSkinData || reinterpret_cast<TlwSkinData*>(M.WParam) == FSkinData) ApplySkin();
      return false;
    case WM_DESTROY:
      KillTimer(F.Handle(), MouseTimerId);
      KillTimer(F.Handle(), FadeTimer);
      KillTimer(F.Handle(), MorphTimerId);
      FMouseTimer = false;
      return false;
    case WM_CREATE:
      // Default runs first, so the handle exists before the mouse timer is set on it.
      Default(M);
      SetTimer(F.Handle(), MouseTimerId, 50, nullptr);
      FMouseTimer = true;
      return true;
    case WM_NCCALCSIZE: {
      if (F.BorderStyle() == bsNone) return false;
      RECT* R = reinterpret_cast<RECT*>(M.LParam);  // rgrc[0] in both forms
      const TlwFrameInsets I = Insets();
      R->left += I.Left, R->top += I.Top, R->right -= I.Right, R->bottom -= I.Bottom;
      // Insets larger than the window leave an empty client area instead of crossed edges.
      if (R->right < R->left) R->right = R->left;
      if (R->bottom < R->top) R->bottom = R->top;
      M.Result = 0;
      return true;
    }
    case WM_NCHITTEST: {
      const int X = GET_X_LPARAM(M.LParam) - F.Left(), Y = GET_Y_LPARAM(M.LParam) - F.Top();
      const TlwFrameHit H = HitTest(X, Y);
      // Over an object while the mouse timer is not running, the hover is tracked at once and the
      // timer started.
      if (H == TlwFrameHit::Object && FSkinned && !FMouseTimer) {
        TrackHover(X, Y);
        SetTimer(F.Handle(), MouseTimerId, 50, nullptr);
        FMouseTimer = true;
      }
      // Indexed by int(H), so the entries must stay in TlwFrameHit's order.
      static const LRESULT Codes[] = {HTCLIENT, HTCAPTION, HTOBJECT, HTLEFT, HTRIGHT, HTTOP,
                                      HTTOPLEFT, HTTOPRIGHT, HTBOTTOM, HTBOTTOMLEFT, HTBOTTOMRIGHT};
      M.Result = Codes[int(H)];
      return true;
    }
    case WM_NCPAINT: {
      // The frame is always painted here and the default never runs; the update region in WParam
      // is not used.
      HDC DC = GetWindowDC(F.Handle());
      if (DC) {
        PaintFrame(DC);
        ReleaseDC(F.Handle(), DC);
      }
      M.Result = 0;
      return true;
    }
    case WM_NCACTIVATE:
      // WParam says whether the window becomes active; Result TRUE lets the change proceed while
      // the default caption painting is skipped.
      FActive = M.WParam != 0;
      if (!FActive) ClearHover();
      RedrawFrame();
      M.Result = TRUE;
      if (FActive ? bool(OnActivate) : bool(OnDeActivate)) (FActive ? OnActivate : OnDeActivate)(this);
      return true;
    case WM_ACTIVATE:
      Default(M);
      // On deactivation any open menu levels are closed.
      FActive = LOWORD(M.WParam) != WA_INACTIVE;
      if (!FActive && FMenu) FMenu->CloseAll();
      RedrawFrame();
      return true;
    case WM_SYNCPAINT:
      // Only a rolled-up window is repainted here; otherwise the default runs.
      if (!FRolledUp) return false;
      RedrawFrame();
      M.Result = 0;
      return true;
    case WM_SETTEXT:
      // Default stores the new text; the frame is then redrawn with it.
      Default(M);
      RedrawFrame();
      return true;
    case WM_SHOWWINDOW:
      Default(M);
      // Showing starts the fade; hiding an AlphaBlend window drops the layered style.
      if (M.WParam) StartFade();
      else if (AlphaBlend && F.HandleAllocated())
        SetWindowLongA(F.Handle(), GWL_EXSTYLE, GetWindowLongA(F.Handle(), GWL_EXSTYLE) & ~WS_EX_LAYERED);
      return true;
    case WM_TIMER:
      if (M.WParam == FadeTimer) {
        FadeStep();
        return true;
      }
      if (M.WParam == MouseTimerId) {
        MouseTimer();
        return true;
      }
      if (M.WParam == MorphTimerId) {
        MorphTick();
        return true;
      }
      return false;
    case WM_SETCURSOR:
      // Every hit code outside the sizing range (HTLEFT to HTBOTTOMRIGHT) is reported as client,
      // so the form's cursor shows there, while the edges keep their sizing cursors.
      if (UseFormCursorInNCArea && LOWORD(M.LParam) != HTCLIENT) {
        const WORD Hit = LOWORD(M.LParam);
        if (Hit < HTLEFT || Hit > HTBOTTOMRIGHT) M.LParam = MAKELPARAM(HTCLIENT, HIWORD(M.LParam));
      }
      return false;
    case WM_GETMINMAXINFO: {
      // Default fills the structure first; the minimum is always replaced, the maximum only when a
      // limit is set.
      Default(M);
      auto* MM = reinterpret_cast<MINMAXINFO*>(M.LParam);
      const TlwSizeLimits L = SizeLimits();
      MM->ptMinTrackSize = {L.MinWidth, L.MinHeight};
      if (L.MaxWidth > 0) MM->ptMaxTrackSize.x = L.MaxWidth;
      if (L.MaxHeight > 0) MM->ptMaxTrackSize.y = L.MaxHeight;
      return true;
    }
    case WM_WINDOWPOSCHANGING: {
      auto* P = reinterpret_cast<WINDOWPOS*>(M.LParam);
      // A maximised window is pinned where it is, unless this component moves it.
      if (!FSettingBounds && FWindowState == 2 && !(P->flags & SWP_NOMOVE)) {
        // A maximised window stays where it is.
        P->x = F.Left(), P->y = F.Top();
      }
      // The minimum size holds for sizeable or rolled-up windows that are not minimised; the
      // maximum width only for other moves and not while maximised.
      if (!(P->flags & SWP_NOSIZE) && (Sizeable() || FRolledUp) && FWindowState != 1) {
        const TlwSizeLimits L = SizeLimits();
        P->cx = std::max(P->cx, L.MinWidth);
        P->cy = std::max(P->cy, L.MinHeight);
        if (!FSettingBounds) {
          if (L.MaxWidth > 0 && FWindowState != 2) P->cx = std::min(P->cx, std::max(L.MaxWidth, L.MinWidth));
        }
      }
      // Snapping works only while the user moves or sizes the window.
      if (Magnetic && FMovingOrSizing && !(P->flags & SWP_NOMOVE)) {
        const TRect R = lwMagneticSnap(Bounds(P->x, P->y, P->cx, P->cy),
                                       lwWindowWorkArea(F.Handle()), MagneticSize);
        P->x = R.Left, P->y = R.Top;
      }
      // Returning false passes the adjusted WINDOWPOS on to the default.
      return false;
    }
    case WM_SIZE:
      Default(M);
      if (M.WParam == SIZE_MINIMIZED) {
        FWindowState = 1;
        return true;
      }
      // Coming back from minimised, saved normal bounds mean the window was maximised.
      if (FWindowState == 1) FWindowState = FNormalBounds.IsEmpty() ? 0 : 2;
      LayOut(F.Width(), F.Height());
      UpdateRegion();
      RedrawFrame();
      return true;
    case WM_ENTERSIZEMOVE:
      // Menus close and the hover is cleared; the mouse poll idles until WM_EXITSIZEMOVE.
      FMovingOrSizing = true;
      if (FMenu) FMenu->CloseAll();
      ClearHover();
      return false;
    case WM_EXITSIZEMOVE:
      FMovingOrSizing = false;
      // Any capture is dropped at the end of a move or size.
      FCapture = -1;
      ClearHover();
      RedrawFrame();
      return false;
    case WM_NCMOUSEMOVE: {
      Default(M);
      if (FSkinned) TrackHover(GET_X_LPARAM(M.LParam) - F.Left(), GET_Y_LPARAM(M.LParam) - F.Top());
      return true;
    }
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN: {
      if (M.Msg == WM_NCRBUTTONDOWN && M.WParam == HTCAPTION) {
        // The caption's menu is ours: the platform would hold the mouse until the button comes
        // up and then offer a menu of its own.
        ShowSystemMenu(GET_X_LPARAM(M.LParam), GET_Y_LPARAM(M.LParam));
        return true;
      }
      // Default handling runs first for every press that does not open the caption's menu.
      Default(M);
      const int X = GET_X_LPARAM(M.LParam) - F.Left(), Y = GET_Y_LPARAM(M.LParam) - F.Top();
      // A right press anywhere else gets only the default.
      if (M.Msg != WM_NCLBUTTONDOWN) return true;
      if (!FSkinned) {
        // In the built-in frame the system-menu button runs at once; any other button holds the
        // mouse with a code of 1000 plus its command, apart from object indexes.
        for (TlwStdCommand C : BuiltinCommands())
          if (BuiltinButton(C).Contains(X, Y)) {
            if (C == cmSysMenu) RunCommand(C);
            else {
              FCapture = 1000 + int(C);  // a built-in button holds the mouse
              SetCapture(F.Handle());
            }
            break;
          }
        return true;
      }
      // The hover is updated at the press point, so FHover is the object under the press.
      TrackHover(X, Y);
      if (FHover >= 0) {
        auto& O = FObjects[size_t(FHover)];
        O.Pressed = true;
        FCapture = FHover;
        RedrawFrame();
        if (O.Kind == TlwActiveSkinObject::okStdButton && O.Command == cmSysMenu) {
          // The menu opens the moment the button is pressed.
          O.Pressed = false;
          FCapture = -1;
          RunCommand(cmSysMenu);
          RedrawFrame();
        } else {
          // Capture makes the release arrive as WM_LBUTTONUP, in client coordinates.
          SetCapture(F.Handle());
        }
      }
      return true;
    }
    case WM_NCRBUTTONUP:
      // Its press opened our menu already; the platform's context menu stays shut.
      if (M.WParam != HTCAPTION) return false;
      M.Result = 0;
      return true;
    case WM_LBUTTONUP:
      // Only a release that ends a press captured here is handled.
      if (FCapture < 0) return false;
      {
        POINT P{GET_X_LPARAM(M.LParam), GET_Y_LPARAM(M.LParam)};
        // Client coordinates go to screen, then to window coordinates.
        ClientToScreen(F.Handle(), &P);
        const int X = P.x - F.Left(), Y = P.y - F.Top();
        const int Held = FCapture;
        // The capture is cleared before ReleaseCapture and before the command runs.
        FCapture = -1;
        ReleaseCapture();
        TlwStdCommand Run = cmDefault;
        bool Over = false;
        if (Held >= 1000) {
          Run = TlwStdCommand(Held - 1000);
          Over = BuiltinButton(Run).Contains(X, Y);
        } else if (size_t(Held) < FObjects.size()) {
          auto& O = FObjects[size_t(Held)];
          O.Pressed = false;
          Over = O.ObjectRect.Contains(X, Y);
          Run = O.Command;
          // Only standard and animate objects run commands; the release of any other object runs
          // nothing.
          if (O.Kind != TlwActiveSkinObject::okStdButton && O.Kind != TlwActiveSkinObject::okAnimate)
            Over = false;
          RedrawFrame();
        }
        M.Result = 0;
        // The command runs only when the button is released over the object that was pressed.
        if (Over) RunCommand(Run);
      }
      return true;
    case WM_NCLBUTTONDBLCLK: {
      Default(M);
      // A caption double click on a sizeable window restores a minimised one, maximises a normal
      // unrolled one with the maximise icon, and restores a maximised one not rolled up while
      // maximised; any other case toggles roll-up.
      if (M.WParam == HTCAPTION) {
        const bool Sz = Sizeable();
        if (Sz && FWindowState == 1) SetWindowState(0);
        else if (Sz && FWindowState == 0 && !FRolledUp && (FBorderIcons & biMaximize)) SetWindowState(2);
        else if (Sz && FWindowState == 2 && !FRolledUpMaximized) SetWindowState(0);
        else RollUp(!FRolledUp);
      } else if (FHover >= 0 && FObjects[size_t(FHover)].Command == cmSysMenu &&
                 FObjects[size_t(FHover)].Kind == TlwActiveSkinObject::okStdButton) {
        F.Close();
      }
      return true;
    }
    default:
      return false;
  }
}
