#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "MapFixtures.h"
#include "PipeBuffer.h"
#include "TTextTools.h"

using gridclip_test::Inf;
using gridclip_test::NaN;
using gridclip_test::TPipeBuffer;

namespace {
// Appends the next `SizeCount` numbers to `VecValues`; the reader's ending.
TTextTools::TTokenReader::TNumbersRead AppendNumbers(TTextTools::TTokenReader& Reader,
                                                     std::vector<double>& VecValues,
                                                     std::size_t SizeCount) {
  const std::size_t SizeHave = VecValues.size();
  VecValues.resize(SizeHave + SizeCount);
  std::size_t SizeDone = 0;
  const auto Ending = Reader.ReadNumbers(VecValues.data() + SizeHave, SizeCount, SizeDone);
  VecValues.resize(SizeHave + SizeDone);
  return Ending;
}

// What the token reader's copy writes for the first `SizeCount` tokens of the text, each
// followed by a blank; every one of them must be a number.
std::string CopiedText(const std::string& StgText, std::size_t SizeCount) {
  std::istringstream Stream(StgText);
  TTextTools::TTokenReader Reader(Stream);
  std::ostringstream Copied;
  {
    TTextTools::TBlockWriter Writer(Copied);
    std::size_t SizeDone = 0;
    EXPECT_EQ(Reader.CopyNumbers(SizeCount, Writer, ' ', SizeDone),
              TTextTools::TTokenReader::TNumbersRead::All);
  }
  return Copied.str();
}

std::string Format(double DblValue) {
  char ChrText[TTextTools::MaxNumberLength];
  return {ChrText, TTextTools::FormatNumber(ChrText, DblValue)};
}

// The rule written out with the C library: the %.6g text when it reads back exactly, else the
// %.Ng text for the smallest N that does.
std::string Reference(double DblValue) {
  char ChrText[64];
  for (int IntPrecision = 6; IntPrecision <= 17; ++IntPrecision) {
    std::snprintf(ChrText, sizeof ChrText, "%.*g", IntPrecision, DblValue);
    if (std::strtod(ChrText, nullptr) == DblValue) break;
  }
  return ChrText;
}
}  // namespace

TEST(TTextTools, FormatNumberKeepsSixDigitTextAndIsLosslessBeyond) {
  const struct {
    double DblValue;
    const char* ChrText;
  } Cases[] = {
      {0.25, "0.25"},
      {-9999, "-9999"},
      {2, "2"},
      {1e-05, "1e-05"},
      {4512345.5, "4512345.5"},
      {1234.5678, "1234.5678"},
      {0.1, "0.1"},
      {4512345, "4512345"},
      {100000, "100000"},
      {1000000, "1e+06"},
      {0.0001, "0.0001"},
      {0.00012345, "0.00012345"},
      {-32768, "-32768"},
      {0, "0"},
      {-0.0, "-0"},
      {1e300, "1e+300"},
      {5e-324, "4.94066e-324"},
      {1e-310, "1e-310"},
      {123456789012, "123456789012"},
      {Inf, "inf"},
      {-Inf, "-inf"},
      {NaN, "nan"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.ChrText);
    EXPECT_EQ(Format(Case.DblValue), Case.ChrText);
  }
}

// Header numbers: plain decimal with the fewest digits that read back, from 1e-5 to below
// 1e17 and for 0; the lossless general form elsewhere.
TEST(TTextTools, FormatPlainNumberWritesHeaderNumbersInFull) {
  const struct {
    double DblValue;
    const char* ChrText;
  } Cases[] = {
      // value                        text
      {5276350, "5276350"},
      {1000000, "1000000"},
      {512099.99999997672, "512099.9999999767"},
      {0.000833333333, "0.000833333333"},
      {0.000277777777777778, "0.000277777777777778"},
      {1e-05, "0.00001"},
      {-1e-05, "-0.00001"},
      {9.999999999999999e-06, "9.999999999999999e-06"},
      {0.1, "0.1"},
      {-9999, "-9999"},
      {0, "0"},
      {-0.0, "-0"},
      {1e16, "10000000000000000"},
      {99999999999999984, "99999999999999984"},
      {1e17, "1e+17"},
      {-3.4028234663852886e+38, "-3.4028234663852886e+38"},
      {5e-324, "4.94066e-324"},
      {NaN, "nan"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.ChrText);
    char ChrText[TTextTools::MaxNumberLength];
    const std::string StgText(ChrText, TTextTools::FormatPlainNumber(ChrText, Case.DblValue));
    EXPECT_EQ(StgText, Case.ChrText);
    if (!std::isnan(Case.DblValue)) {
      EXPECT_EQ(std::strtod(StgText.c_str(), nullptr), Case.DblValue);
    }
  }
}

TEST(TTextTools, FormatNumberMatchesTheGeneralFormatRule) {
  std::mt19937_64 Random(20261211);
  std::uniform_int_distribution<int> Digits(1, 17);
  std::uniform_int_distribution<int> Exponent(-30, 30);
  std::uniform_int_distribution<unsigned long long> Bits;
  for (int IntI = 0; IntI < 200000; ++IntI) {
    double DblValue = 0.0;
    if (IntI % 3 == 0) {
      // Arbitrary bit patterns: every magnitude, subnormals included; every other one the
      // value of a random float, as grids of Float32 data hold them.
      const unsigned long long LngBits = Bits(Random);
      if (IntI % 2 == 0) {
        std::memcpy(&DblValue, &LngBits, sizeof DblValue);
      } else {
        const auto IntFloatBits = static_cast<std::uint32_t>(LngBits);
        float FltValue = 0.0f;
        std::memcpy(&FltValue, &IntFloatBits, sizeof FltValue);
        DblValue = FltValue;
      }
      if (!std::isfinite(DblValue)) continue;
    } else if (IntI % 3 == 1 && IntI % 2 == 0) {
      // Short decimals among the subnormals, where doubles hold fewer than six digits.
      char ChrText[64];
      std::snprintf(ChrText, sizeof ChrText, "%de-%d", 1 + IntI % 997, 300 + IntI % 24);
      DblValue = std::strtod(ChrText, nullptr);
    } else {
      // Short decimals as real grids hold them: few digits, moderate exponents.
      char ChrText[64];
      std::snprintf(ChrText, sizeof ChrText, "%.*e", Digits(Random) - 1,
                    static_cast<double>(Bits(Random) % 1000000007) * 1e-9);
      DblValue = std::strtod(ChrText, nullptr) * std::pow(10.0, Exponent(Random));
    }
    const std::string StgText = Format(DblValue);
    ASSERT_EQ(StgText, Reference(DblValue)) << std::hexfloat << DblValue;
    ASSERT_EQ(std::strtod(StgText.c_str(), nullptr), DblValue) << StgText;
  }
}

TEST(TTextTools, FormatNumberAgreesWithTheRuleAtDecadeBorders) {
  // Six-digit values take a short road from 1e-4 to below 1e6; at and beyond its borders,
  // and one step away from each value (which needs more digits), the rule still holds.
  const char* ChrMantissas[] = {"1",      "1.00001", "1.23456", "5",        "9.99999",
                                "9.9999", "9.99995", "2.5",     "1.000001", "9.999995",
                                "2",      "4",       "8",       "1.6",      "6.4"};
  for (int IntExponent = -7; IntExponent <= 8; ++IntExponent) {
    for (const char* ChrMantissa : ChrMantissas) {
      const std::string StgText = std::string(ChrMantissa) + "e" + std::to_string(IntExponent);
      const double DblValue = std::strtod(StgText.c_str(), nullptr);
      const double DblCases[] = {DblValue, -DblValue, std::nextafter(DblValue, 0.0),
                                 std::nextafter(DblValue, 1e300)};
      for (const double DblCase : DblCases) {
        SCOPED_TRACE(StgText);
        ASSERT_EQ(Format(DblCase), Reference(DblCase)) << std::hexfloat << DblCase;
      }
    }
  }
}

// At a power of two the doubles below lie closer than those above, so the nearest text of the
// shortest length may not read back: every power of two, and its neighbours, keep the rule.
TEST(TTextTools, FormatNumberAgreesWithTheRuleAtEveryPowerOfTwo) {
  for (int IntExponent = -1074; IntExponent <= 1023; ++IntExponent) {
    const double DblPower = std::ldexp(1.0, IntExponent);
    for (const double DblCase : {DblPower, -DblPower, std::nextafter(DblPower, 0.0),
                                 std::nextafter(DblPower, 2 * DblPower)}) {
      if (!std::isfinite(DblCase)) continue;
      ASSERT_EQ(Format(DblCase), Reference(DblCase)) << std::hexfloat << DblCase;
    }
  }
}

TEST(TTextTools, ParseNumberTakesWholeNumbersOnly) {
  const struct {
    const char* ChrToken;
    bool BlnNumber;
    double DblValue;
  } Cases[] = {
      {"1.5", true, 1.5},  {"-32768", true, -32768}, {"+7", true, 7},      {"1e-3", true, 1e-3},
      {".5", true, 0.5},   {"5.", true, 5},          {"1e400", true, Inf}, {"-1e400", true, -Inf},
      {"1e-400", true, 0}, {"abc", false, 0},        {"1.5x", false, 0},   {"", false, 0},
      {"+-1", false, 0},   {"--1", false, 0},        {"0x10", false, 0},   {"1,5", false, 0},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.ChrToken);
    double DblValue = -1;
    EXPECT_EQ(TTextTools::ParseNumber(Case.ChrToken, DblValue), Case.BlnNumber);
    if (Case.BlnNumber) {
      EXPECT_EQ(DblValue, Case.DblValue);
    }
  }
  double DblValue = 0;
  EXPECT_TRUE(TTextTools::ParseNumber("nan", DblValue));
  EXPECT_TRUE(std::isnan(DblValue));
  EXPECT_TRUE(TTextTools::ParseNumber("-inf", DblValue));
  EXPECT_EQ(DblValue, -Inf);
}

namespace {
// The value std::from_chars gives a token, bit for bit (so -0 differs from 0).
bool SameBits(double DblLeft, double DblRight) {
  return std::memcmp(&DblLeft, &DblRight, sizeof DblLeft) == 0;
}
}  // namespace

TEST(TTextTools, ParseNumberTakesWholeTokensOnly) {
  // Tokens whose start reads as a number: the rest must not be dropped.
  for (const char* ChrToken : {"10.0.0", "-9999-1", "-9999+7", "1e5.5", "100abc", "3,5"}) {
    SCOPED_TRACE(ChrToken);
    double DblValue = 0;
    EXPECT_FALSE(TTextTools::ParseNumber(ChrToken, DblValue));
  }
  // The longest token read, and one character more.
  const std::string StgLongest = "1." + std::string(TTextTools::MaxTokenLength - 2, '0');
  double DblValue = 0;
  EXPECT_TRUE(TTextTools::ParseNumber(StgLongest, DblValue));
  EXPECT_EQ(DblValue, 1.0);
  EXPECT_FALSE(TTextTools::ParseNumber(StgLongest + "0", DblValue));
}

TEST(TTextTools, TokenReaderSplitsOnAnyBlankAcrossBlocks) {
  // Tokens straddle the reader's block boundaries: many short ones, then the longest token
  // taken whole, then more short ones.
  const std::string StgLongest(TTextTools::MaxTokenLength, '7');
  std::string StgText = "  \t";
  for (int IntI = 0; IntI < 300000; ++IntI)
    StgText += std::to_string(IntI) + (IntI % 5 ? " " : "\n");
  StgText += StgLongest + "\r\n";
  for (int IntI = 0; IntI < 1000; ++IntI) StgText += std::to_string(IntI) + " ";
  for (bool BlnSeekable : {true, false}) {
    SCOPED_TRACE(BlnSeekable ? "seekable" : "not seekable");
    std::istringstream Stream(StgText);
    TPipeBuffer Pipe(StgText);
    std::istream PipeStream(&Pipe);
    TTextTools::TTokenReader Reader(BlnSeekable ? static_cast<std::istream&>(Stream) : PipeStream);
    std::string_view StgToken;
    for (int IntI = 0; IntI < 300000; ++IntI) {
      ASSERT_TRUE(Reader.Next(StgToken));
      ASSERT_EQ(StgToken, std::to_string(IntI));
    }
    ASSERT_TRUE(Reader.Next(StgToken));
    EXPECT_EQ(StgToken, StgLongest);
    for (int IntI = 0; IntI < 1000; ++IntI) {
      ASSERT_TRUE(Reader.Next(StgToken));
      ASSERT_EQ(StgToken, std::to_string(IntI));
    }
    EXPECT_FALSE(Reader.Next(StgToken));
  }
}

// Endless input without blanks (a device of zeros, NUL bytes from a pipe) is one token: it is
// cut one character past the longest token taken and ends the data, unread beyond that.
TEST(TTextTools, TokenReaderCutsOverlongTokensWithoutReadingThem) {
  struct TEndlessZeros : std::streambuf {
    std::size_t SizeServed = 0;
    char ChrBlock[4096] = {};
    int_type underflow() override {
      SizeServed += sizeof ChrBlock;
      setg(ChrBlock, ChrBlock, ChrBlock + sizeof ChrBlock);
      return 0;
    }
  };
  TEndlessZeros Zeros;
  std::istream Stream(&Zeros);
  TTextTools::TTokenReader Reader(Stream);
  std::string_view StgToken;
  ASSERT_TRUE(Reader.Next(StgToken));
  EXPECT_EQ(StgToken.size(), TTextTools::MaxTokenLength + 1);
  EXPECT_FALSE(Reader.Next(StgToken));
  EXPECT_LE(Zeros.SizeServed, TTextTools::MaxTokenLength + 1 + sizeof Zeros.ChrBlock);
  const std::string StgText = "1 2 " + std::string(TTextTools::MaxTokenLength + 1, '5') + " 4";
  for (bool BlnSeekable : {true, false}) {
    SCOPED_TRACE(BlnSeekable ? "seekable" : "not seekable");
    std::istringstream Text(StgText);
    TPipeBuffer Pipe(StgText);
    std::istream PipeStream(&Pipe);
    TTextTools::TTokenReader Numbers(BlnSeekable ? static_cast<std::istream&>(Text) : PipeStream);
    std::vector<double> VecValues;
    EXPECT_EQ(AppendNumbers(Numbers, VecValues, 4),
              TTextTools::TTokenReader::TNumbersRead::NotANumber);
    EXPECT_EQ(VecValues, (std::vector<double>{1, 2}));
  }
}

TEST(TTextTools, TokenReaderLeavesTheStreamAfterTheLastToken) {
  std::istringstream Stream("one two three four");
  {
    TTextTools::TTokenReader Reader(Stream);
    std::string_view StgToken;
    ASSERT_TRUE(Reader.Next(StgToken));
    ASSERT_TRUE(Reader.Next(StgToken));
    EXPECT_EQ(StgToken, "two");
  }
  std::string StgRest;
  std::getline(Stream, StgRest);
  EXPECT_EQ(StgRest, " three four");
}

TEST(TTextTools, BlockWriterReportsShortWrites) {
  // A stream buffer with room for 10 characters.
  struct TSmallBuffer : std::streambuf {
    std::string StgData;
    std::streamsize xsputn(const char* ChrText, std::streamsize LngCount) override {
      const auto LngTaken =
          std::min<std::streamsize>(LngCount, 10 - static_cast<std::streamsize>(StgData.size()));
      StgData.append(ChrText, static_cast<std::size_t>(LngTaken));
      return LngTaken;
    }
  } Small;
  std::ostream Stream(&Small);
  TTextTools::TBlockWriter Writer(Stream);
  Writer.Text("0123456789abc");
  Writer.Flush();
  EXPECT_TRUE(Stream.bad());
  EXPECT_EQ(Small.StgData, "0123456789");
}

TEST(TTextTools, ReadNumbersReadsEveryTokenAsParseNumberDoes) {
  // Plain decimals of every length around the exact range (19 digits, 2^53), signs, forms the
  // short road leaves to the full parser, and blanks of every kind, across block boundaries.
  std::mt19937_64 Random(20261212);
  const char* ChrOthers[] = {"1e5",
                             "+7",
                             "-.5",
                             ".5",
                             "5.",
                             "-0",
                             "-0.0",
                             "nan",
                             "-inf",
                             "1E-3",
                             "9007199254740993",
                             "9007199254740992",
                             "12345678901234567890",
                             "0.1234567890123456789",
                             "00000000000000000000001",
                             "1e400",
                             "4.9e-324"};
  const char* ChrBlanks[] = {" ", "\n", "\t", "\r\n", "  ", "\v", "\f"};
  std::vector<std::string> VecTokens;
  std::string StgText;
  for (int IntI = 0; IntI < 400000; ++IntI) {
    std::string StgToken;
    if (IntI % 10 == 0) {
      StgToken = ChrOthers[Random() % (sizeof ChrOthers / sizeof *ChrOthers)];
    } else {
      const int IntDigits = 1 + static_cast<int>(Random() % 20);
      for (int IntD = 0; IntD < IntDigits; ++IntD)
        StgToken += static_cast<char>('0' + Random() % 10);
      const auto SizePoint = static_cast<std::size_t>(Random() % (StgToken.size() + 2));
      if (SizePoint <= StgToken.size()) StgToken.insert(SizePoint, ".");
      if (Random() % 3 == 0) StgToken.insert(0, "-");
    }
    VecTokens.push_back(StgToken);
    StgText += StgToken + ChrBlanks[Random() % (sizeof ChrBlanks / sizeof *ChrBlanks)];
  }
  for (bool BlnSeekable : {true, false}) {
    SCOPED_TRACE(BlnSeekable ? "seekable" : "not seekable");
    std::istringstream Stream(StgText);
    TPipeBuffer Pipe(StgText);
    std::istream PipeStream(&Pipe);
    TTextTools::TTokenReader Reader(BlnSeekable ? static_cast<std::istream&>(Stream) : PipeStream);
    std::vector<double> VecValues;
    // Uneven runs, so that runs start and stop anywhere.
    for (std::size_t SizeRun = 1; VecValues.size() < VecTokens.size();
         SizeRun = SizeRun % 997 + 7) {
      const std::size_t SizeAsked = std::min(SizeRun, VecTokens.size() - VecValues.size());
      ASSERT_EQ(AppendNumbers(Reader, VecValues, SizeAsked),
                TTextTools::TTokenReader::TNumbersRead::All);
    }
    for (std::size_t SizeI = 0; SizeI < VecTokens.size(); ++SizeI) {
      double DblExpected = 0.0;
      ASSERT_TRUE(TTextTools::ParseNumber(VecTokens[SizeI], DblExpected)) << VecTokens[SizeI];
      if (std::isnan(DblExpected)) {
        ASSERT_TRUE(std::isnan(VecValues[SizeI])) << VecTokens[SizeI];
      } else {
        ASSERT_TRUE(SameBits(VecValues[SizeI], DblExpected))
            << VecTokens[SizeI] << " read as " << VecValues[SizeI];
      }
    }
    std::vector<double> VecMore;
    EXPECT_EQ(AppendNumbers(Reader, VecMore, 1), TTextTools::TTokenReader::TNumbersRead::End);
  }
}

// Decimals of 17 to 19 digits, past the exact road: the values of floats written in full, as
// Float32 grids hold them, whole numbers halfway between two doubles and their neighbours
// (where rounding to even decides), and 19-digit numbers with the point anywhere.
TEST(TTextTools, ReadNumbersRoundsLongDecimalsAsTheLibraryParserDoes) {
  std::mt19937_64 Random(20261212);
  std::vector<std::string> VecTokens;
  std::string StgText;
  while (VecTokens.size() < 300000) {
    std::string StgToken;
    switch (VecTokens.size() % 5) {
      case 0: {
        const auto IntBits = static_cast<std::uint32_t>(Random());
        float FltValue = 0.0f;
        std::memcpy(&FltValue, &IntBits, sizeof FltValue);
        if (!std::isfinite(FltValue)) continue;
        char ChrText[128];
        const auto Result = std::to_chars(ChrText, ChrText + sizeof ChrText,
                                          static_cast<double>(FltValue), std::chars_format::fixed);
        StgToken.assign(ChrText, Result.ptr);
        break;
      }
      case 1: {
        const double DblLow = std::ldexp(1.0 + static_cast<double>(Random() >> 12) * 0x1p-52,
                                         53 + static_cast<int>(Random() % 10));
        if (!(DblLow < 1e19)) continue;
        const auto LngLow = static_cast<std::uint64_t>(DblLow);
        const auto LngHigh = static_cast<std::uint64_t>(std::nextafter(DblLow, 1e300));
        StgToken = std::to_string(LngLow + (LngHigh - LngLow) / 2 + Random() % 3 - 1);
        break;
      }
      case 2: {
        StgToken = std::to_string(1000000000000000000ULL + Random() % 9000000000000000000ULL);
        StgToken.insert(Random() % 20, ".");
        if (Random() % 2 == 0) StgToken.insert(0, "-");
        break;
      }
      case 3: {
        // 20 to 28 digits of the point halfway between two doubles from 1 to 1e19: the first
        // 19 digits and the next step up may fall on either side of it
        const double DblLow = std::ldexp(1.0 + static_cast<double>(Random() >> 12) * 0x1p-52,
                                         static_cast<int>(Random() % 63));
        const long double LdbMiddle =
            (static_cast<long double>(DblLow) + std::nextafter(DblLow, 1e300)) / 2;
        char ChrText[64];
        std::snprintf(ChrText, sizeof ChrText, "%.*Lf", static_cast<int>(Random() % 9), LdbMiddle);
        StgToken = ChrText;
        if (StgToken.size() < 20) continue;
        break;
      }
      default: {
        // 20 to 30 random digits, leading zeros and a point anywhere
        for (auto SizeLength = 20 + Random() % 11; SizeLength > 0; --SizeLength) {
          StgToken += static_cast<char>('0' + Random() % 10);
        }
        StgToken.insert(Random() % StgToken.size(), ".");
        break;
      }
    }
    VecTokens.push_back(StgToken);
    StgText += StgToken + " ";
  }
  std::istringstream Stream(StgText);
  TTextTools::TTokenReader Reader(Stream);
  std::vector<double> VecValues;
  ASSERT_EQ(AppendNumbers(Reader, VecValues, VecTokens.size()),
            TTextTools::TTokenReader::TNumbersRead::All);
  std::string StgWritten;  // each value as the writer writes it
  for (std::size_t SizeI = 0; SizeI < VecTokens.size(); ++SizeI) {
    double DblExpected = 0.0;
    const std::string& StgToken = VecTokens[SizeI];
    std::from_chars(StgToken.data(), StgToken.data() + StgToken.size(), DblExpected);
    ASSERT_TRUE(SameBits(VecValues[SizeI], DblExpected))
        << StgToken << " read as " << std::hexfloat << VecValues[SizeI];
    char ChrText[TTextTools::MaxNumberLength];
    StgWritten += std::string(ChrText, TTextTools::FormatNumber(ChrText, DblExpected)) + ' ';
  }
  // The copy road reads them as the reader does.
  EXPECT_EQ(CopiedText(StgText, VecTokens.size()), StgWritten);
}

TEST(TTextTools, ReadNumbersStopsAtTheFirstTokenThatIsNoNumber) {
  // Tokens the short road starts on and must hand over whole: the verdict is ParseNumber's.
  const char* ChrBad[] = {"1.5x", "-", ".", "-.", "1.2.3", "12-3", "1,5", "+-1", "0x10", "abc"};
  for (const char* ChrToken : ChrBad) {
    SCOPED_TRACE(ChrToken);
    std::istringstream Stream(std::string("1 2.5 ") + ChrToken + " 4");
    TTextTools::TTokenReader Reader(Stream);
    std::vector<double> VecValues;
    EXPECT_EQ(AppendNumbers(Reader, VecValues, 4),
              TTextTools::TTokenReader::TNumbersRead::NotANumber);
    EXPECT_EQ(VecValues, (std::vector<double>{1, 2.5}));
  }
  std::istringstream Short("1 2 3.25");
  TTextTools::TTokenReader Reader(Short);
  std::vector<double> VecValues;
  EXPECT_EQ(AppendNumbers(Reader, VecValues, 4), TTextTools::TTokenReader::TNumbersRead::End);
  EXPECT_EQ(VecValues, (std::vector<double>{1, 2, 3.25}));
}

TEST(TTextTools, BlockWriterNumbersFollowsEachWithTheSeparator) {
  std::ostringstream Stream;
  {
    TTextTools::TBlockWriter Writer(Stream);
    const double DblValues[] = {0.25, -9999, 4512345.5, 1e-05};
    Writer.Numbers(DblValues, 4, ';');
    Writer.Numbers(DblValues, 0, ';');
  }
  EXPECT_EQ(Stream.str(), "0.25;-9999;4512345.5;1e-05;");
}

namespace {
// The text the writer gives the value `ParseNumber` reads from the token, or "refused".
std::string ByConversion(std::string_view StgToken) {
  double DblValue = 0.0;
  return TTextTools::ParseNumber(StgToken, DblValue) ? Format(DblValue) : "refused";
}

// The text `FormatToken` writes for the token, or "refused" when it returns null.
std::string ByToken(std::string_view StgToken) {
  char ChrText[TTextTools::MaxNumberLength];
  char* ChrEnd = TTextTools::FormatToken(ChrText, StgToken);
  return ChrEnd == nullptr ? "refused" : std::string(ChrText, ChrEnd);
}

// `FormatToken` and `IsNumber` against the reader and the writer, for one token.
testing::AssertionResult AgreesWithConversion(std::string_view StgToken) {
  const std::string StgExpected = ByConversion(StgToken);
  const std::string StgWritten = ByToken(StgToken);
  const bool BlnNumber = TTextTools::IsNumber(StgToken);
  if (StgWritten == StgExpected && BlnNumber == (StgExpected != "refused")) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure()
         << "token " << StgToken << ": FormatToken " << StgWritten << ", IsNumber " << BlnNumber
         << ", by conversion " << StgExpected;
}
}  // namespace

// Tokens at the borders of what the characters decide: signs, zeros, the decades where the
// layout turns to exponent notation, 15 digits against 16 and 17, the forms only the
// conversion reads, and what `ParseNumber` refuses.
TEST(TTextTools, FormatTokenWritesWhatTheWriterGivesTheValueRead) {
  const std::string StgLongest = "1." + std::string(TTextTools::MaxTokenLength - 2, '0');
  const std::string StgZeros(TTextTools::MaxTokenLength, '0');
  const struct {
    std::string StgToken;
    const char* ChrText;
  } Cases[] = {
      // token                    text
      {"424.48", "424.48"},
      {"-9999", "-9999"},
      {"1250", "1250"},
      {"+5", "5"},
      {"007", "7"},
      {"0.10", "0.1"},
      {"2.50", "2.5"},
      {"412.380", "412.38"},
      {".5", "0.5"},
      {"-.5", "-0.5"},
      {"5.", "5"},
      {"+00012.3400", "12.34"},
      {"-000.000100", "-0.0001"},
      {"-0", "-0"},
      {"-0.0", "-0"},
      {"+0", "0"},
      {"0000", "0"},
      {"00.00", "0"},
      {"999999", "999999"},
      {"999999.5", "999999.5"},
      {"9999995", "9999995"},
      {"1000000", "1e+06"},
      {"1230000", "1.23e+06"},
      {"1234567", "1234567"},
      {"0.0001", "0.0001"},
      {"0.00001", "1e-05"},
      {"0.000099999", "9.9999e-05"},
      {"123456789012345", "123456789012345"},
      {"100000000000000", "1e+14"},
      {"0.000123456789012345", "0.000123456789012345"},
      {"1234567890123456", "1234567890123456"},
      {"0.1234567890123456", "0.1234567890123456"},
      {"12345678901234567", "12345678901234568"},
      {"300.84698486328125", "300.84698486328125"},
      {"2.50e+01", "25"},
      {"1E-3", "0.001"},
      {"1e99999", "inf"},
      {"-1e99999", "-inf"},
      {"-1e-99999", "-0"},
      {"inf", "inf"},
      {"INFINITY", "inf"},
      {"+infinity", "inf"},
      {"-Inf", "-inf"},
      {"nan", "nan"},
      {"-nan", "-nan"},
      {"nan(abc)", "nan"},
      {StgLongest, "1"},
      {StgZeros, "0"},
      {"", "refused"},
      {"-", "refused"},
      {"+", "refused"},
      {".", "refused"},
      {"-.", "refused"},
      {"1.2.3", "refused"},
      {"0x10", "refused"},
      {"1e", "refused"},
      {"1e+", "refused"},
      {"e5", "refused"},
      {"+-5", "refused"},
      {"++5", "refused"},
      {"-+5", "refused"},
      {"1,5", "refused"},
      {"nan(", "refused"},
      {StgLongest + "0", "refused"},
      {StgZeros + "0", "refused"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.StgToken.substr(0, 40));
    EXPECT_EQ(ByToken(Case.StgToken), Case.ChrText);
    EXPECT_TRUE(AgreesWithConversion(Case.StgToken));
  }
}

// Random tokens of every form against the reader and the writer: plain decimals of 1 to 20
// digits with the point anywhere, leading and trailing zeros and signs; exponent forms;
// nan and infinity spellings in mixed case; and short strings of number characters and their
// neighbours (the characters next to the digits and the point, a blank, bytes above 0x7F, a NUL),
// most of them no number.
TEST(TTextTools, FormatTokenAndIsNumberAgreeWithTheReaderOnRandomTokens) {
  std::mt19937_64 Random(20261213);
  const auto Pick = [&Random](std::string_view StgChoices) {
    return StgChoices[Random() % StgChoices.size()];
  };
  const std::string StgNonFinite[] = {"nan", "inf", "infinity", "nan(x_1)", "nan()"};
  const char* ChrSigns[] = {"", "+", "-"};
  std::string StgNumbers;  // the tokens that are numbers, one a line
  std::string StgWritten;  // as FormatToken writes them
  std::size_t SizeNumbers = 0;
  for (int IntI = 0; IntI < 200000; ++IntI) {
    std::string StgToken;
    switch (IntI % 8) {
      case 0:  // short strings of number characters and their neighbours
        for (auto SizeLength = 1 + Random() % 10; SizeLength > 0; --SizeLength) {
          StgToken += Pick(std::string_view("0123456789.+-eE/: \xae\xb1\0", 21));
        }
        break;
      case 1:  // nan and infinity spellings, with a sign and in any case
        StgToken = StgNonFinite[Random() % std::size(StgNonFinite)];
        for (char& ChrLetter : StgToken) {
          if (Random() % 2 == 0) ChrLetter = static_cast<char>(std::toupper(ChrLetter));
        }
        StgToken.insert(0, ChrSigns[Random() % 3]);
        break;
      default:  // plain decimals, some with an exponent
        StgToken = std::string(Random() % 4 == 0 ? Random() % 4 : 0, '0');
        for (auto SizeDigits = 1 + Random() % 20; SizeDigits > 0; --SizeDigits) {
          StgToken += Pick("0123456789");
        }
        StgToken += std::string(Random() % 4 == 0 ? Random() % 4 : 0, '0');
        if (Random() % 4 != 0) StgToken.insert(Random() % (StgToken.size() + 1), ".");
        StgToken.insert(0, ChrSigns[Random() % 3]);
        if (IntI % 8 == 2) {
          StgToken += Pick("eE") + std::string(ChrSigns[Random() % 3]);
          StgToken += std::to_string(Random() % (Random() % 8 == 0 ? 100000 : 400));
        }
        break;
    }
    ASSERT_TRUE(AgreesWithConversion(StgToken));
    if (StgToken.find(' ') == std::string::npos && TTextTools::IsNumber(StgToken)) {
      char ChrText[TTextTools::MaxNumberLength];
      StgNumbers += StgToken + "\n";
      StgWritten += std::string(ChrText, TTextTools::FormatToken(ChrText, StgToken)) + ' ';
      ++SizeNumbers;
    }
  }
  // The token reader's copy takes roads of its own through a block; it writes what
  // FormatToken writes.
  EXPECT_EQ(CopiedText(StgNumbers, SizeNumbers), StgWritten);
}

// Decimals at the hardest places for a fast reader: on both sides of the point halfway between
// two doubles at 19 digits, and that point exactly (ties go to the even double); whole numbers
// by the halfway points near 2^63; and 19-digit multiples of powers of five and their
// neighbours, at several places of the point. Each is read, and copied, as the library's
// parser reads it.
TEST(TTextTools, HardRoundingCasesReadAsTheLibraryParserReadsThem) {
  const std::string Tokens[] = {
      // 1 + k ulp + half an ulp, for k = 0, 1 and 12345: 19 digits below, above, and exactly
      "1.000000000000000111", "1.000000000000000112",
      "1.00000000000000011102230246251565404236316680908203125", "1.000000000000000333",
      "1.000000000000000334", "1.00000000000000033306690738754696212708950042724609375",
      "1.000000000002741251", "1.000000000002741252",
      "1.00000000000274125167010197401395998895168304443359375",
      // near 2^63, where doubles lie 1024 apart
      "9223372036854775807", "9223372036854775296", "9223372036854775295", "9223372036854775297",
      "9223372036854774272",
      // 5^27 and 5^26, 19 digits each, and their neighbours
      "7450580596923828124", "0.7450580596923828124", "74505.80596923828124", "7450580596923828125",
      "0.7450580596923828125", "74505.80596923828125", "7450580596923828126",
      "0.7450580596923828126", "74505.80596923828126", "1490116119384765624",
      "0.1490116119384765624", "14901.16119384765624", "1490116119384765625",
      "0.1490116119384765625", "14901.16119384765625", "1490116119384765626",
      "0.1490116119384765626", "14901.16119384765626"};
  std::string StgText;
  std::string StgWritten;
  for (const std::string& StgToken : Tokens) StgText += StgToken + "\n";
  std::istringstream Stream(StgText);
  TTextTools::TTokenReader Reader(Stream);
  std::vector<double> VecValues;
  ASSERT_EQ(AppendNumbers(Reader, VecValues, std::size(Tokens)),
            TTextTools::TTokenReader::TNumbersRead::All);
  for (std::size_t SizeI = 0; SizeI < std::size(Tokens); ++SizeI) {
    SCOPED_TRACE(Tokens[SizeI]);
    double DblExpected = 0.0;
    std::from_chars(Tokens[SizeI].data(), Tokens[SizeI].data() + Tokens[SizeI].size(), DblExpected);
    EXPECT_TRUE(SameBits(VecValues[SizeI], DblExpected)) << std::hexfloat << VecValues[SizeI];
    char ChrText[TTextTools::MaxNumberLength];
    StgWritten += std::string(ChrText, TTextTools::FormatNumber(ChrText, DblExpected)) + ' ';
  }
  EXPECT_EQ(CopiedText(StgText, std::size(Tokens)), StgWritten);
  // ties to even, spelled out
  EXPECT_EQ(VecValues[2], 1.0);
  EXPECT_EQ(VecValues[5], 1.0000000000000004);
}
