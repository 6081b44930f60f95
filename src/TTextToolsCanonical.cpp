// TTextTools: number tokens judged, and copied as the writer writes their values, from their
// characters where those decide it.
//
// Why the characters decide. Let a plain decimal token have the significant digits d1...dn
// (d1 and dn other than 0) with d1 at the decimal exponent E, so that its exact value is
// x = d1.d2...dn x 10^E, and `ParseNumber` reads v, the double nearest x. Let n <= 15 and
// -4 <= E < 15, so v is a normal double within 2^-53 of x, relatively.
// - Two decimals of at most 15 significant digits lie at least 10^-15 of the larger apart,
//   over four times the spacing of doubles there (at most 2^-52 of the value), so no two of
//   them read as the same double. No decimal of fewer than n digits reads back as v, then.
// - Rounded to max(n, 6) digits, at most 15, v gives x again: x lies on that grid of decimals,
//   and v lies closer to x (by under 1.2 x 10^(E-15)) than half a step of it (5 x 10^(E-15)
//   at least).
// So the general format at precision 6 reads back as v when n <= 6, and at precision n when n
// is larger, and no precision below that does: `FormatNumber` writes x at precision max(n, 6),
// in fixed notation when -4 <= E < max(n, 6), without trailing zeros. That text is the
// token's own: its minus sign, its whole part without leading zeros (a single 0 when it has
// none other), and its decimals up to the last one other than 0. A zero token, whatever its
// zeros, reads as a zero of its sign and is written "0" or "-0".

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "TTextTools.h"

namespace gridclip_text_detail {
// Where the digits of a plain decimal's body (the token after its sign) lie, as indices into
// it. Valid when the body is digits with at most one point, and at least one digit. Small
// enough to be returned in a register.
struct TDigitPlaces {
  bool BlnValid = false;
  std::uint16_t IntPoint = 0;  // the point; the body's length when it has none
  std::uint16_t IntFirst = 0;  // the first digit other than 0; the end or beyond when none is
  std::uint16_t IntLast = 0;   // just after the last digit other than 0; 0 when there is none
};

// The places of the digits of a body of any length up to `MaxTokenLength`, a word at a time.
// It has external linkage so that compilers leave it out of line: the one-word road, inlined
// whole in `IsNumber` and `FormatToken`, then stays small.
TDigitPlaces PlacesByWord(const char* ChrBody, std::size_t SizeBody);
}  // namespace gridclip_text_detail

using gridclip_text_detail::TDigitPlaces;

namespace {
// Bodies of up to eight characters, what cell values mostly are, are judged as one 64-bit word
// whose byte k is character k, by arithmetic on all bytes at once: no branch depends on the
// characters, so the random digits of real values cost no mispredicted branches. A byte is
// flagged by its top bit.
constexpr std::uint64_t EachByte = 0x0101010101010101;
constexpr std::uint64_t TopBits = EachByte * 0x80;
constexpr std::uint64_t LowBits = EachByte * 0x7F;

// Flags the bytes that are 0. No carry crosses a byte.
std::uint64_t ZeroBytes(std::uint64_t LngWord) {
  return ~(((LngWord & LowBits) + LowBits) | LngWord) & TopBits;
}

std::size_t CountFlags(std::uint64_t LngFlags) {
  return static_cast<std::size_t>(((LngFlags >> 7) * EachByte) >> 56);
}

// The index of the first flagged byte; 8 when none is.
std::size_t FirstFlag(std::uint64_t LngFlags) {
  return CountFlags(((LngFlags & (0 - LngFlags)) - 1) & TopBits);
}

// The index just after the last flagged byte; 0 when none is.
std::size_t EndOfFlags(std::uint64_t LngFlags) {
  LngFlags |= LngFlags >> 8;
  LngFlags |= LngFlags >> 16;
  LngFlags |= LngFlags >> 32;
  return CountFlags(LngFlags);
}

std::uint64_t LoadFour(const char* ChrText) {
  const auto* PtrBytes = reinterpret_cast<const unsigned char*>(ChrText);
  return std::uint64_t{PtrBytes[0]} | std::uint64_t{PtrBytes[1]} << 8 |
         std::uint64_t{PtrBytes[2]} << 16 | std::uint64_t{PtrBytes[3]} << 24;
}

// The 1 to 8 characters as a word, character k in byte k, the bytes beyond them '0'. Two
// overlapping reads of four, or three of one, read no byte outside the characters.
std::uint64_t LoadWord(const char* ChrText, std::size_t SizeLength) {
  std::uint64_t LngWord = 0;
  if (SizeLength >= 4) {
    LngWord = LoadFour(ChrText) | LoadFour(ChrText + SizeLength - 4) << (8 * (SizeLength - 4));
  } else {
    const auto* PtrBytes = reinterpret_cast<const unsigned char*>(ChrText);
    const std::size_t SizeMiddle = SizeLength / 2;
    LngWord = std::uint64_t{PtrBytes[0]} | std::uint64_t{PtrBytes[SizeMiddle]} << (8 * SizeMiddle) |
              std::uint64_t{PtrBytes[SizeLength - 1]} << (8 * (SizeLength - 1));
  }
  return LngWord | ((EachByte * '0') << (8 * SizeLength - 1) << 1);
}

// The flags of a word of characters: the points and the digits other than 0, and whether any
// character is neither a digit nor a point.
struct TWordFlags {
  bool BlnOther;
  std::uint64_t LngPoints;
  std::uint64_t LngSignificant;
};

TWordFlags FlagWord(std::uint64_t LngWord) {
  const std::uint64_t LngValues = LngWord ^ (EachByte * '0');  // digits become 0 to 9
  // A byte below 10 stays below 0x80 when 0x76 is added to it.
  const std::uint64_t LngDigits =
      ~(((LngValues & LowBits) + EachByte * 0x76) | LngValues) & TopBits;
  const std::uint64_t LngPoints = ZeroBytes(LngWord ^ (EachByte * '.'));
  return {(LngDigits | LngPoints) != TopBits, LngPoints, LngDigits & ~ZeroBytes(LngValues)};
}

// A body of one word, without a branch on its characters.
TDigitPlaces PlacesInWord(const char* ChrBody, std::size_t SizeBody) {
  const TWordFlags Flags = FlagWord(LoadWord(ChrBody, SizeBody));
  const std::size_t SizePoints = CountFlags(Flags.LngPoints);
  return {!Flags.BlnOther && SizePoints <= 1 && SizeBody > SizePoints,
          static_cast<std::uint16_t>(std::min(FirstFlag(Flags.LngPoints), SizeBody)),
          static_cast<std::uint16_t>(FirstFlag(Flags.LngSignificant)),
          static_cast<std::uint16_t>(EndOfFlags(Flags.LngSignificant))};
}
}  // namespace

TDigitPlaces gridclip_text_detail::PlacesByWord(const char* ChrBody, std::size_t SizeBody) {
  std::size_t SizePoint = SizeBody, SizeFirst = SizeBody, SizeLast = 0, SizePoints = 0;
  bool BlnOther = false;
  for (std::size_t SizeAt = 0; SizeAt < SizeBody; SizeAt += 8) {
    const TWordFlags Flags =
        FlagWord(LoadWord(ChrBody + SizeAt, std::min<std::size_t>(8, SizeBody - SizeAt)));
    BlnOther |= Flags.BlnOther;
    SizePoints += CountFlags(Flags.LngPoints);
    if (Flags.LngPoints != 0) SizePoint = SizeAt + FirstFlag(Flags.LngPoints);
    if (Flags.LngSignificant != 0) {
      if (SizeLast == 0) SizeFirst = SizeAt + FirstFlag(Flags.LngSignificant);
      SizeLast = SizeAt + EndOfFlags(Flags.LngSignificant);
    }
  }
  return {!BlnOther && SizePoints <= 1 && SizeBody > SizePoints,
          static_cast<std::uint16_t>(SizePoint), static_cast<std::uint16_t>(SizeFirst),
          static_cast<std::uint16_t>(SizeLast)};
}

namespace {
// 1 when the token starts with a sign, else 0.
std::size_t SignLength(std::string_view StgToken) {
  return !StgToken.empty() && (StgToken[0] == '-' || StgToken[0] == '+') ? 1 : 0;
}

// The places of the digits of a token no longer than `MaxTokenLength`; not valid for any other
// token.
TDigitPlaces FindDigits(std::string_view StgToken) {
  const std::size_t SizeSign = SignLength(StgToken);
  const std::size_t SizeBody = StgToken.size() - SizeSign;
  if (SizeBody == 0 || StgToken.size() > TTextTools::MaxTokenLength) return {};
  const char* ChrBody = StgToken.data() + SizeSign;
  return SizeBody <= 8 ? PlacesInWord(ChrBody, SizeBody)
                       : gridclip_text_detail::PlacesByWord(ChrBody, SizeBody);
}

// True for a token surely not written as its own digits, which is converted without a scan: a
// body of over 16 characters from a digit other than 0 to another has 16 significant digits
// or more, if it is a plain decimal at all. Float32 values written in full are such tokens.
bool HasTooManyDigits(std::string_view StgToken) {
  const std::size_t SizeSign = SignLength(StgToken);
  const auto IsSignificant = [](char ChrDigit) { return ChrDigit >= '1' && ChrDigit <= '9'; };
  return StgToken.size() > SizeSign + 16 && IsSignificant(StgToken[SizeSign]) &&
         IsSignificant(StgToken.back());
}

// A plain decimal token, as the text of its value needs it.
struct TPlainDecimal {
  bool BlnNegative = false;
  // The token's characters the value's text keeps, after the sign: from the first digit other
  // than 0 before the point (or from the point) to the last one other than 0 after it (or to
  // the point). A token without a point is taken as ending in one.
  std::string_view StgKept;
  // True when no digit before the point is other than 0, so a 0 is written before the kept
  // characters.
  bool BlnZeroWhole = false;
  // The count of digits from the first to the last one other than 0, and the decimal exponent
  // of the first; both 0 for a zero.
  int IntSignificant = 0;
  int IntExponent = 0;
};

// The plain decimal token whose digits lie at the valid `Places`.
TPlainDecimal Describe(std::string_view StgToken, const TDigitPlaces& Places) {
  const char* ChrBody = StgToken.data() + SignLength(StgToken);
  const int IntKeptBegin = std::min(Places.IntFirst, Places.IntPoint);
  const int IntKeptEnd = std::max(Places.IntLast, Places.IntPoint);
  TPlainDecimal Decimal;
  Decimal.BlnNegative = StgToken[0] == '-';
  Decimal.StgKept = {ChrBody + IntKeptBegin, static_cast<std::size_t>(IntKeptEnd - IntKeptBegin)};
  Decimal.BlnZeroWhole = IntKeptBegin == Places.IntPoint;
  if (Places.IntLast == 0) return Decimal;  // a zero: nothing kept, a 0 written
  const bool BlnPointBetween =
      Places.IntFirst < Places.IntPoint && Places.IntPoint < Places.IntLast;
  Decimal.IntSignificant = Places.IntLast - Places.IntFirst - (BlnPointBetween ? 1 : 0);
  Decimal.IntExponent = Places.IntPoint - Places.IntFirst - (Decimal.BlnZeroWhole ? 0 : 1);
  return Decimal;
}

// True when `FormatNumber` writes the decimal's value as the decimal's own digits (see the top
// of the file).
bool IsWrittenAsItsDigits(const TPlainDecimal& Decimal) {
  if (Decimal.IntSignificant == 0) return true;
  return Decimal.IntSignificant <= 15 && Decimal.IntExponent >= -4 &&
         Decimal.IntExponent < std::max(Decimal.IntSignificant, 6);
}

char* WriteDigitsKept(char* ChrOut, const TPlainDecimal& Decimal) {
  if (Decimal.BlnNegative) *ChrOut++ = '-';
  if (Decimal.BlnZeroWhole) *ChrOut++ = '0';
  // A zero keeps no characters, and its empty view may hold no pointer, which memcpy must not
  // be given even for no bytes.
  if (!Decimal.StgKept.empty()) {
    std::memcpy(ChrOut, Decimal.StgKept.data(), Decimal.StgKept.size());
  }
  return ChrOut + Decimal.StgKept.size();
}
}  // namespace

bool TTextTools::IsNumber(std::string_view StgToken) {
  if (FindDigits(StgToken).BlnValid) return true;
  double DblValue = 0.0;
  return ParseNumber(StgToken, DblValue);
}

char* TTextTools::FormatToken(char* ChrOut, std::string_view StgToken) {
  const TDigitPlaces Places = HasTooManyDigits(StgToken) ? TDigitPlaces{} : FindDigits(StgToken);
  if (Places.BlnValid) {
    const TPlainDecimal Decimal = Describe(StgToken, Places);
    if (IsWrittenAsItsDigits(Decimal)) return WriteDigitsKept(ChrOut, Decimal);
  }
  double DblValue = 0.0;
  if (!ParseNumber(StgToken, DblValue)) return nullptr;
  return FormatNumber(ChrOut, DblValue);
}
