#include "store/UUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Strings = std::vector<std::string>;

namespace {
Strings ReadRecord(std::string_view line) {
  std::vector<std::string_view> views;
  std::string scratch;
  const size_t n = ReadCaretRecord(line, views, scratch);
  return Strings(views.begin(), views.begin() + static_cast<std::ptrdiff_t>(n));
}
}  // namespace

TEST(SplitByChar, Cases) {
  const struct {
    std::string Text;
    Strings Want;
  } cases[] = {
      {"", {}},
      {"a^b^", {"a", "b"}},  // a trailing delimiter adds no empty entry
      {"a^^b", {"a", "", "b"}},
      {"^a", {"", "a"}},
      {"^", {""}},
      {"^^^", {"", "", ""}},
      {"abc", {"abc"}},
      {"Header^Name^Cat^ 4/ 1/2008^^", {"Header", "Name", "Cat", " 4/ 1/2008", ""}},
  };
  for (const auto& c : cases) {
    Strings got = {"stale"};
    SplitByChar('^', c.Text, got);
    EXPECT_EQ(got, c.Want) << c.Text;
  }
}

TEST(SplitByChar, ViewsIntoAReusedVector) {
  std::vector<std::string_view> target;
  EXPECT_EQ(SplitByChar('^', std::string_view("a^b^c^d"), target), 4u);
  EXPECT_EQ(SplitByChar('^', std::string_view("x^^"), target), 2u);
  EXPECT_EQ(target[0], "x");
  EXPECT_EQ(target[1], "");
  EXPECT_EQ(target.size(), 4u);
}

TEST(TrimCtl, RemovesCodesUpTo32AtBothEnds) {
  EXPECT_EQ(TrimCtl(std::string(" \t\x01" "a b\r\n\x1f ", 10)), "a b");
  EXPECT_EQ(TrimCtl(std::string("\0 x\0", 4)), "x");
  EXPECT_EQ(TrimCtl(" \r\n"), "");
  EXPECT_EQ(TrimCtl("\xA0x\xA0"), "\xA0x\xA0");  // codes above 32 stay
  EXPECT_TRUE(IsBlankCtl(std::string_view("\0 \t", 3)));
  EXPECT_FALSE(IsBlankCtl(" ^ "));
}

TEST(CaretRecord, Read) {
  const struct {
    std::string Line;
    Strings Want;
  } cases[] = {
      {"^False^,^desc^,^^,^^,^^", {"False", "desc", "", "", ""}},
      {"^True^,^a^,^b^,^ 4/ 1/2008^,^ / /^", {"True", "a", "b", " 4/ 1/2008", " / /"}},
      {"  ^a^ , ^b^", {"a", "b"}},               // blanks around fields are skipped
      {"^a^^b^,^^^^", {"a^b", "^"}},             // doubled carets stand for one
      {"plain,  words here", {"plain", "words", "here"}},  // unquoted fields stop at blanks
      {"^a^,", {"a", ""}},                       // a final comma gives one empty field
      {"a,,b", {"a", "", "b"}},
      {"^open field, with comma", {"open field, with comma"}},  // left open: to the end
      {"^a^^", {"a^"}},
      {"^x^^y^^z^,^^^p^,^q", {"x^y^z", "^p", "q"}},  // several unescaped fields at once
      {"^", {""}},
      {"", {}},
      {" \t ", {}},
      {"^a^b^c^", {"a", "b^c^"}},  // stray text after a quoted field is a plain field
  };
  for (const auto& c : cases) EXPECT_EQ(ReadRecord(c.Line), c.Want) << c.Line;
}

TEST(CaretRecord, WriteReadsBack) {
  const Strings values[] = {
      {"False", "desc", "", "", ""},
      {"True", "a^b", "^", "^^", ""},
      {"", " lead and trail ", ",", "x,y", "^,^"},
  };
  for (const Strings& v : values) {
    std::vector<std::string_view> views(v.begin(), v.end());
    std::string line;
    WriteCaretRecord(line, views.data(), views.size());
    EXPECT_EQ(ReadRecord(line), v) << line;
  }
  std::string line;
  const std::string_view fields[] = {"False", "desc", "", "", ""};
  WriteCaretRecord(line, fields, 5);
  EXPECT_EQ(line, "^False^,^desc^,^^,^^,^^");
}

TEST(ForEachLine, LineEnds) {
  const struct {
    std::string Text;
    Strings Want;
  } cases[] = {
      {"a\r\nb\r\n", {"a", "b"}},  // a final CR LF gives no extra line
      {"a\rb\r", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"a\r\nb", {"a", "b"}},  // a last line without a line end counts
      {"a\n\rb", {"a", "", "b"}},  // LF then CR: two line ends
      {"\r\n", {""}},
      {"\r\n\r\n", {"", ""}},
      {"", {}},
      {std::string("a\r\nb\0c\r\nd", 9), {"a", "b"}},  // NUL ends the text
      {std::string("\0a", 2), {}},
  };
  for (const auto& c : cases) {
    Strings got;
    ForEachLine(c.Text, [&](std::string_view l) { got.emplace_back(l); });
    EXPECT_EQ(got, c.Want);
  }
}

TEST(SameTextAnsi, IgnoresLetterCase) {
  EXPECT_TRUE(SameTextAnsi("Marketing", "mARKETING"));
  EXPECT_TRUE(SameTextAnsi("", ""));
  EXPECT_TRUE(SameTextAnsi("12/24/2026-10:00 AM", "12/24/2026-10:00 am"));
  EXPECT_FALSE(SameTextAnsi("Marketing", "Marketing "));
  EXPECT_FALSE(SameTextAnsi("a", "b"));
  EXPECT_TRUE(SameTextAnsi("Caf\xC9", "caf\xE9"));  // Latin-1 letters fold too
}

TEST(ExeFolder, EndsWithSeparatorAndExists) {
  const std::string f = ExeFolder();
  ASSERT_FALSE(f.empty());
  EXPECT_TRUE(f.back() == '/' || f.back() == '\\') << f;
  EXPECT_NE(f, "./");
}
