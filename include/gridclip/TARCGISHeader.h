#ifndef GRIDCLIP_TARCGISHEADER_H
#define GRIDCLIP_TARCGISHEADER_H

#include <limits>

/// The six header lines of an ASCII grid file, as `TARCGISReader` reads them and
/// `TARCGISWriter` writes them.
struct TARCGISHeader {
  /// Columns and rows, each from 1 to 2147483647 in a file read.
  long MbrLngCols = 0;
  long MbrLngRows = 0;
  /// The lower-left corner of the grid: its western and southern edges (a centre given by
  /// `xllcenter` or `yllcenter` is read as the corner half a cell from it).
  double MbrDblXll = 0.0;
  double MbrDblYll = 0.0;
  /// The side of the square cell.
  double MbrDblCellSize = 0.0;
  /// The no-data marker; NaN when the grid has none (a file without a NODATA line).
  double MbrDblNoDataValue = std::numeric_limits<double>::quiet_NaN();
};

#endif
