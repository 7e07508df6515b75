// Behaviour of the skinned controls, driven in process.
#include <gtest/gtest.h>

#include "ControlForm.h"

#include "skin/controls/lwSkinCtrls.h"
#include "support/TestHooks.h"

namespace {

// Adds nothing to TControlForm; the tests below use the `form` and `Make` they get through it, and
// the alias only gives the suite its name.
struct Fixture : TControlForm {};

using SkinControls = Fixture;

TEST_F(SkinControls, GaugeTextAndRounding) {
  auto* g = Make<TlwSkinGauge>();
  g->SetShowProgressText(true);
  g->SetShowPercent(true);
  g->SetProgressText("0/0 tasks  ");
  g->SetValue(0);
  // The display text is the progress text followed by the percent, so a zero value with both parts
  // shown gives "0/0 tasks  0%".
  EXPECT_EQ(g->DisplayText(), "0/0 tasks  0%");
  struct {
    int Min, Max, Value, Percent;
  } cases[] = {{0, 8, 1, 12}, {0, 8, 3, 38}, {0, 8, 8, 100}, {5, 5, 5, 0}, {0, 100, 250, 100}, {10, 20, 0, 0}};
  for (auto& c : cases) {
    g->SetMinValue(c.Min);
    g->SetMaxValue(c.Max);
    // The minimum is set again after the maximum, so the case's minimum holds even if setting the
    // maximum moved it.
    g->SetMinValue(c.Min);
    g->SetValue(c.Value);
    EXPECT_EQ(g->Percent(), c.Percent) << c.Min << ".." << c.Max << " = " << c.Value;
  }
  g->SetMinValue(0);
  g->SetMaxValue(0);
  // With minimum and maximum both 0, the filled length of a 100-long bar is 0.
  EXPECT_EQ(g->FilledLength(100), 0);
  g->SetShowPercent(false);
  g->SetProgressText("");
  // With the percent hidden and no progress text, nothing is displayed.
  EXPECT_EQ(g->DisplayText(), "");
}

TEST_F(SkinControls, PanelChildAreaCheckedModeAndRollUp) {
  // A 200 x 150 group box has a 1-pixel frame and a 22-pixel caption bar, so an alClient child
  // gets the rectangle 1, 23, 199, 149.
  auto* p = Make<TlwSkinGroupBox>(0, 0, 200, 150);
  p->SetCaption("Projects");
  auto* child = Make<TlwSkinPanel>();
  child->SetParent(p);
  child->SetAlign(alClient);
  // Inside the frame and below the caption bar.
  EXPECT_EQ(child->BoundsRect().Left, 1);
  EXPECT_EQ(child->BoundsRect().Top, 1 + 22);
  EXPECT_EQ(child->BoundsRect().Right, 199);
  EXPECT_EQ(child->BoundsRect().Bottom, 149);
  p->SetCheckedMode(true);
  int checkedEvents = 0;
  p->OnChecked = [&](TObject*) { ++checkedEvents; };
  // Unchecking disables the children and fires OnChecked; the caption click below fires it a
  // second time, which is why the count is 2.
  p->SetChecked(false);
  EXPECT_FALSE(child->Enabled());
  // A click on the caption bar toggles.
  SendMessageA(p->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 10));
  SendMessageA(p->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(50, 10));
  EXPECT_TRUE(p->Checked());
  EXPECT_TRUE(child->Enabled());
  EXPECT_EQ(checkedEvents, 2);
  p->SetRollUpState(true);  // without RollUpMode nothing happens
  EXPECT_FALSE(p->RollUpState());
  p->SetRollUpMode(true);
  p->SetRollUpState(true);
  // Rolled up, the box keeps only its caption bar and top frame (22 + 1 = 23). RealHeight holds
  // the height to restore, 150, and is -1 while the box is not rolled.
  EXPECT_EQ(p->Height(), 23);
  EXPECT_FALSE(child->Visible());
  EXPECT_EQ(p->RealHeight(), 150);
  p->SetRollUpState(false);
  EXPECT_EQ(p->Height(), 150);
  EXPECT_TRUE(child->Visible());
  EXPECT_EQ(p->RealHeight(), -1);
  // Unrolled, the child fills the area again: 150 − 1 − 22 − 1 = 126.
  EXPECT_EQ(child->Height(), 150 - 1 - 22 - 1);
}

TEST_F(SkinControls, ButtonClickSetsModalResultOnlyWhenFocusable) {
  auto* b = Make<TlwSkinButton>();
  int clicks = 0;
  // Both Click calls run OnClick, but only the one on a focusable button passes ModalResult to the
  // form.
  b->OnClick = [&](TObject* S) {
    EXPECT_EQ(S, b);
    ++clicks;
  };
  b->ModalResult = mrOk;
  b->Click();
  EXPECT_EQ(form->ModalResult(), mrOk);
  form->SetModalResult(mrNone);
  b->SetCanFocused(false);
  b->Click();
  EXPECT_EQ(form->ModalResult(), mrNone);
  EXPECT_EQ(clicks, 2);
  // A press and release inside clicks; released outside it does not.
  SendMessageA(b->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  SendMessageA(b->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(clicks, 3);
  SendMessageA(b->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  // A press inside and a release at x = 500 gives no click, and the button comes back up.
  SendMessageA(b->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(500, 5));
  EXPECT_EQ(clicks, 3);
  EXPECT_FALSE(b->Down());
}

TEST_F(SkinControls, EnterAndEscapeReachDefaultAndCancelButtons) {
  auto* edit = Make<TlwSkinEdit>(0, 0);
  auto* ok = Make<TlwSkinButton>(0, 30);
  auto* cancel = Make<TlwSkinButton>(100, 30);
  ok->Default = true;
  cancel->Cancel = true;
  std::string log;
  ok->OnClick = [&](TObject*) { log += "ok "; };
  cancel->OnClick = [&](TObject*) { log += "cancel "; };
  // With the edit focused, Enter reaches the default button and Escape the cancel button, which
  // gives the log "ok cancel ".
  edit->SetFocus();
  EXPECT_TRUE(form->DialogKey(VK_RETURN, 0));
  EXPECT_TRUE(form->DialogKey(VK_ESCAPE, 0));
  // Enter on a focused button clicks that button, not the default one.
  cancel->SetFocus();
  EXPECT_TRUE(form->DialogKey(VK_RETURN, 0));
  EXPECT_EQ(log, "ok cancel cancel ");
}

TEST_F(SkinControls, CheckBoxGroupsNeverHaveTwoChecked) {
  auto* a = Make<TlwSkinCheckRadioBox>(0, 0);
  auto* b = Make<TlwSkinCheckRadioBox>(0, 30);
  auto* solo = Make<TlwSkinCheckRadioBox>(0, 60);
  // With the same group index, checking b unchecks a. solo keeps group 0, so a click toggles it on
  // its own and runs OnClick once.
  a->GroupIndex = b->GroupIndex = 1;
  int clicks = 0;
  solo->OnClick = [&](TObject*) { ++clicks; };
  a->SetChecked(true);
  b->SetChecked(true);
  EXPECT_FALSE(a->Checked());
  EXPECT_TRUE(b->Checked());
  SendMessageA(solo->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  SendMessageA(solo->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_TRUE(solo->Checked());
  EXPECT_EQ(clicks, 1);
}

TEST_F(SkinControls, SkinDataReferenceIsClearedWhenTheSkinGoes) {
  auto* skin = new TlwSkinData(form);
  auto* p = Make<TlwSkinPanel>();
  auto* l = Make<TlwSkinStdLabel>();
  auto* pm = new TlwSkinPopupMenu(form);
  auto* msg = new TlwSkinMessage(form);
  p->SetSkinData(skin);
  l->SetSkinData(skin);
  pm->SetSkinData(skin);
  msg->SetSkinData(skin);
  msg->SetCtrlSkinData(skin);
  EXPECT_EQ(p->SkinData(), skin);
  // An empty skin leaves the index at −1. Freeing the skin must clear every reference to it,
  // including the message's control skin.
  EXPECT_EQ(p->SkinIndex, -1);  // an empty skin: built-in look
  skin->Free();
  EXPECT_EQ(p->SkinData(), nullptr);
  EXPECT_EQ(l->SkinData(), nullptr);
  EXPECT_EQ(pm->SkinData(), nullptr);
  EXPECT_EQ(msg->SkinData(), nullptr);
  EXPECT_EQ(msg->CtrlSkinData(), nullptr);
}

TEST_F(SkinControls, TreeViewNodesSelectionAndClear) {
  auto* t = Make<TlwSkinTreeView>(0, 0, 200, 200);
  std::vector<TTreeNode*> changes;
  t->OnChange = [&](TObject*, TTreeNode* N) { changes.push_back(N); };
  TTreeNode* cat = t->Items().Add(nullptr, "Category");
  TTreeNode* p1 = t->Items().Add(cat, "Project 1");
  TTreeNode* p2 = t->Items().Add(cat, "Project 2");
  p2->SetImageIndex(1);
  EXPECT_EQ(t->Items().Count(), 3);
  // Items are numbered in tree order (Category, Project 1, Project 2), so index 2 is p2. Level
  // counts depth from the root, and Index counts the position among siblings.
  EXPECT_EQ(t->Items().Item(2), p2);
  EXPECT_EQ(p1->Parent(), cat);
  EXPECT_EQ(p1->Level(), 1);
  EXPECT_EQ(p2->Index(), 1);
  t->SetSelected(p2);
  EXPECT_EQ(t->Selected(), p2);
  ASSERT_FALSE(changes.empty());
  EXPECT_EQ(changes.back(), p2);
  cat->Expand(false);
  EXPECT_TRUE(cat->Expanded());
  p2->Delete();
  EXPECT_EQ(cat->Count(), 1);
  changes.clear();
  t->Items().Clear();
  EXPECT_EQ(t->Items().Count(), 0);
  EXPECT_EQ(t->Selected(), nullptr);
  // Clearing also drops the selection without calling OnChange.
  EXPECT_TRUE(changes.empty());  // no notification with nodes that are going away
}

TEST_F(SkinControls, ListViewColumnsItemsAndCheckNotifications) {
  auto* v = Make<TlwSkinListView>(0, 0, 300, 200);
  v->SetCheckboxes(true);
  auto* fixed = v->Columns().Add();
  fixed->SetWidth(50);
  auto* a = v->Columns().Add();
  a->SetAutoSize(true);
  auto* b = v->Columns().Add();
  b->SetAutoSize(true);
  RECT cr;
  GetClientRect(v->Handle(), &cr);
  // The fixed 50-pixel column keeps its width, and the two auto-size columns share the rest of the
  // client width. An odd remainder leaves them 1 pixel apart, for example 117 and 116 out of 233.
  EXPECT_EQ(a->Width() + b->Width() + 50, cr.right);
  EXPECT_LE(std::abs(a->Width() - b->Width()), 1);

  std::vector<std::pair<int, TItemChange>> changes;
  v->OnChange = [&](TObject*, TListItem* I, TItemChange C) { changes.push_back({I->Index(), C}); };
  for (int i = 0; i < 3; ++i) {
    TListItem* it = v->Items().Add();
    it->SubItems().Add("task " + std::to_string(i));
  }
  // Only the check on row 1 is reported, as a single ctState change.
  EXPECT_TRUE(changes.empty());  // adding rows is not a user change
  v->Items().Item(1)->SetChecked(true);
  EXPECT_TRUE(v->Items().Item(1)->Checked());
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].first, 1);
  EXPECT_EQ(changes[0].second, ctState);
  v->SetItemIndex(2);
  EXPECT_EQ(v->ItemIndex(), 2);
  EXPECT_EQ(v->Selected(), v->Items().Item(2));
  // Deleting row 0 shifts the rows up. The old row 1 becomes row 0 and keeps its check and its
  // "task 1" text, and the selection moves from 2 to 1.
  v->Items().Delete(0);
  EXPECT_EQ(v->Items().Count(), 2);
  EXPECT_EQ(v->Items().Item(0)->Cell(1), "task 1");
  EXPECT_TRUE(v->Items().Item(0)->Checked());
  EXPECT_EQ(v->ItemIndex(), 1);
  // The window asks for cell texts; they come from the items.
  char buf[64] = {};
  LVITEMA it{};
  it.iSubItem = 1;
  it.pszText = buf;
  it.cchTextMax = sizeof buf;
  // wParam 1 asks for row 1, and iSubItem 1 for its first sub-item, which was "task 2" before the
  // shift.
  SendMessageA(v->Handle(), LVM_GETITEMTEXTA, 1, reinterpret_cast<LPARAM>(&it));
  EXPECT_STREQ(buf, "task 2");
  // Double click and keys reach the window's handlers.
  int dbl = 0;
  WORD lastKey = 0;
  v->OnDblClick = [&](TObject*) { ++dbl; };
  v->OnKeyDown = [&](TObject*, WORD& Key, TShiftState) { lastKey = Key; };
  SendMessageA(v->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(100, 100));
  SendMessageA(v->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(100, 100));
  SendMessageA(v->Handle(), WM_KEYDOWN, VK_DELETE, 0);
  EXPECT_EQ(dbl, 1);
  EXPECT_EQ(lastKey, VK_DELETE);
  v->Items().Clear();
  // Clearing the items resets ItemIndex to −1.
  EXPECT_EQ(v->ItemIndex(), -1);
}

TEST_F(SkinControls, PageControlSwitchesPagesAndFiresOnChange) {
  auto* pc = Make<TlwSkinPageControl>(0, 0, 300, 200);
  pc->SetTabPosition(tpBottom);
  auto* p1 = new TlwSkinTabSheet(form);
  p1->SetPageControl(pc);
  p1->SetCaption("Tasks");
  auto* p2 = new TlwSkinTabSheet(form);
  p2->SetPageControl(pc);
  p2->SetCaption("Calendar");
  int changes = 0;
  pc->OnChange = [&](TObject*) { ++changes; };
  EXPECT_EQ(pc->PageCount(), 2);
  // The first page added is active at the start without firing OnChange, so only the switch to
  // page 1 counts.
  EXPECT_EQ(pc->ActivePageIndex(), 0);
  EXPECT_TRUE(p1->Visible());
  EXPECT_FALSE(p2->Visible());
  // A hidden page has the page area's size too (windows size its content early).
  EXPECT_EQ(p2->Width(), pc->DisplayRect().Width());
  EXPECT_EQ(p2->Height(), pc->DisplayRect().Height());
  pc->SetActivePageIndex(1);
  EXPECT_EQ(pc->ActivePage(), p2);
  EXPECT_TRUE(p2->Visible());
  EXPECT_FALSE(p1->Visible());
  EXPECT_EQ(changes, 1);
  TRect d = pc->DisplayRect();
  EXPECT_EQ(p2->BoundsRect().Top, d.Top);
  EXPECT_EQ(p2->Height(), d.Height());
  // With the tabs at the bottom of a 200-high control, the page area ends at 177.
  EXPECT_EQ(d.Bottom, 200 - 22 - 1);  // tabs 20 high at the bottom
  // A click on the first tab.
  TRect tab = pc->TabRect(0);
  SendMessageA(pc->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(tab.Left + 3, tab.Top + 3));
  SendMessageA(pc->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(tab.Left + 3, tab.Top + 3));
  EXPECT_EQ(pc->ActivePageIndex(), 0);
  EXPECT_EQ(changes, 2);
  // Freeing the inactive page leaves one page and keeps p2 active.
  p1->Free();
  EXPECT_EQ(pc->PageCount(), 1);
  EXPECT_EQ(pc->ActivePage(), p2);
}

TEST_F(SkinControls, SplitterResizesTheControlBeforeItWithinLimits) {
  auto* left = Make<TlwSkinPanel>(0, 0, 100, 300);
  left->SetAlign(alLeft);
  auto* sp = Make<TlwSkinSplitter>(100, 0, 10, 300);
  sp->MinSize = 10;
  auto* rest = Make<TlwSkinPanel>(110, 0, 290, 300);
  rest->SetAlign(alClient);
  // The control the splitter resizes is the aligned one before it, here the left panel.
  EXPECT_EQ(sp->FindResizeControl(), left);
  POINT org{0, 0};
  ClientToScreen(form->Handle(), &org);
  // The drag moves the real cursor, while every message carries fromX. The 50-pixel result below
  // therefore comes from the cursor position, not from the message coordinates.
  auto drag = [&](int fromX, int toX) {
    SetCursorPos(org.x + fromX, org.y + 50);
    SendMessageA(form->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(fromX, 50));
    SetCursorPos(org.x + toX, org.y + 50);
    SendMessageA(form->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(fromX, 50));
    SendMessageA(form->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(fromX, 50));
  };
  // A 50-pixel drag widens the left panel from 100 to 150, so the splitter moves to 150 and the
  // rest starts at 160.
  drag(105, 155);
  EXPECT_EQ(left->Width(), 150);
  EXPECT_EQ(sp->Left(), 150);
  EXPECT_EQ(rest->Left(), 160);
  // Dragging far right stops where the client panel is MinSize (10) wide, and dragging far left
  // stops at a left width of 10.
  drag(155, 1000);  // the client part keeps MinSize
  EXPECT_EQ(rest->Width(), 10);
  drag(sp->Left() + 5, -500);
  EXPECT_EQ(left->Width(), 10);
}

TEST_F(SkinControls, LinkLabelClickRunsOnClickThenOpensTheAddress) {
  std::vector<std::string> opened;
  TlwOpenURL saved = lwOpenURL;
  // The URL opener is replaced so that opened addresses are only recorded, and it is put back at
  // the end.
  lwOpenURL = [&](const std::string& U) { opened.push_back(U); };
  auto* l = Make<TlwSkinLinkLabel>(10, 10);
  l->SetCaption("link");
  int clicks = 0;
  l->OnClick = [&](TObject*) { ++clicks; };
  // With no URL, Click still runs OnClick. The single recorded address shows that nothing was
  // opened here.
  l->Click();  // empty URL: OnClick still runs
  l->URL = "http://example.com/";
  // The press at (12, 12) falls inside the label placed at (10, 10).
  SendMessageA(form->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(12, 12));
  SendMessageA(form->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(12, 12));
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(opened, std::vector<std::string>{"http://example.com/"});
  EXPECT_EQ(l->Cursor(), crHandPoint);
  lwOpenURL = saved;
}

TEST_F(SkinControls, MessageBoxGoesThroughTheAnswerer) {
  auto* msg = new TlwSkinMessage(form);
  TestHooks::SetMessageAnswerer([](const std::string& Text, const std::string&, int, int Buttons) {
    // The answerer returns 2 for OK with Cancel and 1 for anything else, and MessageDlg passes
    // that value on.
    return Buttons == (mbOK | mbCancel) ? 2 : 1;
  });
  EXPECT_EQ(msg->MessageDlg("Delete?", mtInformation, mbOKCancel), 2);
  EXPECT_EQ(msg->MessageDlg("Saved", mtInformation, mbOK), 1);
  // Without a message answerer, a modal answerer meets the message window.
  TestHooks::SetMessageAnswerer(nullptr);
  TestHooks::SetModalAnswerer([](TForm& F) {
    auto* m = dynamic_cast<TlwMessageForm*>(&F);
    EXPECT_NE(m, nullptr);
    if (!m) return 0;
    EXPECT_EQ(m->Message->Caption(), "Really?");
    EXPECT_EQ(m->Buttons.size(), 2u);
    EXPECT_EQ(m->Caption(), "Warning");
    m->Buttons[0]->Click();  // OK
    return 0;
  });
  // MessageDlg returns 1 although the modal answerer returns 0, so the result comes from the
  // clicked OK button. Every call, answered either way, is logged, three in all.
  EXPECT_EQ(msg->MessageDlg("Really?", mtWarning, mbOKCancel), 1);
  ASSERT_EQ(TestHooks::Messages().size(), 3u);
  EXPECT_EQ(TestHooks::Messages()[0].Text, "Delete?");
  // The logged caption comes from the message type rather than being passed in.
  EXPECT_EQ(TestHooks::Messages()[0].Caption, "Information");
  EXPECT_EQ(TestHooks::Messages()[0].Buttons, 12);
}

TEST_F(SkinControls, CalendarDateAndComboText) {
  auto* cal = Make<TlwSkinMonthCalendar>(0, 0, 200, 150);
  cal->SetDate(EncodeDate(2007, 12, 13));
  EXPECT_EQ(cal->Date(), EncodeDate(2007, 12, 13));
  auto* combo = Make<TlwSkinComboBox>(0, 160, 150, 21);
  combo->Items().Add("Alpha");
  combo->Items().Add("Beta");
  EXPECT_EQ(combo->ItemIndex(), -1);
  combo->SetText("beta");
  // Setting "beta" selects the matching item and the text takes the item's own spelling, "Beta".
  EXPECT_EQ(combo->ItemIndex(), 1);
  EXPECT_EQ(combo->Text(), "Beta");
  auto* edit = Make<TlwSkinEdit>(0, 190);
  edit->SetMaxLength(5);
  edit->SetText("abc");
  // Text shorter than the 5-character limit is kept whole.
  EXPECT_EQ(edit->Text(), "abc");
}

}  // namespace
