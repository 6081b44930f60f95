/*
 * Collects grid texts the ASCII grid reader must reject, each paired with the one message it must
 * throw, for the reader tests, the command tests and the fuzz seeds alike. The messages are named
 * constants, so each table entry and the list of all reader messages point at the same strings.
 * Most texts are the good 3 by 2 grid with one substring swapped by Grid32With; the rest are built
 * from the shared Tail and Header32 pieces or written out whole. BadGridFiles builds the table
 * once and hands out the same vector on every call.
 */
#ifndef GRIDCLIP_TESTS_BADGRIDFILES_H
#define GRIDCLIP_TESTS_BADGRIDFILES_H

// Grid files the reader refuses, each with the exact message it throws. The reader tests load
// each one, the command tests give each one as the first and as the second source, and each is
// a seed of the reader's fuzz target as tests/fuzz/corpus/load_grid/bad_<name>, byte for byte
// (a unit test checks it; `gridclip_bad_grid_seeds tests/fuzz/corpus/load_grid` writes them).
// Without GoogleTest: the fuzz targets take the reader's messages from here.

#include <string>
#include <vector>

namespace gridclip_test {

// One refused grid: the text to feed the reader and the exact message it must throw. Both pointer
// members point at string literals, which live for the whole run, so entries can be copied freely.
struct TBadGridFile {
  const char* ChrName;  // also the seed's file name after "bad_"
  // A std::string rather than a C string, so that texts holding NUL bytes keep their full length;
  // the two garbage entries give theirs an explicit byte count for this reason.
  std::string StgText;
  // Always one of the constants in bad_grid_files, so its text is also one of ReaderMessages.
  const char* ChrMessage;
};

namespace bad_grid_files {
// Tests compare these with the thrown text as whole strings, so each must match the reader's
// message character for character; changing one here and not in the reader fails every entry that
// uses it.
inline constexpr const char* NcolsTag = "File format error: expected to find ncols tag";
inline constexpr const char* NrowsTag = "File format error: expectd to find nrows tag";
inline constexpr const char* XllTag = "File format error: expected to find xllcorner tag";
inline constexpr const char* YllTag = "File format error: expected to find yllcorner tag";
inline constexpr const char* CellsizeTag = "File format error: expected to find cellsize tag";
inline constexpr const char* NodataTag = "File format error: expected to find NODATA_value tag";
// Used only by dx_and_dy_unequal, whose header gives dx and dy of different sizes in place of one
// cellsize.
inline constexpr const char* NotSquare =
    "File format error: cells are not square in TARCGISFileTools::LoadARCGISFile";
// Covers every header value that is present but unusable: not one whole numeric token, not finite,
// beyond the integer range, zero or negative where a size is needed, or too large or too fine for
// the coordinates it implies. For example, a cell size of 1e308 makes 3 columns span 3e308, past
// the largest double, and corners at 1e15, where neighbouring doubles are 0.125 apart, cannot
// carry cells of 0.1.
inline constexpr const char* BadHeader =
    "File format error: invalid header value in TARCGISFileTools::LoadARCGISFile";
inline constexpr const char* BadCell =
    "File format error: invalid cell value in TARCGISFileTools::LoadARCGISFile";
// Thrown when the header passes and the body runs out before ncols times nrows values, e.g. a 3 by
// 2 header followed by five values; even a claim of 2000000000 by 2000000000 cells, 4e18 in all,
// ends with this message rather than a header refusal.
inline constexpr const char* EndOfFile =
    "Unexpected end of file found in TARCGISFileTools::LoadARCGISFile";

// Every message the reader throws (a unit test checks that the bad grid files give each one
// and no other); the fuzz targets accept these and no other.
inline constexpr const char* ReaderMessages[] = {NcolsTag,    NrowsTag,  XllTag,    YllTag,
                                                 CellsizeTag, NodataTag, NotSquare, BadHeader,
                                                 BadCell,     EndOfFile};

// A good 3 by 2 grid with cell size 1 at (0, 0), with the first `StgFind` replaced.
inline std::string Grid32With(const std::string& StgFind, const std::string& StgReplace) {
  // The good text every Grid32With variant starts from: the six header lines in the order the
  // reader expects them, then the rows 1 2 3 and 4 5 6.
  std::string StgText =
      "ncols 3\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 1\nNODATA_value -9999\n"
      "1 2 3\n4 5 6\n";
  // Only the first match is replaced, e.g. Grid32With("-9999", "-9999-1") changes just the
  // NODATA_value line. An empty StgFind matches at position 0 and, with an empty replacement,
  // returns the good text unchanged. A StgFind that never occurs makes find return npos, which
  // std::string::replace refuses by throwing std::out_of_range, so a mistyped search fails loudly
  // instead of yielding a good grid.
  return StgText.replace(StgText.find(StgFind), StgFind.size(), StgReplace);
}

// The lines after "ncols 3\nnrows 1\n" of a good 3 by 1 grid with cell size 10 at (100, 200).
inline const std::string Tail =
    "xllcorner 100\nyllcorner 200\ncellsize 10\nNODATA_value -9999\n1 2 3\n";

// The header of a 3 by 2 grid with cell size 10 at (100, 200).
inline const std::string Header32 =
    "ncols 3\nnrows 2\nxllcorner 100\nyllcorner 200\ncellsize 10\nNODATA_value -9999\n";
}  // namespace bad_grid_files

/// Every bad grid file, in the order the reader meets the fault: header tags, header values,
/// body.
inline const std::vector<TBadGridFile>& BadGridFiles() {
  using namespace bad_grid_files;
  // A function-local static: built on the first call, once even when first calls are concurrent,
  // so the returned reference stays valid for the whole run. Names must stay distinct, as each
  // becomes a seed file name. The text "ncols 3" and "nrows 1" plus Tail is the one-row grid at
  // (100, 200), and Header32 plus rows is the 3 by 2 grid there. The first garbage literal is
  // split after its first escape because a hex escape takes every hex digit that follows, and the
  // next letter is one; its explicit length 20 keeps the NUL bytes and all after them.
  static const std::vector<TBadGridFile> Files = {
      // name                        file text                                       message
      // -- header tags, in order
      {"empty_file", "", NcolsTag},
      {"blanks_only", " \n\t\r\n", NcolsTag},
      {"binary_garbage",
       std::string("\x7f"
                   "ELF\x02\x01\x01\0\0\0\xff\xfe\x80 ncols 3",
                   20),
       NcolsTag},
      {"utf8_byte_order_mark", "\xEF\xBB\xBF" + Grid32With("", ""), NcolsTag},
      {"ncols_missing", Grid32With("ncols 3\n", ""), NcolsTag},
      {"ncols_misspelt", Grid32With("ncols", "ncol"), NcolsTag},
      {"ncols_without_its_s", Grid32With("ncols", "NCOL"), NcolsTag},
      {"ncols_without_its_s_one_row", "NCOL 3\nnrows 1\n" + Tail, NcolsTag},
      {"nrows_missing", Grid32With("nrows 2\n", ""), NrowsTag},
      {"nrows_misspelt", Grid32With("nrows", "nrow"), NrowsTag},
      {"nrows_without_its_s_one_row", "ncols 3\nNrow 1\n" + Tail, NrowsTag},
      {"xllcorner_missing", Grid32With("xllcorner 0\n", ""), XllTag},
      {"xllcorner_cut_short", "ncols 3\nnrows 1\nxll 100\n", XllTag},
      {"xllcentre_for_xllcenter", Grid32With("xllcorner", "xllcentre"), XllTag},
      {"yllcorner_missing", Grid32With("yllcorner 0\n", ""), YllTag},
      {"yllcorner_misspelt", Grid32With("yllcorner", "yllcorne"), YllTag},
      {"yllcorner_cut_short", "ncols 3\nnrows 1\nxllcorner 100\nyll 200\n", YllTag},
      {"cellsize_missing", Grid32With("cellsize 1\n", ""), CellsizeTag},
      {"cellsize_misspelt", Grid32With("cellsize", "cell_size"), CellsizeTag},
      {"cellsize_cut_short", "ncols 3\nnrows 1\nxllcorner 100\nyllcorner 200\ncell 10\n",
       CellsizeTag},
      {"dx_without_dy", Grid32With("cellsize 1", "dx 1"), CellsizeTag},
      {"dx_before_cellsize", "ncols 3\nnrows 1\nxllcorner 100\nyllcorner 200\ndx 10\ncellsize 10\n",
       CellsizeTag},
      {"dy_before_dx", "ncols 3\nnrows 1\nxllcorner 100\nyllcorner 200\ndy 10\ndx 10\n",
       CellsizeTag},
      {"dx_and_dy_unequal", Grid32With("cellsize 1", "dx 1\ndy 2"), NotSquare},
      {"nodata_line_and_body_missing", Grid32With("NODATA_value -9999\n1 2 3\n4 5 6\n", ""),
       NodataTag},
      {"nodata_value_misspelt", Grid32With("NODATA_value", "NODATA_valeu"), NodataTag},
      {"nodata_tag_cut_short",
       "ncols 3\nnrows 1\nxllcorner 100\nyllcorner 200\ncellsize 10\nNODATA -9999\n", NodataTag},
      {"nodata_tag_cut_short_before_cells",
       "ncols 3\nnrows 1\nxllcorner 100\nyllcorner 200\ncellsize 10\nnodata 1 2 3\n", NodataTag},
      // -- header values: each one whole token, finite, in range
      {"ncols_not_a_number", Grid32With("ncols 3", "ncols three"), BadHeader},
      {"ncols_letters", "ncols abc\nnrows 1\n" + Tail, BadHeader},
      {"ncols_with_a_fraction", Grid32With("ncols 3", "ncols 2.5"), BadHeader},
      {"ncols_in_exponent_form_beyond_32_bits", Grid32With("ncols 3", "ncols 1e10"), BadHeader},
      {"ncols_in_hexadecimal", Grid32With("ncols 3", "ncols 0x3"), BadHeader},
      {"ncols_nan", Grid32With("ncols 3", "ncols nan"), BadHeader},
      {"ncols_negative", Grid32With("ncols 3", "ncols -3"), BadHeader},
      {"ncols_0", Grid32With("ncols 3", "ncols 0"), BadHeader},
      {"ncols_0_with_huge_nrows", Grid32With("ncols 3\nnrows 2", "ncols 0\nnrows 2000000000"),
       BadHeader},
      {"ncols_beyond_32_bits", Grid32With("ncols 3", "ncols 2147483648"), BadHeader},
      {"nrows_negative", Grid32With("nrows 2", "nrows -2"), BadHeader},
      {"nrows_beyond_32_bits", "ncols 3\nnrows 4294967296\n" + Tail, BadHeader},
      {"nrows_of_20_digits", Grid32With("nrows 2", "nrows 99999999999999999999"), BadHeader},
      {"nrows_of_23_digits", "ncols 3\nnrows 99999999999999999999999\n" + Tail, BadHeader},
      {"xllcorner_with_a_decimal_comma", Grid32With("xllcorner 0", "xllcorner 0,5"), BadHeader},
      {"xllcorner_with_a_fractional_exponent",
       "ncols 3\nnrows 1\nxllcorner 1e5.5\nyllcorner 200\ncellsize 1\nNODATA_value -9999\n1 2 3\n",
       BadHeader},
      {"xllcorner_nan", Grid32With("xllcorner 0", "xllcorner nan"), BadHeader},
      {"yllcorner_with_a_fractional_exponent", Grid32With("yllcorner 0", "yllcorner 1e5.5"),
       BadHeader},
      {"yllcorner_inf",
       "ncols 3\nnrows 1\nxllcorner 100\nyllcorner inf\ncellsize 10\nNODATA_value -9999\n1 2 3\n",
       BadHeader},
      {"yllcorner_minus_inf", Grid32With("yllcorner 0", "yllcorner -inf"), BadHeader},
      {"cellsize_not_a_number", Grid32With("cellsize 1", "cellsize ten"), BadHeader},
      {"cellsize_with_a_decimal_comma", Grid32With("cellsize 1", "cellsize 1,5"), BadHeader},
      {"cellsize_inf", Grid32With("cellsize 1", "cellsize inf"), BadHeader},
      {"cellsize_1e999", Grid32With("cellsize 1", "cellsize 1e999"), BadHeader},
      {"cellsize_0", Grid32With("cellsize 1", "cellsize 0"), BadHeader},
      {"cellsize_minus_1", Grid32With("cellsize 1", "cellsize -1"), BadHeader},
      {"cellsize_minus_10",
       "ncols 3\nnrows 1\nxllcorner 100\nyllcorner 200\ncellsize -10\nNODATA_value -9999\n1 2 3\n",
       BadHeader},
      {"extent_beyond_the_largest_double", Grid32With("cellsize 1", "cellsize 1e308"), BadHeader},
      {"cells_too_fine_for_their_coordinates",
       Grid32With("xllcorner 0\nyllcorner 0\ncellsize 1",
                  "xllcorner 1e15\nyllcorner 1e15\ncellsize 0.1"),
       BadHeader},
      {"nodata_value_with_two_points", Grid32With("-9999", "-9999.0.0"), BadHeader},
      {"nodata_value_with_a_minus_inside", Grid32With("-9999", "-9999-1"), BadHeader},
      {"nodata_value_with_a_plus_inside", Grid32With("-9999", "-9999+7"), BadHeader},
      {"nodata_value_letter",
       "ncols 3\nnrows 1\nxllcorner 100\nyllcorner 200\ncellsize 10\nNODATA_value x\n1 2 3\n",
       BadHeader},
      {"nodata_value_nan", Grid32With("NODATA_value -9999", "NODATA_value nan"), BadHeader},
      {"nodata_value_missing", Grid32With("NODATA_value -9999\n1 2 3\n4 5 6\n", "NODATA_value"),
       BadHeader},
      // -- body
      {"cell_not_a_number", Grid32With("4 5 6", "4 five 6"), BadCell},
      {"cell_letters", Header32 + "1 2 3\n4 abc 6\n", BadCell},
      {"cell_with_trailing_letter", Header32 + "1 2 3\n4 1.5x 6\n", BadCell},
      {"cell_with_a_decimal_comma", Grid32With("4 5 6", "4 5,5 6"), BadCell},
      {"body_cut_inside_a_number", Grid32With("4 5 6\n", "4 5 6e"), BadCell},
      {"garbage_body",
       Grid32With("1 2 3\n4 5 6\n",
                  std::string("\x01\x02\xff\0\x80 \x90 \xfe\xfd \x7f \xc3\x28 ~~", 18)),
       BadCell},
      {"header_only", Grid32With("1 2 3\n4 5 6\n", ""), EndOfFile},
      {"header_only_at_100_200", Header32, EndOfFile},
      {"truncated_body", Grid32With("4 5 6\n", "4 5"), EndOfFile},
      {"one_row_short", Header32 + "1 2 3\n4 5\n", EndOfFile},
      {"one_column_short_of_the_claim", Grid32With("ncols 3\nnrows 2", "ncols 100000\nnrows 1"),
       EndOfFile},
      {"far_more_cells_than_the_file_holds",
       Grid32With("ncols 3\nnrows 2", "ncols 2000000000\nnrows 2000000000"), EndOfFile},
  };
  // Returned by const reference: callers read the one table and no copy is made.
  return Files;
}

}  // namespace gridclip_test

#endif
