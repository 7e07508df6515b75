// The skinned menu chain: keys through the application's loop and directly, sub-menus,
// scrolling levels, placement against the work area, the system menu, and pictures of menus
// drawn with the built-in skin.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "Screenshot.h"
#include "ShotChecks.h"
#include "skin/controls/lwSkinCtrls.h"
#include "skin/lwLumenweaveForm.h"
#include "skin/lwSkinMenus.h"
#include "support/TestHooks.h"

namespace {

struct Menus : ::testing::Test {
  void SetUp() override {
    Application->Initialize();
    form = new TForm(Application);
    form->SetClientWidth(400);
    form->SetClientHeight(300);
    form->SetLeft(100);
    form->SetTop(100);
    frame = new TlwLumenweaveForm(form);
    form->Show();
    form->AddMessageHook([this](TMessage& M) {
      if (M.Msg == MSG_SKIN_MENU_CLOSED) ++closedMessages;
      return false;
    });
    root = new TMenuItem(form);
  }
  void TearDown() override {
    form->Free();
    TestHooks::Reset();
  }
  TMenuItem* Add(TMenuItem* Parent, const std::string& Caption, bool Enabled = true) {
    auto* m = new TMenuItem(form);
    m->Caption = Caption;
    m->Enabled = Enabled;
    m->OnClick = [this, Caption](TObject*) { clicked.push_back(Caption); };
    Parent->Add(m);
    return m;
  }
  // A, separator, B (disabled), C with C1 and C2, &Delete.
  void Build() {
    Add(root, "A");
    Add(root, "-");
    Add(root, "B", false);
    TMenuItem* c = Add(root, "C");
    c->OnClick = nullptr;  // its sub-menu is what counts here
    Add(c, "C1");
    Add(c, "C2");
    Add(root, "&Delete\tDel");
  }
  TlwSkinMenu& Chain() { return frame->Menu(); }
  void Open(int X = 150, int Y = 150) { Chain().OpenChain(Rect(X, Y, X, Y), root, nullptr); }
  TForm* form = nullptr;
  TlwLumenweaveForm* frame = nullptr;
  TMenuItem* root = nullptr;
  std::vector<std::string> clicked;
  int closedMessages = 0;
};

TEST_F(Menus, KeysMoveOpenChooseAndClose) {
  Build();
  struct Step {
    WORD Key;
    int Levels, Highlight;  // of the last level after the key
    const char* Clicked;    // nullptr: nothing chosen
  };
  const std::vector<std::vector<Step>> scripts = {
      // Down skips the separator and the disabled item and wraps round; Up goes back.
      {{VK_DOWN, 1, 3, nullptr}, {VK_DOWN, 1, 4, nullptr}, {VK_DOWN, 1, 0, nullptr}, {VK_UP, 1, 4, nullptr}},
      // Right opens the sub-menu at its first item, Left closes it again.
      {{VK_DOWN, 1, 3, nullptr}, {VK_RIGHT, 2, 0, nullptr}, {VK_DOWN, 2, 1, nullptr}, {VK_LEFT, 1, 3, nullptr}},
      // Enter on a sub-menu's item chooses it and closes the whole chain.
      {{VK_DOWN, 1, 3, nullptr}, {VK_RETURN, 2, 0, nullptr}, {VK_RETURN, 0, -1, "C1"}},
      // Escape closes one level at a time.
      {{VK_DOWN, 1, 3, nullptr}, {VK_RIGHT, 2, 0, nullptr}, {VK_ESCAPE, 1, 3, nullptr}, {VK_ESCAPE, 0, -1, nullptr}},
      // Left on the first level and Right on an item without sub-items change nothing.
      {{VK_LEFT, 1, 0, nullptr}, {VK_RIGHT, 1, 0, nullptr}},
  };
  for (size_t s = 0; s < scripts.size(); ++s) {
    SCOPED_TRACE("script " + std::to_string(s));
    clicked.clear();
    Open();
    ASSERT_EQ(Chain().LevelCount(), 1);
    EXPECT_EQ(Chain().Highlighted(0), 0);
    for (const Step& st : scripts[s]) {
      SCOPED_TRACE(st.Key);
      EXPECT_TRUE(Chain().KeyDown(st.Key));
      EXPECT_EQ(Chain().LevelCount(), st.Levels);
      if (st.Levels) EXPECT_EQ(Chain().Highlighted(st.Levels - 1), st.Highlight);
      EXPECT_EQ(clicked.size(), st.Clicked ? 1u : 0u);
      if (st.Clicked && !clicked.empty()) EXPECT_EQ(clicked[0], st.Clicked);
    }
    Chain().CloseAll();
  }
}

TEST_F(Menus, TheLoopRoutesKeysAndPressesToTheOpenChain) {
  Build();
  auto* edit = new TlwSkinEdit(form);
  edit->SetParent(form);
  edit->SetFocus();
  Open();
  const int closedBefore = closedMessages;
  // The accelerator of "&Delete" through the application's loop: chosen, and the edit saw nothing.
  PostMessageA(edit->Handle(), WM_KEYDOWN, 'D', 0);
  PostMessageA(edit->Handle(), WM_CHAR, 'd', 0);
  Application->ProcessMessages();
  ASSERT_EQ(clicked.size(), 1u);
  EXPECT_EQ(clicked[0], "&Delete\tDel");
  EXPECT_FALSE(Chain().Visible());
  EXPECT_EQ(edit->Text(), "");
  EXPECT_EQ(closedMessages, closedBefore + 1);
  // A press outside the menus closes them; the form keeps the focus throughout.
  Open();
  ASSERT_TRUE(Chain().Visible());
  EXPECT_EQ(GetActiveWindow(), form->Handle());
  PostMessageA(edit->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  PostMessageA(edit->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  Application->ProcessMessages();
  EXPECT_FALSE(Chain().Visible());
  EXPECT_EQ(clicked.size(), 1u);
}

TEST_F(Menus, MouseHighlightsOpensSubMenusAfterTheWaitAndChooses) {
  Build();
  Open();
  HWND level = Chain().LevelWindow(0);
  const TRect c = Chain().ItemRect(0, 3);
  SendMessageA(level, WM_MOUSEMOVE, 0, MAKELPARAM(c.Left + 5, c.Top + 3));
  EXPECT_EQ(Chain().Highlighted(0), 3);
  EXPECT_EQ(Chain().LevelCount(), 1);  // the sub-menu waits
  SendMessageA(level, WM_TIMER, 2, 0);
  ASSERT_EQ(Chain().LevelCount(), 2);
  // The sub-menu sits right of its item with its first item level with it.
  RECT sub, main;
  GetWindowRect(Chain().LevelWindow(1), &sub);
  GetWindowRect(level, &main);
  EXPECT_GE(sub.left, main.right - 2);
  POINT itemTop{0, c.Top};
  ClientToScreen(level, &itemTop);
  EXPECT_EQ(sub.top + Chain().ItemRect(1, 0).Top, itemTop.y);
  // A disabled item is not chosen; an enabled one is.
  const TRect b = Chain().ItemRect(0, 2);
  SendMessageA(level, WM_LBUTTONUP, 0, MAKELPARAM(b.Left + 5, b.Top + 3));
  EXPECT_TRUE(clicked.empty());
  const TRect c2 = Chain().ItemRect(1, 1);
  SendMessageA(Chain().LevelWindow(1), WM_LBUTTONUP, 0, MAKELPARAM(c2.Left + 5, c2.Top + 3));
  ASSERT_EQ(clicked.size(), 1u);
  EXPECT_EQ(clicked[0], "C2");
  EXPECT_FALSE(Chain().Visible());
  // An item without visible sub-items opens nothing.
  TMenuItem empty(nullptr);
  Chain().OpenChain(Rect(10, 10, 10, 10), &empty, nullptr);
  EXPECT_FALSE(Chain().Visible());
}

TEST_F(Menus, LevelsScrollWhenTheyHaveNoRoom) {
  for (int i = 0; i < 8; ++i) Add(root, "Item " + std::to_string(i));
  Chain().MaxMenuItemsInWindow = 5;
  Open();
  ASSERT_TRUE(Chain().Scrolling(0));
  EXPECT_EQ(Chain().ShownCount(0), 5);
  // The keyboard scrolls the highlight into view, and wraps to the top again.
  struct {
    int Downs, Highlight, First;
  } steps[] = {{4, 4, 0}, {1, 5, 1}, {2, 7, 3}, {1, 0, 0}};
  for (auto& s : steps) {
    for (int i = 0; i < s.Downs; ++i) Chain().KeyDown(VK_DOWN);
    EXPECT_EQ(Chain().Highlighted(0), s.Highlight);
    EXPECT_EQ(Chain().FirstShown(0), s.First);
  }
  // The pointer in the bottom band scrolls one item a tick until the end.
  HWND level = Chain().LevelWindow(0);
  RECT cr;
  GetClientRect(level, &cr);
  SendMessageA(level, WM_MOUSEMOVE, 0, MAKELPARAM(cr.right / 2, cr.bottom - 5));
  for (int i = 0; i < 10; ++i) SendMessageA(level, WM_TIMER, 1, 0);
  EXPECT_EQ(Chain().FirstShown(0), 3);
  Chain().CloseAll();

  // Taller than the work area: as tall as it, from its top, scrolling.
  Chain().MaxMenuItemsInWindow = 0;
  for (int i = 8; i < 80; ++i) Add(root, "Item " + std::to_string(i));
  Chain().WorkArea = Rect(0, 0, 800, 500);
  Open(300, 300);
  ASSERT_TRUE(Chain().Visible());
  EXPECT_TRUE(Chain().Scrolling(0));
  RECT w;
  GetWindowRect(Chain().LevelWindow(0), &w);
  EXPECT_EQ(w.top, 0);
  EXPECT_EQ(w.bottom, 500);
  Chain().KeyDown(VK_UP);  // wraps to the last item, scrolled into view
  EXPECT_EQ(Chain().Highlighted(0), 79);
  EXPECT_FALSE(Chain().ItemRect(0, 79).IsEmpty());
}

TEST_F(Menus, LevelsOpenedAtTheScreensEdgesStayOnIt) {
  Build();
  RECT work;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const POINT corners[] = {{work.right - 1, work.bottom - 1}, {work.left, work.bottom - 1},
                           {work.right - 1, work.top}, {work.left, work.top}};
  for (POINT p : corners) {
    SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
    Open(p.x, p.y);
    Chain().KeyDown(VK_DOWN);
    Chain().KeyDown(VK_RIGHT);
    ASSERT_EQ(Chain().LevelCount(), 2);
    for (int l = 0; l < 2; ++l) {
      RECT r;
      GetWindowRect(Chain().LevelWindow(l), &r);
      EXPECT_GE(r.left, work.left);
      EXPECT_GE(r.top, work.top);
      EXPECT_LE(r.right, work.right);
      EXPECT_LE(r.bottom, work.bottom);
    }
    Chain().CloseAll();
  }
}

TEST_F(Menus, SystemMenuRunsItsCommands) {
  frame->ShowSystemMenu(120, 120);
  ASSERT_TRUE(Chain().Visible());
  std::vector<std::string> names;
  int close = -1;
  for (int i = 0; i < Chain().ItemCount(0); ++i) {
    names.push_back(Chain().Item(0, i)->Name);
    if (names.back() == "LWF_CLOSE") close = i;
  }
  ASSERT_GE(close, 0);
  EXPECT_NE(Chain().Item(0, close)->Caption.find("\tAlt+F4"), std::string::npos);
  int roll = -1;
  for (int i = 0; i < int(names.size()); ++i)
    if (names[size_t(i)] == "LWF_ROLLUP") roll = i;
  ASSERT_GE(roll, 0);
  Chain().Choose(0, roll);
  EXPECT_TRUE(frame->RolledUp());
  EXPECT_FALSE(Chain().Visible());
}

TEST_F(Menus, PicturesOfTheTreeMenuAndTheSystemMenuWithTheBuiltInSkin) {
  auto* skin = new TlwSkinData(form);
  const char* dir = std::getenv("ZINT_BINARY_DIR");
  skin->ApplyPackedSkinFile(std::string(dir ? dir : ".") + "/skins/builtin.dat");
  frame->SetSkinData(skin);
  Build();
  root->Items(0)->Checked = true;
  Chain().OpenChain(Rect(150, 160, 150, 160), root, skin);
  Chain().KeyDown(VK_DOWN);
  Chain().KeyDown(VK_RIGHT);
  ASSERT_EQ(Chain().LevelCount(), 2);
  EXPECT_TRUE(Chain().SkinnedFrame(0));
  const TShot shot = CaptureWindow(form->Handle());
  ASSERT_FALSE(shot.Empty());
  EXPECT_FALSE(SaveShot(shot, "menu-with-submenu").empty());
  // Both levels are drawn where they are, and the highlighted items differ from the others.
  for (int l = 0; l < 2; ++l) {
    RECT r;
    GetWindowRect(Chain().LevelWindow(l), &r);
    const RECT in{r.left - shot.Screen.left, r.top - shot.Screen.top, r.right - shot.Screen.left,
                  r.bottom - shot.Screen.top};
    EXPECT_GT(shot.Ink(in), 30) << l;
    const TRect hot = Chain().ItemRect(l, Chain().Highlighted(l));
    const TRect other = Chain().ItemRect(l, l == 0 ? 0 : 1);
    const RECT hotIn{in.left + hot.Left, in.top + hot.Top, in.left + hot.Right, in.top + hot.Bottom};
    const RECT otherIn{in.left + other.Left, in.top + other.Top, in.left + other.Right, in.top + other.Bottom};
    EXPECT_GT(ColourDistance(shot.Dominant(hotIn), shot.Dominant(otherIn)), 20) << l;
  }
  Chain().CloseAll();
  frame->ShowSystemMenu(form->Left() + 10, form->Top() + 30);
  ASSERT_TRUE(Chain().Visible());
  const TShot sys = CaptureWindow(form->Handle());
  ASSERT_FALSE(sys.Empty());
  EXPECT_FALSE(SaveShot(sys, "menu-system").empty());
  Chain().CloseAll();
}

TEST_F(Menus, AMenuSkinThatCannotBeDrawnFallsBackToTheBuiltInLook) {
  auto* skin = new TlwSkinData(form);
  const char* dir = std::getenv("ZINT_BINARY_DIR");
  skin->ApplyPackedSkinFile(std::string(dir ? dir : ".") + "/skins/builtin.dat");
  Build();
  struct Case {
    const char* What;
    std::function<void(TlwSkinData&)> Spoil;
  } cases[] = {
      {"frame picture out of range", [](TlwSkinData& S) { S.PopupWindowEntry.WindowPictureIndex = 999; }},
      {"items rectangle outside the picture",
       [](TlwSkinData& S) { S.PopupWindowEntry.ItemsRect = Rect(-5, 3, 5000, 40); }},
      {"mask of another size", [](TlwSkinData& S) { S.PopupWindowEntry.MaskPictureIndex = 0; }},
      {"zero-height items", [](TlwSkinData& S) {
         for (auto& E : S.ObjectEntries)
           if (auto* M = dynamic_cast<TlwDataSkinMenuItem*>(E.get())) M->SkinRect = Rect(0, 0, 0, 0), M->DividerRect = {};
       }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.What);
    skin->ApplyPackedSkinFile(std::string(dir ? dir : ".") + "/skins/builtin.dat");
    c.Spoil(*skin);
    Chain().OpenChain(Rect(150, 150, 150, 150), root, skin);
    ASSERT_TRUE(Chain().Visible());
    for (int i = 0; i < Chain().ItemCount(0); ++i) EXPECT_GT(Chain().ItemRect(0, i).Height(), 0) << i;
    UpdateWindow(Chain().LevelWindow(0));
    Chain().KeyDown(VK_DOWN);
    Chain().KeyDown(VK_RIGHT);
    EXPECT_EQ(Chain().LevelCount(), 2);
    Chain().CloseAll();
  }
}

}  // namespace
