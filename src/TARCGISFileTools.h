#ifndef GRIDCLIP_TARCGISFILETOOLS_H
#define GRIDCLIP_TARCGISFILETOOLS_H

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "TMap.h"

/// Reader and writer of ASCII grid files: six header lines (`ncols`, `nrows`, `xllcorner`,
/// `yllcorner`, `cellsize`, `NODATA_value`), then `nrows` lines of `ncols` values, northern
/// row first, values within a line from west to east. Numbers are written losslessly: every
/// value reads back as the same double.
class TARCGISFileTools {
 public:
  TARCGISFileTools() = delete;

  /// Reads a grid from the stream into a new map (caller owns) with its edge and centre axes.
  /// Blanks, tabs, CR and LF all separate values; the stream is left just after the last
  /// value read, so grids written one after another read back in turn. The map's X edges run
  /// west to east from `xllcorner` and its Y edges north to south, row 0 being the first row
  /// of the body; its no-data value is the header's. Throws, for a header word that is not
  /// the tag expected (tags are case-sensitive):
  /// "File format error: expected to find ncols tag",
  /// "File format error: expectd to find nrows tag",
  /// "File format error: expected to find xllcorner tag",
  /// "File format error: expected to find yllcorner tag",
  /// "File format error: expected to find cellsize tag",
  /// "File format error: expected to find NODATA_value tag" (the sixth tag may also be
  /// "nodata_value");
  /// "File format error: invalid header value in TARCGISFileTools::LoadARCGISFile" for a header
  /// value that is missing or not one whole token reading as a finite number (`1,5`,
  /// `-9999.0.0` and `0x3` are refused), an `ncols`/`nrows` that is not a whole number from 1
  /// to 2147483647 (`3.0` reads as 3), a `cellsize` not greater than 0, a grid whose northern
  /// or eastern edge (`yllcorner` + `nrows` x `cellsize`, `xllcorner` + `ncols` x `cellsize`)
  /// is not finite, or a cell size too fine for the magnitude of the coordinates: a cell must
  /// span at least 2^16 steps between adjacent doubles at the grid's edge farthest from 0;
  /// "File format error: invalid cell value in TARCGISFileTools::LoadARCGISFile" for a body
  /// token that is not a number ("nan" and "inf" are numbers). A token longer than 4096
  /// characters is refused at once, unread beyond that, with the message of its place: the
  /// tag's, the header value's or the cell value's;
  /// "Unexpected end of file found in TARCGISFileTools::LoadARCGISFile" when the body holds
  /// fewer than `ncols` x `nrows` values (at once, without reading the body, when the rest of
  /// a seekable stream is too short to hold them).
  static TMap* LoadARCGISFile(std::istream& Stream);

  /// Reads the named file as above. Throws the string "Unable to open file " + name when the
  /// file cannot be opened or is a directory, and the messages of the stream form.
  static TMap* LoadARCGISFile(std::string StgFileName);

  /// Writes the map (edge axes set) as a grid file: the header from the edge axes (the two
  /// corner values right-aligned in 8 characters), then every row, each value followed by a
  /// blank. A failed write leaves the stream in the bad state.
  static void WriteARCGISFile(TMap* PtrMap, std::ostream& Stream);

  /// Writes the map to the named file, replacing it whole or not at all (`TFileReplacement`):
  /// on any failure the file stays as it was. Throws the string "Unable to open file " + name
  /// when the file or a temporary file beside it cannot be created, and
  /// "Unable to write file " + name when not everything could be written.
  static void WriteARCGISFile(TMap* PtrMap, std::string StgFileName);

  /// Reads the named files in order; the i-th map (caller owns all) comes from the i-th name.
  /// A failure of any file is passed on unchanged, after the maps already read are released.
  static std::vector<TMap*> LoadFileList(std::vector<std::string> VecFileNames);

  /// Writes the i-th map to the i-th file, in order; the maps stay the caller's. Throws
  /// "Size of map list and filename list do not match in TARCGISFileTools::WriteFileList" before
  /// writing anything when the lists differ in length; a failed write is passed on unchanged,
  /// leaving the earlier files written.
  static void WriteFileList(std::vector<TMap*> VecMaps, std::vector<std::string> VecFileNames);
};

#endif
