// TTextTools: reading decimal text as doubles, correctly rounded, mostly without the library's
// parser.
//
// Decimals of up to 19 significant digits are read by the fast path of Eisel and Lemire
// (D. Lemire, "Number parsing at a gigabyte per second", Software: Practice and Experience,
// 2021): the digits, as a 64-bit whole number w, times a 128-bit approximation of the power of
// five 5^q, give the leading bits of w x 10^q; the low half of the power is multiplied in only
// when the bits below those kept could carry. With 128-bit powers of five that product never
// falls close enough to a rounding boundary for its truncation to matter, so no slower
// fallback is ever needed: N. Mushtak and D. Lemire, "Fast number parsing without fallback",
// Software: Practice and Experience, 2023, prove it; the exponents read here (q from -19 to 0)
// lie within the range of their proof.
// Whole numbers up to 2^53 need only one exactly rounded division by an exact power of ten.
// Longer decimals are bounded by their first 19 digits and the next whole number above them.

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "TTextTools.h"
#include "TTextToolsDetail.h"

using gridclip_text_detail::ExactPowersOfTen;
using gridclip_text_detail::IsBlank;
using gridclip_text_detail::ParseDigits;

bool TTextTools::ParseNumber(std::string_view StgToken, double& DblValue) {
  if (StgToken.empty() || StgToken.size() > MaxTokenLength) return false;
  const char* ChrStart = StgToken.data();
  const char* ChrEnd = ChrStart + StgToken.size();
  // The library's number parser takes a leading minus only; a plus is read here.
  if (*ChrStart == '+' && ChrStart + 1 < ChrEnd && ChrStart[1] != '-' && ChrStart[1] != '+') {
    ++ChrStart;
  }
  double DblRead = 0.0;
  const auto Result = std::from_chars(ChrStart, ChrEnd, DblRead);
  if (Result.ptr != ChrEnd || ChrStart == ChrEnd) return false;
  if (Result.ec == std::errc::result_out_of_range) {
    // Beyond the double range: read as the C library does, to infinity or towards zero.
    DblRead = std::strtod(std::string(ChrStart, ChrEnd).c_str(), nullptr);
  } else if (Result.ec != std::errc()) {
    return false;
  }
  DblValue = DblRead;
  return true;
}

namespace {
// w x 10^q for a whole number w above 2^53 of at most 19 digits and q from -19 to 0, rounded
// to the nearest double (ties to even) as the library's parser rounds it. This is the method
// of Eisel and Lemire: w, shifted to fill 64 bits, times a 128-bit truncation of 5^q (rounded
// up for q < 0, exact for q = 0) gives the leading bits of the product with an error that,
// for q in this range, never reaches the rounding decision, so no fallback is needed. The
// table holds 5^-19 to 5^0, normalised to 128 bits.
struct TWord128 {
  std::uint64_t LngHigh;
  std::uint64_t LngLow;
};

constexpr TWord128 PowersOfFive[] = {
    {0xec1e4a7db69561a5, 0x2b31e9e3d06c32e6}, {0x9392ee8e921d5d07, 0x3aff322e62439fd0},
    {0xb877aa3236a4b449, 0x09befeb9fad487c3}, {0xe69594bec44de15b, 0x4c2ebe687989a9b4},
    {0x901d7cf73ab0acd9, 0x0f9d37014bf60a11}, {0xb424dc35095cd80f, 0x538484c19ef38c95},
    {0xe12e13424bb40e13, 0x2865a5f206b06fba}, {0x8cbccc096f5088cb, 0xf93f87b7442e45d4},
    {0xafebff0bcb24aafe, 0xf78f69a51539d749}, {0xdbe6fecebdedd5be, 0xb573440e5a884d1c},
    {0x89705f4136b4a597, 0x31680a88f8953031}, {0xabcc77118461cefc, 0xfdc20d2b36ba7c3e},
    {0xd6bf94d5e57a42bc, 0x3d32907604691b4d}, {0x8637bd05af6c69b5, 0xa63f9a49c2c1b110},
    {0xa7c5ac471b478423, 0x0fcf80dc33721d54}, {0xd1b71758e219652b, 0xd3c36113404ea4a9},
    {0x83126e978d4fdf3b, 0x645a1cac083126ea}, {0xa3d70a3d70a3d70a, 0x3d70a3d70a3d70a4},
    {0xcccccccccccccccc, 0xcccccccccccccccd}, {0x8000000000000000, 0x0000000000000000}};

TWord128 MultiplyWide(std::uint64_t LngA, std::uint64_t LngB) {
#ifdef __SIZEOF_INT128__
  __extension__ using TUnsigned128 = unsigned __int128;
  const TUnsigned128 LngProduct = static_cast<TUnsigned128>(LngA) * LngB;
  return {static_cast<std::uint64_t>(LngProduct >> 64), static_cast<std::uint64_t>(LngProduct)};
#else
  const std::uint64_t LngALow = LngA & 0xFFFFFFFF, LngAHigh = LngA >> 32;
  const std::uint64_t LngBLow = LngB & 0xFFFFFFFF, LngBHigh = LngB >> 32;
  const std::uint64_t LngLowLow = LngALow * LngBLow;
  const std::uint64_t LngMiddle1 = LngAHigh * LngBLow + (LngLowLow >> 32);
  const std::uint64_t LngMiddle2 = LngALow * LngBHigh + (LngMiddle1 & 0xFFFFFFFF);
  return {LngAHigh * LngBHigh + (LngMiddle1 >> 32) + (LngMiddle2 >> 32),
          (LngMiddle2 << 32) | (LngLowLow & 0xFFFFFFFF)};
#endif
}

int LeadingZeros(std::uint64_t LngValue) {
  int IntCount = 0;
  for (std::uint64_t LngBit = std::uint64_t{1} << 63; (LngValue & LngBit) == 0; LngBit >>= 1) {
    ++IntCount;
  }
  return IntCount;
}

double ScaleByPowerOfTen(std::uint64_t LngWhole, int IntExponent) {
  const TWord128& Power = PowersOfFive[IntExponent + 19];
  const int IntZeros = LeadingZeros(LngWhole);
  const std::uint64_t LngShifted = LngWhole << IntZeros;
  TWord128 Product = MultiplyWide(LngShifted, Power.LngHigh);
  // Only when the bits below the 55 kept are all ones can the low half of 5^q carry into them.
  if ((Product.LngHigh & 0x1FF) == 0x1FF) {
    const std::uint64_t LngCarry = MultiplyWide(LngShifted, Power.LngLow).LngHigh;
    Product.LngLow += LngCarry;
    if (LngCarry > Product.LngLow) ++Product.LngHigh;
  }
  const int IntUpper = static_cast<int>(Product.LngHigh >> 63);
  const int IntShift = IntUpper + 9;
  std::uint64_t LngMantissa = Product.LngHigh >> IntShift;
  // floor(q x log2(10)) + 63, as 217706 / 2^16 approximates log2(10), plus the exponent bias.
  const long long LngScaled = 217706LL * IntExponent;
  const long long LngFloor = LngScaled >= 0 ? LngScaled / 65536 : -((-LngScaled + 65535) / 65536);
  long long LngPower2 = LngFloor + 63 + IntUpper - IntZeros + 1023;
  // A product that is exactly halfway between two doubles rounds to the even one.
  if (Product.LngLow <= 1 && IntExponent >= -4 && (LngMantissa & 3) == 1 &&
      (LngMantissa << IntShift) == Product.LngHigh) {
    LngMantissa &= ~std::uint64_t{1};
  }
  LngMantissa += LngMantissa & 1;
  LngMantissa >>= 1;
  if (LngMantissa >= (std::uint64_t{2} << 52)) {
    LngMantissa = std::uint64_t{1} << 52;
    ++LngPower2;
  }
  LngMantissa &= ~(std::uint64_t{1} << 52);
  const std::uint64_t LngBits = LngMantissa | (static_cast<std::uint64_t>(LngPower2) << 52);
  double DblValue = 0.0;
  std::memcpy(&DblValue, &LngBits, sizeof DblValue);
  return DblValue;
}
}  // namespace

namespace {
// Eight ASCII digits as their number, converted together.
std::uint64_t EightDigits(const char* ChrText) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  std::uint64_t LngWord = 0;
  std::memcpy(&LngWord, ChrText, sizeof LngWord);
  LngWord = (LngWord & 0x0F0F0F0F0F0F0F0F) * 2561 >> 8;
  LngWord = (LngWord & 0x00FF00FF00FF00FF) * 6553601 >> 16;
  return (LngWord & 0x0000FFFF0000FFFF) * 42949672960001 >> 32;
#else
  std::uint64_t LngValue = 0;
  for (int IntI = 0; IntI < 8; ++IntI)
    LngValue = LngValue * 10 + static_cast<unsigned>(ChrText[IntI] - '0');
  return LngValue;
#endif
}

// Appends up to `IntWanted` digits from `ChrPos` on, short of `ChrEnd`, to `LngValue`; moves
// `ChrPos` past them and returns how many.
int TakeDigits(const char*& ChrPos, const char* ChrEnd, int IntWanted, std::uint64_t& LngValue) {
  int IntTaken = 0;
  for (; IntWanted - IntTaken >= 8 && ChrEnd - ChrPos >= 8; ChrPos += 8, IntTaken += 8) {
    LngValue = LngValue * 100000000 + EightDigits(ChrPos);
  }
  for (; IntTaken < IntWanted && ChrPos < ChrEnd; ++ChrPos, ++IntTaken) {
    LngValue = LngValue * 10 + static_cast<std::uint64_t>(*ChrPos - '0');
  }
  return IntTaken;
}

bool AllZeros(const char* ChrPos, const char* ChrEnd) {
  for (; ChrPos < ChrEnd; ++ChrPos) {
    if (*ChrPos != '0') return false;
  }
  return true;
}

// The magnitude of a decimal whose digits run from `ChrDigits` to `ChrEnd`, its point at
// `ChrPoint` (`ChrEnd` when it has none), rounded to the nearest double as the library's
// parser rounds it. Its first 19 significant digits make a whole number w, and q is the power
// of ten of the last of them. When they are all its digits, w x 10^q is the value: one
// correctly rounded division or product of exact doubles gives it for w up to 2^53 and q
// within the exact powers of ten, `ScaleByPowerOfTen` for a larger w and q from -19 to 0.
// When more digits follow (GDAL writes Float32 values in 20: -24.526502609252929688), the value
// lies between w x 10^q and (w + 1) x 10^q: when both round to one double, it does too. False
// when neither road applies: the library's parser decides then.
}  // namespace

bool gridclip_text_detail::ParseDigits(const char* ChrDigits, const char* ChrPoint,
                                       const char* ChrEnd, double& DblMagnitude) {
  const char* ChrPos = ChrDigits;
  while (ChrPos < ChrPoint && *ChrPos == '0') ++ChrPos;
  std::uint64_t LngWhole = 0;
  int IntExponent = 0;
  const char* ChrDecimals = ChrPoint < ChrEnd ? ChrPoint + 1 : ChrEnd;
  if (ChrPos < ChrPoint) {
    const auto IntWholeDigits = static_cast<int>(ChrPoint - ChrPos);
    const int IntTaken = TakeDigits(ChrPos, ChrPoint, 19, LngWhole);
    IntExponent = IntWholeDigits - IntTaken;
    if (IntExponent == 0) {
      ChrPos = ChrDecimals;
      IntExponent = -TakeDigits(ChrPos, ChrEnd, 19 - IntTaken, LngWhole);
    }
  } else {
    ChrPos = ChrDecimals;
    while (ChrPos < ChrEnd && *ChrPos == '0') ++ChrPos;
    const auto IntZeros = static_cast<int>(ChrPos - ChrDecimals);
    IntExponent = -IntZeros - TakeDigits(ChrPos, ChrEnd, 19, LngWhole);
  }
  // the digits left: the rest of the whole part, if any, and the decimals
  const bool BlnMore = !(AllZeros(ChrPos, ChrPos < ChrPoint ? ChrPoint : ChrEnd) &&
                         (ChrPos >= ChrPoint || AllZeros(ChrDecimals, ChrEnd)));
  if (!BlnMore && LngWhole <= (std::uint64_t{1} << 53) && IntExponent >= -22 && IntExponent <= 22) {
    const double DblWhole = static_cast<double>(LngWhole);
    DblMagnitude = IntExponent < 0 ? DblWhole / ExactPowersOfTen[-IntExponent]
                                   : DblWhole * ExactPowersOfTen[IntExponent];
    return true;
  }
  // What is left has no exact road but `ScaleByPowerOfTen`, for w above 2^53 (any w of 19
  // digits is).
  if (LngWhole <= (std::uint64_t{1} << 53) || IntExponent < -19 || IntExponent > 0) return false;
  const double DblBelow = ScaleByPowerOfTen(LngWhole, IntExponent);
  if (!BlnMore) {
    DblMagnitude = DblBelow;
    return true;
  }
  if (LngWhole == 9999999999999999999ULL ||
      DblBelow != ScaleByPowerOfTen(LngWhole + 1, IntExponent)) {
    return false;
  }
  DblMagnitude = DblBelow;
  return true;
}

// A plain decimal ("-12.5", "7", ".25", "3.", "300.84698486328125") ending in a blank before
// `ChrEnd`. When its digits make a whole number of at most 2^53, that number and the power of
// ten are both exact doubles, and one correctly rounded division gives the value the full
// parser gives; up to 19 digits, `ScaleByPowerOfTen` gives it. Longer ones (up to the token
// limit) go to the library's parser straight from the block, which `ParseNumber` would call
// for them too. Returns the end of the number, or null for anything else, which the general
// road reads.
namespace {
const char* ParseLongPlainDecimal(const char* ChrStart, const char* ChrStop, bool BlnNegative,
                                  double& DblValue);
}  // namespace

const char* gridclip_text_detail::ParsePlainDecimal(const char* ChrPos, const char* ChrEnd,
                                                    double& DblValue) {
  const char* ChrStart = ChrPos;
  const bool BlnNegative = ChrPos < ChrEnd && *ChrPos == '-';
  if (BlnNegative) ++ChrPos;
  std::uint64_t LngWhole = 0;
  int IntDigits = 0;
  int IntDecimals = 0;
  while (ChrPos < ChrEnd && static_cast<unsigned char>(*ChrPos - '0') < 10) {
    LngWhole = LngWhole * 10 + static_cast<std::uint64_t>(*ChrPos - '0');
    ++IntDigits;
    ++ChrPos;
  }
  if (ChrPos < ChrEnd && *ChrPos == '.') {
    ++ChrPos;
    while (ChrPos < ChrEnd && static_cast<unsigned char>(*ChrPos - '0') < 10) {
      LngWhole = LngWhole * 10 + static_cast<std::uint64_t>(*ChrPos - '0');
      ++IntDigits;
      ++IntDecimals;
      ++ChrPos;
    }
  }
  if (ChrPos == ChrEnd || !IsBlank(*ChrPos) || IntDigits == 0) return nullptr;
  if (IntDigits <= 19) {
    double DblMagnitude = 0.0;
    if (LngWhole <= (std::uint64_t{1} << 53)) {
      DblMagnitude = static_cast<double>(LngWhole);
      if (IntDecimals > 0) DblMagnitude /= ExactPowersOfTen[IntDecimals];
    } else {
      DblMagnitude = ScaleByPowerOfTen(LngWhole, -IntDecimals);
    }
    DblValue = BlnNegative ? -DblMagnitude : DblMagnitude;
    return ChrPos;
  }
  if (static_cast<std::size_t>(ChrPos - ChrStart) > TTextTools::MaxTokenLength) return nullptr;
  return ParseLongPlainDecimal(ChrStart, ChrPos, BlnNegative, DblValue);
}

namespace {
// The rest of `ParsePlainDecimal`: a decimal of more than 19 digits, which is rare but for
// Float32 values written in full; kept apart so that the common road stays short.
const char* ParseLongPlainDecimal(const char* ChrStart, const char* ChrStop, bool BlnNegative,
                                  double& DblValue) {
  const char* ChrDigits = ChrStart + (BlnNegative ? 1 : 0);
  const auto* PtrPoint = static_cast<const char*>(
      std::memchr(ChrDigits, '.', static_cast<std::size_t>(ChrStop - ChrDigits)));
  const char* ChrPos = ChrStop;
  double DblMagnitude = 0.0;
  if (ParseDigits(ChrDigits, PtrPoint != nullptr ? PtrPoint : ChrStop, ChrStop, DblMagnitude)) {
    DblValue = BlnNegative ? -DblMagnitude : DblMagnitude;
    return ChrPos;
  }
  const auto Result = std::from_chars(ChrStart, ChrPos, DblValue);
  return Result.ec == std::errc() && Result.ptr == ChrPos ? ChrPos : nullptr;
}
}  // namespace
