// Skinned menus: a chain of non-activating pop-up levels drawn from the skin's POPUPWINDOW
// frame and "menuitem" entry (or a built-in look), opened by a form's pop-up menus and its
// system menu. The chain is modeless: while it is open the application's message loop hands
// keys and presses to it (lwMenuMessageFilter), so the form keeps the focus and activation.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "skin/lwSkinData.h"
#include "ui/Forms.h"
#include "ui/Graphics.h"
#include "ui/Menus.h"

class TImageList;

// Sent to the form and to the control that opened the menu when the chain closes.
constexpr UINT MSG_SKIN_MENU_CLOSED = WM_USER + 204;
// Sent to the control registered for notification after a command was chosen.
constexpr UINT MSG_SKIN_MENU_COMMAND = WM_USER + 205;

class TlwSkinMenu {
 public:
  explicit TlwSkinMenu(TForm* Form);
  ~TlwSkinMenu();
  TlwSkinMenu(const TlwSkinMenu&) = delete;
  TlwSkinMenu& operator=(const TlwSkinMenu&) = delete;

  int MaxMenuItemsInWindow = 0;  // 0: no limit
  bool UseSkinFont = true;
  int DefItemHeight = 20;
  TFont DefItemFont;
  TImageList* Images = nullptr;
  HWND OpeningWindow = nullptr;  // told when the chain closes
  HWND NotifyWindow = nullptr;   // told after a command
  // The work area levels are kept in; empty: the monitor's of the form.
  TRect WorkArea;

  // Opens Item's sub-items as the first level next to Anchor (screen coordinates); an item
  // without visible sub-items opens nothing.
  void OpenChain(const TRect& Anchor, TMenuItem* Item, TlwSkinData* SD, bool OpenUp = false,
                 int FirstIndex = 0);
  void CloseFrom(int Level);
  void CloseAll();
  bool Visible() const { return !FLevels.empty(); }

  int LevelCount() const { return int(FLevels.size()); }
  HWND LevelWindow(int Level) const;
  int ItemCount(int Level) const;
  TMenuItem* Item(int Level, int Index) const;
  int Highlighted(int Level) const;
  int FirstShown(int Level) const;
  int ShownCount(int Level) const;
  bool Scrolling(int Level) const;
  // Client rectangle of item Index in its level (empty when it is scrolled out of sight).
  TRect ItemRect(int Level, int Index) const;
  bool SkinnedFrame(int Level) const;

  // Keys for the last level; true when the menu took the key.
  bool KeyDown(WORD Key);
  bool CharKey(char Char);
  void Highlight(int Level, int Index, bool ByKeyboard);
  void Choose(int Level, int Index);
  // Moves the shown items of a scrolling level by Delta items.
  void ScrollBy(int Level, int Delta);

  LRESULT LevelMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);

 private:
  struct TLevel;
  int LevelOf(HWND Wnd) const;
  void OpenLevel(const TRect& Anchor, TMenuItem* Item, bool OpenUp, int FirstIndex);
  void LayOutItems(TLevel& L);
  void Paint(TLevel& L, HDC DC);
  void PaintItem(TLevel& L, TCanvas& C, int Index);
  void OpenSubMenu(int Level, int Index);
  void MouseAt(int Level, int X, int Y);
  void Redraw(int Level);
  const TlwDataSkinMenuItem* ItemEntry() const;
  const TlwPixelBuffer* Picture(int Index) const;

  TForm* FForm;
  TlwSkinData* FSD = nullptr;
  TRect FWork;
  std::vector<std::unique_ptr<TLevel>> FLevels;
  bool FClosing = false;
};

// The chain of Form's frame, or null when the form has no frame component.
TlwSkinMenu* lwFormMenu(TForm* Form);

// Gives an open chain the keys and presses of the message loop; true when the message was
// taken. Installed on the application while any chain is open.
bool lwMenuMessageFilter(MSG& Msg);
