#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ClipFixtures.h"
#include "ErrorText.h"
#include "MapFixtures.h"
#include "StackFixtures.h"
#include "gridclip/TARCGISFileTools.h"
#include "gridclip/TMap.h"
#include "gridclip/TMapTools.h"
#include "gridclip/TPoint.h"

using gridclip_test::BadOrdinates;
using gridclip_test::Clip;
using gridclip_test::ExpectCells;
using gridclip_test::Inf;
using gridclip_test::MakeGrid;
using gridclip_test::Map32;
using gridclip_test::Max;
using gridclip_test::NaN;
using gridclip_test::NoColumns;
using gridclip_test::NoRows;
using gridclip_test::Ordinates;
using gridclip_test::Own;
using gridclip_test::ShortestText;
using gridclip_test::TClip;
using gridclip_test::TRows;

namespace {
// A rows x cols grid whose cell (x, y) holds 100 y + x.
std::vector<std::vector<double>> Numbered(int IntCols, int IntRows) {
  std::vector<std::vector<double>> Rows(static_cast<std::size_t>(IntRows));
  for (int IntY = 0; IntY < IntRows; ++IntY) {
    for (int IntX = 0; IntX < IntCols; ++IntX) {
      Rows[static_cast<std::size_t>(IntY)].push_back(100.0 * IntY + IntX);
    }
  }
  return Rows;
}

// The block of `Rows` from column X0 and row Y0, Cols x RowCount cells.
std::vector<std::vector<double>> Block(const std::vector<std::vector<double>>& Rows, int IntX0,
                                       int IntY0, int IntCols, int IntRowCount) {
  std::vector<std::vector<double>> Result;
  for (int IntY = IntY0; IntY < IntY0 + IntRowCount; ++IntY) {
    const auto& Row = Rows[static_cast<std::size_t>(IntY)];
    Result.emplace_back(Row.begin() + IntX0, Row.begin() + IntX0 + IntCols);
  }
  return Result;
}
}  // namespace

TEST(TMapTools, ExtractTakesCornersInEitherOrder) {
  auto PtrMap = MakeGrid(0, 0, 1, Numbered(5, 4), -32768);
  TPoint NorthWest(1.5, 2.5);  // column 1, row 1
  TPoint SouthEast(3.2, 0.1);  // column 3, row 3
  std::unique_ptr<TMap> PtrOne(TMapTools::Extract(PtrMap.get(), &NorthWest, &SouthEast));
  std::unique_ptr<TMap> PtrOther(TMapTools::Extract(PtrMap.get(), &SouthEast, &NorthWest));
  const auto Expected = Block(Numbered(5, 4), 1, 1, 3, 3);
  EXPECT_EQ(PtrOne->MbrVecRows, Expected);
  EXPECT_EQ(PtrOther->MbrVecRows, Expected);
  EXPECT_EQ(PtrOne->MbrDblNoDataValue, -32768);
  EXPECT_EQ(Ordinates(*PtrOne->MbrPtrXAxisInterval, 'X'), (std::vector<double>{1, 2, 3, 4}));
  EXPECT_EQ(Ordinates(*PtrOne->MbrPtrYAxisInterval, 'Y'), (std::vector<double>{3, 2, 1, 0}));
  TPoint West(-0.5, 1);
  EXPECT_THROW_MSG(TMapTools::Extract(PtrMap.get(), &West, &SouthEast),
                   "Ordinate is out of range in TAxis::GetIndex");
}

TEST(TMapTools, IntersectionOfShiftedMaps) {
  struct Case {
    double DblDx, DblDy;  // shift of the second map, in cells
    int IntCols, IntRows;
    int IntX1, IntY1;  // first cell of the result in map 1
    int IntX2, IntY2;  // first cell of the result in map 2
  };
  const Case Cases[] = {
      {0, 0, 5, 5, 0, 0, 0, 0},   // identical maps
      {2, 0, 3, 5, 2, 0, 0, 0},   // two cells east
      {4, 0, 1, 5, 4, 0, 0, 0},   // one column of overlap
      {0, -2, 5, 3, 0, 2, 0, 0},  // two cells south
      {-1, 3, 4, 2, 0, 0, 1, 3},  // north-west
      {4, -4, 1, 1, 4, 4, 0, 0},  // one cell
  };
  const auto Rows = Numbered(5, 5);
  for (const Case& C : Cases) {
    SCOPED_TRACE(::testing::Message() << "shift " << C.DblDx << ", " << C.DblDy);
    auto PtrMap1 = MakeGrid(300, 500, 10, Rows);
    auto PtrMap2 = MakeGrid(300 + 10 * C.DblDx, 500 + 10 * C.DblDy, 10, Rows, -32768);
    const TClip Result = Clip(PtrMap1.get(), PtrMap2.get());
    EXPECT_EQ(Result.PtrFirst->MbrVecRows, Block(Rows, C.IntX1, C.IntY1, C.IntCols, C.IntRows));
    EXPECT_EQ(Result.PtrSecond->MbrVecRows, Block(Rows, C.IntX2, C.IntY2, C.IntCols, C.IntRows));
    EXPECT_EQ(Ordinates(*Result.PtrFirst->MbrPtrXAxisInterval, 'X'),
              Ordinates(*Result.PtrSecond->MbrPtrXAxisInterval, 'X'));
    EXPECT_EQ(Ordinates(*Result.PtrFirst->MbrPtrYAxisInterval, 'Y'),
              Ordinates(*Result.PtrSecond->MbrPtrYAxisInterval, 'Y'));
    EXPECT_EQ(Result.PtrFirst->MbrDblNoDataValue, -9999);
    EXPECT_EQ(Result.PtrSecond->MbrDblNoDataValue, -32768);
  }
}

TEST(TMapTools, IntersectionRefusesMapsWithoutACommonCell) {
  const auto Rows = Numbered(5, 5);
  auto PtrMap1 = MakeGrid(0, 0, 1, Rows);
  for (const auto& Shift : {std::pair<double, double>{5, 0}, {-5, 0}, {0, 5}, {0, -5}, {9, 9}}) {
    auto PtrMap2 = MakeGrid(Shift.first, Shift.second, 1, Rows);
    TMap* PtrRaw1 = nullptr;
    TMap* PtrRaw2 = nullptr;
    EXPECT_THROW_MSG(TMapTools::Intersection(PtrMap1.get(), PtrMap2.get(), PtrRaw1, PtrRaw2),
                     "Maps do not intersect in TMapTools::Intersection");
    EXPECT_EQ(PtrRaw1, nullptr);
    EXPECT_EQ(PtrRaw2, nullptr);
  }
}

TEST(TMapTools, IntersectionOnOneLatticeCoversTheCommonExtentDespiteRounding) {
  // Running sums of 0.1 from 0.3, and seven-digit northings: edges carry rounding.
  struct Case {
    double DblXll, DblYll, DblCell;
  };
  for (const Case& C :
       {Case{0.3, 0.3, 0.1}, Case{500000.3, 4512345.7, 0.1}, Case{654321.5, 7654321.5, 30}}) {
    SCOPED_TRACE(C.DblXll);
    const auto Rows = Numbered(40, 30);
    for (int IntShift = 1; IntShift < 30; IntShift += 7) {
      double DblX2 = C.DblXll;
      double DblY2 = C.DblYll;
      for (int IntI = 0; IntI < IntShift; ++IntI) DblX2 += C.DblCell;
      for (int IntI = 0; IntI < IntShift / 2; ++IntI) DblY2 -= C.DblCell;
      auto PtrMap1 = MakeGrid(C.DblXll, C.DblYll, C.DblCell, Rows);
      auto PtrMap2 = MakeGrid(DblX2, DblY2, C.DblCell, Rows);
      const TClip Result = Clip(PtrMap1.get(), PtrMap2.get());
      ASSERT_EQ(Result.PtrFirst->MbrLngXDim, 40 - IntShift);
      ASSERT_EQ(Result.PtrFirst->MbrLngYDim, 30 - IntShift / 2);
      EXPECT_EQ(Result.PtrSecond->MbrLngXDim, 40 - IntShift);
      EXPECT_EQ(Result.PtrSecond->MbrLngYDim, 30 - IntShift / 2);
      EXPECT_EQ(Result.PtrFirst->MbrVecRows,
                Block(Rows, IntShift, IntShift / 2, 40 - IntShift, 30 - IntShift / 2));
      EXPECT_EQ(Result.PtrSecond->MbrVecRows, Block(Rows, 0, 0, 40 - IntShift, 30 - IntShift / 2));
    }
  }
}

TEST(TMapTools, InsertWritesUnderTheSourceCentres) {
  auto PtrDest = MakeGrid(0, 0, 1, Numbered(4, 4));
  auto PtrSource = MakeGrid(1, 1, 1, {{-1, -2}, {-3, -4}});  // columns 1-2, rows 1-2
  TMapTools::Insert(PtrDest.get(), PtrSource.get());
  EXPECT_EQ(PtrDest->MbrVecRows,
            (std::vector<std::vector<double>>{
                {0, 1, 2, 3}, {100, -1, -2, 103}, {200, -3, -4, 203}, {300, 301, 302, 303}}));
  EXPECT_EQ(PtrSource->MbrVecRows, (std::vector<std::vector<double>>{{-1, -2}, {-3, -4}}));
}

TEST(TMapTools, InsertOfAFinerSourceKeepsTheLastCellWrittenRowByRow) {
  auto PtrDest = MakeGrid(0, 0, 2, Numbered(2, 2));
  auto PtrSource = MakeGrid(0, 0, 1, Numbered(4, 4));  // four source centres per destination cell
  TMapTools::Insert(PtrDest.get(), PtrSource.get());
  EXPECT_EQ(PtrDest->MbrVecRows, (std::vector<std::vector<double>>{{101, 103}, {301, 303}}));
}

TEST(TMapTools, InsertWritesTheCellsBeforeAShortSourceRow) {
  auto PtrDest = MakeGrid(0, 0, 1, Numbered(4, 4));
  auto PtrSource = MakeGrid(1, 1, 1, {{-1, -2}, {-3, -4}});
  PtrSource->MbrVecRows[1].resize(1);
  EXPECT_THROW_MSG(TMapTools::Insert(PtrDest.get(), PtrSource.get()),
                   "X-ordinate is out of range in TMap::GetPointVal");
  EXPECT_EQ(PtrDest->MbrVecRows,
            (std::vector<std::vector<double>>{
                {0, 1, 2, 3}, {100, -1, -2, 103}, {200, -3, 202, 203}, {300, 301, 302, 303}}));
}

TEST(TMapTools, InsertRefusesSourcesBeyondTheDestination) {
  auto PtrDest = MakeGrid(0, 0, 1, Numbered(4, 4));
  const auto Before = PtrDest->MbrVecRows;
  const struct {
    double DblXll, DblYll;
    const char* ChrMessage;
  } Cases[] = {
      {1, 3, "Insert map's NW corner is outside of the destination map in TMapTools::Insert"},
      {-1, 1, "Insert map's NW corner is outside of the destination map in TMapTools::Insert"},
      {1, -1, "Insert map's SE corner is outside of the destination map in TMapTools::Insert"},
      {3, 1, "Insert map's SE corner is outside of the destination map in TMapTools::Insert"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.ChrMessage);
    auto PtrSource = MakeGrid(Case.DblXll, Case.DblYll, 1, {{-1, -2}, {-3, -4}});
    EXPECT_THROW_MSG(TMapTools::Insert(PtrDest.get(), PtrSource.get()), Case.ChrMessage);
    EXPECT_EQ(PtrDest->MbrVecRows, Before);
  }
}

TEST(TMapTools, InsertNeverWritesPastAShortDestinationRow) {
  auto PtrDest = MakeGrid(0, 0, 1, Numbered(4, 4));
  PtrDest->MbrVecRows[1].resize(2);  // as a row added short by AddRow leaves it
  auto PtrSource = MakeGrid(1, 1, 1, {{-1, -2}, {-3, -4}});  // columns 1-2, rows 1-2
  EXPECT_THROW_MSG(TMapTools::Insert(PtrDest.get(), PtrSource.get()),
                   "LngX is out of range in TMap::GetPointVal");
  EXPECT_EQ(PtrDest->MbrVecRows[1], (std::vector<double>{100, -1}));  // written up to the failure
}

namespace {
// A grid file of `IntCols` x `IntRows` cells of 1 with the header values given as text.
std::string OnesGridText(int IntCols, int IntRows, const std::string& StgXll,
                         const std::string& StgYll, const std::string& StgCell) {
  std::string StgRow;
  for (int IntX = 0; IntX < IntCols; ++IntX) StgRow += "1 ";
  std::string StgBody;
  for (int IntY = 0; IntY < IntRows; ++IntY) StgBody += StgRow + "\n";
  return gridclip_test::GridText(IntCols, IntRows, StgXll, StgYll, StgCell, "-9999", StgBody);
}

// The header of a written map: its first six lines.
std::string HeaderOf(const TMap* PtrMap) {
  std::istringstream Lines(gridclip_test::WriteGridText(PtrMap));
  std::string StgHeader;
  std::string StgLine;
  for (int IntI = 0; IntI < 6 && std::getline(Lines, StgLine); ++IntI) StgHeader += StgLine + "\n";
  return StgHeader;
}

// The double a header line of the written map holds, read back as the C library reads it.
double HeaderValue(const std::string& StgHeader, const std::string& StgTag) {
  const std::size_t SizeAt = StgHeader.find(StgTag + " ");
  return std::strtod(StgHeader.c_str() + SizeAt + StgTag.size(), nullptr);
}

// Centres lie between their edges, each to one rounding of edge + half a cell.
void ExpectCentresBetweenEdges(const TAxis& Centres, const TAxis& Edges, char ChrAxis) {
  const auto VecCentres = Ordinates(Centres, ChrAxis);
  const auto VecEdges = Ordinates(Edges, ChrAxis);
  ASSERT_EQ(VecEdges.size(), VecCentres.size() + 1);
  for (std::size_t SizeI = 0; SizeI < VecCentres.size(); ++SizeI) {
    const double DblMiddle = (VecEdges[SizeI] + VecEdges[SizeI + 1]) / 2;
    EXPECT_LE(std::fabs(VecCentres[SizeI] - DblMiddle),
              std::fabs(std::nextafter(DblMiddle, 0.0) - DblMiddle))
        << "centre " << SizeI;
  }
}
}  // namespace

// A grid clipped with itself is written with the very xllcorner, yllcorner and cellsize it was
// read with: its edges lie a whole number of cells from its corner, rounded once, and the cut
// takes its source's edges by index.
TEST(TMapTools, SelfClipReproducesTheHeaderExactly) {
  const char* CellSizes[] = {"0.1", "0.3", "0.000833333333", "0.000277777777777778"};
  const char* Corners[] = {"0", "0.7", "37.4995833333", "5276350", "-12.0004166667"};
  for (const char* ChrCell : CellSizes) {
    for (const char* ChrXll : Corners) {
      for (const char* ChrYll : Corners) {
        SCOPED_TRACE(std::string(ChrCell) + " at " + ChrXll + ", " + ChrYll);
        const auto PtrMap =
            gridclip_test::ReadGridText(OnesGridText(300, 200, ChrXll, ChrYll, ChrCell));
        const TClip Result = Clip(PtrMap.get(), PtrMap.get());
        for (TMap* PtrClip : {Result.PtrFirst.get(), Result.PtrSecond.get()}) {
          ASSERT_EQ(PtrClip->MbrLngXDim, 300);
          ASSERT_EQ(PtrClip->MbrLngYDim, 200);
          const std::string StgHeader = HeaderOf(PtrClip);
          EXPECT_EQ(HeaderValue(StgHeader, "xllcorner"), std::strtod(ChrXll, nullptr));
          EXPECT_EQ(HeaderValue(StgHeader, "yllcorner"), std::strtod(ChrYll, nullptr));
          EXPECT_EQ(HeaderValue(StgHeader, "cellsize"), std::strtod(ChrCell, nullptr));
          EXPECT_EQ(Ordinates(*PtrClip->MbrPtrXAxisInterval, 'X'),
                    Ordinates(*PtrMap->MbrPtrXAxisInterval, 'X'));
          EXPECT_EQ(Ordinates(*PtrClip->MbrPtrYAxisInterval, 'Y'),
                    Ordinates(*PtrMap->MbrPtrYAxisInterval, 'Y'));
        }
      }
    }
  }
}

// Two grids on one lattice (the second's corner a whole number of cells from the first's,
// rounded once) clip to grids with identical headers: on each axis the common corner is the
// larger of the two header corners, and both clips' edges lie at that corner plus a whole
// number of cells, rounded once. The second corners are the exact sums, rounded once, worked
// out with exact rationals outside the library and written here as decimal text.
TEST(TMapTools, ClipsOfGridsOnOneLatticeHaveIdenticalHeaders) {
  const struct {
    const char* ChrName;
    int IntCols, IntRows;
    const char* ChrCell;
    const char* ChrXll1;
    const char* ChrYll1;
    const char* ChrXll2;  // the first corner + (k, m) cells, rounded once
    const char* ChrYll2;
    const char* ChrClipXll;  // the corner of both clips
    const char* ChrClipYll;
    int IntClipCols, IntClipRows;
  } Cases[] = {
      {"UTM, 0.1 m, second 1000 cells east and 500 north", 1600, 1200, "0.1", "512000", "5276000",
       "512100", "5276050", "512100", "5276050", 600, 700},
      {"UTM, 0.1 m, second 1000 cells west and 500 south", 1600, 1200, "0.1", "512000", "5276000",
       "511900", "5275950", "512000", "5276000", 600, 700},
      {"UTM, 0.1 m, second 1000 cells east and 500 south", 1600, 1200, "0.1", "512000", "5276000",
       "512100", "5275950", "512100", "5276000", 600, 700},
      {"degrees, 3 arc seconds, second 700 cells east and 450 north", 1000, 600, "0.000833333333",
       "37.4995833333", "-12.0004166667", "38.0829166664", "-11.625416666849999", "38.0829166664",
       "-11.625416666849999", 300, 150},
      {"degrees, 3 arc seconds, second 700 cells west and 450 south", 1000, 600, "0.000833333333",
       "37.4995833333", "-12.0004166667", "36.9162500002", "-12.37541666655", "37.4995833333",
       "-12.0004166667", 300, 150},
      {"degrees, 1 arc second, second 900 cells east and 650 north", 1200, 900,
       "0.000277777777777778", "-0.9998611111", "51.4998611111", "-0.7498611110999998",
       "51.68041666665556", "-0.7498611110999998", "51.68041666665556", 300, 250},
      {"degrees, 1 arc second, second 900 cells west and 650 south", 1200, 900,
       "0.000277777777777778", "-0.9998611111", "51.4998611111", "-1.2498611111000002",
       "51.319305555544446", "-0.9998611111", "51.4998611111", 300, 250},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.ChrName);
    const auto PtrMap1 = gridclip_test::ReadGridText(
        OnesGridText(Case.IntCols, Case.IntRows, Case.ChrXll1, Case.ChrYll1, Case.ChrCell));
    const auto PtrMap2 = gridclip_test::ReadGridText(
        OnesGridText(Case.IntCols, Case.IntRows, Case.ChrXll2, Case.ChrYll2, Case.ChrCell));
    const TClip Result = Clip(PtrMap1.get(), PtrMap2.get());
    const std::string StgHeader1 = HeaderOf(Result.PtrFirst.get());
    EXPECT_EQ(HeaderOf(Result.PtrSecond.get()), StgHeader1);
    EXPECT_EQ(Result.PtrFirst->MbrLngXDim, Case.IntClipCols);
    EXPECT_EQ(Result.PtrFirst->MbrLngYDim, Case.IntClipRows);
    EXPECT_EQ(HeaderValue(StgHeader1, "xllcorner"), std::strtod(Case.ChrClipXll, nullptr));
    EXPECT_EQ(HeaderValue(StgHeader1, "yllcorner"), std::strtod(Case.ChrClipYll, nullptr));
    // not only the headers: both clips have the very same edges
    EXPECT_EQ(Ordinates(*Result.PtrSecond->MbrPtrXAxisInterval, 'X'),
              Ordinates(*Result.PtrFirst->MbrPtrXAxisInterval, 'X'));
    EXPECT_EQ(Ordinates(*Result.PtrSecond->MbrPtrYAxisInterval, 'Y'),
              Ordinates(*Result.PtrFirst->MbrPtrYAxisInterval, 'Y'));
    for (TMap* PtrClip : {Result.PtrFirst.get(), Result.PtrSecond.get()}) {
      ExpectCentresBetweenEdges(*PtrClip->MbrPtrXAxis, *PtrClip->MbrPtrXAxisInterval, 'X');
      ExpectCentresBetweenEdges(*PtrClip->MbrPtrYAxis, *PtrClip->MbrPtrYAxisInterval, 'Y');
    }
  }
}

// Grids on one lattice that share exactly one column or row are clipped: their edges on that
// line are each rounded once and may be doubles a step apart (or, at corners of very different
// magnitudes, more), which no overlap test may read as a gap; the two clips then share their
// header. Second corners worked out with exact rationals, as above.
TEST(TMapTools, GridsOnOneLatticeSharingOneColumnOrRowAreClipped) {
  const struct {
    const char* ChrCell;
    const char* ChrXll1;
    const char* ChrYll1;
    int IntCols1, IntRows1;
    const char* ChrXll2;
    const char* ChrYll2;
    int IntCols2, IntRows2;
    int IntClipCols, IntClipRows;
  } Cases[] = {
      {"0.01", "37.4995833333", "5276000", 11, 30, "37.599583333300004", "5275999.8", 26, 37, 1,
       17},
      {"0.1", "-12.0004166667", "51.4998611111", 22, 11, "-9.9004166667", "51.3998611111", 29, 21,
       1, 11},
      {"25", "37.4995833333", "5276000", 9, 44, "-437.5004166667", "5276325", 20, 43, 1, 31},
      {"0.1", "5276350", "-49565.595792794484", 59, 1, "5276349.4", "-49566.39579279449", 15, 9, 9,
       1},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(std::string(Case.ChrCell) + " at " + Case.ChrXll1 + ", " + Case.ChrYll1);
    const auto PtrMap1 = gridclip_test::ReadGridText(
        OnesGridText(Case.IntCols1, Case.IntRows1, Case.ChrXll1, Case.ChrYll1, Case.ChrCell));
    const auto PtrMap2 = gridclip_test::ReadGridText(
        OnesGridText(Case.IntCols2, Case.IntRows2, Case.ChrXll2, Case.ChrYll2, Case.ChrCell));
    const TClip Result = Clip(PtrMap1.get(), PtrMap2.get());
    for (TMap* PtrClip : {Result.PtrFirst.get(), Result.PtrSecond.get()}) {
      EXPECT_EQ(PtrClip->MbrLngXDim, Case.IntClipCols);
      EXPECT_EQ(PtrClip->MbrLngYDim, Case.IntClipRows);
    }
    EXPECT_EQ(HeaderOf(Result.PtrFirst.get()), HeaderOf(Result.PtrSecond.get()));
  }
}

namespace {
// The decimal text of `LngUnits` x 10^-`IntDecimals`, exactly.
std::string DecimalText(long long LngUnits, int IntDecimals) {
  std::string StgDigits = std::to_string(LngUnits < 0 ? -LngUnits : LngUnits);
  if (StgDigits.size() <= static_cast<std::size_t>(IntDecimals)) {
    StgDigits.insert(0, static_cast<std::size_t>(IntDecimals) + 1 - StgDigits.size(), '0');
  }
  StgDigits.insert(StgDigits.size() - static_cast<std::size_t>(IntDecimals), ".");
  return (LngUnits < 0 ? "-" : "") + StgDigits;
}

// A grid placed as the reader places a header's corner and cell size, given as text.
std::unique_ptr<TMap> HeaderGrid(long LngCols, long LngRows, const std::string& StgXll,
                                 const std::string& StgYll, const std::string& StgCell) {
  auto PtrMap = std::make_unique<TMap>(std::strtod(StgCell.c_str(), nullptr), LngCols, LngRows);
  PtrMap->PlaceAtCorner(std::strtod(StgXll.c_str(), nullptr), std::strtod(StgYll.c_str(), nullptr));
  return PtrMap;
}
}  // namespace

// Random pairs of grids on one lattice, their headers written in the three ways tools write
// them, clip to identical headers whose corner, on each axis, is the larger of the two header
// corners: decimal lattices (512400.4 beside 512400.1 with 0.1 cells); lattices computed in
// doubles (the second corner the shortest text of the first + k cells, rounded once); and
// GDAL's headers, every corner and the cell size rounded to 12 decimals (1/120 degree cells
// written 0.008333333333).
TEST(TMapTools, ClipsOfRandomPairsOnOneLatticeShareTheirHeader) {
  const struct {
    const char* ChrCell;
    int IntDecimals;         // of the cell size's text
    long long LngNumerator;  // the true cell size as a fraction, for GDAL's rounded headers
    long long LngDenominator;
    long long LngCornerCells;  // corners lie up to this many cells from 0
  } Cells[] = {
      // cell                 decimals  true cell                          corners (cells)
      {"0.1", 1, 1, 10, 60000000},
      {"0.25", 2, 1, 4, 24000000},
      {"0.7", 1, 7, 10, 8000000},
      {"0.01", 2, 1, 100, 600000000},
      {"30.70932052048", 11, 3070932052048, 100000000000, 180000},
      {"0.0083333333333333", 16, 83333333333333, 10000000000000000, 21600},
      {"0.008333333333", 12, 1, 120, 21600},
  };
  std::mt19937_64 Random(20261213);
  const auto Uniform = [&Random](long long LngLow, long long LngHigh) {
    return std::uniform_int_distribution<long long>(LngLow, LngHigh)(Random);
  };
  for (const auto& Cell : Cells) {
    const long long LngCellUnits =
        std::llround(std::strtod(Cell.ChrCell, nullptr) * std::pow(10.0, Cell.IntDecimals));
    for (int IntPair = 0; IntPair < 60; ++IntPair) {
      // square grids, or thin ones far apart along their length
      const bool BlnThin = IntPair % 2 == 1;
      const long LngCols1 = static_cast<long>(Uniform(1, BlnThin ? 3000 : 40));
      const long LngRows1 = static_cast<long>(Uniform(1, BlnThin ? 3 : 40));
      const long LngCols2 = static_cast<long>(Uniform(1, BlnThin ? 3000 : 40));
      const long LngRows2 = static_cast<long>(Uniform(1, BlnThin ? 3 : 40));
      const long long LngShiftX = Uniform(1 - LngCols2, LngCols1 - 1);
      const long long LngShiftY = Uniform(1 - LngRows2, LngRows1 - 1);
      const long long LngX = Uniform(-Cell.LngCornerCells, Cell.LngCornerCells);
      const long long LngY = Uniform(-Cell.LngCornerCells, Cell.LngCornerCells);
      const double DblCell = std::strtod(Cell.ChrCell, nullptr);
      struct THeader {
        std::string StgXll1, StgYll1, StgXll2, StgYll2, StgCell;
      };
      // True corner a / n in GDAL's text: the nearest multiple of 10^-12, ties away from 0.
      const auto GdalText = [&Cell](long long LngCells) {
        __extension__ using TWide = __int128;
        const TWide LngScaled = static_cast<TWide>(LngCells) * Cell.LngNumerator * 1000000000000LL;
        const TWide LngTwice = 2 * LngScaled + (LngScaled < 0 ? -1 : 1) * Cell.LngDenominator;
        return DecimalText(static_cast<long long>(LngTwice / (2 * Cell.LngDenominator)), 12);
      };
      const std::string StgXll1 =
          DecimalText(LngX * LngCellUnits + Uniform(0, 9), Cell.IntDecimals);
      const std::string StgYll1 =
          DecimalText(LngY * LngCellUnits + Uniform(0, 9), Cell.IntDecimals);
      const THeader Headers[] = {
          {StgXll1, StgYll1,
           DecimalText(std::llround(std::strtod(StgXll1.c_str(), nullptr) *
                                    std::pow(10.0, Cell.IntDecimals)) +
                           LngShiftX * LngCellUnits,
                       Cell.IntDecimals),
           DecimalText(std::llround(std::strtod(StgYll1.c_str(), nullptr) *
                                    std::pow(10.0, Cell.IntDecimals)) +
                           LngShiftY * LngCellUnits,
                       Cell.IntDecimals),
           Cell.ChrCell},
          {StgXll1, StgYll1,
           ShortestText(std::fma(static_cast<double>(LngShiftX), DblCell,
                                 std::strtod(StgXll1.c_str(), nullptr))),
           ShortestText(std::fma(static_cast<double>(LngShiftY), DblCell,
                                 std::strtod(StgYll1.c_str(), nullptr))),
           Cell.ChrCell},
          {GdalText(LngX), GdalText(LngY), GdalText(LngX + LngShiftX), GdalText(LngY + LngShiftY),
           GdalText(1)},
      };
      for (const THeader& Header : Headers) {
        SCOPED_TRACE(std::string(Cell.ChrCell) + ": " + Header.StgXll1 + " " + Header.StgYll1 +
                     " and " + Header.StgXll2 + " " + Header.StgYll2 + ", cell " + Header.StgCell);
        const auto PtrMap1 =
            HeaderGrid(LngCols1, LngRows1, Header.StgXll1, Header.StgYll1, Header.StgCell);
        const auto PtrMap2 =
            HeaderGrid(LngCols2, LngRows2, Header.StgXll2, Header.StgYll2, Header.StgCell);
        const TClip Result = Clip(PtrMap1.get(), PtrMap2.get());
        const std::string StgHeader = HeaderOf(Result.PtrFirst.get());
        ASSERT_EQ(HeaderOf(Result.PtrSecond.get()), StgHeader);
        EXPECT_EQ(HeaderValue(StgHeader, "xllcorner"),
                  std::max(std::strtod(Header.StgXll1.c_str(), nullptr),
                           std::strtod(Header.StgXll2.c_str(), nullptr)));
        EXPECT_EQ(HeaderValue(StgHeader, "yllcorner"),
                  std::max(std::strtod(Header.StgYll1.c_str(), nullptr),
                           std::strtod(Header.StgYll2.c_str(), nullptr)));
      }
    }
  }
}

// A clip's edges are placed from the common corner only when they lie within a millionth of a
// cell of it: grids off one lattice keep their own edges.
TEST(TMapTools, ClipsOffOneLatticeKeepTheirOwnEdges) {
  const struct {
    const char* ChrXll2;  // the first grid's corner is 1000, its cell 1
    const char* ChrClipXll1;
    const char* ChrClipXll2;
  } Cases[] = {
      // second corner  first clip's corner  second clip's corner
      {"1002.0000003", "1002.0000003", "1002.0000003"},  // 3e-7 cells off: one lattice
      {"1001.9999997", "1001.9999997", "1001.9999997"},
      {"1002.000003", "1002", "1002.000003"},  // 3e-6 cells off
      {"1002.5", "1003", "1002.5"},  // half a cell off: cut at the cells holding the extent
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.ChrXll2);
    const auto PtrMap1 = HeaderGrid(10, 4, "1000", "0", "1");
    const auto PtrMap2 = HeaderGrid(10, 4, Case.ChrXll2, "0", "1");
    const TClip Result = Clip(PtrMap1.get(), PtrMap2.get());
    EXPECT_EQ(Result.PtrFirst->GetXAxisInterval().GetPoint(0)->MbrDblX,
              std::strtod(Case.ChrClipXll1, nullptr));
    EXPECT_EQ(Result.PtrSecond->GetXAxisInterval().GetPoint(0)->MbrDblX,
              std::strtod(Case.ChrClipXll2, nullptr));
  }
}

// Arguments that lie on no grid: NaN and infinite coordinates, values and cell sizes, and maps
// without cells or without axes. Each either gives its documented result or throws its
// documented message; the sanitizer build runs these too.

TEST(TMapTools, ClippingWithNonFiniteCornersAndMapsWithoutCells) {
  const auto PtrMap = Map32();
  const TPoint Inside(1.5, 0.5);
  for (double DblBad : BadOrdinates) {
    SCOPED_TRACE(DblBad);
    TPoint Bad(DblBad, DblBad);
    EXPECT_THROW_MSG(Own(TMapTools::Extract(PtrMap.get(), const_cast<TPoint*>(&Inside), &Bad)),
                     "Ordinate is out of range in TAxis::GetIndex");
  }
  for (const auto& PtrEmpty : {NoRows(), NoColumns()}) {
    TPoint Corner(0, 0);
    EXPECT_THROW_MSG(Own(TMapTools::Extract(PtrEmpty.get(), &Corner, &Corner)),
                     "Start index is out of range in TAxis::GetSegment");
    TMap* PtrResult1 = nullptr;
    TMap* PtrResult2 = nullptr;
    EXPECT_THROW_MSG(TMapTools::Intersection(PtrMap.get(), PtrEmpty.get(), PtrResult1, PtrResult2),
                     "Maps do not intersect in TMapTools::Intersection");
    EXPECT_THROW_MSG(TMapTools::Intersection(PtrEmpty.get(), PtrMap.get(), PtrResult1, PtrResult2),
                     "Maps do not intersect in TMapTools::Intersection");
    EXPECT_EQ(PtrResult1, nullptr);
    EXPECT_EQ(PtrResult2, nullptr);
    // nothing to insert; and nothing can be inserted into a map without cells
    TMapTools::Insert(PtrMap.get(), PtrEmpty.get());
    EXPECT_EQ(PtrMap->MbrVecRows, (TRows{{1, 2, 3}, {4, 5, 6}}));
    // no rows: the source reaches north of it; no columns: east of it
    EXPECT_THROW_MSG(TMapTools::Insert(PtrEmpty.get(), PtrMap.get()),
                     PtrEmpty->MbrLngYDim == 0
                         ? "Insert map's NW corner is outside of the destination map in "
                           "TMapTools::Insert"
                         : "Insert map's SE corner is outside of the destination map in "
                           "TMapTools::Insert");
  }
}

// Cell sizes or corners that are not finite. A NaN cell size leaves the maps apart; a NaN or
// infinite corner fails the lookup of the cut; an infinite cell size, or the largest one from
// the lowest corner, covers the good map with one cell of the odd map, which is the odd map's
// clip beside the whole good map. Inserting the odd map changes nothing.
TEST(TMapTools, ClippingMapsWithNonFiniteGeometry) {
  const char* const Apart = "Maps do not intersect in TMapTools::Intersection";
  const char* const OffTheAxis = "Ordinate is out of range in TAxis::GetIndex";
  const char* const Clipped = "<no error>";
  const auto PtrMap = Map32();
  const TRows Cells = PtrMap->MbrVecRows;
  const struct {
    const char* ChrName;
    std::unique_ptr<TMap> PtrOdd;
    const char* ChrOddFirst;   // what the clip gives with the odd map first
    const char* ChrOddSecond;  // and with the odd map second
    TRows OddClip;             // a clip's cells, cell size and edges
    double DblOddCell;
    std::vector<double> VecOddXEdges;
    std::vector<double> VecOddYEdges;
    const char* ChrInsert;  // inserting the odd map into the good map
  } Cases[] = {
      {"NaN cell size", MakeGrid(0, 0, NaN, {{1, 2}}), Apart, Apart, {}, 0, {}, {}, OffTheAxis},
      {"NaN corners",
       MakeGrid(NaN, NaN, 1, {{1, 2}}),
       OffTheAxis,
       OffTheAxis,
       {},
       0,
       {},
       {},
       OffTheAxis},
      {"infinite western corner",
       MakeGrid(Inf, 0, 1, {{1, 2}}),
       OffTheAxis,
       OffTheAxis,
       {},
       0,
       {},
       {},
       OffTheAxis},
      {"infinite cell size",
       MakeGrid(0, 0, Inf, {{1, 2}}),
       Clipped,
       Clipped,
       {{1}},
       Inf,
       {0, Inf},
       {Inf, 0},
       OffTheAxis},
      {"largest cell size from the lowest corner",
       MakeGrid(-Max, -Max, Max, {{1, 2}, {3, 4}}),
       Clipped,
       Clipped,
       {{2}},
       Max,
       {0, Max},
       {Max, 0},
       "Insert map's NW corner is outside of the destination map in TMapTools::Insert"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.ChrName);
    const auto& PtrOdd = Case.PtrOdd;
    for (bool BlnOddFirst : {true, false}) {
      SCOPED_TRACE(BlnOddFirst ? "odd map first" : "odd map second");
      // A failure that sets a result all the same throws gridclip_test::ResultSetOnFailure.
      TClip Result;
      const std::string StgText = gridclip_test::ThrownText([&] {
        Result = BlnOddFirst ? Clip(PtrOdd.get(), PtrMap.get()) : Clip(PtrMap.get(), PtrOdd.get());
      });
      EXPECT_EQ(StgText, BlnOddFirst ? Case.ChrOddFirst : Case.ChrOddSecond);
      if (StgText != Clipped) continue;
      const TMap* PtrOddClip = BlnOddFirst ? Result.PtrFirst.get() : Result.PtrSecond.get();
      const TMap* PtrGoodClip = BlnOddFirst ? Result.PtrSecond.get() : Result.PtrFirst.get();
      ASSERT_NE(PtrOddClip, nullptr);
      ASSERT_NE(PtrGoodClip, nullptr);
      ExpectCells(*PtrOddClip, Case.OddClip);
      EXPECT_EQ(PtrOddClip->MbrDblResolution, Case.DblOddCell);
      EXPECT_EQ(Ordinates(*PtrOddClip->MbrPtrXAxisInterval, 'X'), Case.VecOddXEdges);
      EXPECT_EQ(Ordinates(*PtrOddClip->MbrPtrYAxisInterval, 'Y'), Case.VecOddYEdges);
      gridclip_test::ExpectSameGrid(*PtrGoodClip, *PtrMap);
      ExpectCells(*PtrGoodClip, Cells);
    }
    EXPECT_THROW_MSG(TMapTools::Insert(PtrMap.get(), PtrOdd.get()), Case.ChrInsert);
    ExpectCells(*PtrMap, Cells);
  }
}

// A map made by TMap(double, long, long) has no axes: every operation that needs coordinates
// throws instead of reading a missing axis, and writes nothing.
TEST(TMapTools, OperationsOnMapsWithoutAxesGiveTheAxisMessage) {
  const char* const NoAxes = "Axes are not set in TMap::GetAxis";
  TMap Bare(1.0, 3, 2);
  Bare.SetPoint(1, 1, 5.0);  // a value of its own, whose first cell GetFirstValues places
  const auto PtrMap = Map32();
  TMap* const PtrBare = &Bare;
  TMap* const PtrGood = PtrMap.get();
  TPoint Point(0.5, 0.5);
  TMap* PtrOut1 = nullptr;
  TMap* PtrOut2 = nullptr;
  const struct {
    const char* ChrName;
    std::function<void()> Call;
  } Cases[] = {
      {"Intersection, first", [&] { TMapTools::Intersection(PtrBare, PtrGood, PtrOut1, PtrOut2); }},
      {"Intersection, second",
       [&] { TMapTools::Intersection(PtrGood, PtrBare, PtrOut1, PtrOut2); }},
      {"Extract", [&] { Own(TMapTools::Extract(PtrBare, &Point, &Point)); }},
      {"Insert into", [&] { TMapTools::Insert(PtrBare, PtrGood); }},
      {"Insert from", [&] { TMapTools::Insert(PtrGood, PtrBare); }},
      {"Add", [&] { Own(TMapTools::Add(PtrBare, PtrGood)); }},
      {"Add, other", [&] { Own(TMapTools::Add(PtrGood, PtrBare)); }},
      {"Subtract", [&] { Own(TMapTools::Subtract(PtrBare, PtrGood)); }},
      {"Divide", [&] { Own(TMapTools::Divide(PtrBare, PtrGood)); }},
      {"Multiply by a number", [&] { Own(TMapTools::Multiply(PtrBare, 2.0)); }},
      {"Threshold", [&] { Own(TMapTools::Threshold(PtrBare, 0.0)); }},
      {"Mask", [&] { Own(TMapTools::Mask(PtrBare, PtrGood, 0, 1)); }},
      {"Downscale", [&] { Own(TMapTools::Downscale(PtrBare, 0.5)); }},
      {"Subdivide", [&] { Own(TMapTools::Subdivide(PtrBare, 2)); }},
      {"BilinearInterpolate", [&] { Own(TMapTools::BilinearInterpolate(PtrBare, 0.5)); }},
      {"Sum",
       [&] {
         Own(TMapTools::Sum({PtrBare, PtrBare}));
       }},
      {"Average",
       [&] {
         Own(TMapTools::Average({PtrBare, PtrBare}));
       }},
      {"ValueGradients",
       [&] {
         Own(TMapTools::ValueGradients({PtrBare, PtrBare}, 1));
       }},
      {"GetFirstValues", [&] { TMapTools::GetFirstValues(PtrBare, {}); }},
      {"FetchMapValues",
       [&] {
         TMapPoint MapPoint(0.5, 0.5);
         TMapTools::FetchMapValues(PtrBare, {{1.0, &MapPoint}});
       }},
      {"WriteCSVFile",
       [&] {
         std::ostringstream Stream;
         TMapTools::WriteCSVFile(PtrBare, Stream);
       }},
      {"GetIndex", [&] { Bare.GetIndex(0.5, 'Y'); }},
      {"GetCoordinates", [&] { delete Bare.GetCoordinates(0, 0); }},
      {"GetPoint by indices", [&] { delete Bare.GetPoint(0, 0); }},
      {"GetPointVal by point", [&] { Bare.GetPointVal(&Point); }},
      {"SetPoint by point", [&] { Bare.SetPoint(&Point, 1.0); }},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.ChrName);
    EXPECT_THROW_MSG(Case.Call(), NoAxes);
  }
  EXPECT_EQ(PtrOut1, nullptr);
  EXPECT_EQ(PtrOut2, nullptr);
  std::ostringstream Stream;
  EXPECT_THROW_MSG(TARCGISFileTools::WriteARCGISFile(PtrBare, Stream), NoAxes);
  EXPECT_EQ(Stream.str(), "");
}
