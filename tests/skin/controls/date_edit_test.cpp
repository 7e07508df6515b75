// The masked date edit, its popup calendar and the month calendar's layout and
// navigation, driven in process (LANG=en_US: short dates M/d/yyyy).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "skin/controls/ControlPicture.h"
#include "skin/controls/FixtureSkin.h"
#include "skin/controls/lwSkinCtrls.h"
#include "skin/lwSkinData_win.h"
#include "skin/lwWinDynCalls.h"
#include "support/TestHooks.h"

namespace {

// Each test gets a fresh, shown form holding the date edit under test and a second plain edit
// further right, so tests can move the focus away from the date edit; the date edit has the focus
// when the test body starts.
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
    // Freeing the form frees both edits it owns; the test hooks are reset after every test, so the
    // Messages one test checks start fresh for the next.
    form->Free();
    TestHooks::Reset();
  }
  // Types Keys as WM_CHAR at the caret; returns the text afterwards.
  std::string Type(const std::string& Keys) {
    // Each character goes as an unsigned char so bytes above 127 do not become negative WPARAMs;
    // the edit handles them as typed keys at the caret.
    for (char c : Keys) SendMessageA(edit->Handle(), WM_CHAR, static_cast<unsigned char>(c), 0);
    return edit->Text();
  }
  // Collapses the selection to Pos; positions count characters, so in "  /  /    " 0 is the month,
  // 3 the day and 6 the year.
  void Caret(int Pos) { SendMessageA(edit->Handle(), EM_SETSEL, Pos, Pos); }
  TForm* form = nullptr;
  TlwSkinDateEdit* edit = nullptr;
  TlwSkinEdit* other = nullptr;
};

using DateEdit = DateFixture;

// Each case gives the locale's formatted probe date and its separator; the mask's fields follow
// the probe's field order and lengths, so "9999-12-31" puts four year digits first, and a month
// name gives an L field as long as the probe's name, eight letters for "December".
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
    // The blank text is checked only when the mask kept the separator it was given; the mask
    // itself always writes '/' between fields, while the blank text uses the locale's separator,
    // as the dotted and dashed rows show.
    if (c.Sep == m.Separator) {
      EXPECT_EQ(m.Blank(), c.Blank) << c.Probe;
    }
  }
}

// CanBecomeDate judges a partly typed text field by field: a field passes while its typed prefix
// can still grow into a value from 1 up to the probe's (31 for days, 12 for months, the probe's
// year), so "3 " as a day can become 30 or 31, but "4 " cannot, since 40 exceeds 31.
TEST(DateMask, FieldChecksFollowEachLocalesFields) {
  struct {
    const char* Probe;
    char Sep;
    const char* Text;
    bool CanBecome;
  } cases[] = {
      // Day first, dots.
      {"31.12.9999", '.', "3 .  .    ", true},
      {"31.12.9999", '.', "4 .  .    ", false},   // no day starts with 4
      {"31.12.9999", '.', "32.  .    ", false},
      {"31.12.9999", '.', "31.1 .    ", true},
      {"31.12.9999", '.', "31.2 .    ", false},   // nor a month with 2
      {"31.12.9999", '.', "31.13.    ", false},
      {"31.12.9999", '.', "00.  .    ", false},
      {"31.12.9999", '.', "31.12.2008", true},
      {"31.12.9999", '.', "3a.  .    ", false},   // letters in a numeric format
      // Year first, dashes.
      {"9999-12-31", '-', "2008-1 -  ", true},
      {"9999-12-31", '-', "0000-  -  ", false},
      {"9999-12-31", '-', "2008-12-4 ", false},
      // Two-digit year: its probe value is 99.
      {"31/12/99", '/', "31/12/99", true},
      {"31/12/99", '/', "31/12/00", false},
      // A month name: letters are the field's, digits are not.
      {"31-December-9999", '-', "31-Dec     -    ", true},
      {"31-December-9999", '-', "31-12      -    ", false},
  };
  for (auto& c : cases) {
    TlwDateMask m = TlwDateMask::FromProbe(c.Probe, c.Sep);
    EXPECT_EQ(m.CanBecomeDate(c.Text), c.CanBecome) << c.Probe << " \"" << c.Text << "\"";
  }
  // Complete texts become dates in the locale's field order; a month's missing day does not.
  TDateTime d;
  // TryGetDate needs a complete text that is a real calendar date: 29 February passes in the leap
  // year 2008 and fails in 2009, although the field checks alone accept both.
  EXPECT_TRUE(TlwDateMask::FromProbe("31.12.9999", '.').TryGetDate("29.02.2008", d));
  EXPECT_EQ(d, EncodeDate(2008, 2, 29));
  EXPECT_FALSE(TlwDateMask::FromProbe("31.12.9999", '.').TryGetDate("29.02.2009", d));
  EXPECT_TRUE(TlwDateMask::FromProbe("9999-12-31", '-').TryGetDate("2009-04-15", d));
  EXPECT_EQ(d, EncodeDate(2009, 4, 15));
  // The month name, padded with spaces to the field's eight letters, reads as month 4.
  EXPECT_TRUE(TlwDateMask::FromProbe("31-December-9999", '-').TryGetDate("15-April   -2009", d));
  EXPECT_EQ(d, EncodeDate(2009, 4, 15));
}

// The test locale gives M/d/yyyy; Format pads a one-digit month or day with a leading space, so 1
// April 2008 becomes " 4/ 1/2008" and the text keeps its ten characters.
TEST_F(DateEdit, MaskAndTextFromTheLocale) {
  EXPECT_EQ(edit->EditMask(), "!99/99/0000;1; ");
  EXPECT_EQ(edit->Mask().Format(EncodeDate(2008, 4, 1)), " 4/ 1/2008");
  EXPECT_EQ(edit->Mask().Format(EncodeDate(2007, 12, 13)), "12/13/2007");
  // A new entry shows today's date with the mask's padding.
  EXPECT_EQ(edit->Text(), edit->Mask().Format(lwToday()));
  EXPECT_EQ(edit->Date(), lwToday());
  // Setting empty text shows the blank mask rather than an empty string.
  edit->SetText("");
  EXPECT_EQ(edit->Text(), "  /  /    ");
  // MaxLength matches the mask's ten characters; the 200 by 150 calendar and the Sunday week start
  // are the defaults.
  EXPECT_EQ(edit->MaxLength(), 10);
  EXPECT_EQ(edit->CalendarWidth(), 200);
  EXPECT_EQ(edit->CalendarHeight(), 150);
  EXPECT_EQ(edit->FirstDayOfWeek(), Sun);
}

// SetText stores any text as given, even ones typing would refuse (a 31 June, a year-first date, a
// word), so saved values read back unchanged.
TEST_F(DateEdit, StoredTextsRoundTripUnchanged) {
  for (const char* t : {" 4/ 1/2008", "12/13/2007", "  /  /    ", " 6/31/2008", "2008-04-01", "soon"}) {
    edit->SetText(t);
    EXPECT_EQ(edit->Text(), t);
  }
}

// Each case starts from Start with the caret at Caret, types Keys one at a time and expects
// Result; a refused key leaves the text as it was and typing goes on, so "13" keeps "1 " because
// 13 cannot be a month.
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
  // The last row shows that a text not in the mask's shape is replaced by the blank mask before
  // the typed key is placed.
  for (auto& c : cases) {
    edit->SetText(c.Start);
    Caret(c.Caret);
    EXPECT_EQ(Type(c.Keys), c.Result) << c.Start << " at " << c.Caret << " typing " << c.Keys;
  }
}

// Backspace at 6, just after the separator before the year, blanks the day's second digit at 4,
// skipping the '/' at 5; Delete at 0 blanks the month's first digit without shifting the rest;
// deleting a whole selection restores the blank mask with its separators.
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

// Typing "04152009" completes a valid date only with its last digit, so the date is set and
// OnDateChange fires exactly once.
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
  // The invalid complete text records no message through the test hooks.
  EXPECT_TRUE(TestHooks::Messages().empty());
}

// SetDate writes the padded short format into the text, moves the calendar to the date and fires
// OnDateChange once.
TEST_F(DateEdit, SetDateWritesTheShortFormat) {
  int changes = 0;
  edit->OnDateChange = [&](TObject*) { ++changes; };
  edit->SetDate(EncodeDate(2008, 4, 1));
  EXPECT_EQ(edit->Text(), " 4/ 1/2008");
  EXPECT_EQ(edit->Calendar()->Date(), EncodeDate(2008, 4, 1));
  EXPECT_EQ(changes, 1);
}

// SetTodayDefault(true) replaces the current date and text with today's at once; leaving the edit
// with an incomplete text then restores the text from the calendar's date, here today.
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

// The popup's top-left is the edit's bottom-left in screen coordinates, its size is CalendarWidth
// by CalendarHeight (200 by 150), and it appears without taking the focus from the edit.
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

  // DayRect is in the calendar's client coordinates, as mouse messages to its handle expect; a
  // press and release at the centre of day 15 picks that day, closes the popup, writes "
  // 4/15/2008" with one OnDateChange and leaves the focus in the edit.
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

// Covers each way the popup closes: Escape, F4 and the button as toggles, a press outside, and
// focus moving; none of them write the calendar's date into the text.
TEST_F(DateEdit, PopupClosesWithoutAcceptingOnKeysPressesAndFocusLoss) {
  edit->SetText(" 4/ 1/2008");
  TlwSkinMonthCalendar* cal = edit->Calendar();

  // A key in the edit: closed, the text and date stay.
  edit->ButtonClick();
  // The calendar moves to May before Escape, so the unchanged text shows that a shown month is
  // dropped on close rather than accepted.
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
  // MousePressed takes the pressed window, message and hit-test code; presses on the calendar or
  // on the edit's own non-client area keep the popup open, while one on the form closes it; each
  // check follows ProcessMessages so anything the press posted has run.
  edit->MousePressed(cal->Handle(), WM_LBUTTONDOWN, HTCLIENT);
  edit->MousePressed(edit->Handle(), WM_NCLBUTTONDOWN, HTOBJECT);
  Application->ProcessMessages();
  EXPECT_TRUE(edit->DroppedDown());
  edit->MousePressed(form->Handle(), WM_LBUTTONDOWN, HTCLIENT);
  Application->ProcessMessages();
  EXPECT_FALSE(edit->DroppedDown());
  EXPECT_EQ(edit->Text(), " 4/ 1/2008");
  // Closing after an outside press leaves the focus in the edit.
  EXPECT_EQ(GetFocus(), edit->Handle());

  // Focus moving to another control: closed, and the focus stays where it went.
  edit->ButtonClick();
  // Focus leaving closes the popup without pulling the focus back to the edit.
  other->SetFocus();
  EXPECT_FALSE(edit->DroppedDown());
  EXPECT_EQ(GetFocus(), other->Handle());
  EXPECT_EQ(edit->Text(), " 4/ 1/2008");
}

// With a Cancel button on the form, the first Escape, passed through Application->ProcessMessage
// as the program's message loop would pass it, only closes the open calendar; the button's OnClick
// runs on the second Escape.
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

// paste puts Clip on the clipboard as CF_TEXT, whose memory belongs to the clipboard after
// SetClipboardData, then sends WM_PASTE; a text that fits the mask is taken whole and sets the
// date, otherwise it is typed at the caret and stops at the first character refused, so "7-4-2009"
// adds nothing and "0704" fills month and day.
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

// With the form 100 pixels above the work area's bottom there is no room for the 150-pixel
// calendar below the edit, so it opens with its bottom at the edit's top, still left-aligned.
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

// Plays a platform version and records the opacity the popup is given.
struct TPlatformPlay {
  // Saves the current version and layered-window calls before replacing them; the destructor puts
  // both back, so a play lasts exactly as long as its scope, and the lambda reads the version from
  // statics because a plain function pointer cannot capture.
  explicit TPlatformPlay(DWORD Major, DWORD Minor) : FOldVersion(lwOsVersion), FOldSet(lwDynCalls().SetLayeredWindowAttributes) {
    sMajor = Major;
    sMinor = Minor;
    sAlphas.clear();
    lwOsVersion = [] { return TlwOsVersion{sMajor, sMinor}; };
    lwDynCalls().SetLayeredWindowAttributes = &Record;
  }
  // Returns TRUE so the popup goes on as if the call succeeded; only the alpha is recorded and no
  // window attribute changes.
  static BOOL WINAPI Record(HWND, COLORREF, BYTE Alpha, DWORD) {
    sAlphas.push_back(Alpha);
    return TRUE;
  }
  ~TPlatformPlay() {
    lwOsVersion = FOldVersion;
    lwDynCalls().SetLayeredWindowAttributes = FOldSet;
  }
  // Shared by every instance, so sAlphas is cleared by each new play and the last constructed play
  // sets the version reported.
  static inline DWORD sMajor = 0, sMinor = 0;
  static inline std::vector<int> sAlphas;
  TlwOsVersion (*FOldVersion)();
  BOOL(WINAPI* FOldSet)(HWND, COLORREF, BYTE, DWORD);
};

// Returns the first TTimer among Owner's owned components, or nullptr; tests drive fade and repeat
// timers by calling Timer() directly instead of waiting.
TTimer* OwnTimer(TComponent* Owner) {
  for (int i = 0; i < Owner->ComponentCount(); ++i)
    if (auto* t = dynamic_cast<TTimer*>(Owner->Components(i))) return t;
  return nullptr;
}

// For each played version the popup class keeps CS_SAVEBITS, has CS_DROPSHADOW only on 5.1 among
// these cases, and is a WS_POPUP tool window that answers WM_MOUSEACTIVATE with MA_NOACTIVATE, so
// a click on it does not activate it.
TEST_F(DateEdit, PopupWindowIsAToolWindowThatSavesTheBitsUnderIt) {
  struct {
    DWORD Major, Minor;
    bool Shadow;
  } cases[] = {{5, 1, true}, {5, 0, false}, {6, 1, false}};
  for (auto& c : cases) {
    TPlatformPlay play(c.Major, c.Minor);
    // A new edit per case, so each popup is created while that case's version is played.
    auto* e = new TlwSkinDateEdit(form);
    e->SetParent(form);
    e->SetBounds(20, 60, 120, 18);
    e->DropDown();
    HWND h = e->Calendar()->Handle();
    const DWORD cls = GetClassLongA(h, GCL_STYLE);
    EXPECT_TRUE(cls & CS_SAVEBITS);
    EXPECT_EQ((cls & CS_DROPSHADOW) != 0, c.Shadow) << c.Major << "." << c.Minor;
    const LONG style = GetWindowLongA(h, GWL_STYLE), ex = GetWindowLongA(h, GWL_EXSTYLE);
    EXPECT_TRUE(style & WS_POPUP);
    EXPECT_TRUE(ex & WS_EX_TOOLWINDOW);
    EXPECT_EQ(SendMessageA(h, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(form->Handle()),
                           MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)),
              MA_NOACTIVATE);
    e->CloseUp(false);
    delete e;
  }
}

// AlphaBlend asks for a translucent popup, but among these cases only 5.1 and later 5.x versions
// get it; on 6.1 no alpha is recorded and the window has no WS_EX_LAYERED.
TEST_F(DateEdit, PopupTranslucencyOnlyWhereTheSystemDoesItWell) {
  edit->AlphaBlend = true;
  edit->AlphaBlendValue = 150;
  {
    TPlatformPlay play(6, 1);
    edit->DropDown();
    EXPECT_TRUE(TPlatformPlay::sAlphas.empty());
    EXPECT_FALSE(GetWindowLongA(edit->Calendar()->Handle(), GWL_EXSTYLE) & WS_EX_LAYERED);
    edit->CloseUp(false);
  }
  {
    TPlatformPlay play(5, 1);
    edit->DropDown();
    // On 5.1 the window is layered and the alpha is set once, to AlphaBlendValue.
    EXPECT_EQ(TPlatformPlay::sAlphas, std::vector<int>{150});
    EXPECT_TRUE(GetWindowLongA(edit->Calendar()->Handle(), GWL_EXSTYLE) & WS_EX_LAYERED);
    edit->CloseUp(false);

    // Faded in from 0 in steps of 2, then the fade stops.
    TPlatformPlay::sAlphas.clear();
    edit->AlphaBlendValue = 5;
    edit->AlphaBlendAnimation = true;
    edit->DropDown();
    TTimer* fade = OwnTimer(edit->Calendar());
    ASSERT_NE(fade, nullptr);
    EXPECT_TRUE(fade->Enabled());
    // The alpha goes 0, 2, 4 and then stops at the target 5 on the third tick, after which the
    // timer disables itself; the loop allows at most three ticks so a fade that never stops cannot
    // hang the test.
    for (int i = 0; i < 3 && fade->Enabled(); ++i) fade->Timer();
    EXPECT_FALSE(fade->Enabled());
    EXPECT_EQ(TPlatformPlay::sAlphas, (std::vector<int>{0, 2, 4, 5}));
    edit->CloseUp(false);
  }
  // Without AlphaBlend a popup that was translucent opens opaque.
  TPlatformPlay play(5, 2);
  edit->AlphaBlend = false;
  edit->DropDown();
  EXPECT_TRUE(TPlatformPlay::sAlphas.empty());
  EXPECT_FALSE(GetWindowLongA(edit->Calendar()->Handle(), GWL_EXSTYLE) & WS_EX_LAYERED);
  edit->CloseUp(false);
}

// The popup calendar and its navigation buttons take the edit's skin data, the calendar finds its
// own entry (SkinIndex not negative), and its active font colour comes from the fixture skin as
// green.
TEST_F(DateEdit, PopupDrawsWithTheEditsSkin) {
  auto* skin = new TlwSkinData(form);
  fixture::Load(*skin);
  edit->SetSkinData(skin);
  edit->DropDown();
  TlwSkinMonthCalendar* cal = edit->Calendar();
  EXPECT_EQ(cal->SkinData(), skin);
  EXPECT_GE(cal->SkinIndex, 0);
  EXPECT_EQ(cal->NavButton(cnNextYear)->SkinData(), skin);
  EXPECT_EQ(Rgb(cal->ActiveFontColor()), 0x00FF00u);
  edit->CloseUp(false);
}

// ---- month calendar ----

struct CalendarFixture : ::testing::Test {
  // The calendar gets the same 200 by 150 size the date edit's popup uses.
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

// Each case sets a date, takes one step and checks the result: a step keeps the day unless the
// target month is shorter, then takes that month's last day; steps that would leave 1761 to 9999
// do nothing, and a date before 1761 only moves forward.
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
      // A date typed before the range steps forward only.
      {1500, 12, 31, &TlwSkinMonthCalendar::NextMonth, 1501, 1, 31},
      {1500, 6, 1, &TlwSkinMonthCalendar::NextMonth, 1500, 7, 1},
      {1500, 6, 1, &TlwSkinMonthCalendar::NextYear, 1501, 6, 1},
      {1500, 6, 1, &TlwSkinMonthCalendar::PriorYear, 1500, 6, 1},
      {1500, 6, 1, &TlwSkinMonthCalendar::PriorMonth, 1500, 6, 1},
  };
  for (auto& c : cases) {
    cal->SetDate(EncodeDate(c.Y, c.M, c.D));
    (cal->*c.Step)();
    EXPECT_EQ(cal->Date(), EncodeDate(c.EY, c.EM, c.ED)) << c.Y << "-" << c.M << "-" << c.D;
  }
}

// Inside the 1-pixel frame the prior buttons sit at 2 and 26 and the next buttons end at width -
// 1, all 23 pixels square and 2 pixels down; month buttons repeat every 250 and year buttons every
// 100.
TEST_F(MonthCalendar, NavigationButtonsArePlacedAtTheTopAndFollowTheChildArea) {
  const int left[4] = {2, 26, 200 - 1 - 48, 200 - 1 - 24};  // inside the 1-pixel frame
  for (int i = 0; i < 4; ++i) {
    TlwSkinSpeedButton* b = cal->NavButton(TlwCalendarNav(i));
    EXPECT_EQ(b->Left(), left[i]) << i;
    EXPECT_EQ(b->Top(), 2) << i;
    EXPECT_EQ(b->Width(), 23);
    EXPECT_EQ(b->Height(), 23);
    EXPECT_EQ(b->SkinDataName, "resizebutton");
    EXPECT_TRUE(b->RepeatMode);
    EXPECT_EQ(b->RepeatInterval, (i == cnPriorMonth || i == cnNextMonth) ? 250u : 100u);
  }
  EXPECT_EQ(cal->SkinDataName, "panel");
  // In caption mode the buttons' top is frame (1) + caption height + 1, e.g. 1 + 30 + 1 = 32 after
  // setting the height to 30; widening to 260 moves the right-hand buttons to 235 and 211.
  cal->SetCaptionMode(true);  // the caption bar pushes the child area down
  EXPECT_EQ(cal->NavButton(cnPriorYear)->Top(), 1 + 22 + 1);
  cal->SetDefaultCaptionHeight(30);
  EXPECT_EQ(cal->NavButton(cnNextYear)->Top(), 1 + 30 + 1);
  cal->SetCaptionMode(false);
  cal->SetWidth(260);
  EXPECT_EQ(cal->NavButton(cnNextYear)->Left(), 260 - 1 - 24);
  EXPECT_EQ(cal->NavButton(cnNextMonth)->Left(), 260 - 1 - 48);
}

// In each case the press steps once and each of two ticks once, three steps in all, and the
// release inside stops the timer without stepping; from 31 January: 29 February, 29 March, 29
// April; OnClick fires per step, 4 cases by 3 = 12.
TEST_F(MonthCalendar, HeldButtonsRepeatTheirStepAndEveryStepClicks) {
  cal->SetDate(EncodeDate(2008, 1, 31));
  int clicks = 0;
  cal->OnClick = [&](TObject*) { ++clicks; };
  struct {
    TlwCalendarNav Button;
    unsigned Interval;
    int Y, M, D;  // after the press, two ticks and the release inside
  } cases[] = {
      {cnNextMonth, 250, 2008, 4, 29},  // 31 January became 29 February on the way
      {cnNextYear, 100, 2011, 4, 29},
      {cnPriorMonth, 250, 2011, 1, 28},  // and 29 April 28 February
      {cnPriorYear, 100, 2008, 1, 28},
  };
  for (auto& c : cases) {
    TlwSkinSpeedButton* b = cal->NavButton(c.Button);
    // Eleven pixels in puts the press near the centre of the 23-pixel button, in the calendar's
    // client coordinates.
    const LPARAM at = MAKELPARAM(b->Left() + 11, b->Top() + 11);
    SendMessageA(cal->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    TTimer* repeat = OwnTimer(b);
    ASSERT_NE(repeat, nullptr);
    EXPECT_TRUE(repeat->Enabled());
    EXPECT_EQ(repeat->Interval(), c.Interval);
    repeat->Timer();
    repeat->Timer();
    SendMessageA(cal->Handle(), WM_LBUTTONUP, 0, at);
    EXPECT_FALSE(repeat->Enabled());
    EXPECT_EQ(cal->Date(), EncodeDate(c.Y, c.M, c.D)) << c.Button;
  }
  EXPECT_EQ(clicks, 12);
}

// Each navigation glyph loads from a bitmap resource (type 2 is RT_BITMAP), and under a name with
// no resource lwLoadNavGlyph draws it instead; the two must match in RGB pixel for pixel, 11 by 9
// for double arrows and 6 by 9 for single ones.
TEST(CalendarGlyphs, ResourcesAndTheDrawnFallbackAgree) {
  struct {
    const char* Resource;
    int Arrows;
    bool Left;
  } glyphs[] = {{"LW_PRIORYEAR", 2, true}, {"LW_PRIORMONTH", 1, true}, {"LW_NEXTMONTH", 1, false},
                {"LW_NEXTYEAR", 2, false}};
  for (auto& g : glyphs) {
    ASSERT_NE(FindResourceA(nullptr, g.Resource, MAKEINTRESOURCEA(2)), nullptr) << g.Resource;
    TBitmap fromResource, drawn;
    lwLoadNavGlyph(fromResource, g.Resource, g.Arrows, g.Left);
    lwLoadNavGlyph(drawn, "LW_NO_SUCH_GLYPH", g.Arrows, g.Left);  // a missing resource is drawn
    TPixels r = ReadPicture(fromResource), d = ReadPicture(drawn);
    EXPECT_EQ(r.W, g.Arrows == 2 ? 11 : 6) << g.Resource;
    EXPECT_EQ(r.H, 9);
    EXPECT_EQ(d.W, r.W);
    EXPECT_EQ(d.Px.size(), r.Px.size());
    // Bounded by both sizes so a size mismatch already reported above cannot read past either
    // vector; ASSERT stops at the first differing pixel.
    for (size_t i = 0; i < r.Px.size() && i < d.Px.size(); ++i)
      ASSERT_EQ(r.Px[i] & 0xFFFFFF, d.Px[i] & 0xFFFFFF) << g.Resource << " pixel " << i;
    // The transparent colour is the bottom-left pixel; the tip row holds ink.
    EXPECT_EQ(r.At(0, 8), 0xFF00FFu);
    EXPECT_EQ(r.At(g.Left ? 1 : 4, 4), 0x1F2328u);
  }
}

// June 2008's first falls in the first column with the Sunday start, and day 8 right below it;
// with Monday first, day 1 moves to the last column of the same row, six widths right; DayRect(31)
// is empty because June has 30 days.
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

// Only a press and release on a day number changes the date and fires OnNumberClick; clicks on the
// empty cell right of day 30 and on the day-name row change nothing.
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

// Pixels of colour C inside R of a picture.
int CountIn(const TPixels& P, const TRect& R, uint32_t C) {
  int n = 0;
  for (int y = std::max(0, R.Top); y < std::min(P.H, R.Bottom); ++y)
    for (int x = std::max(0, R.Left); x < std::min(P.W, R.Right); ++x) n += P.At(x, y) == C;
  return n;
}

// The message sink and lwBindFormToSkin connect the form to skin changes, so ApplyArchive below
// reaches the calendar; the calendar is wrapped in TPaintProbe for its Picture() calls.
TEST(MonthCalendarColors, TakenFromTheStdLabelEntryElseTheDefaultFont) {
  Application->Initialize();
  lwInstallSkinMessageSink();  // skin changes reach the forms' controls
  auto* form = new TForm(Application);
  form->SetClientWidth(300);
  form->SetClientHeight(200);
  lwBindFormToSkin(*form);
  form->Show();
  auto* cal = new TPaintProbe<TlwSkinMonthCalendar>(form);
  cal->SetParent(form);
  cal->SetBounds(10, 10, 200, 150);
  cal->SetDate(EncodeDate(2008, 6, 10));
  const TRect title{0, 0, 200, 24};

  // Without a skin both are the default font's colour.
  cal->DefaultFont().SetColor(clBlue);
  // Before any skin, the default font colour, set to blue, draws both the title and the day
  // numbers.
  TPixels plain = cal->Picture();
  EXPECT_GT(CountIn(plain, title, 0x0000FF), 10);
  EXPECT_GT(CountIn(plain, cal->DayRect(20), 0x0000FF), 3);

  // With the fixture skin: day numbers in fontcolor (red), title and the selected day's
  // frame in activefontcolor (green); the panel's own entry draws the background.
  auto* skin = new TlwSkinData(form);
  fixture::Load(*skin);
  cal->SetSkinData(skin);
  EXPECT_GE(cal->SkinIndex, 0);
  // The skin's client part starts 4 pixels in: the buttons moved with it.
  EXPECT_EQ(cal->NavButton(cnPriorYear)->Left(), 5);
  EXPECT_EQ(cal->NavButton(cnPriorYear)->Top(), 5);
  EXPECT_EQ(cal->NavButton(cnNextYear)->Left(), 200 - 4 - 24);
  TPixels p = cal->Picture();
  const TRect day20 = cal->DayRect(20), day10 = cal->DayRect(10);  // inside the skin's frame
  const TRect inside10{day10.Left + 1, day10.Top + 1, day10.Right - 1, day10.Bottom - 1};
  EXPECT_GT(CountIn(p, title, 0x00FF00), 10);
  EXPECT_EQ(CountIn(p, title, 0xFF0000), 0);
  EXPECT_GT(CountIn(p, day20, 0xFF0000), 3);
  EXPECT_EQ(CountIn(p, day20, 0x00FF00), 0);
  // The selected day 10 has a green frame: its left edge at mid-height and its top-right pixel are
  // green, while nothing inside the 1-pixel inset is.
  EXPECT_EQ(p.At(day10.Left, (day10.Top + day10.Bottom) / 2), 0x00FF00u);
  EXPECT_EQ(p.At(day10.Right - 1, day10.Top), 0x00FF00u);
  EXPECT_EQ(CountIn(p, inside10, 0x00FF00), 0);
  // The panel's background colour from the skin covers more than 100 pixels.
  EXPECT_GT(p.Count(fixture::Normal), 100);

  // A skin change to one with another kind under the name "stdlabel": its one font colour
  // serves for both.
  skintest::ArchiveSpec other;
  other.Slots = {nullptr, nullptr, nullptr};
  other.Text = "[VERSION]\r\nskinname=x\r\n[PICTURES]\r\nactivepicturescount=0\r\n[FORMINFO]\r\n"
              "[SKINOBJECTS]\r\ncount=0\r\n[SKINCONTROLS]\r\ncount=1\r\n0=stdlabel:label\r\n"
              "[stdlabel]\r\npictureindex=-1\r\nfontcolor=16711680\r\n";
  const std::vector<uint8_t> a = skintest::Archive(other);
  skin->ApplyArchive(a.data(), a.size());
  EXPECT_EQ(Rgb(cal->FontColor()), 0x0000FFu);
  EXPECT_EQ(Rgb(cal->ActiveFontColor()), 0x0000FFu);
  // This test has no fixture, so freeing the form here frees the calendar and skin it owns.
  form->Free();
}

}  // namespace
