/*
 * Holds a date mask learnt from the user's short date format, a skinned month calendar, its popup
 * form and a masked date edit. TlwDateMask finds the field order, widths and separator by
 * formatting the widest date, then checks, parses and formats fixed-width text with separators at
 * fixed places. TlwSkinMonthCalendar keeps one whole-day FDate, lays out a seven-column grid and
 * steps it with four repeating buttons. TlwSkinDateEdit owns a popup calendar whose date is the
 * edit's date; every keystroke is placed through the mask, so the text never loses a separator.
 * The popup closes through a thread mouse hook and gOpenDateEdit, which track one open popup at a
 * time.
 */
#include "skin/controls/lwCalendar.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "skin/lwEffects_win.h"
#include "skin/lwWinDynCalls.h"
#include "ui/Forms.h"

// The local date with no time of day, so it equals a floored FDate of the same day.
TDateTime lwToday() {
  SYSTEMTIME st;
  GetLocalTime(&st);
  return EncodeDate(st.wYear, st.wMonth, st.wDay);
}

namespace {

std::string LocaleText(LCTYPE Type) {
  char buf[100] = {};
  // A failed lookup gives an empty string; callers treat empty as no value, for example the '/'
  // fallback in FromLocale.
  if (!GetLocaleInfoA(LOCALE_USER_DEFAULT, Type, buf, sizeof buf)) return std::string();
  return buf;
}

std::string ShortDate(int Year, int Month, int Day) {
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(Year);
  st.wMonth = static_cast<WORD>(Month);
  st.wDay = static_cast<WORD>(Day);
  char buf[100] = {};
  // Only year, month and day are set; the rest of SYSTEMTIME stays zero. An empty string means the
  // locale call failed, and FromProbe then finds no three fields.
  if (!GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, buf, sizeof buf)) return std::string();
  return buf;
}

bool IsDigits(const std::string& S) {
  return !S.empty() && std::all_of(S.begin(), S.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Decides by the ANSI code page's idea of a letter, so non-ASCII month names can be typed.
bool IsLetter(char c) { return IsCharAlphaA(c) != 0; }

// Month 1..12 whose locale name matches Name (ignoring case); 1 when none does.
int MonthFromName(const std::string& Name) {
  for (int m = 1; m <= 12; ++m) {
    std::string full = LocaleText(LOCALE_SMONTHNAME1 + m - 1);
    std::string abbr = LocaleText(LOCALE_SABBREVMONTHNAME1 + m - 1);
    if ((!full.empty() && lstrcmpiA(full.c_str(), Name.c_str()) == 0) ||
        (!abbr.empty() && lstrcmpiA(abbr.c_str(), Name.c_str()) == 0))
      return m;
  }
  // Falling back to January means any letters that fill a name field become month 1 when they
  // match no locale name.
  return 1;
}

}  // namespace

// ---- date mask ----

TlwDateMask TlwDateMask::FromProbe(const std::string& Probe, char Sep) {
  // m stays default-constructed and is what every probe that cannot be parsed returns.
  TlwDateMask m;
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t at = Probe.find(Sep, start);
    // Splits on Sep and trims each piece; "31.12.9999" with '.' gives "31", "12", "9999". Empty
    // pieces between two separators are kept and later rejected as fields.
    parts.push_back(Trim(Probe.substr(start, at == std::string::npos ? std::string::npos : at - start)));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  if (parts.size() != 3) return m;  // not a three-field format: month/day/year
  TlwDateMask r;
  r.Separator = Sep;
  bool seen[3] = {};  // D, M, Y
  for (int i = 0; i < 3; ++i) {
    const std::string& p = parts[static_cast<size_t>(i)];
    char kind;
    // Each field is known by what the probe date puts there: 31 is the day, 12 the month, 99 or
    // 9999 the year. Any non-numeric text, such as an abbreviated month name, marks a month shown
    // by name.
    if (p == "31") kind = 'D';
    else if (p == "12") kind = 'M';
    else if (p == "99" || p == "9999") kind = 'Y';
    else if (!p.empty() && !IsDigits(p)) {
      kind = 'M';
      r.MonthName = true;
    } else {
      return m;
    }
    int k = kind == 'D' ? 0 : kind == 'M' ? 1 : 2;
    // Two fields of one kind reject the whole probe.
    if (seen[k]) return m;
    seen[k] = true;
    r.Order[i] = kind;
    // The width is the probe's text length, so the widest value sets it: "9999" gives 4, "99"
    // gives 2 and a month name gives the length of that month's name.
    r.Width[i] = static_cast<int>(p.size());
  }
  return r;
}

TlwDateMask TlwDateMask::FromLocale() {
  std::string sep = LocaleText(LOCALE_SDATE);
  // Only the first character of the locale separator is used. The probe date is the one whose
  // fields are widest in every format.
  return FromProbe(ShortDate(9999, 12, 31), sep.empty() ? '/' : sep[0]);
}

// Example: order D, M, Y with widths 2, 2, 4 gives "!99/99/0000;1; "; a month shown by name uses
// 'L' for each of its characters.
std::string TlwDateMask::EditMask() const {
  std::string s = "!";
  for (int i = 0; i < 3; ++i) {
    if (i) s += '/';
    char c = Order[i] == 'Y' ? '0' : (Order[i] == 'M' && MonthName) ? 'L' : '9';
    s.append(static_cast<size_t>(Width[i]), c);
  }
  return s + ";1; ";
}

// The three fields plus two one-character separators: widths 2, 2, 4 give 10.
int TlwDateMask::Length() const { return Width[0] + Width[1] + Width[2] + 2; }

// With widths 2, 2, 4 the separators sit at positions 2 and 5.
bool TlwDateMask::IsLiteral(int Pos) const { return Pos == Width[0] || Pos == Width[0] + 1 + Width[1]; }

std::string TlwDateMask::Blank() const {
  std::string s(static_cast<size_t>(Length()), ' ');
  s[static_cast<size_t>(Width[0])] = Separator;
  s[static_cast<size_t>(Width[0] + 1 + Width[1])] = Separator;
  return s;
}

// The separator must stand at both literal positions and nowhere else, so a separator character
// inside a field makes the text not fit.
bool TlwDateMask::Fits(const std::string& Text) const {
  if (static_cast<int>(Text.size()) != Length()) return false;
  for (int i = 0; i < Length(); ++i)
    if (IsLiteral(i) != (Text[static_cast<size_t>(i)] == Separator)) return false;
  return true;
}

namespace {

enum TFieldState { fsEmpty, fsIncomplete, fsComplete, fsInvalid };

// A field is complete when it holds digits with at most leading blanks (a
// right-aligned number such as " 4"), incomplete when a blank follows a digit.
TFieldState NumericField(const std::string& F, char Kind, int Width, int& Value) {
  bool seenDigit = false, blankAfterDigit = false;
  std::string digits;
  for (char c : F) {
    if (c == ' ') {
      if (seenDigit) blankAfterDigit = true;
    } else if (c >= '0' && c <= '9') {
      seenDigit = true;
      digits += c;
    } else {
      return fsInvalid;
    }
  }
  if (!seenDigit) return fsEmpty;
  if (blankAfterDigit) {
    if (digits.size() == 1) {
      if (Kind == 'D' && digits[0] > '3') return fsInvalid;
      if (Kind == 'M' && digits[0] > '1') return fsInvalid;
    }
    return fsIncomplete;
  }
  // Only digits reach stoi, so it cannot fail on content; the value is then range-checked.
  Value = std::stoi(digits);
  // A value of 0 is never complete, so "00" is invalid; a two-digit year allows 1 to 99.
  int most = Kind == 'D' ? 31 : Kind == 'M' ? 12 : (Width <= 2 ? 99 : 9999);
  return (Value >= 1 && Value <= most) ? fsComplete : fsInvalid;
}

// Examples for width 3: "Ja " is incomplete, "Jan" complete with its month number, "J1 " invalid.
// A leading blank also shortens the trimmed text, so it counts as incomplete.
TFieldState NameField(const std::string& F, int& Value) {
  std::string t = Trim(F);
  if (t.empty()) return fsEmpty;
  for (char c : t)
    if (!IsLetter(c)) return fsInvalid;
  if (t.size() < F.size()) return fsIncomplete;  // still room to type
  Value = MonthFromName(t);
  return fsComplete;
}

}  // namespace

// Checks each field on its own and lets empty or incomplete fields pass, so "31/02/    " passes;
// whether the day exists in its month is left to TryGetDate.
bool TlwDateMask::CanBecomeDate(const std::string& Text) const {
  if (!Fits(Text)) return false;
  int pos = 0;
  for (int i = 0; i < 3; ++i) {
    // Fields start at 0, Width[0] + 1 and Width[0] + Width[1] + 2.
    std::string f = Text.substr(static_cast<size_t>(pos), static_cast<size_t>(Width[i]));
    pos += Width[i] + 1;
    int v = 0;
    TFieldState s = (Order[i] == 'M' && MonthName) ? NameField(f, v) : NumericField(f, Order[i], Width[i], v);
    if (s == fsInvalid) return false;
  }
  return true;
}

// Every field must be complete and the three must form a real date; TryEncodeDate rejects day 31
// of a 30-day month.
bool TlwDateMask::TryGetDate(const std::string& Text, TDateTime& Date) const {
  if (!Fits(Text)) return false;
  int y = 0, m = 0, d = 0, pos = 0;
  for (int i = 0; i < 3; ++i) {
    std::string f = Text.substr(static_cast<size_t>(pos), static_cast<size_t>(Width[i]));
    pos += Width[i] + 1;
    int v = 0;
    bool name = Order[i] == 'M' && MonthName;
    TFieldState s = name ? NameField(f, v) : NumericField(f, Order[i], Width[i], v);
    // A name typed to the field's end counts; a shorter one is complete once the user leaves it.
    if (name && s == fsIncomplete) {
      v = MonthFromName(Trim(f));
      s = fsComplete;
    }
    if (s != fsComplete) return false;
    (Order[i] == 'D' ? d : Order[i] == 'M' ? m : y) = v;
    // Two-digit years pivot at 50: 49 becomes 2049, 50 becomes 1950.
    if (Order[i] == 'Y' && Width[i] <= 2) y += y < 50 ? 2000 : 1900;
  }
  return TryEncodeDate(y, m, d, Date);
}

// Formats through the locale and reuses its pieces while the locale still splits into three fields
// in this mask's order; otherwise the numbers are written out. Numbers are right-aligned with
// blanks (day 4 in width 2 gives " 4", which NumericField counts complete); names are
// left-aligned, which NameField reads as incomplete and TryGetDate accepts.
std::string TlwDateMask::Format(TDateTime D) const {
  int y, m, d;
  DecodeDate(D, y, m, d);
  std::string text = ShortDate(y, m, d);
  TlwDateMask probe = FromProbe(ShortDate(9999, 12, 31), Separator);
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t at = text.find(Separator, start);
    parts.push_back(Trim(text.substr(start, at == std::string::npos ? std::string::npos : at - start)));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  // The locale changed under us, or did not format: build the fields ourselves.
  if (parts.size() != 3 || probe.Order[0] != Order[0] || probe.Order[1] != Order[1]) {
    parts.clear();
    for (int i = 0; i < 3; ++i) {
      // A two-digit year keeps y % 100, so a year ending in 07 gives 7 and is padded to " 7".
      int v = Order[i] == 'D' ? d : Order[i] == 'M' ? m : (Width[i] <= 2 ? y % 100 : y);
      parts.push_back(std::to_string(v));
    }
  }
  std::string out;
  for (int i = 0; i < 3; ++i) {
    if (i) out += Separator;
    std::string p = parts[static_cast<size_t>(i)];
    bool name = Order[i] == 'M' && MonthName;
    if (static_cast<int>(p.size()) < Width[i]) {
      std::string pad(static_cast<size_t>(Width[i]) - p.size(), ' ');
      p = name ? p + pad : pad + p;
    }
    out += p;
  }
  return out;
}

// ---- month calendar ----

namespace {

// Arrows of 7 rows (1, 2, 3, 4, 3, 2, 1 pixels) with a clear border, as the glyph files have.
void DrawArrows(TBitmap& Glyph, int Arrows, bool PointsLeft) {
  // One arrow gives a bitmap 6 wide, two give 11: one clear column at each side and one between
  // arrows, and one clear row above and below the 7 arrow rows.
  constexpr int kArrow = 4, kHeight = 9;
  const TColor clear = RGBColor(255, 0, 255), ink = RGBColor(0x1F, 0x23, 0x28);
  Glyph.SetSize(2 + Arrows * kArrow + (Arrows - 1), kHeight);
  TCanvas& c = Glyph.Canvas();
  c.Brush().SetStyle(bsSolid);
  c.Brush().SetColor(clear);
  c.FillRect(TRect{0, 0, Glyph.Width(), kHeight});
  for (int n = 0; n < Arrows; ++n) {
    const int x0 = 1 + n * (kArrow + 1);
    for (int dy = 0; dy < 7; ++dy) {
      // span runs 1, 2, 3, 4, 3, 2, 1 for dy 0 to 6.
      const int span = kArrow - std::abs(3 - dy);
      for (int i = 0; i < span; ++i) SetPixel(c.Handle(), PointsLeft ? x0 + kArrow - 1 - i : x0 + i, 1 + dy, ink);
    }
  }
}

// The constructor puts kNavButtons[i] into FButtons[i] and then wires the handlers by the cn
// indexes, so this order has to agree with those indexes.
struct TNavButtonKind {
  const char* Resource;
  int Arrows;
  bool Left;
  unsigned Interval;  // ms between steps while held: months slower than years
};
constexpr TNavButtonKind kNavButtons[4] = {
    {"LW_PRIORYEAR", 2, true, 100},
    {"LW_PRIORMONTH", 1, true, 250},
    {"LW_NEXTMONTH", 1, false, 250},
    {"LW_NEXTYEAR", 2, false, 100},
};

}  // namespace

// The resource is looked up in the running executable; the drawn arrows are used when it is
// missing or yields an empty bitmap. Arrows is kept to 1 or 2.
void lwLoadNavGlyph(TBitmap& Glyph, const char* Resource, int Arrows, bool PointsLeft) {
  HANDLE h = LoadImageA(GetModuleHandleA(nullptr), Resource, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
  if (h) {
    Glyph.AssignHandle(static_cast<HBITMAP>(h));
    DeleteObject(h);
    if (!Glyph.Empty()) return;
  }
  DrawArrows(Glyph, std::clamp(Arrows, 1, 2), PointsLeft);
}

// The buttons repeat while held, at the interval of their kind, and each press goes through Step.
TlwSkinMonthCalendar::TlwSkinMonthCalendar(TComponent* AOwner) : TlwSkinPanel(AOwner) {
  FWidth = 200;
  FHeight = 150;
  FBorderStyle = bvFrame;
  FColor = clWindow;
  FDate = lwToday();
  for (int i = 0; i < 4; ++i) {
    const TNavButtonKind& k = kNavButtons[i];
    auto* b = new TlwSkinSpeedButton(this);
    b->SkinDataName = "resizebutton";
    b->RepeatMode = true;
    b->RepeatInterval = k.Interval;
    lwLoadNavGlyph(b->Glyph(), k.Resource, k.Arrows, k.Left);
    b->GlyphChanged();
    b->SetBounds(0, 0, 23, 23);
    b->SetParent(this);
    FButtons[i] = b;
  }
  FButtons[cnPriorYear]->OnClick = [this](TObject*) { PriorYear(); };
  FButtons[cnPriorMonth]->OnClick = [this](TObject*) { PriorMonth(); };
  FButtons[cnNextMonth]->OnClick = [this](TObject*) { NextMonth(); };
  FButtons[cnNextYear]->OnClick = [this](TObject*) { NextYear(); };
  PlaceButtons();
}

void TlwSkinMonthCalendar::SetDate(TDateTime V) {
  // Dropping the time of day keeps comparisons such as the one in UserTextChanged on whole days.
  FDate = std::floor(V);
  Invalidate();
}

void TlwSkinMonthCalendar::SetTodayDefault(bool V) {
  FTodayDefault = V;
  // Turning the default off leaves the current date as it is.
  if (V) SetDate(lwToday());
}

void TlwSkinMonthCalendar::SetFirstDayOfWeek(TlwDaysOfWeek V) {
  FFirstDayOfWeek = V;
  Invalidate();
}

void TlwSkinMonthCalendar::SetSkinData(TlwSkinData* Value) {
  TlwSkinPanel::SetSkinData(Value);
  for (TlwSkinSpeedButton* b : FButtons) b->SetSkinData(Value);
  ReadColors();
  PlaceButtons();
}

// After the stored properties are read, TodayDefault overrides a stored date.
void TlwSkinMonthCalendar::Loaded() {
  TlwSkinPanel::Loaded();
  if (FTodayDefault) SetDate(lwToday());
}

// The four handlers pass only +1 or -1 for one unit, so one wrap suffices: month 12 plus one is
// month 1 of the next year. The day is clamped, so day 31 stepped into a 30-day month becomes day
// 30.
void TlwSkinMonthCalendar::Step(int Months, int Years) {
  int y, m, d;
  DecodeDate(FDate, y, m, d);
  int ny = y + Years, nm = m + Months;
  if (nm > 12) {
    nm = 1;
    ++ny;
  } else if (nm < 1) {
    nm = 12;
    --ny;
  }
  // A step that would leave 1761..9999 is ignored. A date typed before 1761 still steps
  // forward, towards the range, so that the buttons never all stop working.
  const bool forward = Months > 0 || Years > 0;
  const bool allowed = (ny > 1760 && ny <= 9999) || (y <= 1760 && forward);
  if (allowed) SetDate(EncodeDate(ny, nm, std::min(d, DaysInMonth(ny, nm))));
  // Click fires even when the step was refused.
  Click();
}

void TlwSkinMonthCalendar::NextMonth() { Step(1, 0); }
void TlwSkinMonthCalendar::PriorMonth() { Step(-1, 0); }
void TlwSkinMonthCalendar::NextYear() { Step(0, 1); }
void TlwSkinMonthCalendar::PriorYear() { Step(0, -1); }

// FSkinColors is cleared first, so with no skin, no "stdlabel" entry or an entry of another kind
// both colours come from FDefaultFont.
void TlwSkinMonthCalendar::ReadColors() {
  FSkinColors = false;
  const TlwSkinData* sd = ActiveSkinData();
  const int i = sd ? sd->FindControlEntry("stdlabel") : -1;
  if (i < 0) return;
  const TlwDataSkinControl* e = sd->ControlEntries[size_t(i)].get();
  if (const auto* label = dynamic_cast<const TlwDataSkinStdLabelControl*>(e)) {
    FFontColor = label->FontColor;
    FActiveFontColor = label->ActiveFontColor;
    FSkinColors = true;
  } else if (const auto* font = dynamic_cast<const TlwSkinFont*>(e)) {
    // Another kind under that name: its one font colour serves for both.
    FFontColor = FActiveFontColor = font->FontColor;
    FSkinColors = true;
  }
}

TColor TlwSkinMonthCalendar::FontColor() const {
  return FSkinColors ? FFontColor : const_cast<TFont&>(FDefaultFont).Color();
}

TColor TlwSkinMonthCalendar::ActiveFontColor() const {
  return FSkinColors ? FActiveFontColor : const_cast<TFont&>(FDefaultFont).Color();
}

void TlwSkinMonthCalendar::ApplySkin() {
  TlwSkinPanel::ApplySkin();
  ReadColors();
  PlaceButtons();
  Invalidate();
}

// Returns while FButtons[0] is still null, before the constructor has made the buttons. Two
// 23-pixel buttons sit at each top corner of the client area, 24 pixels apart and 1 pixel in.
void TlwSkinMonthCalendar::PlaceButtons() {
  if (!FButtons[0]) return;
  TRect a{0, 0, FWidth, FHeight};
  AdjustClientRect(a);
  FButtons[cnPriorYear]->SetBounds(a.Left + 1, a.Top + 1, 23, 23);
  FButtons[cnPriorMonth]->SetBounds(a.Left + 1 + 24, a.Top + 1, 23, 23);
  FButtons[cnNextYear]->SetBounds(a.Right - 24, a.Top + 1, 23, 23);
  FButtons[cnNextMonth]->SetBounds(a.Right - 24 - 24, a.Top + 1, 23, 23);
}

void TlwSkinMonthCalendar::Resize() {
  TlwSkinPanel::Resize();
  PlaceButtons();
}

void TlwSkinMonthCalendar::AlignControls(TRect& R) {
  // A change of the caption bar or the border moves the child area: the buttons follow.
  TlwSkinPanel::AlignControls(R);
  PlaceButtons();
}

// Example: client area 0 to 150 high and 198 wide, text height 16: cells 28 wide, names at 33,
// line at 50, rows (150 - 50 - 4) / 6 = 16 high, grid from 53. Six rows hold any month, which
// spans at most six weeks. Names start 33 below the area top, under the title and the 23-pixel
// buttons.
TlwSkinMonthCalendar::TLayout TlwSkinMonthCalendar::ComputeLayout() {
  TLayout l;
  l.Area = TRect{0, 0, FWidth, FHeight};
  AdjustClientRect(l.Area);
  l.CellWidth = std::max(1, (l.Area.Width() - 2) / 7);
  l.NamesTop = l.Area.Top + 33;
  int textHeight = 16;
  if (HDC dc = GetDC(nullptr)) {
    TCanvas c(dc);
    c.Font().Assign(FDefaultFont);
    c.Font().SetStyle(fsBold);
    textHeight = c.TextHeight("Wq");
    // The screen DC is detached from the canvas before it is released, so the canvas does not keep
    // a released handle.
    c.SetHandle(nullptr);
    ReleaseDC(nullptr, dc);
  }
  l.LineY = l.NamesTop + textHeight + 1;
  l.RowHeight = std::max(1, (l.Area.Bottom - l.LineY - 4) / 6);
  l.GridTop = l.LineY + 3;
  return l;
}

TRect TlwSkinMonthCalendar::DayRect(int Day) { return DayRect(Day, ComputeLayout()); }

// Days outside the current month give an empty rectangle. The column of day 1 counts from
// FFirstDayOfWeek (0 is Sunday): a month starting on a Wednesday (DayOfWeek 4) with Monday first
// is in column (3 - 1 + 7) % 7 = 2, and day 10 is then cell 11, column 4 of row 1.
TRect TlwSkinMonthCalendar::DayRect(int Day, const TLayout& l) const {
  int y, m, d;
  DecodeDate(FDate, y, m, d);
  if (Day < 1 || Day > DaysInMonth(y, m)) return TRect{};
  int first = (DayOfWeek(EncodeDate(y, m, 1)) - 1 - static_cast<int>(FFirstDayOfWeek) + 7) % 7;
  int cell = first + Day - 1;
  int col = cell % 7, row = cell / 7;
  int left = l.Area.Left + 1 + col * l.CellWidth, top = l.GridTop + row * l.RowHeight;
  return TRect{left, top, left + l.CellWidth, top + l.RowHeight};
}

// One layout is computed and shared by all day rectangles; 0 means the point is on no day.
int TlwSkinMonthCalendar::DayAtPos(int X, int Y) {
  int y, m, d;
  DecodeDate(FDate, y, m, d);
  TLayout l = ComputeLayout();
  for (int day = 1, n = DaysInMonth(y, m); day <= n; ++day)
    if (DayRect(day, l).Contains(X, Y)) return day;
  return 0;
}

// Keeps the month and year and takes the clicked day. OnNumberClick fires after SetDate, so the
// popup's handler reads the new date.
void TlwSkinMonthCalendar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TlwSkinPanel::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  int day = DayAtPos(X, Y);
  if (day == 0) return;
  int y, m, d;
  DecodeDate(FDate, y, m, d);
  SetDate(EncodeDate(y, m, day));
  if (OnNumberClick) OnNumberClick(this);
}

void TlwSkinMonthCalendar::Paint() {
  TlwSkinPanel::Paint();
  TCanvas& c = Canvas();
  TLayout l = ComputeLayout();
  int y, m, d;
  DecodeDate(FDate, y, m, d);
  const TColor fontColor = FontColor(), activeColor = ActiveFontColor();

  // Title: "MMMM, YYYY" centred on the whole width.
  c.Brush().SetStyle(bsClear);
  c.Font().Assign(FDefaultFont);
  c.Font().SetStyle(fsBold);
  c.Font().SetColor(activeColor);
  const int textHeight = c.TextHeight("Wq");
  // The month name constants are consecutive, so m - 1 picks month m's name.
  std::string title = LocaleText(LOCALE_SMONTHNAME1 + m - 1) + ", " + std::to_string(y);
  TRect tr{0, l.Area.Top + 2, FWidth, l.Area.Top + 2 + textHeight};
  c.DrawText(title, tr, DT_SINGLELINE | DT_CENTER | DT_NOPREFIX);

  // Day names from the first day of the week (locale index 1 = Monday ... 7 = Sunday).
  c.Font().SetColor(fontColor);
  for (int k = 0; k < 7; ++k) {
    int dow = (static_cast<int>(FFirstDayOfWeek) + k) % 7;  // 0 = Sunday
    // The locale lists Monday first, so (dow + 6) % 7 turns Sunday (0) into offset 6, the seventh
    // name.
    std::string name = LocaleText(LOCALE_SABBREVDAYNAME1 + (dow + 6) % 7);
    TRect r{l.Area.Left + 1 + k * l.CellWidth, l.NamesTop, l.Area.Left + 1 + (k + 1) * l.CellWidth,
            l.NamesTop + textHeight};
    c.DrawText(name, r, DT_SINGLELINE | DT_CENTER | DT_NOPREFIX);
  }
  c.Pen().SetColor(fontColor);
  c.MoveTo(l.Area.Left + 1, l.LineY);
  c.LineTo(l.Area.Right - 1, l.LineY);

  // Day numbers are drawn in the regular style, after the bold title and names.
  c.Font().SetStyle(0);
  for (int day = 1, n = DaysInMonth(y, m); day <= n; ++day) {
    TRect r = DayRect(day, l);
    c.DrawText(std::to_string(day), r, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
  }
  c.Brush().SetStyle(bsSolid);
  c.Brush().SetColor(activeColor);
  // Only the current day gets a frame, in the active colour.
  c.FrameRect(DayRect(d, l));
}

// ---- popup calendar ----

// The drop-down of the date edit: a tool window that never takes the focus, and may fade in.
class TlwSkinPopupMonthCalendar : public TlwSkinMonthCalendar {
 public:
  // Starts hidden; only ShowAt makes it visible.
  TlwSkinPopupMonthCalendar(TlwSkinDateEdit* AOwner) : TlwSkinMonthCalendar(AOwner), FEdit(AOwner) {
    FVisible = false;
  }
  // A running fade is stopped before a new show. With translucency the window starts fully
  // transparent when animated, otherwise at the target value; without it a layered style left from
  // an earlier show is removed. SWP_NOACTIVATE keeps the focus in the edit.
  void ShowAt(int X, int Y) {
    SetBounds(X, Y, FWidth, FHeight);
    HWND h = Handle();
    StopFade();
    const bool layered = FEdit->AlphaBlend && lwPopupTranslucencyAllowed();
    if (layered) {
      FFadeAlpha = FEdit->AlphaBlendAnimation ? 0 : FEdit->AlphaBlendValue;
      lwSetWindowAlpha(h, BYTE(FFadeAlpha));
    } else if (GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_LAYERED) {
      SetWindowLongA(h, GWL_EXSTYLE, GetWindowLongA(h, GWL_EXSTYLE) & ~WS_EX_LAYERED);
    }
    FVisible = true;
    SetWindowPos(h, HWND_TOPMOST, X, Y, FWidth, FHeight, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    if (layered && FEdit->AlphaBlendAnimation) {
      if (!FFadeTimer) {
        // Each 10 ms tick adds 2 to the alpha, so a target of 200 takes 100 ticks.
        FFadeTimer = new TTimer(this);
        FFadeTimer->SetInterval(10);
        FFadeTimer->OnTimer = [this](TObject*) { FadeStep(); };
      }
      FFadeTimer->SetEnabled(true);
    }
  }
  void HidePopup() {
    StopFade();
    FVisible = false;
    if (HandleAllocated()) ShowWindow(FHandle, SW_HIDE);
  }
  void WndProc(TMessage& M) override {
    // A click on the calendar does not activate it, so the edit keeps the focus and its caret.
    if (M.Msg == WM_MOUSEACTIVATE) {
      M.Result = MA_NOACTIVATE;
      return;
    }
    TlwSkinMonthCalendar::WndProc(M);
  }

 protected:
  // Owned by the edit's form, so the popup stays above that form and goes with it.
  void CreateParams(TCreateParams& P) override {
    TlwSkinMonthCalendar::CreateParams(P);
    // A thin border keeps the calendar apart from the window under it: the skin's panel
    // picture has no edge of its own and only some systems add a shadow.
    P.Style = WS_POPUP | WS_CLIPCHILDREN | WS_BORDER;
    P.ExStyle = WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TOPMOST;
    // Saves the pixels under it, so closing it redraws nothing; Windows XP adds a shadow.
    P.ClassStyle = lwPopupClassStyle();
    TForm* f = FEdit->GetParentForm();
    P.WndParent = f && f->HandleAllocated() ? f->Handle() : nullptr;
  }

 private:
  // The alpha never passes AlphaBlendValue, and the timer stops once it gets there.
  void FadeStep() {
    FFadeAlpha = std::min<int>(FEdit->AlphaBlendValue, FFadeAlpha + 2);
    if (HandleAllocated()) lwSetWindowAlpha(FHandle, BYTE(FFadeAlpha));
    if (FFadeAlpha >= FEdit->AlphaBlendValue) StopFade();
  }
  void StopFade() {
    if (FFadeTimer) FFadeTimer->SetEnabled(false);
  }
  TlwSkinDateEdit* FEdit;
  TTimer* FFadeTimer = nullptr;
  int FFadeAlpha = 255;
};

// ---- date edit ----

namespace {
// The date edit whose popup is open (one at a time in this thread).
TlwSkinDateEdit* gOpenDateEdit = nullptr;
// Posted by MousePressed and handled in WndProc once the press has been processed.
constexpr UINT kCloseUpMessage = WM_APP + 0x51;

// Watches only button presses in this thread while a popup is open. No exception may leave the
// callback into Windows, so errors go to Application. The message is always passed on to the next
// hook.
LRESULT CALLBACK PopupMouseHook(int Code, WPARAM W, LPARAM L) {
  if (Code == HC_ACTION && gOpenDateEdit) {
    switch (W) {
      case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
      case WM_NCLBUTTONDOWN: case WM_NCRBUTTONDOWN: case WM_NCMBUTTONDOWN: {
        auto* ms = reinterpret_cast<MOUSEHOOKSTRUCT*>(L);
        try {
          gOpenDateEdit->MousePressed(ms->hwnd, static_cast<UINT>(W), ms->wHitTestCode);
        } catch (...) {
          Application->HandleException(gOpenDateEdit);
        }
        break;
      }
      default:
        break;
    }
  }
  return CallNextHookEx(nullptr, Code, W, L);
}
}  // namespace

// The mask is taken from the locale at creation and again in Loaded. A click on a day closes the
// popup and accepts its date.
TlwSkinDateEdit::TlwSkinDateEdit(TComponent* AOwner) : TlwSkinEdit(AOwner) {
  SkinDataName = "buttonedit";
  FButtonMode = true;
  FMask = TlwDateMask::FromLocale();
  FMaxLength = FMask.Length();
  FPopup = new TlwSkinPopupMonthCalendar(this);
  FPopup->OnNumberClick = [this](TObject*) { CloseUp(true); };
  // A new entry shows today's date; callers overwrite it as they need.
  FCaption = FMask.Format(FPopup->Date());
}

// The hook and the global are cleared, so the hook never calls into a destroyed edit.
TlwSkinDateEdit::~TlwSkinDateEdit() {
  if (FMouseHook) UnhookWindowsHookEx(FMouseHook);
  if (gOpenDateEdit == this) gOpenDateEdit = nullptr;
}

void TlwSkinDateEdit::Loaded() {
  TlwSkinEdit::Loaded();
  FMask = TlwDateMask::FromLocale();
  SetMaxLength(FMask.Length());
  if (FTodayDefault) SetDate(lwToday());
}

// Empty text becomes the blank mask, and the popup's date follows only text that parses as a whole
// date.
void TlwSkinDateEdit::SetText(const std::string& V) {
  TlwSkinEdit::SetText(V.empty() ? FMask.Blank() : V);
  TDateTime d;
  if (FMask.TryGetDate(Text(), d)) FPopup->SetDate(d);
}

TDateTime TlwSkinDateEdit::Date() const { return FPopup->Date(); }

// While loading, the text is rewritten only with TodayDefault, so a stored text is kept;
// OnDateChange fires in every case.
void TlwSkinDateEdit::SetDate(TDateTime V) {
  FPopup->SetDate(V);
  if (!Loading() || FTodayDefault) WriteText(FMask.Format(FPopup->Date()), -1);
  if (OnDateChange) OnDateChange(this);
}

void TlwSkinDateEdit::SetTodayDefault(bool V) {
  FTodayDefault = V;
  if (V) SetDate(lwToday());
}

TlwDaysOfWeek TlwSkinDateEdit::FirstDayOfWeek() const { return FPopup->FirstDayOfWeek(); }
void TlwSkinDateEdit::SetFirstDayOfWeek(TlwDaysOfWeek V) { FPopup->SetFirstDayOfWeek(V); }
int TlwSkinDateEdit::CalendarWidth() const { return FPopup->Width(); }
void TlwSkinDateEdit::SetCalendarWidth(int V) { FPopup->SetWidth(V); }
int TlwSkinDateEdit::CalendarHeight() const { return FPopup->Height(); }
void TlwSkinDateEdit::SetCalendarHeight(int V) { FPopup->SetHeight(V); }
TlwSkinMonthCalendar* TlwSkinDateEdit::Calendar() const { return FPopup; }
TFont& TlwSkinDateEdit::CalendarFont() { return FPopup->DefaultFont(); }
bool TlwSkinDateEdit::DroppedDown() const { return FPopup->Visible(); }

void TlwSkinDateEdit::ButtonClick() {
  TlwSkinEdit::ButtonClick();
  if (DroppedDown()) CloseUp(false);
  else DropDown();
}

// Only one popup is tracked, so another edit's popup is closed first. Example: edit bottom at 700,
// popup height 150, work area bottom 768: 850 passes 768, so the popup opens at the edit's top
// minus 150. The hook is installed once per open.
void TlwSkinDateEdit::DropDown() {
  if (DroppedDown() || !HandleAllocated()) return;
  if (gOpenDateEdit && gOpenDateEdit != this) gOpenDateEdit->CloseUp(false);
  TDateTime d;
  if (FMask.TryGetDate(Text(), d)) FPopup->SetDate(d);
  // The popup is a window of its own, outside the form's controls: it draws with the
  // skin this edit draws with.
  if (TlwSkinData* sd = ActiveSkinData()) FPopup->SetSkinData(sd);
  RECT wr;
  GetWindowRect(FHandle, &wr);
  int x = wr.left, y = wr.bottom;
  // Above the edit when the calendar would pass the bottom of the work area.
  const TRect work = lwWindowWorkArea(FHandle);
  if (y + FPopup->Height() > work.Bottom) y = wr.top - FPopup->Height();
  FPopup->ShowAt(x, y);
  gOpenDateEdit = this;
  if (!FMouseHook) FMouseHook = SetWindowsHookExA(WH_MOUSE, PopupMouseHook, nullptr, GetCurrentThreadId());
}

// The hook is removed and the global cleared even when the popup is already hidden. Focus returns
// to the edit only when it is nowhere, in the edit or in the popup. Only Accept writes the date
// into the text.
void TlwSkinDateEdit::CloseUp(bool Accept) {
  if (FMouseHook) {
    UnhookWindowsHookEx(FMouseHook);
    FMouseHook = nullptr;
  }
  if (gOpenDateEdit == this) gOpenDateEdit = nullptr;
  if (!DroppedDown()) return;
  FPopup->HidePopup();
  // Back to the edit, unless the focus has gone to another control meanwhile.
  HWND focus = GetFocus();
  if (HandleAllocated() && (focus == nullptr || focus == FHandle || focus == FPopup->Handle()) && CanFocus())
    SetFocus();
  if (Accept) {
    WriteText(FMask.Format(FPopup->Date()), -1);
    if (OnDateChange) OnDateChange(this);
  }
}

// Presses in the popup or its children keep it open, as does a press on the edit's own button,
// which toggles through ButtonClick and would otherwise close and then reopen it.
void TlwSkinDateEdit::MousePressed(HWND Wnd, UINT Msg, WPARAM HitTest) {
  if (!DroppedDown()) return;
  HWND popup = FPopup->Handle();
  if (Wnd == popup || IsChild(popup, Wnd)) return;
  // The edit's own button toggles the popup itself.
  if (Wnd == FHandle && Msg == WM_NCLBUTTONDOWN && HitTest == HTOBJECT) return;
  // Closed after the press has been handled, so the press still reaches its target.
  PostMessageA(FHandle, kCloseUpMessage, 0, 0);
}

// Leaving the edit closes the popup unless the focus went into it; with TodayDefault the text is
// rewritten from the popup date, replacing a partial entry.
void TlwSkinDateEdit::DoExit() {
  TlwSkinEdit::DoExit();
  if (DroppedDown()) {
    HWND focus = GetFocus();
    if (focus != FPopup->Handle() && !IsChild(FPopup->Handle(), focus)) CloseUp(false);
  } else if (FTodayDefault) {
    WriteText(FMask.Format(FPopup->Date()), -1);
  }
}

// FSettingText makes WndProc ignore the EN_CHANGE this write causes, so written text is not parsed
// again. A Caret below 0 leaves the selection as it is.
void TlwSkinDateEdit::WriteText(const std::string& T, int Caret) {
  FSettingText = true;
  FCaption = T;
  if (FHandle) {
    SetWindowTextA(FHandle, T.c_str());
    if (Caret >= 0) SendMessageA(FHandle, EM_SETSEL, Caret, Caret);
  }
  FSettingText = false;
  if (OnChange) OnChange(this);
}

// Only a complete date that differs from the current one moves the popup and fires OnDateChange.
void TlwSkinDateEdit::UserTextChanged() {
  TDateTime d;
  if (!FMask.TryGetDate(Text(), d)) return;  // incomplete, or a day its month does not have
  if (d == FPopup->Date()) return;
  FPopup->SetDate(d);
  if (OnDateChange) OnDateChange(this);
}

// Types Chars from the selection start, skipping separators, and refuses all of them when any step
// makes a field invalid. Example with mask 2-2-4: blank text, caret 0, "31" gives "31/  /    "
// with caret 3; a first day digit of 4 is refused because "4 " is invalid.
bool TlwSkinDateEdit::PlaceChars(const std::string& Chars, std::string& Result, int& Caret) {
  if (FReadOnly) return false;
  std::string t = Text();
  // A text that does not follow the mask (an old stored value) starts over.
  if (!FMask.Fits(t)) t = FMask.Blank();
  DWORD s = 0, e = 0;
  if (FHandle) SendMessageA(FHandle, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  int pos = static_cast<int>(s), len = FMask.Length();
  // Typing over a selection blanks it first.
  for (int i = pos; i < static_cast<int>(e) && i < len; ++i)
    if (!FMask.IsLiteral(i)) t[static_cast<size_t>(i)] = ' ';
  for (char ch : Chars) {
    while (pos < len && FMask.IsLiteral(pos)) ++pos;
    if (pos >= len) return false;
    t[static_cast<size_t>(pos)] = ch;
    if (!FMask.CanBecomeDate(t)) return false;
    ++pos;
  }
  while (pos < len && FMask.IsLiteral(pos)) ++pos;
  Result = t;
  Caret = pos;
  return true;
}

bool TlwSkinDateEdit::TypeChar(char Ch) {
  std::string t;
  int caret = 0;
  if (!PlaceChars(std::string(1, Ch), t, caret)) return false;
  WriteText(t, caret);
  UserTextChanged();
  return true;
}

// Without a selection one field character is blanked: the one before the caret (Backwards) or the
// one at or after it, skipping separators. Example: backspace at caret 3 in "31/  /    " passes
// the separator at 2 and blanks position 1, leaving "3 /" with the caret at 1.
void TlwSkinDateEdit::BlankSelection(bool Backwards) {
  if (FReadOnly) return;
  std::string t = Text();
  if (!FMask.Fits(t)) t = FMask.Blank();
  DWORD s = 0, e = 0;
  if (FHandle) SendMessageA(FHandle, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  int from = static_cast<int>(s), to = static_cast<int>(e), len = FMask.Length();
  if (from == to) {
    if (Backwards) {
      do --from;
      while (from >= 0 && FMask.IsLiteral(from));
      if (from < 0) return;
    } else {
      while (from < len && FMask.IsLiteral(from)) ++from;
      if (from >= len) return;
    }
    to = from + 1;
  }
  for (int i = std::max(0, from); i < to && i < len; ++i)
    if (!FMask.IsLiteral(i)) t[static_cast<size_t>(i)] = ' ';
  WriteText(t, std::max(0, from));
  UserTextChanged();
}

// Reads at most 64 characters of clipboard text. A whole date in mask form replaces the text with
// the caret at its end; otherwise separators and blanks are dropped, so "1/5" types "15" at the
// caret.
void TlwSkinDateEdit::Paste() {
  if (FReadOnly || !OpenClipboard(FHandle)) return;
  std::string clip;
  if (HANDLE h = GetClipboardData(CF_TEXT)) {
    if (const char* p = static_cast<const char*>(GlobalLock(h))) {
      clip.assign(p, strnlen(p, 64));
      GlobalUnlock(h);
    }
  }
  CloseClipboard();
  // A whole masked date replaces the text; anything else is typed in key by key.
  if (FMask.Fits(clip) && FMask.CanBecomeDate(clip)) {
    WriteText(clip, FMask.Length());
    UserTextChanged();
    return;
  }
  // Otherwise its characters are typed at the caret, all of them or none.
  std::string chars, t;
  for (char c : clip)
    if (c != FMask.Separator && c != ' ') chars += c;
  int caret = 0;
  if (chars.empty() || !PlaceChars(chars, t, caret)) return;
  WriteText(t, caret);
  UserTextChanged();
}

// Text changes go through the mask methods here, never the control's own editing, so the text
// keeps the mask's form.
void TlwSkinDateEdit::WndProc(TMessage& M) {
  switch (M.Msg) {
    case kCloseUpMessage:
      CloseUp(false);
      return;
    case WM_GETDLGCODE:
      // While the calendar is open every key is ours (Escape and Enter close it).
      if (DroppedDown()) {
        M.Result = DLGC_WANTALLKEYS;
        return;
      }
      break;
    case WM_KEYDOWN: case WM_SYSKEYDOWN:
      // Any key closes the popup without accepting, and the key is not passed on.
      if (DroppedDown()) {
        CloseUp(false);
        return;
      }
      // Alt+Down and F4 open the calendar from the keyboard.
      if (M.WParam == VK_F4 || (M.WParam == VK_DOWN && (GetKeyState(VK_MENU) & 0x8000))) {
        DropDown();
        return;
      }
      if (M.WParam == VK_DELETE) {
        BlankSelection(false);
        return;
      }
      break;
    case WM_CHAR: {
      char ch = static_cast<char>(M.WParam);
      if (ch == '\b') {
        BlankSelection(true);
        return;
      }
      if (ch == 3) break;                        // Ctrl+C copies as usual
      if (static_cast<unsigned char>(ch) < 32) return;  // Enter, Ctrl+V etc. never write raw
      TypeChar(ch);
      return;
    }
    case WM_PASTE:
      Paste();
      return;
    case WM_CUT:
      // The control copies the selection, and then it is blanked in place instead of removed, so
      // the separators stay where the mask puts them.
      SendMessageA(FHandle, WM_COPY, 0, 0);
      BlankSelection(false);
      return;
    case WM_CLEAR:
      BlankSelection(false);
      return;
    case WM_UNDO: case EM_UNDO:
      return;  // every change is already a whole masked text
    case CN_COMMAND:
      // Only changes not made by WriteText are read back into the date.
      if (HIWORD(M.WParam) == EN_CHANGE && !FSettingText) {
        TlwSkinEdit::WndProc(M);
        UserTextChanged();
        return;
      }
      break;
    default:
      break;
  }
  TlwSkinEdit::WndProc(M);
}
