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

// An escape of an escape ... Depth levels deep, around Inner.
std::string Nested(std::string Inner, int Depth) {
  for (int i = 0; i < Depth; ++i) {
    std::string s = "%~";
    for (char c : Inner) s += c == '%' ? std::string("%25") : std::string(1, c);
    Inner = s;
  }
  return Inner;
}
}  // namespace

// Every value a file written without escapes can hold in its place loads as written,
// also when it looks like an escape, and is written back unchanged.
TEST(ValueEscape, PlainValuesLoadAndSaveUnchanged) {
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
      // Look like escapes, but what they would decode to needs none.
      {"%~50 off", vpCaret},
      {"%~%41", vpTaskField},
      {"%~", vpLine},
      {"%~%", vpCaret},
      {"%~%zz%4", vpTaskField},
      {"%~a%5eb", vpLine},           // a line can hold the caret it would give
      {"%~%0A", vpCaret},            // the writer's hex digits are lower-case
      {"%~%45ndProject", vpCaret},   // only a task field cannot hold the marker
      {"%~%65ndProject", vpTaskField},  // "e" is never escaped
      {"%~%45nd", vpTaskField},      // "E" is escaped only where its word follows
      {"%~x^%0a", vpLine},           // the writer never leaves a caret raw in an escape
      {"%~%25~x", vpCaret},          // the escape of "%~x", which needs none
      {"%~%25~%2541", vpTaskField},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(ValueNeedsEscape(c.Value, c.Place)) << c.Value;
    EXPECT_EQ(Stored(c.Value, c.Place), c.Value);
    EXPECT_EQ(DecodeStoredValue(c.Value, c.Place), c.Value);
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
      // Values that are themselves escapes: written plain they would be decoded.
      "%~%0a",
      "%~a%5eb",
      "%~%45ndProject",
      Nested("\n", 2),
      Nested("\n", kEscapeNesting),
      Nested("\n", kEscapeNesting + 1),
      Nested("\n", kEscapeNesting + 3),
      Nested("x", kEscapeNesting + 1),  // too deep to follow: escaped to be safe
      Nested("x", kEscapeNesting + 2),
  };
  for (TValuePlace place : kPlaces) {
    for (const std::string& v : values) {
      const std::string s = Stored(v, place);
      EXPECT_EQ(DecodeStoredValue(s, place), v) << s;
      const std::string forbidden((place & vpCaret) ? "^\r\n\0" : "\r\n\0", (place & vpCaret) ? 4 : 3);
      EXPECT_EQ(s.find_first_of(forbidden), std::string::npos) << s;
      if (s != v) {
        EXPECT_EQ(s.find("EndProject"), std::string::npos) << s;
        EXPECT_EQ(s.find("Header"), std::string::npos) << s;
      }
    }
  }
}

// Text found in a file, at any depth of escapes inside escapes: when it reads as a
// value other than itself, writing that value must give the same text back; else a
// save would change what the next load shows.
TEST(ValueEscape, ReaderAndWriterAgreeAtEveryDepth) {
  for (TValuePlace place : kPlaces) {
    for (const char* inner : {"x", "yyyy", "\n", "%~", "a^b"}) {
      for (int depth = 0; depth <= kEscapeNesting + 3; ++depth) {
        const std::string text = Nested(inner, depth);
        const std::string read = DecodeStoredValue(text, place);
        if (read != text) EXPECT_EQ(Stored(read, place), text) << depth << " " << inner;
        EXPECT_EQ(DecodeStoredValue(Stored(text, place), place), text);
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
  // An escape is escaped again only where it would be decoded.
  EXPECT_EQ(Stored("%~%0a", vpLine), "%~%25~%250a");
  EXPECT_EQ(Stored("%~a%5eb", vpLine), "%~a%5eb");
  EXPECT_EQ(Stored("%~a%5eb", vpCaret), "%~%25~a%255eb");
  EXPECT_EQ(Stored("%~%45ndProject", vpCaret), "%~%45ndProject");
  EXPECT_EQ(Stored("%~%45ndProject", vpTaskField), "%~%25~%2545ndProject");
}

TEST(ValueEscape, DecodesOnlyWhatTheWriterMakes) {
  EXPECT_EQ(DecodeStoredValue("%~a%5eb", vpCaret), "a^b");
  EXPECT_EQ(DecodeStoredValue("%~%0d%0a", vpLine), "\r\n");
  EXPECT_EQ(DecodeStoredValue("%~%25~%250a", vpLine), "%~%0a");
  // Not what the writer makes for any value: literal.
  const char* const literal[] = {
      "%~%5E",        // upper-case hex
      "%~%0a%",       // a lone "%"
      "%~%0a%4",      // a cut escape
      "%~%0a%41",     // "A" is never escaped
      "%~%0a^",       // a raw caret beside an escape
      "%~%0aEndProject",  // a raw marker word
      "%~%48ead",     // "H" escaped without its word
      "x%~%0a",       // the prefix must come first
  };
  for (const char* s : literal) EXPECT_EQ(DecodeStoredValue(s, vpTaskField), s) << s;
}
