/*
 * Checks the string helpers of TStringTools against fixed cases: exact boolean reading,
 * case-sensitive substring search, ASCII upper-casing, space trimming, left-to-right replacement,
 * and splitting at delimiter runs, plus decimal text for integers and six-digit text for doubles.
 * Table-driven tests use SCOPED_TRACE so that a failure names its input, and no test shares state
 * with another.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "ErrorText.h"
#include "MapFixtures.h"
#include "gridclip/TStringTools.h"

using gridclip_test::Inf;
using gridclip_test::Max;
using gridclip_test::NaN;

TEST(TStringTools, StgToBoolReadsExactlyOneAndZero) {
  EXPECT_TRUE(TStringTools::StgToBool("1"));
  EXPECT_FALSE(TStringTools::StgToBool("0"));
  // Near misses of "1" and "0" are all refused with the same message: another spelling, a leading
  // or trailing blank, an extra digit, or a lone NUL byte.
  for (const std::string& StgText :
       std::initializer_list<std::string>{"true", " 1", "", "10", "0 ", std::string(1, '\0')}) {
    SCOPED_TRACE(testing::PrintToString(StgText));
    EXPECT_THROW_MSG(TStringTools::StgToBool(StgText),
                     "Invalid boolean string in TStringTools::HasSubstring");
  }
}

TEST(TStringTools, HasSubstringIsExactAndCaseSensitive) {
  struct TCase {
    const char* ChrText;
    const char* ChrSought;
    bool BlnFound;
  };
  // text, sought, found
  const TCase Cases[] = {
      {"abc", "bc", true}, {"abc", "B", false}, {"abc", "", true},
      {"", "a", false},    {"", "", true},      {"ab", "abc", false},
  };
  // An empty sought string is found in any text, even empty text, and a sought string longer than
  // the text never is.
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(std::string(Case.ChrText) + " / " + Case.ChrSought);
    EXPECT_EQ(TStringTools::HasSubstring(Case.ChrText, Case.ChrSought), Case.BlnFound);
  }
}

TEST(TStringTools, ToUpperChangesOnlyLowerCaseLetters) {
  std::string StgText = "abc-xyz 1";
  TStringTools::ToUpper(StgText);
  EXPECT_EQ(StgText, "ABC-XYZ 1");

  // Only 'a' to 'z' change; bytes above 0x7F and the neighbours '`' and '{' just outside the
  // lowercase range stay as they are.
  std::string StgBytes = "m\xE9\xFF\x80{`z";
  TStringTools::ToUpper(StgBytes);
  EXPECT_EQ(StgBytes, "M\xE9\xFF\x80{`Z");

  // (the string ends at the NUL byte of its literal)
  std::string StgHigh = "\xff\x80 a\0b";
  TStringTools::ToUpper(StgHigh);
  EXPECT_EQ(StgHigh, "\xff\x80 A");

  std::string StgEmpty;
  TStringTools::ToUpper(StgEmpty);
  EXPECT_EQ(StgEmpty, "");
}

TEST(TStringTools, TrimRemovesOnlySpacesAtBothEnds) {
  struct TCase {
    const char* ChrText;
    const char* ChrTrimmed;
  };
  // text, trimmed
  const TCase Cases[] = {
      {"  a b  ", "a b"}, {"\ta ", "\ta"}, {"   ", ""}, {"", ""},
      {"a\r\n", "a\r\n"}, {" x", "x"},     {"y ", "y"}, {"z", "z"},
  };
  // Only the space character counts, so a leading tab and a trailing CR/LF are kept, and an
  // all-space string trims to empty.
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.ChrText);
    std::string StgText = Case.ChrText;
    TStringTools::Trim(StgText);
    EXPECT_EQ(StgText, Case.ChrTrimmed);
  }
}

TEST(TStringTools, FindAndReplaceGoesLeftToRightWithoutRescanning) {
  struct TCase {
    const char* ChrText;
    const char* ChrSought;
    const char* ChrReplacement;
    const char* ChrResult;
  };
  // text, sought, replacement, result
  const TCase Cases[] = {
      {"a-b-c", "-", "+", "a+b+c"}, {"aaa", "a", "aa", "aaaaaa"}, {"aabb", "ab", "", "ab"},
      {"abc", "x", "y", "abc"},     {"aaaa", "aa", "b", "bb"},    {"xaax", "a", "", "xx"},
      {"", "a", "b", ""},           {"aaa", "a", "", ""},
  };
  // Scanning resumes after each inserted replacement, so "aaa" with "a"→"aa" stops at six a's.
  // Removing the middle "ab" of "aabb" forms a new "ab" that is not searched again, and since
  // matches never overlap, "aaaa" gives "bb".
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(std::string(Case.ChrText) + " / " + Case.ChrSought);
    EXPECT_EQ(TStringTools::FindAndReplace(Case.ChrText, Case.ChrSought, Case.ChrReplacement),
              Case.ChrResult);
  }
}

// An empty sought string would match at every position, so it is treated as matching nowhere.
TEST(TStringTools, FindAndReplaceWithEmptySoughtTextReturnsTextUnchanged) {
  EXPECT_EQ(TStringTools::FindAndReplace("abc", "", "x"), "abc");
  EXPECT_EQ(TStringTools::FindAndReplace("", "", "x"), "");
}

TEST(TStringTools, ToStringWritesIntegersInPlainDecimal) {
  EXPECT_EQ(TStringTools::ToString(-42L), "-42");
  EXPECT_EQ(TStringTools::ToString(0), "0");
  EXPECT_EQ(TStringTools::ToString(1234567L), "1234567");
  // Written as -2147483647 - 1 because 2147483648 does not fit in int.
  EXPECT_EQ(TStringTools::ToString(-2147483647 - 1), "-2147483648");
  EXPECT_EQ(TStringTools::ToString(INT_MIN), std::to_string(INT_MIN));
  EXPECT_EQ(TStringTools::ToString(LONG_MIN), std::to_string(LONG_MIN));
}

TEST(TStringTools, ToStringWritesDoublesWithSixSignificantDigits) {
  struct TCase {
    double DblValue;
    const char* ChrText;
  };
  // value, text
  const TCase Cases[] = {
      {0.1, "0.1"},
      {100.0, "100"},
      {1.0 / 3, "0.333333"},
      {2.5, "2.5"},
      {-0.5, "-0.5"},
      {123456.0, "123456"},
      {1234567.0, "1.23457e+06"},
      {0.0001, "0.0001"},
      {0.00001, "1e-05"},
      {-9999.0, "-9999"},
      {0.0, "0"},
      {NaN, "nan"},
      {-Inf, "-inf"},
      {Max, "1.79769e+308"},
  };
  // Text follows %g with precision six: exponent form from 1e6 up and below 1e-4, trailing zeros
  // dropped, so 1234567 becomes 1.23457e+06.
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.ChrText);
    EXPECT_EQ(TStringTools::ToString(Case.DblValue), Case.ChrText);
  }
}

TEST(TStringTools, TokenizeSplitsAtRunsOfDelimiters) {
  struct TCase {
    const char* ChrText;
    const char* ChrDelimiters;
    std::vector<std::string> VecTokens;
  };
  // text, delimiters, tokens
  const std::vector<TCase> Cases = {
      {"  a,, b c ", " ,", {"a", "b", "c"}},
      {"", " ,", {}},
      {",,,", ",", {}},
      {"abc", "", {"abc"}},
      {"", "", {}},
      {"one;two", ";", {"one", "two"}},
      {";x", ";", {"x"}},
      {"x;", ";", {"x"}},
      {"a b", ",", {"a b"}},
      {"a b", "", {"a b"}},
  };
  // A run of delimiters is one break and delimiters at either end yield no empty tokens, so "  a,,
  // b c " gives three tokens. With no delimiters, non-empty text is one token.
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(std::string(Case.ChrText) + " / " + Case.ChrDelimiters);
    std::vector<std::string> VecTokens;
    TStringTools::Tokenize(Case.ChrText, VecTokens, Case.ChrDelimiters);
    EXPECT_EQ(VecTokens, Case.VecTokens);
  }
}

// The list is replaced rather than appended to, even when the text yields no tokens.
TEST(TStringTools, TokenizeDiscardsWhatTheListHeldBefore) {
  std::vector<std::string> VecTokens = {"old", "older"};
  TStringTools::Tokenize("new", VecTokens, " ");
  EXPECT_EQ(VecTokens, std::vector<std::string>{"new"});
  TStringTools::Tokenize("   ", VecTokens, " ");
  EXPECT_TRUE(VecTokens.empty());
  VecTokens = {"stale"};
  TStringTools::Tokenize("", VecTokens, " ");
  EXPECT_TRUE(VecTokens.empty());
}
