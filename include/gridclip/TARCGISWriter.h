#ifndef GRIDCLIP_TARCGISWRITER_H
#define GRIDCLIP_TARCGISWRITER_H

#include <cstddef>
#include <memory>
#include <ostream>

#include "TARCGISHeader.h"

/// Writes an ASCII grid file row by row: the header, then one row at a time, a long row in as
/// many pieces as the caller likes, in memory that does not grow with the grid. Numbers read
/// back as the same doubles: cell values as the general format with 6 significant digits when
/// that reads back, otherwise with the fewest digits that do; header numbers in plain decimal
/// notation from 1e-5 to 1e17. Every cell is followed by the separator, every row by a line
/// end. `TARCGISFileTools::WriteARCGISFile` and `TMapTools::WriteFlatFile` write with it.
///
/// Text is collected in a large block and handed to the stream's buffer in one piece; a short
/// write puts the stream in the bad state, and nothing more is written to it. The writer does
/// not count cells or rows: writing as many as the header says is the caller's part.
class TARCGISWriter {
 public:
  /// Writes to the stream, which must outlive the writer; `ChrSeparator` follows every cell.
  explicit TARCGISWriter(std::ostream& Stream, char ChrSeparator = ' ');
  /// Hands what is left to the stream, without flushing it; never throws.
  ~TARCGISWriter();
  TARCGISWriter(const TARCGISWriter&) = delete;
  TARCGISWriter& operator=(const TARCGISWriter&) = delete;

  /// The six header lines (five without a NODATA line when the no-data value is NaN), the two
  /// corners right-aligned in 8 characters. A first cell then written as a word ("nan",
  /// "inf") gets one blank before it: GDAL takes the body to begin at the first line that does
  /// not begin with a letter.
  void WriteHeader(const TARCGISHeader& Header);

  /// Appends cells to the current row.
  void WriteCells(const double* PtrValues, std::size_t SizeCount);

  /// Ends the current row.
  void EndRow();

  /// Hands everything collected to the stream and flushes it.
  void Flush();

 private:
  struct TState;
  friend class TARCGISReader;  // copies cell text into the block

  std::unique_ptr<TState> MbrPtrState;
};

#endif
