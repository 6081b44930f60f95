// The grid writer row by row: the header's layout, cells in pieces with their separator, and
// the blank before a first cell written as a word; what it writes is what WriteARCGISFile
// writes for the same map.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "MapFixtures.h"
#include "gridclip/TARCGISHeader.h"
#include "gridclip/TARCGISWriter.h"

using gridclip_test::Inf;
using gridclip_test::MakeGrid;
using gridclip_test::NaN;
using gridclip_test::WriteGridText;

namespace {

TARCGISHeader MakeHeader(long LngCols, long LngRows, double DblXll, double DblYll,
                         double DblCellSize, double DblNoData) {
  TARCGISHeader Header;
  Header.MbrLngCols = LngCols;
  Header.MbrLngRows = LngRows;
  Header.MbrDblXll = DblXll;
  Header.MbrDblYll = DblYll;
  Header.MbrDblCellSize = DblCellSize;
  Header.MbrDblNoDataValue = DblNoData;
  return Header;
}

// The rows written cell by cell after the header (none when null).
std::string WriteCellByCell(const TARCGISHeader* PtrHeader,
                            const std::vector<std::vector<double>>& Rows) {
  std::ostringstream Stream;
  TARCGISWriter Writer(Stream);
  if (PtrHeader != nullptr) Writer.WriteHeader(*PtrHeader);
  for (const auto& VecRow : Rows) {
    for (const double& DblValue : VecRow) Writer.WriteCells(&DblValue, 1);
    Writer.EndRow();
  }
  Writer.Flush();
  return Stream.str();
}

}  // namespace

// Six lines, or five without a marker; the corners right-aligned in 8 characters, every
// header number in plain decimal notation from 1e-5 to 1e17; the same as WriteARCGISFile.
TEST(TARCGISWriter, HeaderHasSixLinesOrFiveWithoutAMarker) {
  const struct {
    TARCGISHeader Header;
    const char* ChrText;
  } Cases[] = {
      // header values                                        text
      {MakeHeader(3, 2, 100, 200, 10, -9999),
       "ncols 3\nnrows 2\nxllcorner      100\nyllcorner      200\ncellsize 10\n"
       "NODATA_value -9999\n"},
      {MakeHeader(1, 1, 4512345.5, -0.25, 0.5, -32768),
       "ncols 1\nnrows 1\nxllcorner 4512345.5\nyllcorner    -0.25\ncellsize 0.5\n"
       "NODATA_value -32768\n"},
      {MakeHeader(2, 1, 512099.9, 5276050, 0.000833333333, NaN),
       "ncols 2\nnrows 1\nxllcorner 512099.9\nyllcorner  5276050\ncellsize 0.000833333333\n"},
      {MakeHeader(2147483647, 1, -180, 1e-05, 1e17, -3.4028234663852886e+38),
       "ncols 2147483647\nnrows 1\nxllcorner     -180\nyllcorner  0.00001\n"
       "cellsize 1e+17\nNODATA_value -3.4028234663852886e+38\n"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.ChrText);
    EXPECT_EQ(WriteCellByCell(&Case.Header, {}), Case.ChrText);
  }
  // a whole grid, against WriteARCGISFile
  for (const double DblNoData : {-9999.0, NaN}) {
    SCOPED_TRACE(DblNoData);
    const auto PtrMap = MakeGrid(512099.9, 5276050, 0.5, {{1, 2}, {3, 4}}, DblNoData);
    const TARCGISHeader Header = MakeHeader(2, 2, 512099.9, 5276050, 0.5, DblNoData);
    EXPECT_EQ(WriteCellByCell(&Header, {{1, 2}, {3, 4}}), WriteGridText(PtrMap.get()));
  }
}

// Every cell is followed by the separator and every row by a line end, whether the row is
// written whole or in pieces.
TEST(TARCGISWriter, CellsInPiecesAreFollowedByTheSeparator) {
  const std::vector<double> VecValues = {1.5, -9999, 0.1, 1e-05, 4512345.5, -0.0, NaN};
  for (const char ChrSeparator : {' ', ';', '\t'}) {
    const std::string StgSeparator(1, ChrSeparator);
    std::string StgRow;
    for (const char* ChrText : {"1.5", "-9999", "0.1", "1e-05", "4512345.5", "-0", "nan"}) {
      StgRow += ChrText + StgSeparator;
    }
    for (const std::size_t SizePiece : {1, 2, 3, 7}) {
      SCOPED_TRACE(testing::Message() << "'" << ChrSeparator << "' in pieces of " << SizePiece);
      std::ostringstream Stream;
      TARCGISWriter Writer(Stream, ChrSeparator);
      for (int IntRow = 0; IntRow < 2; ++IntRow) {
        for (std::size_t SizeAt = 0; SizeAt < VecValues.size(); SizeAt += SizePiece) {
          Writer.WriteCells(VecValues.data() + SizeAt,
                            std::min(SizePiece, VecValues.size() - SizeAt));
        }
        Writer.EndRow();
      }
      Writer.Flush();
      EXPECT_EQ(Stream.str(), StgRow + "\n" + StgRow + "\n");
    }
  }
}

// GDAL takes a body to begin at the first line that does not begin with a letter: the first
// cell after a header, written as a word (nan, inf), gets one blank before it, also after a
// request for no cells and after a second header; no other cell does, nor one written
// without a header.
TEST(TARCGISWriter, OnlyAFirstCellWrittenAsAWordGetsABlank) {
  const TARCGISHeader Header = MakeHeader(2, 2, 0, 0, 1, -9999);
  const std::string StgHeader =
      "ncols 2\nnrows 2\nxllcorner        0\nyllcorner        0\ncellsize 1\n"
      "NODATA_value -9999\n";
  const struct {
    double DblFirst;
    const char* ChrBody;
  } Cases[] = {
      // first cell  body written
      {NaN, " nan inf \nnan 4 \n"},  {Inf, " inf inf \nnan 4 \n"}, {-NaN, "-nan inf \nnan 4 \n"},
      {-Inf, "-inf inf \nnan 4 \n"}, {1.5, "1.5 inf \nnan 4 \n"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.ChrBody);
    const std::vector<std::vector<double>> Rows = {{Case.DblFirst, Inf}, {NaN, 4}};
    std::ostringstream Stream;
    {
      TARCGISWriter Writer(Stream);
      for (int IntGrid = 0; IntGrid < 2; ++IntGrid) {
        Writer.WriteHeader(Header);
        Writer.WriteCells(Rows[0].data(), 0);
        Writer.WriteCells(Rows[0].data(), 2);
        Writer.EndRow();
        Writer.WriteCells(Rows[1].data(), 1);
        Writer.WriteCells(Rows[1].data() + 1, 1);
        Writer.EndRow();
      }
    }
    const std::string StgGrid = StgHeader + Case.ChrBody;
    EXPECT_EQ(Stream.str(), StgGrid + StgGrid);
    EXPECT_EQ(WriteGridText(MakeGrid(0, 0, 1, Rows).get()), StgGrid);
    gridclip_test::ExpectSameGrid(*gridclip_test::ReadGridText(StgGrid),
                                  *MakeGrid(0, 0, 1, Rows));  // and it reads back
    EXPECT_EQ(WriteCellByCell(&Header, Rows), StgGrid);
    EXPECT_EQ(WriteCellByCell(nullptr, Rows),
              std::string(Case.ChrBody).substr(Case.ChrBody[0] == ' ' ? 1 : 0));
  }
}
