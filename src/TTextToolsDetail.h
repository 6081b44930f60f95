#ifndef GRIDCLIP_TTEXTTOOLSDETAIL_H
#define GRIDCLIP_TTEXTTOOLSDETAIL_H

// Shared by the files of TTextTools; not installed.

namespace gridclip_text_detail {

// Exact powers of ten, 10^0 to 10^22: the largest that doubles hold exactly.
inline constexpr double ExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Writes `DblValue` as `TTextTools::FormatNumber` does (at `ChrOut`, at least
// `TTextTools::MaxNumberLength` bytes; returns the end), from its shortest digits, without the
// short roads that find short texts faster: the road for values of many digits.
char* FormatByShortestDigits(char* ChrOut, double DblValue);

}  // namespace gridclip_text_detail

#endif
