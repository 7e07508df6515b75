// The page control: switching pages by mouse and keyboard, hover, tab sizes with and without
// the built-in skin, tabs below the pages drawn from the skin's tab pictures upside down, and
// the page background from the skin.
#include <gtest/gtest.h>

#include "ControlPicture.h"

#include "ControlForm.h"

#include <cstdlib>

#include "skin/controls/lwSkinCtrls.h"
#include "skin/lwSkinData_win.h"
#include "support/TestHooks.h"

namespace {


int Distance(uint32_t A, uint32_t B) {
  int d = 0;
  for (int s = 0; s < 24; s += 8) d = std::max(d, std::abs(int((A >> s) & 255) - int((B >> s) & 255)));
  return d;
}

template <class Base>
using TProbe = TPaintProbe<Base>;

struct Pages : TControlForm {
  void SetUp() override {
    TControlForm::SetUp();
    pc = new TProbe<TlwSkinPageControl>(form);
    pc->SetParent(form);
    pc->SetBounds(10, 10, 300, 200);
    pc->SetTabPosition(tpBottom);
    for (const char* c : {"Tasks", "Calendar", "Notes"}) {
      auto* p = new TProbe<TlwSkinTabSheet>(form);
      p->SetPageControl(pc);
      p->SetCaption(c);
      sheets.push_back(p);
    }
  }
  TlwSkinData* LoadBuiltin() {
    auto* skin = new TlwSkinData(form);
    const char* dir = std::getenv("ZINT_BINARY_DIR");
    skin->ApplyPackedSkinFile(std::string(dir ? dir : ".") + "/skins/builtin.dat");
    return skin;
  }
  TProbe<TlwSkinPageControl>* pc = nullptr;
  std::vector<TProbe<TlwSkinTabSheet>*> sheets;
};

TEST_F(Pages, ClickKeysAndHoverSwitchAndTrackTabs) {
  int changes = 0;
  pc->OnChange = [&](TObject*) { ++changes; };
  const TRect second = pc->TabRect(1);
  SendMessageA(pc->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(second.Left + 4, second.Top + 4));
  SendMessageA(pc->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(second.Left + 4, second.Top + 4));
  EXPECT_EQ(pc->ActivePageIndex(), 1);
  EXPECT_TRUE(sheets[1]->Visible());

  pc->SetFocus();
  struct {
    WORD Key;
    int Page;
  } keys[] = {{VK_RIGHT, 2}, {VK_RIGHT, 2}, {VK_LEFT, 1}, {VK_UP, 0}, {VK_LEFT, 0}, {VK_DOWN, 1}};
  for (auto& k : keys) {
    SendMessageA(pc->Handle(), WM_KEYDOWN, k.Key, 0);
    EXPECT_EQ(pc->ActivePageIndex(), k.Page) << k.Key;
  }
  EXPECT_EQ(changes, 5);  // no change at either end
  pc->OnChanging = [](TObject*, bool& Allow) { Allow = false; };
  SendMessageA(pc->Handle(), WM_KEYDOWN, VK_RIGHT, 0);
  EXPECT_EQ(pc->ActivePageIndex(), 1);

  const TRect third = pc->TabRect(2);
  SendMessageA(pc->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(third.Left + 4, third.Top + 4));
  EXPECT_EQ(pc->HotTab(), 2);
  SendMessageA(pc->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));  // over the page area
  EXPECT_EQ(pc->HotTab(), -1);
}

TEST_F(Pages, TabHeightFollowsTheSkinUnlessSet) {
  EXPECT_EQ(pc->TabRect(0).Height(), 20 + 1);  // the default item height without a skin
  pc->SetSkinData(LoadBuiltin());
  const TlwDataSkinTabControl* E = pc->TabEntry();
  ASSERT_NE(E, nullptr);
  pc->Repaint();
  EXPECT_EQ(pc->TabRect(0).Height(), E->TabRect.Height() + 1);
  // The page sits inside the frame's margins, the tabs below the frame.
  const TRect d = pc->DisplayRect(), f = pc->FrameRect();
  EXPECT_EQ(d.Left - f.Left, E->ClRect.Left);
  EXPECT_EQ(f.Bottom - d.Bottom, E->SkinRect.Height() - E->ClRect.Bottom);
  EXPECT_GE(pc->TabRect(0).Top, f.Bottom - 1);
  EXPECT_EQ(sheets[0]->Height(), d.Height());
  pc->SetTabHeight(24);
  EXPECT_EQ(pc->TabRect(0).Height(), 24 + 1);
}

TEST_F(Pages, BottomTabsShowTheSkinPicturesUpsideDownOverTheSkinBackground) {
  pc->SetSkinData(LoadBuiltin());
  const TlwDataSkinTabControl* E = pc->TabEntry();
  ASSERT_NE(E, nullptr);
  const TlwPixelBuffer& P = *pc->TabPicture();
  pc->SetTabHeight(E->TabRect.Height() - 1);  // tab rectangles then have the picture's height
  const TPixels shot = pc->Picture();
  struct {
    int Tab;
    TRect Src;
  } tabs[] = {{0, E->ActiveTabRect.IsEmpty() ? E->TabRect : E->ActiveTabRect}, {1, E->TabRect}};
  for (auto& t : tabs) {
    SCOPED_TRACE(t.Tab);
    const TRect r = pc->TabRect(t.Tab);
    ASSERT_EQ(r.Height(), t.Src.Height());
    // A column of the fixed left end whose top and bottom differ, so a flip shows.
    int x = -1;
    for (int c = 0; c < std::max(1, E->TabLeftOffset) && x < 0; ++c)
      if (Distance(P.Pixel(t.Src.Left + c, t.Src.Top), P.Pixel(t.Src.Left + c, t.Src.Bottom - 1)) > 40) x = c;
    if (x < 0) x = 0;
    for (int row = 0; row < r.Height(); ++row) {
      const uint32_t want = P.Pixel(t.Src.Left + x, t.Src.Bottom - 1 - row) & 0xFFFFFF;
      EXPECT_LE(Distance(shot.At(r.Left + x, r.Top + row), want), 8) << "row " << row;
    }
  }
  // The page shows the skin's client part, not button face.
  const TPixels page = sheets[0]->Picture();
  const uint32_t client = P.Pixel(E->SkinRect.Left + E->ClRect.Left, E->SkinRect.Top + E->ClRect.Top) & 0xFFFFFF;
  EXPECT_LE(Distance(page.At(0, 0), client), 8);
  EXPECT_LE(Distance(page.At(page.W / 2, page.H / 2), client), 40);
}

TEST_F(Pages, ASkinWithoutDrawableTabsFallsBackToTheBuiltInLook) {
  TlwSkinData* skin = LoadBuiltin();
  for (auto& e : skin->ControlEntries)
    if (auto* t = dynamic_cast<TlwDataSkinTabControl*>(e.get())) {
      t->TabRect = Rect(0, 0, 100000, 26);  // outside the picture
      t->ClRect = Rect(50, 50, 10, 10);     // inverted
    }
  pc->SetSkinData(skin);
  EXPECT_EQ(pc->TabEntry(), nullptr);
  EXPECT_EQ(pc->TabRect(0).Height(), 20 + 1);
  const TPixels shot = pc->Picture();
  const TRect sel = pc->TabRect(0);
  EXPECT_EQ(shot.At(sel.Left, sel.Top + 3), 0x000080u);  // the navy frame of the selected tab
}

TEST_F(Pages, TabsThatDoNotFitScrollWithTheScroller) {
  for (int i = 0; i < 6; ++i) {
    auto* p = new TProbe<TlwSkinTabSheet>(form);
    p->SetPageControl(pc);
    p->SetCaption("Another page " + std::to_string(i));
  }
  TlwSkinUpDown* ud = pc->TabScroll();
  ASSERT_NE(ud, nullptr);
  EXPECT_EQ(ud->BoundsRect().Right, pc->Width());
  EXPECT_GE(ud->BoundsRect().Top, pc->FrameRect().Bottom);  // at the bottom edge, beside the tabs
  ASSERT_GT(ud->Max(), 0);
  // The last tab fits beside the scroller when the strip is scrolled all the way.
  ud->SetPosition(ud->Max());
  EXPECT_EQ(pc->FirstTab(), ud->Max());
  EXPECT_LE(pc->TabRect(pc->PageCount() - 1).Right, ud->BoundsRect().Left);
  EXPECT_EQ(pc->TabRect(ud->Max()).Left, 2);
  // A scrolled-out tab cannot be hit.
  const TRect gone = pc->TabRect(0);
  EXPECT_LE(gone.Right, 0);
  // The left button steps back once per click; holding repeats after the first tick.
  const TRect down = ud->ButtonRect(2);
  const int start = ud->Position();
  SendMessageA(ud->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(down.Left + 2, down.Top + 2));
  SendMessageA(ud->Handle(), WM_TIMER, 1, 0);  // the first tick only re-arms
  EXPECT_EQ(ud->Position(), start);
  SendMessageA(ud->Handle(), WM_TIMER, 1, 0);
  EXPECT_EQ(ud->Position(), start - 1);
  SendMessageA(ud->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(down.Left + 2, down.Top + 2));
  EXPECT_EQ(ud->Position(), std::max(0, start - 2));  // and once more on the release
  EXPECT_EQ(pc->FirstTab(), ud->Position());
  // Choosing a page whose tab is scrolled out brings it back into the strip.
  pc->SetActivePageIndex(pc->PageCount() - 1);
  ASSERT_GT(pc->FirstTab(), 0);
  pc->SetActivePageIndex(0);
  EXPECT_EQ(pc->FirstTab(), 0);
  // Wide enough for every tab: the scroller goes.
  pc->SetWidth(1500);
  EXPECT_EQ(pc->TabScroll(), nullptr);
  EXPECT_EQ(pc->FirstTab(), 0);
}

TEST(UpDown, PositionOnlyInsideTheRangeAndAlwaysAnnounced) {
  Application->Initialize();
  TlwSkinUpDown ud(nullptr);
  int changes = 0;
  ud.OnChange = [&](TObject*) { ++changes; };
  ud.SetMax(5);
  ud.SetPosition(5);
  ud.SetPosition(5);
  ud.SetPosition(6);
  ud.SetPosition(-1);
  EXPECT_EQ(ud.Position(), 5);
  EXPECT_EQ(changes, 2);  // an unchanged value is announced too; outside values are not
  ud.SetMax(3);
  EXPECT_EQ(ud.Position(), 3);
  ud.SetMin(4);
  EXPECT_EQ(ud.Position(), 4);
  EXPECT_EQ(changes, 2);
}

}  // namespace
