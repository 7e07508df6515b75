// The three file formats as text: exact bytes written, what is read back, and the rules
// for lines the writer never makes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "store/UProjects.h"

using namespace std::string_literals;

namespace {
// Builds a project with only its header values set, to be added to a store under a label; the
// empty defaults give a header such as "Header^Empty^^^^".
std::unique_ptr<TProject> Project(const std::string& Name, const std::string& Category,
                                  const std::string& Start = "", const std::string& End = "") {
  auto p = std::make_unique<TProject>();
  p->Name = Name;
  p->Category = Category;
  p->StartDate = Start;
  p->EndDate = End;
  return p;
}

void AddTask(TProject& p, bool Done, const std::string& D, const std::string& N = "",
             const std::string& S = "", const std::string& E = "") {
  // Each task is labelled by its description, so a dump shows the description twice: once as the
  // label, once as the field.
  p.Tasks.Add(D, std::make_unique<TTask>(Done, D, N, S, E));
}

void AddHour(THours& h, const std::string& Day, const std::string& Hour, const std::string& Action) {
  auto a = std::make_unique<TToDoHour>();
  a->Day = Day;
  a->Hour = Hour;
  a->Action = Action;
  // The label is Day, a dash and Hour (for example "12/24/2026-10:00 AM"), which is the key that
  // IndexOf is asked for.
  h.Add(Day + "-" + Hour, std::move(a));
}

// A readable picture of a store, so that two stores compare in one assertion.
std::vector<std::string> Dump(const TProjects& s) {
  std::vector<std::string> out;
  for (int i = 0; i < s.Count(); ++i) {
    const TProject& p = *s.Items(i);
    // A project reads as "P[label|Name|Category|Start|End]" and each task as " T[x or
    // blank|label|Description|Notes|Start|End]", so the label and the field can differ after a
    // load.
    out.push_back("P[" + s.Labels(i) + "|" + p.Name + "|" + p.Category + "|" + p.StartDate + "|" +
                  p.EndDate + "]");
    for (int t = 0; t < p.Tasks.Count(); ++t) {
      const TTask& k = *p.Tasks.Items(t);
      out.push_back(std::string(" T[") + (k.Done ? "x" : " ") + "|" + p.Tasks.Labels(t) + "|" +
                    k.Description + "|" + k.Notes + "|" + k.StartDate + "|" + k.EndDate + "]");
    }
  }
  return out;
}

std::vector<std::string> Dump(const THours& h) {
  std::vector<std::string> out;
  for (int i = 0; i < h.Count(); ++i)
    out.push_back(h.Labels(i) + "|" + h.Items(i)->Day + "|" + h.Items(i)->Hour + "|" + h.Items(i)->Action);
  return out;
}

TProjects Loaded(const std::string& Text) {
  // A fresh store, so the dump shows only what this text produced.
  TProjects s;
  s.LoadProjectsFromText(Text);
  return s;
}
}  // namespace

// Each header and task line ends with a caret, and Done is written as "True" or "False". Task
// fields are quoted in carets and joined by commas. A project without tasks still gets its header
// and end lines, and every line ends in CR LF.
TEST(ProjectsFile, ExactBytes) {
  TProjects s;
  TProject& p = *s.Items(s.Add("Site", Project("Site", "Ebooks", " 4/ 1/2008", " / /")));
  AddTask(p, false, "desc");
  AddTask(p, true, "Buy", "at noon", " 5/ 1/2008", " 6/ 2/2008");
  s.Add("Empty", Project("Empty", ""));
  EXPECT_EQ(s.ProjectsText(),
            "Header^Site^Ebooks^ 4/ 1/2008^ / /^\r\n"
            "^False^,^desc^,^^,^^,^^\r\n"
            "^True^,^Buy^,^at noon^,^ 5/ 1/2008^,^ 6/ 2/2008^\r\n"
            "EndProject\r\n"
            "Header^Empty^^^^\r\n"
            "EndProject\r\n");
}

TEST(CategoriesAndHoursFiles, ExactBytes) {
  TProjects s;
  s.Categories = {"Ebooks", "", "Soft^ware"};
  // The caret stays raw in a category, since a category line holds nothing else; the empty name
  // becomes an empty line.
  EXPECT_EQ(s.CategoriesText(), "Ebooks\r\n\r\nSoft^ware\r\n");
  THours h;
  AddHour(h, "12/24/2026", "10:00 AM", "Call");
  AddHour(h, "12/24/2026", "11:00 AM", "");
  // An hours line is Day^Hour^Action^, with the closing caret even when the action is empty.
  EXPECT_EQ(h.HoursText(), "12/24/2026^10:00 AM^Call^\r\n12/24/2026^11:00 AM^^\r\n");
}

TEST(ProjectsFile, RoundTripsEveryValue) {
  // Values that look like marker words, caret records, escapes, line ends or an embedded NUL must
  // all come back unchanged from every place they can be stored.
  const std::string values[] = {
      "",
      "Plain text",
      " 4/ 1/2008",
      "caret ^ inside",
      "^",
      "notes over\r\nthree\nlines",
      "EndProject",
      "Header^",
      "Email Header",
      "%~looks escaped",
      std::string("with\0nul", 8),
      " ^,^ ",
      "True",
      "%~50 off",
      "%~%41",
      "%~%0a",
      "%~a%5eb",
      "%~%25~%250a",
  };
  TProjects s;
  s.Categories = {"Cat"};
  for (const std::string& v : values) {
    TProject& p = *s.Items(s.Add(v, Project(v, v, v, v)));
    AddTask(p, true, v, v, v, v);
    // The second task carries the value only in its notes, behind a plain description.
    AddTask(p, false, "d", v);
  }
  // The first "Cat" is followed by every test value, so categories are checked in a list that also
  // holds an ordinary name.
  for (const std::string& v : values) s.Categories.push_back(v);
  THours h;
  for (const std::string& v : values) AddHour(h, v, v, v);

  TProjects back;
  // Loaded into new stores, so an equal dump shows that nothing was lost or added on the way
  // through the text.
  back.LoadProjectsFromText(s.ProjectsText());
  back.LoadCategoriesFromText(s.CategoriesText());
  THours hback;
  hback.LoadHoursFromText(h.HoursText());
  EXPECT_EQ(Dump(back), Dump(s));
  EXPECT_EQ(back.Categories, s.Categories);
  EXPECT_EQ(Dump(hback), Dump(h));
}

// Files written by the plain format (no escapes) load exactly as written, also where a
// value looks like an escape, and "Save Changes" writes them back byte for byte.
TEST(StoreFiles, PlainFilesLoadAsWritten) {
  // Each value either is not a well-formed escape (such as "%zz" or a lone "%") or would decode to
  // text that needs no escape, such as "%~%25~x" decoding to "%~x". So the reader keeps it
  // literal.
  const std::string projects =
      "Header^%~50 off^%~%25^%~^%~%0A^\r\n"
      "^False^,^%~%41^,^%~%zz%^,^%~%25~x^,^%~%45nd^\r\n"
      "^True^,^%~x%0D^,^%~%5e%0a%^,^100%^,^%~%48eader x^\r\n"
      "EndProject\r\n";
  TProjects s = Loaded(projects);
  EXPECT_EQ(Dump(s), (std::vector<std::string>{
                         "P[%~50 off|%~50 off|%~%25|%~|%~%0A]",
                         " T[ |%~%41|%~%41|%~%zz%|%~%25~x|%~%45nd]",
                         " T[x|%~x%0D|%~x%0D|%~%5e%0a%|100%|%~%48eader x]"}));
  // Saving unchanged data must reproduce the file exactly.
  EXPECT_EQ(s.ProjectsText(), projects);

  const std::string categories = "%~\r\n%~%41\r\n%~a%5eb\r\n%~%0A\r\n";
  s.LoadCategoriesFromText(categories);
  EXPECT_EQ(s.Categories, (std::vector<std::string>{"%~", "%~%41", "%~a%5eb", "%~%0A"}));
  EXPECT_EQ(s.CategoriesText(), categories);

  const std::string hours = "%~1/2/2027^%~%41^%~50 off^\r\n%~^%~%25~x^%~%0a%^\r\n";
  THours h;
  h.LoadHoursFromText(hours);
  EXPECT_EQ(Dump(h), (std::vector<std::string>{"%~1/2/2027-%~%41|%~1/2/2027|%~%41|%~50 off",
                                               "%~-%~%25~x|%~|%~%25~x|%~%0a%"}));
  EXPECT_EQ(h.HoursText(), hours);
}

TEST(ProjectsFile, LineEndsOfEveryKind) {
  // The same two projects are expected from text with CR LF, bare CR and bare LF line ends, with
  // or without a final line end, and with blank or whitespace-only lines mixed in.
  const std::vector<std::string> want = {"P[A|A|C|s|e]", " T[x|d|d|n|s2|e2]", "P[B|B|C||]"};
  const char* const bodies[] = {
      "Header^A^C^s^e^\r\n^True^,^d^,^n^,^s2^,^e2^\r\nEndProject\r\nHeader^B^C^^^\r\nEndProject\r\n",
      "Header^A^C^s^e^\r^True^,^d^,^n^,^s2^,^e2^\rEndProject\rHeader^B^C^^^\rEndProject\r",
      "Header^A^C^s^e^\n^True^,^d^,^n^,^s2^,^e2^\nEndProject\nHeader^B^C^^^\nEndProject",
      "\r\n  \t\r\nHeader^A^C^s^e^\n\n^True^,^d^,^n^,^s2^,^e2^\r\n \r\nEndProject\r\nHeader^B^C^^^\nEndProject",
  };
  for (const char* body : bodies) EXPECT_EQ(Dump(Loaded(body)), want) << body;
}

// A project is added only when its end line is read, and any line holding a marker word counts as
// that marker. Because of this, a task whose description is "EndProject" ends the project and the
// task is lost; this is why the writer escapes that word in task fields.
TEST(ProjectsFile, ReaderRules) {
  const struct {
    const char* Name;
    std::string Text;
    std::vector<std::string> Want;
  } cases[] = {
      {"lower-case true is not done", "Header^A^C^^^\r\n^true^,^d^,^^,^^,^^\r\nEndProject\r\n",
       {"P[A|A|C||]", " T[ |d|d|||]"}},
      {"header without end line", "Header^A^C^^^\r\n^True^,^d^,^^,^^,^^\r\n", {}},
      {"header after header drops the first",
       "Header^A^C^^^\r\n^True^,^a^,^^,^^,^^\r\nHeader^B^C^^^\r\n^True^,^b^,^^,^^,^^\r\nEndProject\r\n",
       {"P[B|B|C||]", " T[x|b|b|||]"}},
      {"short header leaves values empty", "Header^A\r\nEndProject\r\n", {"P[A|A|||]"}},
      {"extra header entries ignored", "x Header^A^C^s^e^f^g\r\nEndProject\r\n", {"P[A|A|C|s|e]"}},
      {"short task line", "Header^A^^^^\r\n^False^,^d^\r\nEndProject\r\n", {"P[A|A|||]", " T[ |d|d|||]"}},
      {"quoted field left open", "Header^A^^^^\r\n^False^,^d^,^notes run on\r\nEndProject\r\n",
       {"P[A|A|||]", " T[ |d|d|notes run on||]"}},
      {"task and end lines outside a project",
       "^True^,^x^,^^,^^,^^\r\nEndProject\r\nHeader^A^^^^\r\nEndProject\r\n^True^,^y^,^^,^^,^^\r\nEndProject\r\n",
       {"P[A|A|||]"}},
      {"marker words anywhere in a line",
       "Header^A^^^^\r\n^False^,^EndProject^,^^,^^,^^\r\n", {"P[A|A|||]"}},
      {"NUL ends the text", "Header^A^^^^\r\nEndProject\r\n\0Header^B^^^^\r\nEndProject\r\n"s,
       {"P[A|A|||]"}},
      {"not text", "\x89PNG\r\n\x1a\n\xff\xfe\x01^^^,,^"s, {}},
      {"fields after five ignored", "Header^A^^^^\r\n^True^,^d^,^n^,^s^,^e^,^more^\r\nEndProject\r\n",
       {"P[A|A|||]", " T[x|d|d|n|s|e]"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Dump(Loaded(c.Text)), c.Want) << c.Name;
}

// Loading appends to what the store holds; the trailing "Unfinished" header never sees its end
// line, so it is not added.
TEST(ProjectsFile, LoadAppendsOnlyWhatWasRead) {
  TProjects s;
  s.Add("Kept", Project("Kept", ""));
  s.LoadProjectsFromText("Header^A^^^^\r\nEndProject\r\nHeader^Unfinished^^^^\r\n");
  EXPECT_EQ(Dump(s), (std::vector<std::string>{"P[Kept|Kept|||]", "P[A|A|||]"}));
}

// Each load replaces the whole list. A last line without a line end still counts, CR and LF each
// end a line, a NUL ends the text, and empty text leaves the list empty.
TEST(CategoriesFile, Reading) {
  TProjects s;
  s.Categories = {"old"};
  s.LoadCategoriesFromText("Ebooks\r\n\r\nSoftware");
  EXPECT_EQ(s.Categories, (std::vector<std::string>{"Ebooks", "", "Software"}));
  s.LoadCategoriesFromText("\r\n");
  EXPECT_EQ(s.Categories, (std::vector<std::string>{""}));
  EXPECT_EQ(s.CategoriesText(), "\r\n");  // the empty name is written back as an empty line
  s.LoadCategoriesFromText(std::string("a\rb\nc\0d", 7));
  EXPECT_EQ(s.Categories, (std::vector<std::string>{"a", "b", "c"}));
  s.LoadCategoriesFromText("");
  EXPECT_TRUE(s.Categories.empty());
}

// Lines with fewer than three values are skipped, values past the third are ignored, and the
// closing caret is optional. "1/3/2027^^^" splits into three values, two of them empty, so it is
// kept.
TEST(HoursFile, ReaderRules) {
  THours h;
  h.LoadHoursFromText(
      "1/2/2027^9:00 AM^Call^\r\n"
      "\r\n"
      "   \r\n"
      "only^two^\r\n"      // fewer than three values: skipped
      "fragment\r\n"
      "1/2/2027^9:00 AM^second^extra^\r\n"  // a later duplicate is kept; lookups find the first
      "1/3/2027^^^\r\n"
      "1/4/2027^8:00 AM^no end caret");
  EXPECT_EQ(Dump(h), (std::vector<std::string>{"1/2/2027-9:00 AM|1/2/2027|9:00 AM|Call",
                                               "1/2/2027-9:00 AM|1/2/2027|9:00 AM|second",
                                               "1/3/2027-|1/3/2027||",
                                               "1/4/2027-8:00 AM|1/4/2027|8:00 AM|no end caret"}));
  // The lookup ignores letter case and finds the first of the two entries with the same key.
  EXPECT_EQ(h.IndexOf("1/2/2027-9:00 am"), 0);
}

// A store with nothing in it writes no header or blank line at all.
TEST(StoreFiles, EmptyStoresWriteEmptyTexts) {
  TProjects s;
  THours h;
  EXPECT_EQ(s.CategoriesText(), "");
  EXPECT_EQ(s.ProjectsText(), "");
  EXPECT_EQ(h.HoursText(), "");
}
