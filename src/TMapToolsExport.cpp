// TMapTools: maps written as text, the grid body and the CSV points.

#include <algorithm>
#include <ostream>
#include <vector>

#include "TMapToolsDetail.h"
#include "TTextTools.h"
#include "gridclip/TARCGISWriter.h"
#include "gridclip/TMapTools.h"

void gridclip_detail::WriteRows(const TMap& Map, TARCGISWriter& Writer) {
  const auto SizeCols = static_cast<std::size_t>(Map.MbrLngXDim);
  for (long LngY = 0; LngY < Map.MbrLngYDim; ++LngY) {
    const std::vector<double>& VecRow = Map.MbrVecRows[static_cast<std::size_t>(LngY)];
    // A stored row shorter than the width is written only as far as it goes, e.g. width 5, stored
    // 3 gives 3 cells.
    const std::size_t SizeWritten = std::min(SizeCols, VecRow.size());
    Writer.WriteCells(VecRow.data(), SizeWritten);
    if (SizeWritten < SizeCols) {
      // Flushed first so the cells already written reach the stream before the lookup below
      // throws.
      Writer.Flush();
      Map.GetPointVal(static_cast<long>(SizeWritten), LngY);  // throws for the short row
    }
    Writer.EndRow();
  }
  Writer.Flush();
}
void TMapTools::WriteFlatFile(const TMap* PtrMap, std::ostream& Stream, char ChrSeparator) {
  TARCGISWriter Writer(Stream, ChrSeparator);
  gridclip_detail::WriteRows(*PtrMap, Writer);
}

void TMapTools::WriteCSVFile(const TMap* PtrMap, std::ostream& Stream) {
  TTextTools::TBlockWriter Writer(Stream);
  // One line "x,y,value" per cell, X as the outer loop and Y inner, from the centre axes'
  // ordinates.
  for (long LngX = 0; LngX < PtrMap->MbrLngXDim; ++LngX) {
    // Read once per column, as it is the same for every row.
    const double DblX = PtrMap->GetXAxis().GetPoint(LngX)->MbrDblX;
    for (long LngY = 0; LngY < PtrMap->MbrLngYDim; ++LngY) {
      Writer.Number(DblX);
      Writer.Char(',');
      Writer.Number(PtrMap->GetYAxis().GetPoint(LngY)->MbrDblY);
      Writer.Char(',');
      Writer.Number(PtrMap->GetPointVal(LngX, LngY));
      Writer.Char('\n');
    }
  }
  // Pushes the buffered text to the stream.
  Writer.Flush();
}
