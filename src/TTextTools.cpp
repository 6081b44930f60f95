#include "TTextTools.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>

#include "TTextToolsDetail.h"

using gridclip_text_detail::ExactPowersOfTen;

namespace {
// The fuzz build shrinks the blocks, so that tokens cut by the end of a block are common.
#ifdef GRIDCLIP_FUZZ_BLOCK_SIZE
constexpr std::size_t BlockSize = GRIDCLIP_FUZZ_BLOCK_SIZE;
#else
constexpr std::size_t BlockSize = std::size_t{1} << 20;
#endif
constexpr std::size_t FirstBlockSize = std::min(std::size_t{1} << 12, BlockSize);
// Bytes kept after the data read: a NUL that ends every scan (it is neither a blank nor part
// of a number), and room to copy a token of up to 32 characters in one fixed move.
constexpr std::size_t Slack = 32;

// Blank, tab, LF, VT, FF and CR: one range test and one bit test.
bool IsBlank(char ChrValue) {
  const auto ChrCode = static_cast<unsigned char>(ChrValue);
  constexpr std::uint64_t BlankBits = (std::uint64_t{1} << ' ') | (std::uint64_t{1} << '\t') |
                                      (std::uint64_t{1} << '\n') | (std::uint64_t{1} << '\v') |
                                      (std::uint64_t{1} << '\f') | (std::uint64_t{1} << '\r');
  return ChrCode <= ' ' && ((BlankBits >> ChrCode) & 1U) != 0;
}
}  // namespace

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

// ---- TTokenReader ----

TTextTools::TTokenReader::TTokenReader(std::istream& Stream)
    : MbrPtrBuffer(Stream.rdbuf()), MbrBlnSeekable(false) {
  if (MbrPtrBuffer == nullptr) {
    MbrBlnEnd = true;
    return;
  }
  const auto PosHere = MbrPtrBuffer->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
  if (PosHere == std::streampos(-1)) return;
  const auto PosEnd = MbrPtrBuffer->pubseekoff(0, std::ios_base::end, std::ios_base::in);
  if (PosEnd == std::streampos(-1) ||
      MbrPtrBuffer->pubseekpos(PosHere, std::ios_base::in) != PosHere) {
    return;
  }
  MbrBlnSeekable = true;
  MbrLngStreamLeft = static_cast<long long>(PosEnd - PosHere);
}

TTextTools::TTokenReader::~TTokenReader() {
  Close();
}

long long TTextTools::TTokenReader::RemainingBytes() const {
  if (!MbrBlnSeekable) return -1;
  return MbrLngStreamLeft + static_cast<long long>(MbrSizeEnd - MbrSizePos);
}

bool TTextTools::TTokenReader::Refill() {
  if (MbrBlnEnd) return false;
  // Keep the unread tail (a token cut by the block boundary) at the front.
  if (MbrSizePos > 0) {
    std::memmove(MbrVecData.data(), MbrVecData.data() + MbrSizePos, MbrSizeEnd - MbrSizePos);
    MbrSizeEnd -= MbrSizePos;
    MbrSizePos = 0;
  }
  if (MbrBlnSeekable) {
    // A stream shorter than a block gets a buffer of its own size (one byte more, to see its
    // end), so reading many small grids does not clear a megabyte for each.
    std::size_t SizeWant = BlockSize;
    if (MbrLngStreamLeft >= 0 && MbrLngStreamLeft < static_cast<long long>(BlockSize)) {
      SizeWant = static_cast<std::size_t>(MbrLngStreamLeft) + 1;
    }
    if (MbrVecData.size() < MbrSizeEnd + SizeWant + Slack) {
      MbrVecData.resize(MbrSizeEnd + SizeWant + Slack);
    }
    const auto LngRead =
        MbrPtrBuffer->sgetn(MbrVecData.data() + MbrSizeEnd, static_cast<std::streamsize>(SizeWant));
    if (LngRead <= 0) {
      MbrBlnEnd = true;
      return false;
    }
    MbrSizeEnd += static_cast<std::size_t>(LngRead);
    MbrLngStreamLeft -= LngRead;
    return true;
  }
  // A stream that cannot seek back is read one token at a time, stopping before the blank
  // that ends it.
  using Traits = std::char_traits<char>;
  auto IntChar = MbrPtrBuffer->sgetc();
  while (!Traits::eq_int_type(IntChar, Traits::eof()) && IsBlank(Traits::to_char_type(IntChar))) {
    IntChar = MbrPtrBuffer->snextc();
  }
  const std::size_t SizeBefore = MbrSizeEnd;
  // A token's characters beyond the cut are never read: `Next` ends the data there.
  const std::size_t SizeLimit = SizeBefore + MaxTokenLength + 1;
  while (!Traits::eq_int_type(IntChar, Traits::eof()) && !IsBlank(Traits::to_char_type(IntChar)) &&
         MbrSizeEnd < SizeLimit) {
    if (MbrVecData.size() <= MbrSizeEnd) MbrVecData.resize(MbrVecData.size() * 2 + 64);
    MbrVecData[MbrSizeEnd++] = Traits::to_char_type(IntChar);
    IntChar = MbrPtrBuffer->snextc();
  }
  if (Traits::eq_int_type(IntChar, Traits::eof())) MbrBlnEnd = true;
  if (MbrSizeEnd == SizeBefore) return false;
  if (MbrVecData.size() <= MbrSizeEnd) MbrVecData.resize(MbrVecData.size() * 2 + 64);
  MbrVecData[MbrSizeEnd++] = ' ';  // the token is complete
  return true;
}

bool TTextTools::TTokenReader::Next(std::string_view& StgToken) {
  for (;;) {
    while (MbrSizePos < MbrSizeEnd && IsBlank(MbrVecData[MbrSizePos])) ++MbrSizePos;
    if (MbrSizePos < MbrSizeEnd) break;
    if (!Refill()) return false;
  }
  std::size_t SizeStop = MbrSizePos;
  for (;;) {
    const std::size_t SizeLimit = std::min(MbrSizeEnd, MbrSizePos + MaxTokenLength + 1);
    while (SizeStop < SizeLimit && !IsBlank(MbrVecData[SizeStop])) ++SizeStop;
    if (SizeStop < MbrSizeEnd) break;
    // The token reaches the end of the block: it may go on in the next one.
    const std::size_t SizeLength = SizeStop - MbrSizePos;
    const bool BlnMore = Refill();  // moves the token to the front of the block
    SizeStop = MbrSizePos + SizeLength;
    if (!BlnMore) break;
  }
  if (SizeStop - MbrSizePos > MaxTokenLength) {
    // Too long for any number or tag: cut, and the data ends with it.
    MbrSizeEnd = SizeStop;
    MbrBlnEnd = true;
  }
  StgToken = std::string_view(MbrVecData.data() + MbrSizePos, SizeStop - MbrSizePos);
  MbrSizePos = SizeStop;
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
bool ParseDigits(const char* ChrDigits, const char* ChrPoint, const char* ChrEnd,
                 double& DblMagnitude) {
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
const char* ParseLongPlainDecimal(const char* ChrStart, const char* ChrStop, bool BlnNegative,
                                  double& DblValue);

const char* ParsePlainDecimal(const char* ChrPos, const char* ChrEnd, double& DblValue) {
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

// Where a plain decimal ("-12.5", "7", ".25", "3.") lies that a blank follows before the
// block's end: its sign, the ends of its whole part and of its decimals. `ChrEnd` is null for
// anything else.
struct TPlainScan {
  const char* ChrDigits = nullptr;  // after the sign
  const char* ChrPoint = nullptr;   // the point, or the end when there is none
  const char* ChrEnd = nullptr;
};

// The block's data ends with a NUL (`MarkEnd`), which stops every loop here.
TPlainScan ScanPlain(const char* ChrPos) {
  TPlainScan Scan;
  const char* ChrStart = ChrPos;
  if (*ChrPos == '-') ++ChrPos;
  Scan.ChrDigits = ChrPos;
  while (static_cast<unsigned char>(*ChrPos - '0') < 10) ++ChrPos;
  Scan.ChrPoint = ChrPos;
  if (*ChrPos == '.') {
    ++ChrPos;
    while (static_cast<unsigned char>(*ChrPos - '0') < 10) ++ChrPos;
  }
  const bool BlnDigits = ChrPos - Scan.ChrDigits > (ChrPos > Scan.ChrPoint ? 1 : 0);
  if (BlnDigits && IsBlank(*ChrPos) &&
      static_cast<std::size_t>(ChrPos - ChrStart) <= TTextTools::MaxTokenLength) {
    Scan.ChrEnd = ChrPos;
  }
  return Scan;
}

const char* ScanPlainDecimal(const char* ChrPos, const char* /*ChrEnd*/) {
  return ScanPlain(ChrPos).ChrEnd;
}

// True when the writer writes the plain decimal's value as its own text: at most 15 digits,
// none superfluous (no leading zero but a single one before the point, no point without
// decimals after it, no zero ending the decimals), and the first significant one at a decimal
// exponent from -4 to below the larger of 6 and the count of significant digits, where the
// writer keeps to fixed notation. `FormatToken` gives the reasons; this is its test for the
// shapes grid values mostly have, made in the scan the copy needs anyway.
bool IsWrittenAsItIs(const TPlainScan& Scan) {
  const std::ptrdiff_t LngWhole = Scan.ChrPoint - Scan.ChrDigits;
  const bool BlnPoint = Scan.ChrEnd > Scan.ChrPoint;
  if (LngWhole == 0 || Scan.ChrEnd - Scan.ChrDigits > 15 + (BlnPoint ? 1 : 0)) return false;
  if (BlnPoint && (Scan.ChrEnd == Scan.ChrPoint + 1 || Scan.ChrEnd[-1] == '0')) return false;
  if (*Scan.ChrDigits != '0') return BlnPoint || LngWhole <= 6 || Scan.ChrPoint[-1] != '0';
  if (LngWhole > 1) return false;
  if (!BlnPoint) return true;  // "0" and "-0"
  // 0.000d at the least: the first significant digit within the first four decimals
  const char* ChrDecimal = Scan.ChrPoint + 1;
  for (int IntZero = 0; IntZero < 4 && ChrDecimal < Scan.ChrEnd && *ChrDecimal == '0'; ++IntZero) {
    ++ChrDecimal;
  }
  return ChrDecimal - Scan.ChrPoint <= 4;
}
}  // namespace

// Takes numbers from the block as long as `InBlock` can (it returns the end of the token it
// took, or null for one it leaves), and any other token, or one the block boundary may cut,
// by the general road: `Next` and `Token`, which is false for a token that is no number.
template <typename TInBlock, typename TToken>
TTextTools::TTokenReader::TNumbersRead TTextTools::TTokenReader::EachNumber(std::size_t SizeCount,
                                                                            std::size_t& SizeDone,
                                                                            TInBlock InBlock,
                                                                            TToken Token) {
  std::size_t SizeTaken = 0;  // kept in a register, told once
  TNumbersRead Ending = TNumbersRead::All;
  while (SizeTaken < SizeCount) {
    MarkEnd();
    const char* ChrData = MbrVecData.data();
    const char* ChrEnd = ChrData + MbrSizeEnd;
    const char* ChrPos = ChrData + MbrSizePos;
    for (; SizeTaken < SizeCount; ++SizeTaken) {
      while (IsBlank(*ChrPos)) ++ChrPos;  // the NUL after the data stops it
      const char* ChrStop = InBlock(ChrPos, ChrEnd);
      if (ChrStop == nullptr) break;
      ChrPos = ChrStop;
    }
    MbrSizePos = static_cast<std::size_t>(ChrPos - ChrData);
    if (SizeTaken == SizeCount) break;
    std::string_view StgToken;
    if (!Next(StgToken)) {
      Ending = TNumbersRead::End;
      break;
    }
    if (!Token(StgToken)) {
      Ending = TNumbersRead::NotANumber;
      break;
    }
    ++SizeTaken;
  }
  SizeDone = SizeTaken;
  return Ending;
}

TTextTools::TTokenReader::TNumbersRead TTextTools::TTokenReader::ReadNumbers(
    double* PtrValues, std::size_t SizeCount, std::size_t& SizeDone) {
  return EachNumber(
      SizeCount, SizeDone,
      [&PtrValues](const char* ChrPos, const char* ChrEnd) {
        double DblValue = 0.0;
        const char* ChrStop = ParsePlainDecimal(ChrPos, ChrEnd, DblValue);
        if (ChrStop != nullptr) *PtrValues++ = DblValue;
        return ChrStop;
      },
      [&PtrValues](std::string_view StgToken) { return ParseNumber(StgToken, *PtrValues++); });
}

TTextTools::TTokenReader::TNumbersRead TTextTools::TTokenReader::SkipNumbers(
    std::size_t SizeCount, std::size_t& SizeDone) {
  return EachNumber(SizeCount, SizeDone, ScanPlainDecimal, IsNumber);
}

TTextTools::TTokenReader::TNumbersRead TTextTools::TTokenReader::CopyNumbers(
    std::size_t SizeCount, TBlockWriter& Writer, char ChrSeparator, std::size_t& SizeDone) {
  const auto Copy = [&Writer, ChrSeparator](std::string_view StgToken) {
    char* ChrOut = Writer.Reserve(MaxNumberLength + 1);
    char* ChrText = FormatToken(ChrOut, StgToken);
    if (ChrText == nullptr) return false;
    *ChrText++ = ChrSeparator;
    Writer.Advance(ChrText);
    return true;
  };
  return EachNumber(
      SizeCount, SizeDone,
      [&](const char* ChrPos, const char* ChrEnd) -> const char* {
        const TPlainScan Scan = ScanPlain(ChrPos);
        double DblMagnitude = 0.0;
        if (Scan.ChrEnd != nullptr && Scan.ChrEnd - Scan.ChrDigits > 16 &&
            ParseDigits(Scan.ChrDigits, Scan.ChrPoint, Scan.ChrEnd, DblMagnitude)) {
          // More digits than any text the writer writes has: read, as the reader reads it.
          char* ChrOut = Writer.Reserve(MaxNumberLength + 1);
          char* ChrText = gridclip_text_detail::FormatByShortestDigits(
              ChrOut, *ChrPos == '-' ? -DblMagnitude : DblMagnitude);
          *ChrText++ = ChrSeparator;
          Writer.Advance(ChrText);
          return Scan.ChrEnd;
        }
        if (Scan.ChrEnd != nullptr && IsWrittenAsItIs(Scan)) {
          const auto SizeLength = static_cast<std::size_t>(Scan.ChrEnd - ChrPos);
          char* ChrOut = Writer.Reserve(MaxNumberLength + 1);
          // At most 17 characters; both blocks have room for 32 from any token.
          static_assert(Slack <= TTextTools::MaxNumberLength, "the writer's room");
          std::memcpy(ChrOut, ChrPos, Slack);
          ChrOut[SizeLength] = ChrSeparator;
          Writer.Advance(ChrOut + SizeLength + 1);
          return Scan.ChrEnd;
        }
        const char* ChrStop = ChrPos;
        while (ChrStop < ChrEnd && !IsBlank(*ChrStop)) ++ChrStop;
        // A token the block's end may cut, or one too long for a number, takes the general
        // road, as does one that is no number, so that it is found there.
        if (ChrStop == ChrEnd || static_cast<std::size_t>(ChrStop - ChrPos) > MaxTokenLength ||
            !Copy({ChrPos, static_cast<std::size_t>(ChrStop - ChrPos)})) {
          return nullptr;
        }
        return ChrStop;
      },
      Copy);
}

void TTextTools::TTokenReader::MarkEnd() {
  if (MbrVecData.size() < MbrSizeEnd + Slack) MbrVecData.resize(MbrSizeEnd + Slack);
  MbrVecData[MbrSizeEnd] = '\0';
}

void TTextTools::TTokenReader::Close() {
  if (MbrBlnSeekable && MbrSizeEnd > MbrSizePos) {
    MbrPtrBuffer->pubseekoff(-static_cast<std::streamoff>(MbrSizeEnd - MbrSizePos),
                             std::ios_base::cur, std::ios_base::in);
    MbrLngStreamLeft += static_cast<long long>(MbrSizeEnd - MbrSizePos);
  }
  MbrSizePos = MbrSizeEnd = 0;
}

// ---- TBlockWriter ----

TTextTools::TBlockWriter::TBlockWriter(std::ostream& Stream) : MbrStream(Stream) {}

TTextTools::TBlockWriter::~TBlockWriter() {
  try {
    Drain();
  } catch (...) {
    // A stream set to throw on failure must not throw out of a destructor.
  }
}

char* TTextTools::TBlockWriter::MakeRoom(std::size_t SizeBytes) {
  const std::size_t SizeNeeded = MbrSizeUsed + SizeBytes;
  if (SizeNeeded > MbrVecBlock.size() && MbrVecBlock.size() < BlockSize) {
    // The block grows to full size only for output that fills it, so writing a small grid
    // does not clear a megabyte.
    const std::size_t SizeGrown = std::max({SizeNeeded, MbrVecBlock.size() * 2, FirstBlockSize});
    MbrVecBlock.resize(std::min(SizeGrown, BlockSize));
  }
  if (SizeNeeded > MbrVecBlock.size()) {
    Drain();
    if (SizeBytes > MbrVecBlock.size()) MbrVecBlock.resize(SizeBytes);
  }
  return MbrVecBlock.data() + MbrSizeUsed;
}

void TTextTools::TBlockWriter::Advance(const char* ChrEnd) {
  MbrSizeUsed = static_cast<std::size_t>(ChrEnd - MbrVecBlock.data());
}

void TTextTools::TBlockWriter::Drain() {
  const std::size_t SizeUsed = MbrSizeUsed;
  MbrSizeUsed = 0;
  if (SizeUsed == 0 || !MbrStream.good()) return;
  std::streambuf* PtrBuffer = MbrStream.rdbuf();
  const auto LngWritten =
      PtrBuffer == nullptr
          ? 0
          : PtrBuffer->sputn(MbrVecBlock.data(), static_cast<std::streamsize>(SizeUsed));
  if (LngWritten != static_cast<std::streamsize>(SizeUsed))
    MbrStream.setstate(std::ios_base::badbit);
}

void TTextTools::TBlockWriter::Text(std::string_view StgText) {
  char* ChrOut = Reserve(StgText.size());
  std::memcpy(ChrOut, StgText.data(), StgText.size());
  MbrSizeUsed += StgText.size();
}

void TTextTools::TBlockWriter::Char(char ChrValue) {
  *Reserve(1) = ChrValue;
  ++MbrSizeUsed;
}

void TTextTools::TBlockWriter::Number(double DblValue) {
  char* ChrOut = Reserve(MaxNumberLength);
  MbrSizeUsed += static_cast<std::size_t>(FormatNumber(ChrOut, DblValue) - ChrOut);
}

void TTextTools::TBlockWriter::PlainNumber(double DblValue, std::size_t SizeWidth) {
  char ChrText[MaxNumberLength];
  const auto SizeLength = static_cast<std::size_t>(FormatPlainNumber(ChrText, DblValue) - ChrText);
  for (std::size_t SizeI = SizeLength; SizeI < SizeWidth; ++SizeI) Char(' ');
  Text({ChrText, SizeLength});
}

void TTextTools::TBlockWriter::Integer(long LngValue) {
  char* ChrOut = Reserve(24);
  MbrSizeUsed +=
      static_cast<std::size_t>(std::to_chars(ChrOut, ChrOut + 24, LngValue).ptr - ChrOut);
}

void TTextTools::TBlockWriter::Numbers(const double* PtrValues, std::size_t SizeCount,
                                       char ChrSeparator) {
  for (std::size_t SizeI = 0; SizeI < SizeCount; ++SizeI) {
    char* ChrOut = Reserve(MaxNumberLength + 1);
    ChrOut = FormatNumber(ChrOut, PtrValues[SizeI]);
    *ChrOut++ = ChrSeparator;
    MbrSizeUsed = static_cast<std::size_t>(ChrOut - MbrVecBlock.data());
  }
}

void TTextTools::TBlockWriter::Flush() {
  Drain();
  if (MbrStream.good()) MbrStream.flush();
}
