// Definition text: line rules and value syntax with its quirks.
#include <gtest/gtest.h>

#include "SkinTestUtil.h"

namespace {

// One text covers the line rules: keys before any section are lost, section names are trimmed and
// matched ignoring case, a lone CR ends a line, and lines starting with ';' or lacking '=' give no
// key.
TEST(SkinIni, LineRules) {
  const TlwSkinIni Ini(std::string("orphan=1\r\n"
                                   "  [ Main ]  \r\n"
                                   "; comment=1\n"
                                   "\tKey  =  value with = sign  \r"
                                   "noequals\r\n"
                                   "key=second\r\n"
                                   "\r\n"
                                   "[other]\n"
                                   "a=1\n"
                                   "[MAIN]\n"
                                   "late=2"));
  EXPECT_TRUE(Ini.SectionExists("main"));
  // The value is split at its first '=' and trimmed on both sides, and the later 'key=second' is
  // ignored.
  EXPECT_EQ(Ini.ReadString("MAIN", "KEY", "-"), "value with = sign");  // first key counts
  EXPECT_EQ(Ini.ReadString("main", "noequals", "-"), "-");
  EXPECT_EQ(Ini.ReadString("main", "; comment", "-"), "-");
  EXPECT_EQ(Ini.ReadString("main", "orphan", "-"), "-");  // before any section
  EXPECT_EQ(Ini.ReadString("main", "late", "-"), "2");    // a repeated section adds its keys
  EXPECT_EQ(Ini.ReadString("other", "a", "-"), "1");
  EXPECT_EQ(Ini.ReadString("missing", "a", "-"), "-");
}

// Section and key match ignoring case on write too, and a value holding '=' comes back whole after
// the text is parsed again.
TEST(SkinIni, WriteThenParseKeepsValues) {
  TlwSkinIni Ini;
  Ini.WriteString("S", "k", "1");
  Ini.WriteString("s", "K", "2");  // replaces, ignoring case
  Ini.WriteString("T", "x", "a=b");
  const TlwSkinIni Back(Ini.Text());
  EXPECT_EQ(Back.ReadString("s", "k", ""), "2");
  EXPECT_EQ(Back.ReadString("t", "x", ""), "a=b");
}

// Values are decimal with an optional sign, or hex after '$' or '0x'; hex wraps into 32 bits, so
// $FFFFFFFF is -1, while hex needing more bits, decimal past INT32_MAX, trailing junk or a bare
// prefix gives the default 7.
TEST(SkinValues, Integers) {
  const struct {
    const char* Text;
    int Expected;
  } Cases[] = {
      {"42", 42},        {"-17", -17},           {"+5", 5},         {"$FF", 255},
      {"0xFF", 255},     {"0X1f", 31},           {"$FFFFFFFF", -1}, {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN}, {"2147483648", 7}, {"abc", 7},    {"", 7},
      {"12a", 7},        {"0x", 7},              {"$", 7},          {"1.5", 7},
      {"$100000000", 7},
  };
  for (const auto& C : Cases) EXPECT_EQ(lwStrToIntDef(C.Text, 7), C.Expected) << C.Text;
}

// Each component keeps only its digits, so '-3' reads 3 and '1 2' reads 12; fewer than four
// components, an empty or digitless one, or one past int range throws ElwConvertError.
TEST(SkinValues, RectanglesKeepDigitsOnly) {
  EXPECT_EQ(lwStrToRect("1, 2, 3, 4"), (TRect{1, 2, 3, 4}));
  EXPECT_EQ(lwStrToRect("-3,0,10,20"), (TRect{3, 0, 10, 20}));
  EXPECT_EQ(lwStrToRect("1 2,3,4,5,99"), (TRect{12, 3, 4, 5}));  // fifth component ignored
  // A point reads its first two components the same way and ignores a third.
  EXPECT_EQ(lwStrToPoint("7,-8,9"), (TPoint{7, 8}));
  for (const char* Bad : {"", "1,2,3", "a,b,c,d", "1,,3,4", "99999999999,0,0,0"})
    EXPECT_THROW(lwStrToRect(Bad), ElwConvertError) << Bad;
  EXPECT_THROW(lwStrToPoint("5"), ElwConvertError);
  // Written back with commas and no spaces.
  EXPECT_EQ(lwRectToStr(TRect{1, 2, 3, 4}), "1,2,3,4");
}

// Each flag is found as a lowercase substring anywhere in the text, so missing commas, brackets
// and spaces do not matter, but uppercase finds nothing.
TEST(SkinValues, FontStylesAreCaseSensitiveSubstrings) {
  EXPECT_EQ(lwStrToFontStyles("fsbold,fsitalic"), lwfsBold | lwfsItalic);
  EXPECT_EQ(lwStrToFontStyles("fsitalicfsbold"), lwfsBold | lwfsItalic);
  EXPECT_EQ(lwStrToFontStyles("FSBOLD,FSITALIC"), 0u);
  EXPECT_EQ(lwStrToFontStyles("[fsunderline, fsstrikeout]"), lwfsUnderline | lwfsStrikeOut);
  // Flags are joined by commas, bold before strikeout here, and no flag gives an empty string.
  EXPECT_EQ(lwFontStylesToStr(lwfsBold | lwfsStrikeOut), "fsbold,fsstrikeout");
  EXPECT_EQ(lwFontStylesToStr(0), "");
}

// Reads one key of every typed kind from a section with the given value.
TEST(SkinValues, TypedReadsApplyDefaultsAndQuirks) {
  const TlwSkinIni Ini(std::string("[e]\n"
                                   "b1=1\nb2=2\nb3=true\nbhex=$1\n"
                                   "n=abc\n"
                                   "al1=taleftjustify\nal2=TALEFTJUSTIFY\nal3=tacenter\n"
                                   "mk=mkpush\nmk2=mkPush\n"
                                   "ie=ieinvert\nie2=whatever\n"
                                   "cm1=cmclose\ncm2=CMCLOSE\ncm3=cmrollup\n"
                                   "empty=\n"));
  // Section 'E' finds '[e]', since section names ignore case.
  TlwIniEntryReader R(Ini, "E");
  bool B = true;
  // Here only '1' and '$1' give true; '2' and 'true' give false, and a missing key sets false
  // instead of keeping B.
  R.Bool("b1", B); EXPECT_TRUE(B);
  R.Bool("b2", B); EXPECT_FALSE(B);
  R.Bool("b3", B); EXPECT_FALSE(B);
  R.Bool("bhex", B); EXPECT_TRUE(B);
  R.Bool("missing", B); EXPECT_FALSE(B);
  int N = 0;
  // An unparsable value and a missing key both store the given default, overwriting N.
  R.Int("n", N, 14); EXPECT_EQ(N, 14);
  R.Int("missing", N, -1); EXPECT_EQ(N, -1);
  TAlignment A = taLeftJustify;
  // A missing key sets taCenter; names match case-sensitively, so uppercase text falls to right.
  R.Alignment("missing", A); EXPECT_EQ(A, taCenter);
  R.Alignment("al1", A); EXPECT_EQ(A, taLeftJustify);
  R.Alignment("al2", A); EXPECT_EQ(A, taRightJustify);  // any other text means right
  R.Alignment("al3", A); EXPECT_EQ(A, taCenter);
  TlwMorphKind M = mkGradient;
  // Lowercase 'mkpush' matches, while 'mkPush' does not and gives mkDefault.
  R.MorphKind("mk", M); EXPECT_EQ(M, mkPush);
  R.MorphKind("mk2", M); EXPECT_EQ(M, mkDefault);
  TlwInactiveEffect E = ieNoise;
  // A missing key gives ieBrightness, but unknown text gives ieGrayscale, so missing and
  // unrecognised differ.
  R.InactiveEffect("missing", E); EXPECT_EQ(E, ieBrightness);
  R.InactiveEffect("ie", E); EXPECT_EQ(E, ieInvert);
  R.InactiveEffect("ie2", E); EXPECT_EQ(E, ieGrayscale);
  TlwStdCommand C = cmClose;
  // Missing gives cmDefault, while uppercase 'CMCLOSE' is unknown and reads as cmMinimizeToTray.
  R.Command("missing", C); EXPECT_EQ(C, cmDefault);
  R.Command("cm1", C); EXPECT_EQ(C, cmClose);
  R.Command("cm2", C); EXPECT_EQ(C, cmMinimizeToTray);
  R.Command("cm3", C); EXPECT_EQ(C, cmRollUp);
  TRect Rc{1, 1, 1, 1};
  // A missing rectangle resets to all zeros, but a present empty value throws.
  R.Rect("missing", Rc); EXPECT_EQ(Rc, TRect{});
  EXPECT_THROW(R.Rect("empty", Rc), ElwConvertError);
  std::string S;
  // A present empty string is kept rather than replaced by the default.
  R.Str("missing", S, "Arial"); EXPECT_EQ(S, "Arial");
  R.Str("empty", S, "Arial"); EXPECT_EQ(S, "");
}

}  // namespace
