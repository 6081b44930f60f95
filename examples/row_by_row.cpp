// row_by_row: a grid larger than memory, processed in fixed memory. Reads a grid file row by
// row in pieces, writes a mask of the cells at or above a height (1, else 0; no-data cells
// stay no-data) row by row, and counts them.
// Usage: row_by_row dem.asc mask.asc height

#include <gridclip/TARCGISReader.h>
#include <gridclip/TARCGISWriter.h>
#include <gridclip/TErrorTools.h>
#include <gridclip/TFileReplacement.h>

#include <cstdlib>
#include <iostream>
#include <vector>

int main(int IntArgs, char** ChrArgs) {
  if (IntArgs != 4) {
    std::cerr << "usage: row_by_row dem.asc mask.asc height\n";
    return 2;
  }
  const double DblHeight = std::atof(ChrArgs[3]);
  try {
    // [readme]
    TARCGISReader Reader(ChrArgs[1]);  // reads the header
    const TARCGISHeader& Header = Reader.Header();
    TFileReplacement Mask(ChrArgs[2]);  // the file is replaced whole, or not at all
    TARCGISWriter Writer(Mask.Stream());
    Writer.WriteHeader(Header);

    // Cells come in pieces of at most 4096, never beyond the end of a row.
    std::vector<double> VecIn(4096);
    std::vector<double> VecOut(4096);
    long LngAbove = 0;
    long LngNoData = 0;
    while (Reader.Row() < Header.MbrLngRows) {
      const std::size_t SizeRead = Reader.ReadCells(VecIn.data(), VecIn.size());
      for (std::size_t SizeI = 0; SizeI < SizeRead; ++SizeI) {
        const bool BlnNoData = VecIn[SizeI] == Header.MbrDblNoDataValue;
        const bool BlnAbove = !BlnNoData && VecIn[SizeI] >= DblHeight;
        VecOut[SizeI] = BlnNoData ? Header.MbrDblNoDataValue : BlnAbove ? 1.0 : 0.0;
        LngAbove += BlnAbove ? 1 : 0;
        LngNoData += BlnNoData ? 1 : 0;
      }
      Writer.WriteCells(VecOut.data(), SizeRead);
      if (Reader.Column() == 0) Writer.EndRow();  // the row is complete
    }
    Writer.Flush();
    Mask.Commit();
    // [/readme]
    std::cout << Header.MbrLngCols << " x " << Header.MbrLngRows << " cells: " << LngAbove
              << " at or above " << DblHeight << " m, " << LngNoData << " without data\n";
  } catch (...) {  // the library's message texts, "Unable to open file NAME", std::bad_alloc
    std::cerr << TErrorTools::CurrentMessage() << '\n';
    return 1;
  }
  return 0;
}
