// The masked date edit, its popup calendar and the month calendar's layout and
// navigation, driven in process (LANG=en_US: short dates M/d/yyyy).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "skin/controls/lwSkinCtrls.h"
#include "support/TestHooks.h"

namespace {

struct DateFixture : ::testing::Test {
  void SetUp() override {
    Application->Initialize();
    form = new TForm(Application);
    form->SetBounds(40, 40, 420, 320);
    form->Show();
    edit = new TlwSkinDateEdit(form);
    edit->SetParent(form);
    edit->SetBounds(20, 20, 120, 18);
    other = new TlwSkinEdit(form);
    other->SetParent(form);
    other->SetBounds(200, 20, 100, 18);
    edit->SetFocus();
  }
  void TearDown() override {
    form->Free();
    TestHooks::Reset();
  }
  // Types Keys as WM_CHAR at the caret; returns the text afterwards.
  std::string Type(const std::string& Keys) {
    for (char c : Keys) SendMessageA(edit->Handle(), WM_CHAR, static_cast<unsigned char>(c), 0);
    return edit->Text();
  }
  void Caret(int Pos) { SendMessageA(edit->Handle(), EM_SETSEL, Pos, Pos); }
  TForm* form = nullptr;
  TlwSkinDateEdit* edit = nullptr;
  TlwSkinEdit* other = nullptr;
};

using DateEdit = DateFixture;

TEST(DateMask, FromProbeFollowsTheLocaleOrder) {
  struct {
    const char* Probe;
    char Sep;
    const char* Mask;
    const char* Blank;
  } cases[] = {
      {"12/31/9999", '/', "!99/99/0000;1; ", "  /  /    "},
      {"31.12.9999", '.', "!99/99/0000;1; ", "  .  .    "},
      {"9999-12-31", '-', "!0000/99/99;1; ", "    -  -  "},
      {"31/12/99", '/', "!99/99/00;1; ", "  /  /  "},
      {"31-December-9999", '-', "!99/LLLLLLLL/0000;1; ", "  -        -    "},
      // Not three fields: month/day/year as a safe default.
      {"9999", '/', "!99/99/0000;1; ", "  /  /    "},
  };
  for (auto& c : cases) {
    TlwDateMask m = TlwDateMask::FromProbe(c.Probe, c.Sep);
    EXPECT_EQ(m.EditMask(), c.Mask) << c.Probe;
    if (c.Sep == m.Separator) {
      EXPECT_EQ(m.Blank(), c.Blank) << c.Probe;
    }
  }
}

TEST_F(DateEdit, MaskAndTextFromTheLocale) {
  EXPECT_EQ(edit->EditMask(), "!99/99/0000;1; ");
  EXPECT_EQ(edit->Mask().Format(EncodeDate(2008, 4, 1)), " 4/ 1/2008");
  EXPECT_EQ(edit->Mask().Format(EncodeDate(2007, 12, 13)), "12/13/2007");
  // A new entry shows today's date with the mask's padding.
  EXPECT_EQ(edit->Text(), edit->Mask().Format(lwToday()));
  EXPECT_EQ(edit->Date(), lwToday());
  edit->SetText("");
  EXPECT_EQ(edit->Text(), "  /  /    ");
  EXPECT_EQ(edit->MaxLength(), 10);
  EXPECT_EQ(edit->CalendarWidth(), 200);
  EXPECT_EQ(edit->CalendarHeight(), 150);
  EXPECT_EQ(edit->FirstDayOfWeek(), Sun);
}

TEST_F(DateEdit, StoredTextsRoundTripUnchanged) {
  for (const char* t : {" 4/ 1/2008", "12/13/2007", "  /  /    ", " 6/31/2008", "2008-04-01", "soon"}) {
    edit->SetText(t);
    EXPECT_EQ(edit->Text(), t);
  }
}

TEST_F(DateEdit, TypingKeepsOnlyTextsThatCanBecomeDates) {
  struct {
    const char* Start;
    int Caret;
    const char* Keys;
    const char* Result;
  } cases[] = {
      {"  /  /    ", 0, "4", "  /  /    "},          // month cannot start with 4
      {"  /  /    ", 0, "1", "1 /  /    "},
      {"  /  /    ", 0, "13", "1 /  /    "},         // 13 is no month
      {"  /  /    ", 0, "12", "12/  /    "},
      {"  /  /    ", 0, "00", "0 /  /    "},         // month 00 refused
      {"  /  /    ", 0, "0415", "04/15/    "},       // caret skips the separators
      {"  /  /    ", 3, "4", "  /  /    "},          // day cannot start with 4
      {"  /  /    ", 3, "32", "  /3 /    "},         // day 32 refused
      {"  /  /    ", 3, "31", "  /31/    "},
      {"  /  /    ", 6, "2008", "  /  /2008"},
      {"  /  /    ", 6, "0000", "  /  /000 "},        // year 0 refused
      {"  /  /    ", 0, "a", "  /  /    "},           // letters refused
      {"12/31/2008", 10, "1", "12/31/2008"},          // no room after the last digit
      {" 4/ 1/2008", 6, "2", " 4/ 1/2008"},           // padded fields count as complete
      {"2008-04-01", 0, "1", "1 /  /    "},           // an old text starts over
  };
  for (auto& c : cases) {
    edit->SetText(c.Start);
    Caret(c.Caret);
    EXPECT_EQ(Type(c.Keys), c.Result) << c.Start << " at " << c.Caret << " typing " << c.Keys;
  }
}

TEST_F(DateEdit, BackspaceAndDeleteBlankPositions) {
  edit->SetText("12/31/2008");
  Caret(6);
  EXPECT_EQ(Type("\b"), "12/3 /2008");  // skips back over the separator
  Caret(0);
  SendMessageA(edit->Handle(), WM_KEYDOWN, VK_DELETE, 0);
  EXPECT_EQ(edit->Text(), " 2/3 /2008");
  SendMessageA(edit->Handle(), EM_SETSEL, 0, 10);
  SendMessageA(edit->Handle(), WM_KEYDOWN, VK_DELETE, 0);
  EXPECT_EQ(edit->Text(), "  /  /    ");
}

TEST_F(DateEdit, CompleteTypedDateSetsTheCalendar) {
  int changes = 0;
  edit->OnDateChange = [&](TObject*) { ++changes; };
  edit->SetText("");
  Caret(0);
  Type("04152009");
  EXPECT_EQ(edit->Text(), "04/15/2009");
  EXPECT_EQ(edit->Date(), EncodeDate(2009, 4, 15));
  EXPECT_EQ(changes, 1);
  // 31 April passes the field checks but is no date: the calendar keeps its day, no error.
  edit->SetText("");
  Caret(0);
  Type("04312009");
  EXPECT_EQ(edit->Text(), "04/31/2009");
  EXPECT_EQ(edit->Date(), EncodeDate(2009, 4, 15));
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(TestHooks::Messages().empty());
}

TEST_F(DateEdit, SetDateWritesTheShortFormat) {
  int changes = 0;
  edit->OnDateChange = [&](TObject*) { ++changes; };
  edit->SetDate(EncodeDate(2008, 4, 1));
  EXPECT_EQ(edit->Text(), " 4/ 1/2008");
  EXPECT_EQ(edit->Calendar()->Date(), EncodeDate(2008, 4, 1));
  EXPECT_EQ(changes, 1);
}

TEST_F(DateEdit, TodayDefaultRewritesTheTextOnLeaving) {
  edit->SetText(" 4/ 1/2008");
  edit->SetTodayDefault(true);
  EXPECT_EQ(edit->Date(), lwToday());
  EXPECT_EQ(edit->Text(), edit->Mask().Format(lwToday()));
  edit->SetText("");
  Caret(0);
  Type("12");  // incomplete when the user leaves: the calendar's date comes back
  other->SetFocus();
  EXPECT_EQ(edit->Text(), edit->Mask().Format(lwToday()));
}

TEST_F(DateEdit, PopupOpensBelowAndAcceptsAClickedDay) {
  edit->SetText(" 4/ 1/2008");
  int changes = 0;
  edit->OnDateChange = [&](TObject*) { ++changes; };
  edit->ButtonClick();
  ASSERT_TRUE(edit->DroppedDown());
  TlwSkinMonthCalendar* cal = edit->Calendar();
  EXPECT_EQ(cal->Date(), EncodeDate(2008, 4, 1));
  RECT er, cr;
  GetWindowRect(edit->Handle(), &er);
  GetWindowRect(cal->Handle(), &cr);
  EXPECT_EQ(cr.left, er.left);
  EXPECT_EQ(cr.top, er.bottom);
  EXPECT_EQ(cr.right - cr.left, 200);
  EXPECT_EQ(cr.bottom - cr.top, 150);
  EXPECT_EQ(GetFocus(), edit->Handle());  // shown without taking the focus
  EXPECT_TRUE(IsWindowVisible(cal->Handle()));

  TRect day = cal->DayRect(15);
  LPARAM at = MAKELPARAM((day.Left + day.Right) / 2, (day.Top + day.Bottom) / 2);
  SendMessageA(cal->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageA(cal->Handle(), WM_LBUTTONUP, 0, at);
  EXPECT_FALSE(edit->DroppedDown());
  EXPECT_FALSE(IsWindowVisible(cal->Handle()));
  EXPECT_EQ(edit->Text(), " 4/15/2008");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(GetFocus(), edit->Handle());
}

TEST_F(DateEdit, PopupClosesWithoutAcceptingOnKeysPressesAndFocusLoss) {
  edit->SetText(" 4/ 1/2008");
  TlwSkinMonthCalendar* cal = edit->Calendar();

  // A key in the edit: closed, the text and date stay.
  edit->ButtonClick();
  cal->NextMonth();
  SendMessageA(edit->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_FALSE(edit->DroppedDown());
  EXPECT_EQ(edit->Text(), " 4/ 1/2008");

  // F4 opens it from the keyboard.
  SendMessageA(edit->Handle(), WM_KEYDOWN, VK_F4, 0);
  EXPECT_TRUE(edit->DroppedDown());
  SendMessageA(edit->Handle(), WM_KEYDOWN, VK_F4, 0);
  EXPECT_FALSE(edit->DroppedDown());

  // The button toggles it.
  edit->ButtonClick();
  EXPECT_TRUE(edit->DroppedDown());
  edit->ButtonClick();
  EXPECT_FALSE(edit->DroppedDown());

  // A press on the calendar keeps it open; a press elsewhere closes it once handled.
  edit->ButtonClick();
  edit->MousePressed(cal->NavButton(2)->Handle(), WM_LBUTTONDOWN, HTCLIENT);
  edit->MousePressed(edit->Handle(), WM_NCLBUTTONDOWN, HTOBJECT);
  Application->ProcessMessages();
  EXPECT_TRUE(edit->DroppedDown());
  edit->MousePressed(form->Handle(), WM_LBUTTONDOWN, HTCLIENT);
  Application->ProcessMessages();
  EXPECT_FALSE(edit->DroppedDown());
  EXPECT_EQ(edit->Text(), " 4/ 1/2008");
  EXPECT_EQ(GetFocus(), edit->Handle());

  // Focus moving to another control: closed, and the focus stays where it went.
  edit->ButtonClick();
  other->SetFocus();
  EXPECT_FALSE(edit->DroppedDown());
  EXPECT_EQ(GetFocus(), other->Handle());
  EXPECT_EQ(edit->Text(), " 4/ 1/2008");
}

TEST_F(DateEdit, EscapeClosesTheCalendarBeforeTheDialogSeesIt) {
  auto* cancel = new TlwSkinButton(form);
  cancel->SetParent(form);
  cancel->SetBounds(20, 200, 80, 20);
  cancel->Cancel = true;
  int cancels = 0;
  cancel->OnClick = [&](TObject*) { ++cancels; };
  edit->SetFocus();
  MSG esc{edit->Handle(), WM_KEYDOWN, VK_ESCAPE, 0, 0, {0, 0}};
  edit->ButtonClick();
  Application->ProcessMessage(esc);
  EXPECT_FALSE(edit->DroppedDown());
  EXPECT_EQ(cancels, 0);
  Application->ProcessMessage(esc);  // closed: Escape is the dialog's again
  EXPECT_EQ(cancels, 1);
}

TEST_F(DateEdit, PasteTakesAWholeDateOrTypesTheDigits) {
  auto paste = [&](const char* Clip) {
    ASSERT_TRUE(OpenClipboard(edit->Handle()));
    EmptyClipboard();
    size_t n = strlen(Clip) + 1;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, n);
    memcpy(GlobalLock(h), Clip, n);
    GlobalUnlock(h);
    SetClipboardData(CF_TEXT, h);
    CloseClipboard();
    SendMessageA(edit->Handle(), WM_PASTE, 0, 0);
  };
  edit->SetText("");
  Caret(0);
  paste("12/25/2008");
  EXPECT_EQ(edit->Text(), "12/25/2008");
  EXPECT_EQ(edit->Date(), EncodeDate(2008, 12, 25));
  edit->SetText("");
  Caret(0);
  paste("7-4-2009");  // 7 cannot start a month: nothing is pasted
  EXPECT_EQ(edit->Text(), "  /  /    ");
  paste("0704");
  EXPECT_EQ(edit->Text(), "07/04/    ");
  edit->SetText("");
  Caret(0);
  paste("hello");
  EXPECT_EQ(edit->Text(), "  /  /    ");
}

TEST_F(DateEdit, PopupOpensAboveNearTheScreenBottom) {
  RECT work;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  form->SetTop(work.bottom - 100);
  edit->ButtonClick();
  RECT er, cr;
  GetWindowRect(edit->Handle(), &er);
  GetWindowRect(edit->Calendar()->Handle(), &cr);
  EXPECT_EQ(cr.bottom, er.top);
  EXPECT_EQ(cr.left, er.left);
  edit->CloseUp(false);
}

// ---- month calendar ----

struct CalendarFixture : ::testing::Test {
  void SetUp() override {
    Application->Initialize();
    form = new TForm(Application);
    form->SetClientWidth(300);
    form->SetClientHeight(200);
    form->Show();
    cal = new TlwSkinMonthCalendar(form);
    cal->SetParent(form);
    cal->SetBounds(10, 10, 200, 150);
  }
  void TearDown() override { form->Free(); }
  TForm* form = nullptr;
  TlwSkinMonthCalendar* cal = nullptr;
};

using MonthCalendar = CalendarFixture;

TEST_F(MonthCalendar, NavigationKeepsTheDayWithinTheMonth) {
  struct {
    int Y, M, D;
    void (TlwSkinMonthCalendar::*Step)();
    int EY, EM, ED;
  } cases[] = {
      {2008, 1, 31, &TlwSkinMonthCalendar::NextMonth, 2008, 2, 29},
      {2009, 1, 31, &TlwSkinMonthCalendar::NextMonth, 2009, 2, 28},
      {2008, 12, 15, &TlwSkinMonthCalendar::NextMonth, 2009, 1, 15},
      {2009, 1, 15, &TlwSkinMonthCalendar::PriorMonth, 2008, 12, 15},
      {2008, 3, 31, &TlwSkinMonthCalendar::PriorMonth, 2008, 2, 29},
      {2008, 2, 29, &TlwSkinMonthCalendar::NextYear, 2009, 2, 28},
      {2008, 2, 29, &TlwSkinMonthCalendar::PriorYear, 2007, 2, 28},
      {1761, 6, 1, &TlwSkinMonthCalendar::PriorYear, 1761, 6, 1},      // stops at 1761
      {1762, 6, 1, &TlwSkinMonthCalendar::PriorYear, 1761, 6, 1},
      {1761, 1, 10, &TlwSkinMonthCalendar::PriorMonth, 1761, 1, 10},
      {9999, 6, 1, &TlwSkinMonthCalendar::NextYear, 9999, 6, 1},       // stops at 9999
      {9999, 12, 31, &TlwSkinMonthCalendar::NextMonth, 9999, 12, 31},
  };
  for (auto& c : cases) {
    cal->SetDate(EncodeDate(c.Y, c.M, c.D));
    (cal->*c.Step)();
    EXPECT_EQ(cal->Date(), EncodeDate(c.EY, c.EM, c.ED)) << c.Y << "-" << c.M << "-" << c.D;
  }
}

TEST_F(MonthCalendar, NavigationButtonsStepAndRepeat) {
  cal->SetDate(EncodeDate(2008, 1, 31));
  cal->NavButton(2)->Click();
  EXPECT_EQ(cal->Date(), EncodeDate(2008, 2, 29));
  cal->NavButton(3)->Click();
  EXPECT_EQ(cal->Date(), EncodeDate(2009, 2, 28));
  cal->NavButton(1)->Click();
  cal->NavButton(0)->Click();
  EXPECT_EQ(cal->Date(), EncodeDate(2008, 1, 28));
  // Placed at the top of the frame: prior year, prior month ... next month, next year.
  EXPECT_EQ(cal->NavButton(0)->Left(), 2);
  EXPECT_EQ(cal->NavButton(1)->Left(), 26);
  EXPECT_EQ(cal->NavButton(3)->Left(), 200 - 1 - 24);
  EXPECT_EQ(cal->NavButton(2)->Left(), 200 - 1 - 48);
  EXPECT_EQ(cal->NavButton(1)->RepeatInterval, 250u);
  EXPECT_EQ(cal->NavButton(3)->RepeatInterval, 100u);
  EXPECT_FALSE(cal->NavButton(0)->CanFocused());
}

TEST_F(MonthCalendar, FirstDayOfWeekPlacesTheFirst) {
  // June 2008 starts on a Sunday.
  cal->SetDate(EncodeDate(2008, 6, 10));
  TRect first = cal->DayRect(1), eighth = cal->DayRect(8);
  EXPECT_EQ(first.Left, 2);  // first column
  EXPECT_EQ(eighth.Left, first.Left);
  EXPECT_EQ(eighth.Top, first.Top + first.Height());
  cal->SetFirstDayOfWeek(Mon);
  TRect last = cal->DayRect(1);
  EXPECT_EQ(last.Top, first.Top);
  EXPECT_EQ(last.Left, first.Left + 6 * first.Width());  // last column
  EXPECT_TRUE(cal->DayRect(31).IsEmpty());
}

TEST_F(MonthCalendar, ClicksOnDayNumbersOnly) {
  cal->SetDate(EncodeDate(2008, 6, 10));
  int clicks = 0;
  cal->OnNumberClick = [&](TObject*) { ++clicks; };
  auto click = [&](int X, int Y) {
    SendMessageA(cal->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(X, Y));
    SendMessageA(cal->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(X, Y));
  };
  TRect r = cal->DayRect(20);
  click((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  EXPECT_EQ(cal->Date(), EncodeDate(2008, 6, 20));
  EXPECT_EQ(clicks, 1);
  // June 2008 ends on a Monday: the rest of its row is empty.
  TRect end = cal->DayRect(30);
  click(end.Right + end.Width() / 2, (end.Top + end.Bottom) / 2);
  click(100, 40);  // the day names
  EXPECT_EQ(cal->Date(), EncodeDate(2008, 6, 20));
  EXPECT_EQ(clicks, 1);
}

}  // namespace
