#include "store/UValueEscape.h"

#include <gtest/gtest.h>

#include <string>

namespace {
const TValuePlace kPlaces[] = {vpLine, vpCaret, vpTaskField};

std::string Stored(const std::string& v, TValuePlace place) {
  std::string out;
  AppendStoredValue(out, v, place);
  return out;
}
}  // namespace

TEST(ValueEscape, PlainValuesAreWrittenUnchanged) {
  const struct {
    std::string Value;
    TValuePlace Place;
  } cases[] = {
      {"", vpTaskField},
      {"Purchase Domain Name", vpTaskField},
      {"Header & Box Graphics", vpTaskField},
      {" 4/ 1/2008", vpTaskField},
      {"100% done ~ really", vpTaskField},  // "%" alone is not the prefix
      {"a^b", vpLine},                     // a caret is harmless in a line of its own
      {"EndProject plan", vpCaret},        // header lines are recognised before end lines
      {"My Header", vpCaret},
      {"\t tabs and \x01 controls ", vpTaskField},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(ValueNeedsEscape(c.Value, c.Place)) << c.Value;
    EXPECT_EQ(Stored(c.Value, c.Place), c.Value);
    EXPECT_EQ(DecodeStoredValue(c.Value), c.Value);
  }
}

TEST(ValueEscape, EscapedValuesRoundTripAndHoldNothingSpecial) {
  const std::string values[] = {
      "a^b",
      "line one\r\nline two\nthree\rfour",
      "EndProject",
      "see EndProjectEndProject now",
      "Email Header",
      "Header^",
      "Header",
      "%~starts with the prefix",
      "%~",
      "^ndProject and ^eader",  // escapes must not form the marker words
      "%45%48%5e",             // text that looks like escapes
      std::string("nul\0inside", 10),
      "trailing %",
      "\r\n",
  };
  for (TValuePlace place : kPlaces) {
    for (const std::string& v : values) {
      const std::string s = Stored(v, place);
      EXPECT_EQ(DecodeStoredValue(s), v) << s;
      const std::string forbidden((place & vpCaret) ? "^\r\n\0" : "\r\n\0", (place & vpCaret) ? 4 : 3);
      EXPECT_EQ(s.find_first_of(forbidden), std::string::npos) << s;
      if (s != v) {
        EXPECT_EQ(s.find("EndProject"), std::string::npos) << s;
        EXPECT_EQ(s.find("Header"), std::string::npos) << s;
      }
    }
  }
}

TEST(ValueEscape, WhatEachPlaceEscapes) {
  EXPECT_EQ(Stored("a^b", vpCaret), "%~a%5eb");
  EXPECT_EQ(Stored("notes\r\nmore", vpLine), "%~notes%0d%0amore");
  EXPECT_EQ(Stored("EndProject", vpTaskField), "%~%45ndProject");
  EXPECT_EQ(Stored("Email Header", vpTaskField), "%~Email %48eader");
  EXPECT_FALSE(ValueNeedsEscape("Header line", vpTaskField));  // only a final "Header" meets a caret
  EXPECT_TRUE(ValueNeedsEscape("%~", vpLine));
}

TEST(ValueEscape, DecodingIsTotal) {
  EXPECT_EQ(DecodeStoredValue("%~%zz%4"), "%zz%4");
  EXPECT_EQ(DecodeStoredValue("%~%5E%5e"), "^^");
  EXPECT_EQ(DecodeStoredValue("%~"), "");
}
