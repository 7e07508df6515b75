// The skinned window frame: a component placed on a form that takes over the form's frame.
// It removes the platform caption, reserves the frame from the skin's form geometry, paints
// the frame, caption and caption buttons at any size, cuts the window to the skin's mask,
// answers the hit test for moving and sizing, and runs maximise, minimise, restore and
// roll-up itself. Without a usable skin it draws a plain built-in frame that behaves the same.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "skin/lwFrameGeometry.h"
#include "skin/lwSkinData.h"
#include "ui/Forms.h"
#include "ui/WinHandles.h"

// The frame's own caption buttons, beside the framework's border icons.
constexpr TBorderIcons biRollUp = lwbiRollUp, biMinimizeToTray = lwbiMinimizeToTray;

class TlwSkinHint;
class TlwTrayIcon;

// One object of the frame: a caption, a button or a user object made from a skin object entry.
// The entry stays the skin data's; the object is dropped before the skin changes.
class TlwActiveSkinObject {
 public:
  enum TKind { okUser, okButton, okStdButton, okAnimate, okCaption };
  TKind Kind = okUser;
  const TlwDataSkinObject* Entry = nullptr;
  std::string Name;
  TlwStdCommand Command = cmDefault;
  TRect ObjectRect;  // where it is drawn, window coordinates
  bool Hovered = false, Pressed = false, Enabled = true, Visible = true;
  double Morph = 0;  // 0: its normal look, 1: its hovered look; steps between while it morphs
  // Placed automatically among the caption buttons (its picture lives in an active picture).
  bool Auto() const { return Entry && Entry->SkinRectInAPicture; }
};

class TlwSkinMenu;
class TMenuItem;

class TlwLumenweaveForm : public TComponent {
 public:
  // AOwner must be a form (EInvalidOperation otherwise).
  explicit TlwLumenweaveForm(TComponent* AOwner);
  ~TlwLumenweaveForm() override;

  // The skin of the frame; null uses the form's skin data (the main window's).
  TlwSkinData* SkinData() const { return FSkinData; }
  void SetSkinData(TlwSkinData* Value);
  TlwSkinData* MenusSkinData = nullptr;
  // The skin the frame draws with now (null when none).
  TlwSkinData* ActiveSkinData() const;

  TBorderIcons BorderIcons() const { return FBorderIcons; }
  void SetBorderIcons(TBorderIcons Value);
  bool HideCaptionButtons = false;
  bool ShowIcon = false;
  bool UseFormCursorInNCArea = false;
  int MaxMenuItemsInWindow = 0;
  int ClientWidth = 0, ClientHeight = 0;  // re-applied after each skin change when positive
  bool AlwaysShowInTray = false, AlwaysMinimizeToTray = false;
  bool UseSkinFontInMenu = false;
  bool MaximizeOnFullScreen = false;
  bool AlphaBlend = false, AlphaBlendAnimation = false;
  BYTE AlphaBlendValue = 200;
  bool MenusAlphaBlend = false, MenusAlphaBlendAnimation = false;
  BYTE MenusAlphaBlendValue = 200;
  bool ShowObjectHint = false, UseDefaultObjectHint = true;
  // Shows the hints of the frame's objects (with ShowObjectHint).
  TlwSkinHint* SkinHint() const { return FSkinHint; }
  void SetSkinHint(TlwSkinHint* Value);
  // The tray icon the tray button and AlwaysMinimizeToTray minimise to.
  TlwTrayIcon* TrayIcon() const { return FTrayIcon; }
  void SetTrayIcon(TlwTrayIcon* Value);
  TNotifyEvent OnMinimizeToTray, OnRestoreFromTray;
  void MinimizeToTray();
  void RestoreFromTray();
  // The hint an object shows: a caption button's from the interface strings with
  // UseDefaultObjectHint, else its entry's own.
  std::string ObjectHint(const TlwActiveSkinObject& O) const;
  TFont DefCaptionFont, DefInActiveCaptionFont;
  int DefMenuItemHeight = 20;
  TFont DefMenuItemFont;
  bool UseDefaultSysMenu = true;
  int MinHeight = 0, MinWidth = 0, MaxHeight = 0, MaxWidth = 0;
  bool Magnetic = false;
  BYTE MagneticSize = 5;

  TNotifyEvent OnChangeSkinData, OnActivate, OnDeActivate, OnChangeRollUpState;
  // Asked for each custom caption button: set Visible to show it.
  std::function<void(const std::string& Name, bool& Visible)> OnActivateCustomObject;
  // Lets a test answer the system menu instead of a person: gets the item names in order and
  // returns the chosen one ("" for none).
  std::function<std::string(const std::vector<std::string>& Items)> SystemMenuAnswerer;

  // Window state kept by the frame: normal 0, minimised 1, maximised 2.
  int WindowState() const { return FWindowState; }
  void SetWindowState(int State);
  bool RolledUp() const { return FRolledUp; }
  void RollUp(bool On);
  // What a caption button does.
  void RunCommand(TlwStdCommand Command);
  // Opens the system menu with its top-left corner at the screen point (X, Y).
  void ShowSystemMenu(int X, int Y);
  // The form's chain of skinned menus (pop-up menus and the system menu).
  TlwSkinMenu& Menu();
  // Runs a system menu item ("LWF_CLOSE", "LWF_MINITEM", ...).
  void RunSystemMenuItem(const std::string& Item);

  // Whether the skin's frame is drawn (false: the built-in frame).
  bool Skinned() const { return FSkinned; }
  // The laid-out frame of the current size (skinned frames).
  const TlwFrameLayout& Layout() const { return FLayout; }
  const std::vector<TlwActiveSkinObject>& Objects() const { return FObjects; }
  // The object that runs Command, or null.
  const TlwActiveSkinObject* FindCommand(TlwStdCommand Command) const;
  const TlwActiveSkinObject* Caption() const;
  // Window-relative hit test, as the form answers it.
  TlwFrameHit HitTest(int X, int Y);
  // The client rectangle's insets from the window edges.
  TlwFrameInsets Insets() const;
  // The size limits the form answers.
  TlwSizeLimits SizeLimits() const;
  // The system menu's item names for the current state.
  std::vector<std::string> SystemMenuItems() const;
  // Paints the whole frame into DC (the window's own device context, window coordinates).
  void PaintFrame(HDC DC);

  // Re-reads the skin: objects, geometry, region, client size.
  void ApplySkin();

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  bool Hook(TMessage& M);
  TForm& Form() const { return *FForm; }
  void Default(TMessage& M) { FForm->WndProc(M); }
  void CreateObjects();
  void ApplyButtonVisibility();
  void LayOut(int Width, int Height);
  void UpdateRegion();
  void RedrawFrame();
  void RedrawObject(int Index);
  void DrawObject(HDC DC, const TlwActiveSkinObject& O, int OffsetY, HDC FrameDC,
                  const TlwPixelBuffer* FramePicture);
  void DrawCaptionText(HDC DC, const TRect& TextArea, const TlwDataSkinCaption* Entry);
  void PaintBuiltin(HDC DC, int Width, int Height);
  void TrackHover(int X, int Y);  // window coordinates
  void OpenObjectHint(int Index);
  void CloseObjectHint();
  void ClearHover();
  void StartMorph();
  void MorphTick();
  void SetBoundsKeepingState(const TRect& R);
  TRect WindowRect() const;
  bool Sizeable() const;
  bool Active() const { return FActive; }
  TlwFrameState FrameState() const;
  TRect BuiltinButton(TlwStdCommand Command) const;
  std::vector<TlwStdCommand> BuiltinCommands() const;
  void StartFade();
  void FadeStep();
  void MouseTimer();

  TForm* FForm = nullptr;
  TlwSkinData* FSkinData = nullptr;
  std::unique_ptr<TlwSkinMenu> FMenu;
  std::unique_ptr<TMenuItem> FSystemMenu;  // the items of the open system menu
  TlwSkinHint* FSkinHint = nullptr;
  TlwTrayIcon* FTrayIcon = nullptr;
  TBorderIcons FBorderIcons = biSystemMenu | biMinimize | biMaximize | biRollUp;
  int FHookId = 0;
  bool FSkinned = false;
  TlwFrameInfo FInfo;
  TlwFrameLayout FLayout;
  std::vector<TlwActiveSkinObject> FObjects;
  int FHover = -1, FCapture = -1;
  int FWindowState = 0;
  TRect FNormalBounds;  // empty when not remembered
  bool FRolledUp = false, FRolledUpMaximized = false;
  int FHeightBeforeRollUp = 0;
  bool FActive = false;
  bool FMovingOrSizing = false;
  bool FSettingBounds = false;
  bool FMouseTimer = false;
  BYTE FFadeAlpha = 0;
  int FFadeTarget = 0;
  int FLaidW = -1, FLaidH = -1;
};
