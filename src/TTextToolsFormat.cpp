// TTextTools: writing numbers as the shortest text that reads back.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <string_view>

#include "TTextTools.h"
#include "TTextToolsDetail.h"

using gridclip_text_detail::ExactPowersOfTen;

namespace {
char* CopyText(char* ChrOut, std::string_view StgText) {
  std::memcpy(ChrOut, StgText.data(), StgText.size());
  return ChrOut + StgText.size();
}

// The significant digits and decimal exponent of the shortest text that reads back as the
// value (no trailing zeros), taken from the scientific form "d.ddde+XX".
struct TDigits {
  char ChrDigits[20];
  int IntCount = 0;
  int IntExponent = 0;
};

TDigits ShortestDigits(double DblMagnitude) {
  char ChrText[40];
  const char* ChrEnd =
      std::to_chars(ChrText, ChrText + sizeof ChrText, DblMagnitude, std::chars_format::scientific)
          .ptr;
  // The exponent has two or three digits: "e+05", "e-308".
  const char* ChrE = ChrEnd[-4] == 'e' ? ChrEnd - 4 : ChrEnd - 5;
  TDigits Digits;
  // "d" or "d.ddd" before the exponent
  Digits.ChrDigits[0] = ChrText[0];
  const auto SizeMore = static_cast<std::size_t>(ChrE - ChrText > 1 ? ChrE - ChrText - 2 : 0);
  std::memcpy(Digits.ChrDigits + 1, ChrText + 2, SizeMore);
  Digits.IntCount = 1 + static_cast<int>(SizeMore);
  int IntExponent = 0;
  for (const char* ChrPos = ChrE + 2; ChrPos < ChrEnd; ++ChrPos) {
    IntExponent = IntExponent * 10 + (*ChrPos - '0');
  }
  Digits.IntExponent = ChrE[1] == '-' ? -IntExponent : IntExponent;
  return Digits;
}

// Lays out digits as the general format does at precision `IntPrecision`, the digits having
// no trailing zeros: fixed notation for exponents from -4 to below the precision.
char* LayOutGeneral(char* ChrOut, const TDigits& Digits, int IntPrecision) {
  const int IntExp = Digits.IntExponent;
  if (IntExp < -4 || IntExp >= IntPrecision) {
    *ChrOut++ = Digits.ChrDigits[0];
    if (Digits.IntCount > 1) {
      *ChrOut++ = '.';
      ChrOut =
          CopyText(ChrOut, {Digits.ChrDigits + 1, static_cast<std::size_t>(Digits.IntCount - 1)});
    }
    *ChrOut++ = 'e';
    *ChrOut++ = IntExp < 0 ? '-' : '+';
    const int IntAbs = IntExp < 0 ? -IntExp : IntExp;
    if (IntAbs < 10) *ChrOut++ = '0';
    return std::to_chars(ChrOut, ChrOut + 4, IntAbs).ptr;
  }
  if (IntExp < 0) {
    *ChrOut++ = '0';
    *ChrOut++ = '.';
    for (int IntI = -1; IntI > IntExp; --IntI) *ChrOut++ = '0';
    return CopyText(ChrOut, {Digits.ChrDigits, static_cast<std::size_t>(Digits.IntCount)});
  }
  for (int IntI = 0; IntI <= IntExp; ++IntI) {
    *ChrOut++ = IntI < Digits.IntCount ? Digits.ChrDigits[IntI] : '0';
  }
  if (Digits.IntCount > IntExp + 1) {
    *ChrOut++ = '.';
    ChrOut = CopyText(ChrOut, {Digits.ChrDigits + IntExp + 1,
                               static_cast<std::size_t>(Digits.IntCount - IntExp - 1)});
  }
  return ChrOut;
}

// The two digits of each number from 0 to 99.
constexpr char DigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The text of a value whose magnitude lies from 1e-4 to below 1e6 and reads back exactly from
// a decimal of at most six significant digits: what grid values mostly are. The magnitude is
// scaled to a six-digit whole number m and back; when m / 10^k gives the magnitude again, the
// decimal m times 10^-k reads back as it (reading and that division both round the same exact
// quotient once). Two decimals of six digits or fewer lie at least a millionth of the value
// apart, far more than a double's spacing, so that decimal is also the shortest text, digit
// for digit, and it is laid out as the general format lays out six digits in this range:
// fixed notation without trailing zeros. Returns null, writing nothing, for any other value.
char* WriteSixDigitFixed(char* ChrOut, double DblValue) {
  const double DblMagnitude = std::fabs(DblValue);
  if (!(DblMagnitude >= 1e-4 && DblMagnitude < 1e6)) return nullptr;
  // 10^-4 to 10^5; the digit-count check below catches a decade misjudged at its border.
  static constexpr double DecadeStarts[] = {1e-4, 1e-3, 1e-2, 1e-1, 1e0, 1e1, 1e2, 1e3, 1e4, 1e5};
  int IntExponent = 5;
  while (IntExponent > -4 && DblMagnitude < DecadeStarts[IntExponent + 4]) --IntExponent;
  const double DblScale = ExactPowersOfTen[5 - IntExponent];
  const auto LngWhole = static_cast<long long>(DblMagnitude * DblScale + 0.5);
  if (LngWhole < 100000 || LngWhole > 999999) return nullptr;
  if (static_cast<double>(LngWhole) / DblScale != DblMagnitude) return nullptr;

  char ChrSix[6];
  long long LngRest = LngWhole;
  for (int IntPair = 2; IntPair >= 0; --IntPair) {
    const auto SizePair = static_cast<std::size_t>(LngRest % 100) * 2;
    ChrSix[2 * IntPair] = DigitPairs[SizePair];
    ChrSix[2 * IntPair + 1] = DigitPairs[SizePair + 1];
    LngRest /= 100;
  }
  int IntCount = 6;
  while (ChrSix[IntCount - 1] == '0') --IntCount;  // the first digit is never 0

  if (std::signbit(DblValue)) *ChrOut++ = '-';
  if (IntExponent < 0) {
    *ChrOut++ = '0';
    *ChrOut++ = '.';
    for (int IntI = -1; IntI > IntExponent; --IntI) *ChrOut++ = '0';
    for (int IntI = 0; IntI < IntCount; ++IntI) *ChrOut++ = ChrSix[IntI];
    return ChrOut;
  }
  for (int IntI = 0; IntI <= IntExponent; ++IntI) *ChrOut++ = ChrSix[IntI];
  if (IntCount > IntExponent + 1) {
    *ChrOut++ = '.';
    for (int IntI = IntExponent + 1; IntI < IntCount; ++IntI) *ChrOut++ = ChrSix[IntI];
  }
  return ChrOut;
}

// True for ±2^k: a double whose 52 stored mantissa bits are all zero.
bool IsPowerOfTwo(double DblValue) {
  std::uint64_t IntBits = 0;
  std::memcpy(&IntBits, &DblValue, sizeof IntBits);
  return (IntBits & ((std::uint64_t{1} << 52) - 1)) == 0;
}

// The text of a whole number of magnitude below 10^6 (but -0): its digits, as the general
// format writes it. Returns null, writing nothing, for any other value.
char* WriteSmallWholeNumber(char* ChrOut, double DblValue) {
  if (!(std::fabs(DblValue) < 1e6)) return nullptr;
  const auto LngWhole = static_cast<long>(DblValue);
  if (static_cast<double>(LngWhole) != DblValue || (LngWhole == 0 && std::signbit(DblValue))) {
    return nullptr;
  }
  return std::to_chars(ChrOut, ChrOut + TTextTools::MaxNumberLength, LngWhole).ptr;
}

// The text of a value whose magnitude lies from 1e-8 to below 1e15 and reads back exactly
// from a decimal of at most 15 significant digits, as most values that tools write with a
// fixed number of decimals do. As in `WriteSixDigitFixed`, the magnitude is scaled to a
// 15-digit whole number m and back, and m / 10^k giving the magnitude again proves that m
// times 10^-k reads back as it. Two decimals of 15 digits or fewer lie at least 10^-15 of the
// value apart, more than twice a double's spacing, so no other such decimal reads back as the
// value: m without its trailing zeros is the shortest text, and also the nearest text of its
// length, which the general format gives at that precision. Returns null, writing nothing,
// for any other value.
char* WriteShortDecimal(char* ChrOut, double DblValue) {
  const double DblMagnitude = std::fabs(DblValue);
  if (!(DblMagnitude >= 1e-8 && DblMagnitude < 1e15)) return nullptr;
  // The decade of the magnitude, 10^-8 to 10^14, by bisection; the digit-count check below
  // catches a decade misjudged at its border.
  static constexpr double DecadeStarts[] = {1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1,
                                            1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14};
  const auto SizeDecade = static_cast<std::size_t>(
      std::upper_bound(std::begin(DecadeStarts), std::end(DecadeStarts), DblMagnitude) -
      std::begin(DecadeStarts));
  const int IntExponent = static_cast<int>(SizeDecade) - 9;
  const double DblScale = ExactPowersOfTen[14 - IntExponent];
  const auto LngWhole = static_cast<std::uint64_t>(DblMagnitude * DblScale + 0.5);
  if (LngWhole < 100000000000000 || LngWhole > 999999999999999) return nullptr;
  if (static_cast<double>(LngWhole) / DblScale != DblMagnitude) return nullptr;

  TDigits Digits;
  Digits.IntExponent = IntExponent;
  std::uint64_t LngRest = LngWhole;
  Digits.ChrDigits[14] = static_cast<char>('0' + LngRest % 10);
  LngRest /= 10;
  for (int IntPair = 6; IntPair >= 0; --IntPair) {
    const auto SizePair = static_cast<std::size_t>(LngRest % 100) * 2;
    Digits.ChrDigits[2 * IntPair] = DigitPairs[SizePair];
    Digits.ChrDigits[2 * IntPair + 1] = DigitPairs[SizePair + 1];
    LngRest /= 100;
  }
  Digits.IntCount = 15;
  while (Digits.ChrDigits[Digits.IntCount - 1] == '0') --Digits.IntCount;  // the first is not 0
  if (std::signbit(DblValue)) *ChrOut++ = '-';
  return LayOutGeneral(ChrOut, Digits, std::max(Digits.IntCount, 6));
}

bool ReadsBackAs(const char* ChrBegin, const char* ChrEnd, double DblValue) {
  double DblBack = 0.0;
  const auto Result = std::from_chars(ChrBegin, ChrEnd, DblBack);
  return Result.ec == std::errc() && Result.ptr == ChrEnd && DblBack == DblValue;
}
}  // namespace

char* TTextTools::FormatNumber(char* ChrOut, double DblValue) {
  if (!std::isfinite(DblValue))
    return gridclip_text_detail::FormatByShortestDigits(ChrOut, DblValue);
  if (char* ChrEnd = WriteSmallWholeNumber(ChrOut, DblValue)) return ChrEnd;
  if (char* ChrEnd = WriteSixDigitFixed(ChrOut, DblValue)) return ChrEnd;
  if (char* ChrEnd = WriteShortDecimal(ChrOut, DblValue)) return ChrEnd;
  return gridclip_text_detail::FormatByShortestDigits(ChrOut, DblValue);
}

// The short roads of `FormatNumber` give what this gives, for the values they take, faster.
char* gridclip_text_detail::FormatByShortestDigits(char* ChrOut, double DblValue) {
  if (std::isnan(DblValue)) return CopyText(ChrOut, std::signbit(DblValue) ? "-nan" : "nan");
  if (std::isinf(DblValue)) return CopyText(ChrOut, DblValue < 0 ? "-inf" : "inf");
  const TDigits Digits = ShortestDigits(std::fabs(DblValue));
  const bool BlnNormal = std::fabs(DblValue) >= std::numeric_limits<double>::min();
  if (BlnNormal && (Digits.IntCount <= 6 || !IsPowerOfTwo(DblValue))) {
    // A normal double is precise to far more than six digits, so rounding it to six gives
    // the shortest text itself, which reads back exactly. Beyond six, the correctly rounded
    // text at the length of the shortest one is that text: the shortest text nearest the
    // value is the nearest of all texts of its length. Only at a power of two, where the
    // doubles below lie closer than those above, may the nearest text of that length fail
    // to read back, and the search below decides.
    if (std::signbit(DblValue)) *ChrOut++ = '-';
    return LayOutGeneral(ChrOut, Digits, std::max(Digits.IntCount, 6));
  }
  // Fewer digits than the shortest text never read back; the correctly rounded text at that
  // precision nearly always does.
  for (int IntPrecision = std::max(Digits.IntCount, 6); IntPrecision < 17; ++IntPrecision) {
    const auto Result = std::to_chars(ChrOut, ChrOut + TTextTools::MaxNumberLength, DblValue,
                                      std::chars_format::general, IntPrecision);
    if (ReadsBackAs(ChrOut, Result.ptr, DblValue)) return Result.ptr;
  }
  return std::to_chars(ChrOut, ChrOut + TTextTools::MaxNumberLength, DblValue,
                       std::chars_format::general, 17)
      .ptr;
}

char* TTextTools::FormatPlainNumber(char* ChrOut, double DblValue) {
  const double DblMagnitude = std::fabs(DblValue);
  if (!(DblMagnitude >= 1e-5 && DblMagnitude < 1e17) && DblMagnitude != 0.0) {
    return FormatNumber(ChrOut, DblValue);
  }
  // Without a precision, the fixed form is the shortest that reads back as the value.
  return std::to_chars(ChrOut, ChrOut + MaxNumberLength, DblValue, std::chars_format::fixed).ptr;
}
