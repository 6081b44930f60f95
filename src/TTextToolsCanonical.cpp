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
// - Rounded to n or more digits, v gives x again: x lies on that grid of decimals, and v is
//   far closer to x than half a step of it (10^(E-15) against 5 x 10^(E-15) at least).
// So the general format at precision 6 reads back as v when n <= 6, and at precision n when n
// is larger, and no precision below that does: `FormatNumber` writes x at precision max(n, 6),
// in fixed notation when -4 <= E < max(n, 6), without trailing zeros. That text is the
// token's own: its minus sign, its whole part without leading zeros (a single 0 when it has
// none other), and its decimals up to the last one other than 0. A zero token, whatever its
// zeros, reads as a zero of its sign and is written "0" or "-0".

#include <algorithm>
#include <cstring>
#include <string_view>

#include "TTextTools.h"

namespace {
// A plain decimal token that `ParseNumber` accepts: an optional sign, then at least one digit
// with at most one point, at most `MaxTokenLength` characters in all.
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

// Reads the token as a plain decimal that `ParseNumber` accepts; false when it is none.
bool ScanPlainDecimal(std::string_view StgToken, TPlainDecimal& Decimal) {
  if (StgToken.size() > TTextTools::MaxTokenLength) return false;
  const char* ChrPos = StgToken.data();
  const char* ChrEnd = ChrPos + StgToken.size();
  Decimal.BlnNegative = ChrPos < ChrEnd && *ChrPos == '-';
  if (ChrPos < ChrEnd && (*ChrPos == '-' || *ChrPos == '+')) ++ChrPos;
  const char* ChrDigits = ChrPos;
  const char* ChrPoint = nullptr;
  const char* ChrFirst = nullptr;  // the first and the last digit other than 0
  const char* ChrLast = nullptr;
  for (; ChrPos < ChrEnd; ++ChrPos) {
    if (*ChrPos >= '1' && *ChrPos <= '9') {
      if (ChrFirst == nullptr) ChrFirst = ChrPos;
      ChrLast = ChrPos;
    } else if (*ChrPos == '.' && ChrPoint == nullptr) {
      ChrPoint = ChrPos;
    } else if (*ChrPos != '0') {
      return false;
    }
  }
  if (ChrEnd - ChrDigits == (ChrPoint == nullptr ? 0 : 1)) return false;  // no digit
  if (ChrPoint == nullptr) ChrPoint = ChrEnd;
  if (ChrFirst == nullptr) {
    Decimal.StgKept = {};
    Decimal.BlnZeroWhole = true;
    Decimal.IntSignificant = Decimal.IntExponent = 0;
    return true;
  }
  const char* ChrKeptBegin = std::min(ChrFirst, ChrPoint);
  const char* ChrKeptEnd = std::max(ChrLast + 1, ChrPoint);
  Decimal.StgKept = {ChrKeptBegin, static_cast<std::size_t>(ChrKeptEnd - ChrKeptBegin)};
  Decimal.BlnZeroWhole = ChrKeptBegin == ChrPoint;
  const int IntPointBetween = ChrFirst < ChrPoint && ChrPoint < ChrLast ? 1 : 0;
  Decimal.IntSignificant = static_cast<int>(ChrLast - ChrFirst) + 1 - IntPointBetween;
  Decimal.IntExponent = static_cast<int>(ChrPoint - ChrFirst) - (Decimal.BlnZeroWhole ? 0 : 1);
  return true;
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
  TPlainDecimal Decimal;
  if (ScanPlainDecimal(StgToken, Decimal)) return true;
  double DblValue = 0.0;
  return ParseNumber(StgToken, DblValue);
}

char* TTextTools::FormatToken(char* ChrOut, std::string_view StgToken) {
  TPlainDecimal Decimal;
  if (ScanPlainDecimal(StgToken, Decimal) && IsWrittenAsItsDigits(Decimal)) {
    return WriteDigitsKept(ChrOut, Decimal);
  }
  double DblValue = 0.0;
  if (!ParseNumber(StgToken, DblValue)) return nullptr;
  return FormatNumber(ChrOut, DblValue);
}
