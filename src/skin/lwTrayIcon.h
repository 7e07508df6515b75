// An icon in the notification area: turns the mouse actions on it into events and a pop-up
// menu, animates through an image list, and hides and restores the owner form for "minimise to
// tray". Nothing here fails loudly: a shell that refuses the icon (or has no notification area)
// leaves the component working without one.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <functional>
#include <string>

#include "skin/lwHintLayout.h"
#include "ui/Controls.h"
#include "ui/Graphics.h"
#include "ui/ImgList.h"
#include "ui/Menus.h"

class TForm;

class TlwTrayIcon : public TComponent {
 public:
  // The message the shell sends the icon's window about mouse actions on the icon.
  static constexpr UINT CallbackMessage = WM_USER + 1024;
  static constexpr UINT IconId = 1;
  // Timer ids on the icon's window.
  static constexpr UINT_PTR ClickTimerId = 1, AnimateTimerId = 2;

  using TShellNotify = std::function<BOOL(DWORD Message, NOTIFYICONDATAA& Data)>;
  explicit TlwTrayIcon(TComponent* AOwner);
  // With the shell call given (tests watch it or make it refuse the icon).
  TlwTrayIcon(TComponent* AOwner, TShellNotify Notify);
  ~TlwTrayIcon() override;

  bool Enabled = true;
  bool PopupByLeftButton = false;
  bool MinimizedOnStart = false;
  bool MinimizeToTray = false;
  // Keeps the icon shown after restoring from the tray (the frame's "always show in tray").
  bool AlwaysShow = false;
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* Value);

  const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& Value);
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Value);
  // The icon shown; the program's own icon while none is set.
  TIcon& Icon() { return FIcon; }
  void IconChanged() { Update(); }
  bool IconVisible() const { return FIconVisible; }
  void SetIconVisible(bool Value);
  TImageList* IconList() const { return FIconList; }
  void SetIconList(TImageList* Value);
  int IconIndex() const { return FIconIndex; }
  void SetIconIndex(int Value);
  bool CycleIcons() const { return FCycleIcons; }
  void SetCycleIcons(bool Value);
  unsigned AnimateTimerInterval() const { return FAnimateInterval; }
  void SetAnimateTimerInterval(unsigned Value);

  TNotifyEvent OnClick, OnDblClick;
  TMouseEvent OnMouseDown, OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  std::function<void(TObject* Sender, int NextIndex)> OnCycle;
  TNotifyEvent OnMinimizeToTray, OnRestoreFromTray;

  // Hides the owner form and shows the icon.
  void MinimizeToTrayNow();
  // Shows the owner form again, normal and in front; the icon goes unless AlwaysShow.
  void RestoreFromTray();
  bool InTray() const { return FInTray; }

  // Whether the shell holds the icon now.
  bool Shown() const { return FShown; }
  // The icon's private window (mouse messages, timers, the shell's announcements).
  HWND Handle() const { return FWnd; }
  // The tip the shell shows: Hint, at most 127 characters, when ShowHint.
  std::string TipText() const;

  // The shell call.
  TShellNotify ShellNotify;
  // Opens the pop-up menu at the screen point; tests answer the menu here instead of a person.
  std::function<void(TPopupMenu& Menu, int X, int Y)> MenuRunner;

 protected:
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  static LRESULT CALLBACK WindowProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L);
  LRESULT HandleMessage(UINT Msg, WPARAM W, LPARAM L);
  void IconMessage(UINT Mouse);
  void ApplyClicks(const TlwTrayClicks::TResult& R);
  void OpenPopupMenu();
  void RunDefaultMenuItem();
  void CycleTick();
  void Update();
  bool Notify(DWORD Message);
  void ApplyVisibility();
  HICON CurrentIcon() const;
  TForm* OwnerForm() const;
  bool OwnerHook(TMessage& M);

  HWND FWnd = nullptr;
  UINT FTaskbarCreated = 0;
  TPopupMenu* FPopupMenu = nullptr;
  TImageList* FIconList = nullptr;
  std::string FHint;
  bool FShowHint = true;
  TIcon FIcon;
  UniqueIcon FListIcon;  // the list's image shown while animating or indexing
  bool FIconVisible = true;
  int FIconIndex = 0;
  bool FCycleIcons = false;
  unsigned FAnimateInterval = 1000;
  bool FShown = false;
  bool FInTray = false;
  bool FStartHidden = false;  // MinimizedOnStart: the owner form's first showing is held back
  TlwTrayClicks FClicks;
  TForm* FHookedForm = nullptr;
  int FHookId = 0;
};
