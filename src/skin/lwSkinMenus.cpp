/*
 * Shows a menu item's visible children as a chain of skinned popup levels, each a top-most window
 * that never takes activation. OpenChain starts a chain at level 0, OpenSubMenu adds a level for a
 * highlighted item, and CloseFrom and CloseAll remove levels from the deepest one back. Only one
 * chain is open in the program at a time, kept in gOpenChain. lwMenuMessageFilter hands key
 * presses to that chain and closes it on a button press outside its windows. Each level window
 * reaches its TlwSkinMenu through its user data, which LevelMessage uses for painting, mouse
 * tracking and the two timers.
 */
#include "skin/lwSkinMenus.h"

#include <windowsx.h>

#include <algorithm>

#include "skin/lwEffects_win.h"
#include "skin/lwLumenweaveForm.h"
#include "skin/lwMenuGeometry.h"
#include "skin/lwSkinBitmap_win.h"
#include "skin/lwSkinForms_win.h"
#include "ui/ImgList.h"
#include "ui/WinHandles.h"

namespace {

// Timer ids are per level window. The scroll timer steps one item every 100 ms while the pointer
// rests in a scroll band. The wait timer opens a sub-menu 500 ms after the mouse highlights its
// item.
constexpr UINT_PTR kScrollTimer = 1, kWaitTimer = 2;
constexpr UINT kScrollDelay = 100, kWaitDelay = 500;
constexpr TColor kNavy = RGBColor(0, 0, 128), kHotFill = RGBColor(182, 189, 210);
const char* const kClassName = "lwSkinPopupWindow";

// Opening a chain first closes any other open chain, so this holds at most one. The message filter
// reads it, and closing or destroying the chain clears it.
TlwSkinMenu* gOpenChain = nullptr;  // the one chain open in the program, if any

// Messages reach DefWindowProcA while no menu is stored in the user data: during CreateWindowExA,
// and after CloseFrom clears it before destroying the window. An exception must not leave a window
// procedure, so it goes to the Application's handler and the message returns 0.
LRESULT CALLBACK LevelProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  auto* menu = reinterpret_cast<TlwSkinMenu*>(GetWindowLongPtrA(Wnd, GWLP_USERDATA));
  if (!menu) return DefWindowProcA(Wnd, Msg, WParam, LParam);
  try {
    return menu->LevelMessage(Wnd, Msg, WParam, LParam);
  } catch (...) {
    if (Application) Application->HandleException(nullptr);
    return 0;
  }
}

// The class is registered once per process. A class that already exists counts as registered. A
// failed registration leaves done false, so the next level tries again.
void RegisterLevelClass() {
  static bool done = false;
  if (done) return;
  WNDCLASSA wc{};
  // The drop shadow where the system offers it; the saved bits make closing a level cheap.
  wc.style = CS_SAVEBITS | 0x00020000 /* CS_DROPSHADOW */;
  wc.lpfnWndProc = LevelProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  wc.lpszClassName = kClassName;
  done = RegisterClassA(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// Only visible children count. An item whose children are all hidden is chosen rather than opened,
// and it shows no arrow.
bool HasSubItems(const TMenuItem* M) {
  for (int i = 0; i < M->Count(); ++i)
    if (M->Items(i)->Visible) return true;
  return false;
}

// Keyboard moves skip disabled items and separators, and neither can be chosen.
bool Selectable(const TMenuItem* M) { return M->Enabled && !M->IsLine(); }

// "Caption\tShortcut" parts; the marking "&" is dropped from the caption ("&&" stays one "&").
void SplitCaption(const std::string& Full, std::string& Text, std::string& Shortcut, char* Accel) {
  const size_t tab = Full.find('\t');
  const std::string cap = Full.substr(0, tab);
  Shortcut = tab == std::string::npos ? "" : Full.substr(tab + 1);
  Text.clear();
  if (Accel) *Accel = 0;
  for (size_t i = 0; i < cap.size(); ++i) {
    // A lone "&" at the end stays as text, because no character follows it. For "Save
    // &As\tCtrl+S": Text is "Save As", Shortcut is "Ctrl+S", and Accel is 'A', the first marked
    // letter only.
    if (cap[i] == '&' && i + 1 < cap.size()) {
      ++i;
      if (cap[i] != '&' && Accel && !*Accel) *Accel = cap[i];
    }
    Text += cap[i];
  }
}

// Converts through a one-character string with CharUpperA, so case follows the system's rules for
// the character. Accelerator matching then ignores case.
char Upper(char C) {
  char s[2] = {C, 0};
  CharUpperA(s);
  return s[0];
}

// The full screen size is the fallback if SystemParametersInfoA fails to give the work area.
TRect ScreenWorkArea(HWND Wnd) {
  RECT r{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &r, 0);
  (void)Wnd;
  return Rect(r.left, r.top, r.right, r.bottom);
}

}  // namespace

// One open popup level. Items holds only the visible children, and Heights and Rects run parallel
// to it. Active is the highlighted index or -1. First is the first index laid out, and Shown is
// how many fit below it.
struct TlwSkinMenu::TLevel {
  HWND Wnd = nullptr;
  TMenuItem* Menu = nullptr;
  std::vector<TMenuItem*> Items;
  std::vector<int> Heights;
  std::vector<TRect> Rects;  // empty rectangles for items not shown
  int Active = -1;
  int First = 0;
  int Shown = 0;
  bool Scrolling = false;
  int ScrollDir = 0;  // 0 none, 1 up, 2 down
  int Waiting = -1;   // item whose sub-menu opens when the wait ends
  bool SkinFrame = false;
  // Geo is the frame picture's layout and ItemsRect is where the items go. W and H are the
  // window's size. GlyphW is the width of the image column: the image list's width + 5, or 19.
  TlwSkinGeometry Geo;
  TRect ItemsRect;
  int W = 0, H = 0, GlyphW = 19;
};

// The default item font, which is used unless the skin's item entry supplies a name or height and
// UseSkinFont is set.
TlwSkinMenu::TlwSkinMenu(TForm* Form) : FForm(Form) {
  DefItemFont.SetName("Arial");
  DefItemFont.SetHeight(14);
}

// FClosing makes any CloseAll reached from here do nothing. Clearing gOpenChain keeps the message
// filter from reaching this object.
TlwSkinMenu::~TlwSkinMenu() {
  FClosing = true;
  for (auto& L : FLevels)
    if (L->Wnd) DestroyWindow(L->Wnd);
  FLevels.clear();
  if (gOpenChain == this) gOpenChain = nullptr;
}

// Each accessor answers a level or index out of range with a neutral value (null, 0, -1, false or
// an empty rectangle), so callers may query levels that are already closed.
HWND TlwSkinMenu::LevelWindow(int Level) const {
  return Level >= 0 && Level < LevelCount() ? FLevels[size_t(Level)]->Wnd : nullptr;
}
int TlwSkinMenu::ItemCount(int Level) const {
  return Level >= 0 && Level < LevelCount() ? int(FLevels[size_t(Level)]->Items.size()) : 0;
}
TMenuItem* TlwSkinMenu::Item(int Level, int Index) const {
  if (Index < 0 || Index >= ItemCount(Level)) return nullptr;
  return FLevels[size_t(Level)]->Items[size_t(Index)];
}
int TlwSkinMenu::Highlighted(int Level) const {
  return Level >= 0 && Level < LevelCount() ? FLevels[size_t(Level)]->Active : -1;
}
int TlwSkinMenu::FirstShown(int Level) const {
  return Level >= 0 && Level < LevelCount() ? FLevels[size_t(Level)]->First : 0;
}
int TlwSkinMenu::ShownCount(int Level) const {
  return Level >= 0 && Level < LevelCount() ? FLevels[size_t(Level)]->Shown : 0;
}
bool TlwSkinMenu::Scrolling(int Level) const {
  return Level >= 0 && Level < LevelCount() && FLevels[size_t(Level)]->Scrolling;
}
bool TlwSkinMenu::SkinnedFrame(int Level) const {
  return Level >= 0 && Level < LevelCount() && FLevels[size_t(Level)]->SkinFrame;
}
TRect TlwSkinMenu::ItemRect(int Level, int Index) const {
  if (Index < 0 || Index >= ItemCount(Level)) return TRect{};
  return FLevels[size_t(Level)]->Rects[size_t(Index)];
}

// Returns -1 for a window that is not in the chain, such as one whose level was already removed.
int TlwSkinMenu::LevelOf(HWND Wnd) const {
  for (int i = 0; i < LevelCount(); ++i)
    if (FLevels[size_t(i)]->Wnd == Wnd) return i;
  return -1;
}

// Returns the first of the skin's object entries that is a menu item entry. With no skin, or an
// empty one, it returns null.
const TlwDataSkinMenuItem* TlwSkinMenu::ItemEntry() const {
  if (!FSD || FSD->IsEmpty()) return nullptr;
  for (const auto& E : FSD->ObjectEntries)
    if (auto* M = dynamic_cast<const TlwDataSkinMenuItem*>(E.get())) return M;
  return nullptr;
}

// Returns null for an index outside the active pictures or for an empty picture, and callers then
// fall back to plain drawing.
const TlwPixelBuffer* TlwSkinMenu::Picture(int Index) const {
  if (!FSD || Index < 0 || size_t(Index) >= FSD->ActivePictures.size()) return nullptr;
  const TlwPixelBuffer& P = FSD->ActivePictures[size_t(Index)];
  return P.Empty() ? nullptr : &P;
}

// ---- opening and closing ----

void TlwSkinMenu::OpenChain(const TRect& Anchor, TMenuItem* Item, TlwSkinData* SD, bool OpenUp,
                            int FirstIndex) {
  // A closed item, or one without visible children, opens nothing.
  if (!Item || !HasSubItems(Item)) return;
  if (gOpenChain && gOpenChain != this) gOpenChain->CloseAll();
  CloseFrom(0);
  FSD = SD;
  // A WorkArea set by the caller takes the place of the system's work area.
  FWork = WorkArea.IsEmpty() ? ScreenWorkArea(FForm ? FForm->Handle() : nullptr) : WorkArea;
  gOpenChain = this;
  // The filter stays installed after the chain closes. It does nothing while gOpenChain is null.
  if (Application) Application->MessageFilter = lwMenuMessageFilter;
  OpenLevel(Anchor, Item, OpenUp, FirstIndex);
  // OpenLevel adds no level when no visible item lies at or after FirstIndex, or when the window
  // cannot be created. The chain is then released again.
  if (FLevels.empty() && gOpenChain == this) gOpenChain = nullptr;
}

// Levels are removed from the deepest one back to Level. Each window's user data is cleared before
// DestroyWindow, so messages sent during destruction go to DefWindowProcA. The parent of the
// removed levels has its pending wait cancelled, so the timer cannot reopen a sub-menu that was
// just closed.
void TlwSkinMenu::CloseFrom(int Level) {
  Level = std::max(Level, 0);
  while (LevelCount() > Level) {
    std::unique_ptr<TLevel> L = std::move(FLevels.back());
    FLevels.pop_back();
    if (L->Wnd) {
      SetWindowLongPtrA(L->Wnd, GWLP_USERDATA, 0);
      DestroyWindow(L->Wnd);
    }
  }
  // After the loop the count is at most Level. It equals Level only when the parent still exists.
  if (Level > 0 && Level <= LevelCount()) {
    TLevel& parent = *FLevels[size_t(Level - 1)];
    parent.Waiting = -1;
    if (parent.Wnd) KillTimer(parent.Wnd, kWaitTimer);
  }
}

// FClosing stops re-entry, for example from the destructor or from a window that reacts to the
// notification. MSG_SKIN_MENU_CLOSED is sent only if something was open. It goes to OpeningWindow
// too, unless that is the form's own window, so no window is told twice.
void TlwSkinMenu::CloseAll() {
  if (FClosing) return;
  const bool wasOpen = !FLevels.empty();
  FClosing = true;
  CloseFrom(0);
  FClosing = false;
  if (gOpenChain == this) gOpenChain = nullptr;
  if (!wasOpen) return;
  if (FForm && FForm->HandleAllocated()) SendMessageA(FForm->Handle(), MSG_SKIN_MENU_CLOSED, 0, 0);
  if (OpeningWindow && IsWindow(OpeningWindow) && (!FForm || !FForm->HandleAllocated() ||
                                                   OpeningWindow != FForm->Handle()))
    SendMessageA(OpeningWindow, MSG_SKIN_MENU_CLOSED, 0, 0);
}

// Collects, sizes, places, creates, shapes and shows one level, then highlights its first
// selectable item. If any step gives up before the push, the level is dropped.
void TlwSkinMenu::OpenLevel(const TRect& Anchor, TMenuItem* Menu, bool OpenUp, int FirstIndex) {
  RegisterLevelClass();
  auto L = std::make_unique<TLevel>();
  L->Menu = Menu;
  for (int i = std::max(FirstIndex, 0); i < Menu->Count(); ++i)
    if (Menu->Items(i)->Visible) L->Items.push_back(Menu->Items(i));
  if (L->Items.empty()) return;

  // The frame: the skin's POPUPWINDOW picture when it can be laid out, else a plain border.
  const TlwDataSkinPopupWindow* PW = FSD && !FSD->IsEmpty() ? &FSD->PopupWindowEntry : nullptr;
  const TlwPixelBuffer* framePic = PW ? Picture(PW->WindowPictureIndex) : nullptr;
  if (framePic) {
    L->Geo = TlwSkinGeometry{Rect(0, 0, framePic->Width, framePic->Height), PW->LTPoint, PW->RTPoint,
                             PW->LBPoint, PW->RBPoint, PW->ItemsRect};
    L->SkinFrame = lwGeometryFits(L->Geo, framePic->Width, framePic->Height) && !PW->ItemsRect.IsEmpty();
  }
  const TlwDataSkinMenuItem* IE = ItemEntry();
  // An item entry with an empty skin rectangle or a missing picture is ignored. Items are then
  // sized by DefItemHeight and drawn plainly.
  if (IE && (IE->SkinRect.Height() <= 0 || IE->SkinRect.Width() <= 0 || !Picture(IE->ActivePictureIndex)))
    IE = nullptr;

  TFont font;
  font.Assign(DefItemFont);
  if (IE && UseSkinFont) {
    if (!IE->FontName.empty()) font.SetName(IE->FontName);
    if (IE->FontHeight > 0) font.SetHeight(IE->FontHeight);
  }
  L->GlyphW = Images ? Images->Width() + 5 : 19;
  const int normalH = IE ? IE->SkinRect.Height() : std::max(DefItemHeight, 1);
  int textW = 0, itemsH = 0;
  {
    HDC dc = GetDC(nullptr);
    TCanvas c(dc);
    c.Font().Assign(font);
    for (TMenuItem* it : L->Items) {
      int h = normalH;
      if (it->IsLine()) h = IE ? IE->DividerRect.Height() : 4;
      h = std::max(h, 1);
      L->Heights.push_back(h);
      itemsH += h;
      std::string text, shortcut;
      SplitCaption(it->Caption, text, shortcut, nullptr);
      int w = c.TextWidth(text);
      if (!shortcut.empty()) w += c.TextWidth("  " + shortcut);
      textW = std::max(textW, w + 2);
    }
    ReleaseDC(nullptr, dc);
  }
  // The frame's share of the size is the frame picture minus its items rectangle. The plain border
  // uses 10 across and 4 down.
  const int frameW = L->SkinFrame ? L->Geo.R.Width() - PW->ItemsRect.Width() : 10;
  const int frameH = L->SkinFrame ? L->Geo.R.Height() - PW->ItemsRect.Height() : 4;
  // For example: textW 100, GlyphW 19, plain frame 10 and no item entry give 100 + 19 + 19 + 10 =
  // 148. The result is then kept between 40 and the work area's width, with that width taken as at
  // least 40.
  L->W = textW + L->GlyphW + 19 + frameW + (IE ? IE->SkinRect.Width() - IE->TextRect.Width() : 0);
  L->W = std::min(std::max(L->W, 40), std::max(FWork.Width(), 40));
  L->H = itemsH + frameH;
  const int count = int(L->Items.size());
  // With more items than MaxMenuItemsInWindow, the height holds that many normal rows, the frame
  // and two scroll bands. For example, 10 rows of 20 with a plain frame give 200 + 4 + 2 *
  // lwMenuScrollBand.
  if (MaxMenuItemsInWindow > 0 && MaxMenuItemsInWindow < count) {
    L->H = MaxMenuItemsInWindow * normalH + frameH + 2 * lwMenuScrollBand;
    L->Scrolling = true;
  }
  if (L->H > FWork.Height() && FWork.Height() > 0) {
    L->H = FWork.Height();
    L->Scrolling = true;
  }
  // Layout comes before placement, because the placement uses the items' top edge.
  LayOutItems(*L);

  // The first level is placed against the anchor as a chain's start, and deeper levels as
  // sub-menus.
  const bool first = FLevels.empty();
  const TlwMenuPlacement P = lwPlaceMenuLevel(FWork, Anchor, L->W, L->H, first, OpenUp, L->Scrolling,
                                              L->ItemsRect.Top);
  // The window never activates (see also MA_NOACTIVATE), so the owning form stays active and keys
  // are handled by lwMenuMessageFilter.
  L->Wnd = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, kClassName, "", WS_POPUP,
                           P.Window.Left, P.Window.Top, L->W, L->H,
                           FForm && FForm->HandleAllocated() ? FForm->Handle() : nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
  if (!L->Wnd) return;
  // Only from here does LevelProc pass messages on to this object.
  SetWindowLongPtrA(L->Wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // The frame's mask shapes the window (its items rectangle in place of the mask area).
  if (L->SkinFrame && PW) {
    if (const TlwPixelBuffer* mask = Picture(PW->MaskPictureIndex)) {
      if (mask->Width == framePic->Width && mask->Height == framePic->Height) {
        // Release gives the region to SetWindowRgn, after which the system owns it.
        UniqueRgn rgn = lwFrameRegion(*mask, L->Geo, L->W, L->H);
        if (rgn) SetWindowRgn(L->Wnd, rgn.Release(), FALSE);
      }
    }
  }
  // The reference is taken before the move empties L. The TLevel itself stays at the same address
  // inside FLevels.
  TLevel& level = *L;
  FLevels.push_back(std::move(L));
  SetWindowPos(level.Wnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  // The first selectable item is highlighted as if by keyboard, so no wait timer starts.
  // LevelCount() - 1 is the level just added.
  const int firstItem = lwNextMenuItem([&] {
    std::vector<bool> s;
    for (TMenuItem* it : level.Items) s.push_back(Selectable(it));
    return s;
  }(), -1, true);
  if (firstItem >= 0) Highlight(LevelCount() - 1, firstItem, true);
}

// Items are stacked from First downward until the next one would pass the limit. Items before
// First and after the last one that fits keep empty rectangles, which painting and hit tests pass
// over. For example, items rectangle 2..98, no scrolling and rows of 20 give rows at 2, 22, 42 and
// 62; a fifth would end at 102, so Shown is 4.
void TlwSkinMenu::LayOutItems(TLevel& L) {
  L.ItemsRect = L.SkinFrame ? lwSizeGeometry(L.Geo, L.W, L.H).C : Rect(2, 2, L.W - 2, L.H - 2);
  const int band = L.Scrolling ? lwMenuScrollBand : 0;
  int y = L.ItemsRect.Top + band;
  const int limit = L.ItemsRect.Bottom - band;
  const int count = int(L.Items.size());
  L.First = std::clamp(L.First, 0, std::max(0, count - 1));
  L.Rects.assign(size_t(count), TRect{});
  L.Shown = 0;
  for (int i = L.First; i < count; ++i) {
    const int h = L.Heights[size_t(i)];
    if (y + h > limit) break;
    L.Rects[size_t(i)] = Rect(L.ItemsRect.Left, y, L.ItemsRect.Right, y + h);
    y += h;
    ++L.Shown;
  }
}

// ---- highlight, choice, keys ----

void TlwSkinMenu::Highlight(int Level, int Index, bool ByKeyboard) {
  // Index -1 clears the highlight. Moving the highlight closes every deeper level. A mouse
  // highlight on an enabled item with sub-items arms the wait timer, while a keyboard highlight
  // leaves opening to Right or Return.
  if (Level < 0 || Level >= LevelCount()) return;
  TLevel& L = *FLevels[size_t(Level)];
  if (Index < -1 || Index >= int(L.Items.size())) return;
  if (Index == L.Active) return;
  CloseFrom(Level + 1);
  L.Active = Index;
  // A highlighted item outside the shown range moves First, as lwMenuFirstShown decides, and the
  // items are laid out again.
  if (Index >= 0 && (Index < L.First || Index >= L.First + L.Shown)) {
    L.First = lwMenuFirstShown(L.First, L.Shown, int(L.Items.size()), Index);
    LayOutItems(L);
  }
  L.Waiting = -1;
  KillTimer(L.Wnd, kWaitTimer);
  if (!ByKeyboard && Index >= 0 && L.Items[size_t(Index)]->Enabled && HasSubItems(L.Items[size_t(Index)])) {
    L.Waiting = Index;
    SetTimer(L.Wnd, kWaitTimer, kWaitDelay, nullptr);
  }
  Redraw(Level);
}

// The sub-level is anchored at the item's rectangle in screen coordinates. It opens downward and
// starts at child 0. The parent is redrawn because Active may have changed.
void TlwSkinMenu::OpenSubMenu(int Level, int Index) {
  TMenuItem* it = Item(Level, Index);
  if (!it || !it->Enabled || !HasSubItems(it)) return;
  TLevel& L = *FLevels[size_t(Level)];
  CloseFrom(Level + 1);
  L.Active = Index;
  L.Waiting = -1;
  TRect r = L.Rects[size_t(Index)];
  POINT tl{r.Left, r.Top}, br{r.Right, r.Bottom};
  ClientToScreen(L.Wnd, &tl);
  ClientToScreen(L.Wnd, &br);
  OpenLevel(Rect(tl.x, tl.y, br.x, br.y), it, false, 0);
  Redraw(Level);
}

// An item with sub-items gets Click and then opens its level.
void TlwSkinMenu::Choose(int Level, int Index) {
  TMenuItem* it = Item(Level, Index);
  if (!it || !Selectable(it)) return;
  if (HasSubItems(it)) {
    it->Click();
    OpenSubMenu(Level, Index);
    return;
  }
  // For any other item, the chain closes before Click runs. NotifyWindow is read first and checked
  // with IsWindow afterward, because Click may destroy it.
  const HWND notify = NotifyWindow;
  CloseAll();
  it->Click();
  if (notify && IsWindow(notify)) SendMessageA(notify, MSG_SKIN_MENU_COMMAND, 0, 0);
}

// First stays within 0 .. item count - Shown; for example, 30 items with 10 shown allow 0 .. 20.
// No movement returns early, which is how the scroll timer sees the end. Deeper levels close
// because their anchor item moved.
void TlwSkinMenu::ScrollBy(int Level, int Delta) {
  if (!Scrolling(Level)) return;
  TLevel& L = *FLevels[size_t(Level)];
  const int maxFirst = std::max(0, int(L.Items.size()) - L.Shown);
  const int first = std::clamp(L.First + Delta, 0, maxFirst);
  if (first == L.First) return;
  CloseFrom(Level + 1);
  L.First = first;
  LayOutItems(L);
  Redraw(Level);
}

// Acts on the deepest level and returns true for every key while a chain is open, so the filter
// swallows them all. Escape and Left close the deepest level; Escape on level 0 closes all. Right
// opens a sub-menu, Up and Down move among selectable items, and Alt or F10 close everything.
bool TlwSkinMenu::KeyDown(WORD Key) {
  if (FLevels.empty()) return false;
  const int last = LevelCount() - 1;
  TLevel& L = *FLevels.back();
  std::vector<bool> sel;
  for (TMenuItem* it : L.Items) sel.push_back(Selectable(it));
  switch (Key) {
    case VK_RETURN:
      if (L.Active >= 0) Choose(last, L.Active);
      break;
    case VK_ESCAPE:
      if (last == 0) CloseAll();
      else CloseFrom(last);
      break;
    case VK_LEFT:
      if (last > 0) CloseFrom(last);
      break;
    case VK_RIGHT:
      if (L.Active >= 0 && HasSubItems(L.Items[size_t(L.Active)])) OpenSubMenu(last, L.Active);
      break;
    case VK_DOWN:
    case VK_UP: {
      const int next = lwNextMenuItem(sel, L.Active, Key == VK_DOWN);
      if (next >= 0) Highlight(last, next, true);
      break;
    }
    case VK_MENU:
    case VK_F10:
      CloseAll();
      break;
    default: break;
  }
  return true;
}

// The first selectable item whose marked letter matches, ignoring case, is highlighted and chosen.
// A character that matches nothing is still swallowed.
bool TlwSkinMenu::CharKey(char Char) {
  if (FLevels.empty()) return false;
  const int last = LevelCount() - 1;
  TLevel& L = *FLevels.back();
  const char want = Upper(Char);
  for (int i = 0; i < int(L.Items.size()); ++i) {
    std::string text, shortcut;
    char accel = 0;
    SplitCaption(L.Items[size_t(i)]->Caption, text, shortcut, &accel);
    if (!accel || !Selectable(L.Items[size_t(i)])) continue;
    const char a = Upper(accel);
    if (a == want) {
      Highlight(last, i, true);
      Choose(last, i);
      return true;
    }
  }
  return true;
}

// ---- mouse and painting ----

void TlwSkinMenu::MouseAt(int Level, int X, int Y) {
  // In a scrolling level, the top band scrolls only while items are hidden above, and the bottom
  // band only while items are hidden below. A change of direction starts or stops the scroll timer
  // and redraws the arrows. While the pointer is in a band, no item is highlighted.
  TLevel& L = *FLevels[size_t(Level)];
  if (L.Scrolling) {
    const bool inTop = X >= 0 && X < L.W && Y >= L.ItemsRect.Top && Y < L.ItemsRect.Top + lwMenuScrollBand;
    const bool inBottom =
        X >= 0 && X < L.W && Y >= L.ItemsRect.Bottom - lwMenuScrollBand && Y < L.ItemsRect.Bottom;
    const int dir = inTop && L.First > 0 ? 1
                    : inBottom && L.First + L.Shown < int(L.Items.size()) ? 2
                                                                          : 0;
    if (dir != L.ScrollDir) {
      L.ScrollDir = dir;
      if (dir) {
        CloseFrom(Level + 1);
        SetTimer(L.Wnd, kScrollTimer, kScrollDelay, nullptr);
      } else {
        KillTimer(L.Wnd, kScrollTimer);
      }
      Redraw(Level);
    }
    if (dir) return;
  }
  // The item under the pointer is highlighted as by mouse, which arms the wait timer. A pointer
  // over no item leaves the highlight as it is.
  for (int i = 0; i < int(L.Items.size()); ++i)
    if (L.Rects[size_t(i)].Contains(X, Y)) {
      if (i != L.Active) Highlight(Level, i, false);
      return;
    }
}

// Invalidates without erasing: WM_ERASEBKGND is ignored and Paint covers the whole window.
void TlwSkinMenu::Redraw(int Level) {
  if (Level >= 0 && Level < LevelCount() && FLevels[size_t(Level)]->Wnd)
    InvalidateRect(FLevels[size_t(Level)]->Wnd, nullptr, FALSE);
}

namespace {
void Arrow(TCanvas& C, int X, int Y, int Dir, TColor Color) {
  // Dir: 0 right, 1 up, 2 down; a small filled triangle around (X, Y).
  POINT p[3];
  if (Dir == 0) p[0] = {X - 2, Y - 4}, p[1] = {X - 2, Y + 4}, p[2] = {X + 2, Y};
  else if (Dir == 1) p[0] = {X - 4, Y + 2}, p[1] = {X + 4, Y + 2}, p[2] = {X, Y - 2};
  else p[0] = {X - 4, Y - 2}, p[1] = {X + 4, Y - 2}, p[2] = {X, Y + 2};
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(Color);
  C.Pen().SetColor(Color);
  Polygon(C.Handle(), p, 3);
}

// The small pictures of the system menu's commands and of checked items.
void Glyph(TCanvas& C, const std::string& Name, bool Checked, const TRect& Col, TColor Color) {
  // Names are the menu items' Name values. Any other name draws a check mark only when the item is
  // checked.
  const int cx = (Col.Left + Col.Right) / 2, cy = (Col.Top + Col.Bottom) / 2;
  C.Pen().SetColor(Color);
  C.Brush().SetStyle(bsClear);
  auto line = [&](int x1, int y1, int x2, int y2) {
    MoveToEx(C.Handle(), x1, y1, nullptr);
    LineTo(C.Handle(), x2, y2);
  };
  if (Name == "LWF_CLOSE" || Name == "TRAY_LWF_CLOSE") {
    for (int d = 0; d < 2; ++d) {
      line(cx - 4 + d, cy - 4, cx + 4 + d, cy + 4);
      line(cx + 3 + d, cy - 4, cx - 5 + d, cy + 4);
    }
  } else if (Name == "LWF_MINITEM") {
    C.Brush().SetStyle(bsSolid);
    C.Brush().SetColor(Color);
    C.FillRect(Rect(cx - 4, cy + 2, cx + 4, cy + 4));
  } else if (Name == "LWF_MAXITEM") {
    C.Brush().SetStyle(bsSolid);
    C.Brush().SetColor(Color);
    C.FrameRect(Rect(cx - 5, cy - 5, cx + 5, cy + 5));
    C.FillRect(Rect(cx - 5, cy - 5, cx + 5, cy - 3));
  } else if (Name == "LWF_RESTORE" || Name == "TRAY_LWF_RESTORE") {
    C.Brush().SetStyle(bsSolid);
    C.Brush().SetColor(Color);
    C.FrameRect(Rect(cx - 2, cy - 5, cx + 5, cy + 2));
    C.FrameRect(Rect(cx - 5, cy - 2, cx + 2, cy + 5));
  } else if (Name == "LWF_ROLLUP") {
    Arrow(C, cx, cy, 1, Color);
    C.Brush().SetStyle(bsSolid);
    C.Brush().SetColor(Color);
    C.FillRect(Rect(cx - 4, cy - 5, cx + 5, cy - 4));
  } else if (Name == "LWF_MINTOTRAY") {
    C.Brush().SetStyle(bsSolid);
    C.Brush().SetColor(Color);
    C.FillRect(Rect(cx + 1, cy + 1, cx + 5, cy + 5));
  } else if (Checked) {
    for (int d = 0; d < 2; ++d) {
      line(cx - 4, cy - 1 + d, cx - 1, cy + 2 + d);
      line(cx - 1, cy + 2 + d, cx + 5, cy - 4 + d);
    }
  }
  C.Brush().SetStyle(bsSolid);
}
}  // namespace

// For the skinned look, the source is DividerRect for separators, ActiveSkinRect for the hot item
// when it is set, and SkinRect otherwise. It is spread in three parts to the item's width and
// centred vertically, and only when the source lies inside the picture.
void TlwSkinMenu::PaintItem(TLevel& L, TCanvas& C, int Index) {
  TMenuItem* it = L.Items[size_t(Index)];
  const TRect r = L.Rects[size_t(Index)];
  if (r.IsEmpty()) return;
  const bool hot = Index == L.Active;
  const TlwDataSkinMenuItem* IE = ItemEntry();
  const TlwPixelBuffer* P = IE ? Picture(IE->ActivePictureIndex) : nullptr;
  TRect text = Rect(r.Left, r.Top, r.Right, r.Bottom);
  TColor color = it->Enabled ? clWindowText : clBtnShadow;
  bool skinned = false;
  if (P && FSD) {
    const TRect& src = it->IsLine() ? IE->DividerRect : (hot && !IE->ActiveSkinRect.IsEmpty() ? IE->ActiveSkinRect : IE->SkinRect);
    const TlwLayout lay = it->IsLine()
                              ? lwThreePartH(src, IE->DividerLeftOffset, IE->DividerRightOffset, r.Width())
                              : lwThreePartH(src, IE->ItemLeftOffset, IE->ItemRightOffset, r.Width());
    if (!lay.Empty() && src.Right <= P->Width && src.Bottom <= P->Height && src.Left >= 0 && src.Top >= 0) {
      lwDrawSkinLayout(C.Handle(), *FSD, *P, lay, r.Left, r.Top + (r.Height() - lay.Height) / 2);
      skinned = true;
      if (!IE->TextRect.IsEmpty()) {
        // The text area follows TextRect and widens by however much the item is wider than
        // SkinRect. For example, SkinRect width 100, TextRect 10..90 and item width 150 give text
        // from Left + 10 to Left + 140.
        text = Rect(r.Left + IE->TextRect.Left, r.Top + IE->TextRect.Top,
                    r.Left + IE->TextRect.Right + r.Width() - IE->SkinRect.Width(), r.Top + IE->TextRect.Bottom);
      }
      color = hot ? IE->ActiveFontColor : it->Enabled ? IE->FontColor : IE->UnEnabledFontColor;
    }
  }
  // A plain separator is a one-pixel line from the image column to 2 pixels short of the right
  // edge.
  if (it->IsLine()) {
    if (!skinned) {
      C.Brush().SetColor(clWindow);
      C.FillRect(r);
      C.Brush().SetColor(clBtnShadow);
      C.FillRect(Rect(r.Left + L.GlyphW, r.Top + r.Height() / 2, r.Right - 2, r.Top + r.Height() / 2 + 1));
    }
    return;
  }
  // A plain hot item gets a navy frame around a light fill. Other plain items get a button-face
  // image column beside a window-colour body.
  if (!skinned) {
    if (hot) {
      C.Brush().SetColor(kNavy);
      C.FrameRect(r);
      C.Brush().SetColor(kHotFill);
      C.FillRect(Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1));
      color = clWindowText;
    } else {
      C.Brush().SetColor(clBtnFace);
      C.FillRect(Rect(r.Left, r.Top, r.Left + L.GlyphW, r.Bottom));
      C.Brush().SetColor(clWindow);
      C.FillRect(Rect(r.Left + L.GlyphW, r.Top, r.Right, r.Bottom));
    }
  }
  const int glyphCol = Images ? Images->Width() : 16;
  const TRect col = Rect(text.Left, text.Top, text.Left + glyphCol + 2, text.Bottom);
  // An image from the list is drawn when the item's index is valid, and a checked item is shown as
  // a frame around it. Otherwise a drawn glyph stands in.
  if (Images && it->ImageIndex >= 0 && it->ImageIndex < Images->Count()) {
    const int y = text.Top + (text.Height() - Images->Height()) / 2;
    Images->Draw(C, text.Left + 2, y, it->ImageIndex, it->Enabled);
    if (it->Checked) {
      C.Brush().SetColor(color);
      C.FrameRect(Rect(text.Left + 1, y - 1, text.Left + 3 + Images->Width(), y + Images->Height() + 1));
    }
  } else {
    Glyph(C, it->Name, it->Checked, col, color);
  }
  std::string caption, shortcut;
  SplitCaption(it->Caption, caption, shortcut, nullptr);
  C.Brush().SetStyle(bsClear);
  C.Font().SetColor(color);
  // Caption and shortcut share one rectangle, left- and right-aligned. The 16 pixels at the right
  // hold the sub-menu arrow. DT_NOPREFIX applies because "&" was already removed.
  TRect tr = Rect(text.Left + L.GlyphW, text.Top, text.Right - 16, text.Bottom);
  C.DrawText(caption, tr, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
  if (!shortcut.empty()) {
    TRect sr = tr;
    C.DrawText(shortcut, sr, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
  }
  C.Brush().SetStyle(bsSolid);
  if (HasSubItems(it)) Arrow(C, text.Right - 7, (text.Top + text.Bottom) / 2, 0, color);
}

void TlwSkinMenu::Paint(TLevel& L, HDC DC) {
  // Everything is drawn into an offscreen bitmap and copied to the window in one BitBlt.
  TBitmap B(std::max(L.W, 1), std::max(L.H, 1));
  TCanvas& C = B.Canvas();
  C.Brush().SetColor(clWindow);
  C.FillRect(Rect(0, 0, L.W, L.H));
  bool framed = false;
  if (L.SkinFrame && FSD) {
    const TlwDataSkinPopupWindow& PW = FSD->PopupWindowEntry;
    const TlwPixelBuffer* P = Picture(PW.WindowPictureIndex);
    if (P) {
      TlwStretchFlags S;
      S.Top = PW.TopStretch, S.Bottom = PW.BottomStretch, S.Left = PW.LeftStretch, S.Right = PW.RightStretch;
      // The frame picture is laid out in nine parts to the window size, with the skin's stretch
      // flags.
      const TlwLayout lay = lwNinePart(L.Geo, P->Width, P->Height, L.W, L.H, S, true);
      if (!lay.Empty()) {
        lwDrawSkinLayout(C.Handle(), *FSD, *P, lay);
        framed = true;
      }
    }
  }
  if (!framed) {
    C.Brush().SetColor(clBtnShadow);
    C.FrameRect(Rect(0, 0, L.W, L.H));
    C.Brush().SetColor(clBtnFace);
    C.FrameRect(Rect(1, 1, L.W - 1, L.H - 1));
  }
  TFont font;
  font.Assign(DefItemFont);
  const TlwDataSkinMenuItem* IE = ItemEntry();
  if (IE && UseSkinFont) {
    if (!IE->FontName.empty()) font.SetName(IE->FontName);
    if (IE->FontHeight > 0) font.SetHeight(IE->FontHeight);
  }
  C.Font().Assign(font);
  for (int i = 0; i < int(L.Items.size()); ++i) PaintItem(L, C, i);
  // The scroll bands are drawn over the items rectangle's top and bottom. Only the plain frame
  // fills their background. An arrow takes its active colour while scrolling is under way in its
  // direction.
  if (L.Scrolling) {
    const TlwDataSkinPopupWindow* PW = L.SkinFrame && FSD ? &FSD->PopupWindowEntry : nullptr;
    const TRect top = Rect(L.ItemsRect.Left, L.ItemsRect.Top, L.ItemsRect.Right, L.ItemsRect.Top + lwMenuScrollBand);
    const TRect bottom = Rect(L.ItemsRect.Left, L.ItemsRect.Bottom - lwMenuScrollBand, L.ItemsRect.Right, L.ItemsRect.Bottom);
    auto markerColor = [&](bool active) {
      if (PW) return active ? PW->ScrollMarkerActiveColor : PW->ScrollMarkerColor;
      return active ? TColor(clBtnText) : TColor(clBtnShadow);
    };
    if (!PW) {
      C.Brush().SetColor(clBtnFace);
      C.FillRect(top);
      C.FillRect(bottom);
    }
    Arrow(C, (top.Left + top.Right) / 2, (top.Top + top.Bottom) / 2, 1, markerColor(L.ScrollDir == 1));
    Arrow(C, (bottom.Left + bottom.Right) / 2, (bottom.Top + bottom.Bottom) / 2, 2, markerColor(L.ScrollDir == 2));
  }
  BitBlt(DC, 0, 0, L.W, L.H, C.Handle(), 0, 0, SRCCOPY);
}

LRESULT TlwSkinMenu::LevelMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  const int level = LevelOf(Wnd);
  // A window whose level was already removed gets default handling.
  if (level < 0) return DefWindowProcA(Wnd, Msg, WParam, LParam);
  TLevel& L = *FLevels[size_t(level)];
  switch (Msg) {
    // Clicks must not activate the level, so the form keeps the keyboard.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(Wnd, &ps);
      Paint(L, dc);
      EndPaint(Wnd, &ps);
      return 0;
    }
    case WM_PRINTCLIENT:
      Paint(L, reinterpret_cast<HDC>(WParam));
      return 0;
    case WM_MOUSEMOVE:
      MouseAt(level, GET_X_LPARAM(LParam), GET_Y_LPARAM(LParam));
      return 0;
    // The release chooses the item under the pointer. Presses on a level are passed on by the
    // filter and have no effect here.
    case WM_LBUTTONUP: {
      const int x = GET_X_LPARAM(LParam), y = GET_Y_LPARAM(LParam);
      for (int i = 0; i < int(L.Items.size()); ++i)
        if (L.Rects[size_t(i)].Contains(x, y)) {
          Choose(level, i);
          break;
        }
      return 0;
    }
    case WM_TIMER:
      // The sub-menu opens only if the item waited for is still highlighted when the timer fires.
      if (WParam == kWaitTimer) {
        KillTimer(Wnd, kWaitTimer);
        const int wait = L.Waiting;
        L.Waiting = -1;
        if (wait >= 0 && wait == L.Active) OpenSubMenu(level, wait);
      } else if (WParam == kScrollTimer) {
        // Each tick scrolls by one item. Once First stops changing, the end is reached: the timer
        // stops and the arrows are redrawn as inactive.
        const int before = L.First;
        ScrollBy(level, L.ScrollDir == 1 ? -1 : L.ScrollDir == 2 ? 1 : 0);
        if (L.First == before) {
          KillTimer(Wnd, kScrollTimer);
          L.ScrollDir = 0;
          Redraw(level);
        }
      }
      return 0;
    default: break;
  }
  return DefWindowProcA(Wnd, Msg, WParam, LParam);
}

// ---- the form's chain and the message loop ----

TlwSkinMenu* lwFormMenu(TForm* Form) {
  // Returns the menu of the first TlwLumenweaveForm among the form's components, or null.
  if (!Form) return nullptr;
  for (int i = 0; i < Form->ComponentCount(); ++i)
    if (auto* F = dynamic_cast<TlwLumenweaveForm*>(Form->Components(i))) return &F->Menu();
  return nullptr;
}

// Returning true swallows the message. While a chain is open, every key press, character and key
// release goes to the chain, so the form sees none of them.
bool lwMenuMessageFilter(MSG& Msg) {
  TlwSkinMenu* chain = gOpenChain;
  if (!chain || !chain->Visible()) return false;
  switch (Msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      return chain->KeyDown(static_cast<WORD>(Msg.wParam));
    case WM_CHAR:
    case WM_SYSCHAR:
      return chain->CharKey(static_cast<char>(Msg.wParam));
    case WM_KEYUP:
    case WM_SYSKEYUP:
      return true;
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN: case WM_NCRBUTTONDOWN: case WM_NCMBUTTONDOWN: {
      // A press outside the menus closes them; the press itself goes on.
      for (int i = 0; i < chain->LevelCount(); ++i)
        if (chain->LevelWindow(i) == Msg.hwnd) return false;
      chain->CloseAll();
      return false;
    }
    default: return false;
  }
}
