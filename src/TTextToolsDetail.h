#ifndef GRIDCLIP_TTEXTTOOLSDETAIL_H
#define GRIDCLIP_TTEXTTOOLSDETAIL_H

// Shared by the files of TTextTools; not installed.

#include <cstdint>

namespace gridclip_text_detail {

// Exact powers of ten, 10^0 to 10^22: the largest that doubles hold exactly.
inline constexpr double ExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Blank, tab, LF, VT, FF and CR: one range test and one bit test.
inline bool IsBlank(char ChrValue) {
  const auto ChrCode = static_cast<unsigned char>(ChrValue);
  constexpr std::uint64_t BlankBits = (std::uint64_t{1} << ' ') | (std::uint64_t{1} << '\t') |
                                      (std::uint64_t{1} << '\n') | (std::uint64_t{1} << '\v') |
                                      (std::uint64_t{1} << '\f') | (std::uint64_t{1} << '\r');
  return ChrCode <= ' ' && ((BlankBits >> ChrCode) & 1U) != 0;
}
// A plain decimal ("-12.5", "7", ".25", "3.") ending in a blank before `ChrEnd`, read as
// `TTextTools::ParseNumber` reads it; returns the end of its text, or null for any other text
// (which the general road reads).
const char* ParsePlainDecimal(const char* ChrPos, const char* ChrEnd, double& DblValue);

// The magnitude of a decimal whose digits (and at most one point, at `ChrPoint`, or `ChrEnd`
// when there is none) run from `ChrDigits` to `ChrEnd`, correctly rounded; false when the
// library's parser must decide.
bool ParseDigits(const char* ChrDigits, const char* ChrPoint, const char* ChrEnd,
                 double& DblMagnitude);

// Writes `DblValue` as `TTextTools::FormatNumber` does (at `ChrOut`, at least
// `TTextTools::MaxNumberLength` bytes; returns the end), from its shortest digits, without the
// short roads that find short texts faster: the road for values of many digits.
char* FormatByShortestDigits(char* ChrOut, double DblValue);

}  // namespace gridclip_text_detail

#endif
