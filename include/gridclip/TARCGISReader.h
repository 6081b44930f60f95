#ifndef GRIDCLIP_TARCGISREADER_H
#define GRIDCLIP_TARCGISREADER_H

#include <cstddef>
#include <istream>
#include <memory>
#include <string>

#include "TARCGISHeader.h"

class TARCGISWriter;

/// Reads an ASCII grid file row by row, in memory that does not grow with the grid: the header
/// when it is made, then the cells in the file's order, row 0 (the northern row) first, each
/// row from west to east, a long row in as many pieces as the caller likes. It takes the forms
/// `TARCGISFileTools::LoadARCGISFile` takes and checks what it checks, with the same messages
/// (which that function lists); `LoadARCGISFile` is a loop over this reader.
///
/// The cell functions read the next cells of the current row, at most `SizeCount` of them and
/// never beyond the row's end, and return how many they read; once a row is done the next call
/// starts the next row, and once every row is done they read nothing and return 0. Each cell
/// must be a number: "File format error: invalid cell value in
/// TARCGISFileTools::LoadARCGISFile" is thrown for one that is not, and "Unexpected end of file
/// found in TARCGISFileTools::LoadARCGISFile" when the data ends before the last cell. A read
/// that fails throws "Unable to read stream in TARCGISFileTools::LoadARCGISFile" (the string
/// "Unable to read file " + name for the file-name form). After a failure the reader reads
/// nothing more.
class TARCGISReader {
 public:
  /// Reads the header from the stream, whose buffer must outlive the reader. Throws the header
  /// messages of `LoadARCGISFile`, and its end-of-file message when the rest of a seekable
  /// stream is too short to hold the cells.
  explicit TARCGISReader(std::istream& Stream);
  /// Opens the named file and reads its header as above. Throws the string
  /// "Unable to open file " + name when it cannot be opened or is a directory.
  explicit TARCGISReader(const std::string& StgFileName);
  ~TARCGISReader();
  TARCGISReader(const TARCGISReader&) = delete;
  TARCGISReader& operator=(const TARCGISReader&) = delete;

  const TARCGISHeader& Header() const;

  /// The row and the column of the next cell; the row is the number of rows once all are read.
  long Row() const;
  long Column() const;

  /// Reads the next cells' values into `PtrValues`.
  std::size_t ReadCells(double* PtrValues, std::size_t SizeCount);

  /// Checks the next cells without keeping them.
  std::size_t SkipCells(std::size_t SizeCount);

  /// Writes the next cells to the writer's current row, each exactly as the writer writes its
  /// value; a cell whose text is already that is copied without being converted.
  std::size_t CopyCells(std::size_t SizeCount, TARCGISWriter& Writer);

  /// Gives a seekable stream back the bytes read beyond the last cell read, so that it stands
  /// just after it (grids written one after another read in turn). Reads nothing more after.
  void Close();

 private:
  struct TState;
  // Reads the header from the stream; a failed read is the reader's read failure.
  void Start(std::istream& Stream);
  template <typename TCells>
  std::size_t NextCells(std::size_t SizeCount, TCells Cells);
  [[noreturn]] void ThrowReadFailure() const;

  std::unique_ptr<TState> MbrPtrState;
};

#endif
