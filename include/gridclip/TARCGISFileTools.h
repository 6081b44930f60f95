#ifndef GRIDCLIP_TARCGISFILETOOLS_H
#define GRIDCLIP_TARCGISFILETOOLS_H

#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "TFileReplacement.h"
#include "TMap.h"

/// Reader and writer of ASCII grid files: six header lines (`ncols`, `nrows`, `xllcorner`,
/// `yllcorner`, `cellsize`, `NODATA_value`), then `nrows` lines of `ncols` values, northern
/// row first, values within a line from west to east. The reader also takes the forms other
/// tools write: tags in any letter case, `xllcenter`/`yllcenter` (the centre of the
/// lower-left cell) for either corner, `dx` and `dy` of equal value for `cellsize`, and no
/// NODATA line. The writer writes the six lines (no NODATA line for a map without a marker);
/// its numbers read back as the same doubles, the header's in plain decimal notation.
class TARCGISFileTools {
 public:
  TARCGISFileTools() = delete;

  /// Reads a grid from the stream into a new map (caller owns) with its edge and centre axes.
  /// Blanks, tabs, CR and LF all separate values; the stream is left just after the last
  /// value read, so grids written one after another read back in turn. The map's X edges run
  /// west to east from the western edge and its Y edges north to south, row 0 being the first
  /// row of the body (`TMap::PlaceAtCorner`). A corner given as `xllcenter`/`yllcenter` is the
  /// centre minus half a cell. The map's no-data value is the header's, or NaN (no marker)
  /// when the header has no NODATA line: then the token after the cell size is a number, the
  /// first cell. Tags are read in any letter case. Throws, for a header word that is not the
  /// tag expected:
  /// "File format error: expected to find ncols tag",
  /// "File format error: expectd to find nrows tag",
  /// "File format error: expected to find xllcorner tag" (nor `xllcenter`),
  /// "File format error: expected to find yllcorner tag" (nor `yllcenter`),
  /// "File format error: expected to find cellsize tag" (nor `dx` followed by `dy`),
  /// "File format error: expected to find NODATA_value tag" (a sixth word that is neither the
  /// tag nor a number);
  /// "File format error: cells are not square in TARCGISFileTools::LoadARCGISFile" for `dx`
  /// and `dy` of different values;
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
  /// a seekable stream is too short to hold them);
  /// "Unable to read stream in TARCGISFileTools::LoadARCGISFile" when the stream's buffer fails
  /// to read (whatever it throws then, `std::ios_base::failure` for a file stream).
  static TMap* LoadARCGISFile(std::istream& Stream);

  /// Reads the named file as above. Throws the string "Unable to open file " + name when the
  /// file cannot be opened or is a directory, "Unable to read file " + name when it cannot be
  /// read (an I/O error), and the other messages of the stream form.
  static TMap* LoadARCGISFile(const std::string& StgFileName);

  /// Writes the map (edge axes set) as a grid file: the header from the edge axes, its numbers
  /// in plain decimal notation from 1e-5 to 1e17 (the two corner values right-aligned in 8
  /// characters) and without a NODATA line when the map's no-data value is NaN, then every
  /// row, each value followed by a blank; a first value written as a word ("nan", "inf") gets
  /// one blank before it, as GDAL takes the body to begin at the first line that does not begin
  /// with a letter. Throws "Axes are not set in TMap::GetAxis", having
  /// written nothing, for a map without edge axes. A failed write leaves the stream in the bad
  /// state.
  static void WriteARCGISFile(const TMap* PtrMap, std::ostream& Stream);

  /// Writes the map to the named file, replacing it whole or not at all (`TFileReplacement`):
  /// on any failure the file stays as it was. Throws the string "Unable to open file " + name
  /// when the file or a temporary file beside it cannot be created, and
  /// "Unable to write file " + name when not everything could be written.
  static void WriteARCGISFile(const TMap* PtrMap, const std::string& StgFileName);

  /// The projection file that goes with a grid file: the grid's name with its extension
  /// replaced by ".prj", or with ".prj" appended when it has none ("dem.asc" and "dem" give
  /// "dem.prj").
  static std::string ProjectionFileName(const std::string& StgGridFile);

  /// True when the grid file has a projection file beside it (a regular file, or a link to
  /// one). A grid whose own name ends in ".prj" (any case) has none.
  static bool HasProjection(const std::string& StgGridFile);

  /// Copies the projection file of grid `StgSourceGrid` byte for byte to the projection file
  /// of grid `StgDestGrid`, replacing that whole or not at all (`TFileReplacement`). Returns
  /// false, changing nothing, when the source grid has no projection file. Throws the string
  /// "Unable to open file " + name when the source's projection file cannot be opened or the
  /// destination's cannot be created, "Unable to read file " + name when the source's cannot be
  /// read, and "Unable to write file " + name when it could not be written completely.
  static bool CopyProjection(const std::string& StgSourceGrid, const std::string& StgDestGrid);

  /// The copy of `CopyProjection` written to its temporary file and closed, for the caller to
  /// commit together with other files (all or nothing); null when the source grid has no
  /// projection file. Throws as `CopyProjection`.
  static std::unique_ptr<TFileReplacement> StageProjection(const std::string& StgSourceGrid,
                                                           const std::string& StgDestGrid);

  /// Clips two grid files to the rectangle they share and writes the clips, file to file, as
  /// the command does: the clip of `StgSource1` to `StgDest1`, that of `StgSource2` to
  /// `StgDest2`, each with a copy of its source's projection file beside it (see
  /// `StageProjection`), all of them put in place as one group or none
  /// (`TFileReplacement::CommitAll`). The clips are those `TMapTools::Intersection` cuts from
  /// the maps `LoadARCGISFile` reads, written as `WriteARCGISFile` writes them, byte for byte.
  ///
  /// When both sources are regular files, memory does not grow with the grids: the window is
  /// found from the two headers, then each body is read once, row by row, and the window's
  /// cells go straight into the clips (a cell already written as the writer writes its value is
  /// copied as it is). Other sources (pipes, devices) are read whole, one after the other, as
  /// the same stream may hold both grids. With `BlnReadAtOnce`, on a machine of more than one
  /// core, the two sources are read on two threads (one after the other when a second thread
  /// cannot be had); the library starts no thread otherwise.
  ///
  /// Throws, in this order of precedence, whichever comes first: "Destination files must
  /// differ in gridclip" before anything is read, when two of the files to write name one file
  /// (`TFileReplacement::SameFile`); any failure of the first source (opening, reading, its
  /// header, any of its cells, the messages of `LoadARCGISFile`), then of the second; the
  /// failures of `TMapTools::Intersection`; "Unable to open file " + name or "Unable to write
  /// file " + name for the first clip, then the second; the failures of `StageProjection` for
  /// the first projection file, then the second; and those of the commit.
  static void IntersectFiles(const std::string& StgSource1, const std::string& StgSource2,
                             const std::string& StgDest1, const std::string& StgDest2,
                             bool BlnReadAtOnce = false);

  /// Reads the named files in order; the i-th map (caller owns all) comes from the i-th name.
  /// A failure of any file is passed on unchanged, after the maps already read are released.
  static std::vector<TMap*> LoadFileList(const std::vector<std::string>& VecFileNames);

  /// Writes the i-th map to the i-th file, in order; the maps stay the caller's. Throws
  /// "Size of map list and filename list do not match in TARCGISFileTools::WriteFileList" before
  /// writing anything when the lists differ in length; a failed write is passed on unchanged,
  /// leaving the earlier files written.
  static void WriteFileList(const std::vector<TMap*>& VecMaps,
                            const std::vector<std::string>& VecFileNames);
};

#endif
