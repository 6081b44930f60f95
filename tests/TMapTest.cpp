/*
 * Checks how TMap keeps a grid of values in rows together with centre axes and edge axes, and how
 * each accessor refuses indices or coordinates that name no cell, down to the exact message. A
 * coordinate lookup first turns X and Y into a column and a row through the edge axes, whose
 * TAxis::GetIndex refuses ordinates off the axis; only then does the map check that column and row
 * against its rows. Index checks name the column before the row. Most tests start from SmallGrid
 * or from the MapFixtures grids, so their expected values are worked from those layouts.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ErrorText.h"
#include "MapFixtures.h"
#include "gridclip/TAxis.h"
#include "gridclip/TMap.h"
#include "gridclip/TPoint.h"

using gridclip_test::BadIndices;
using gridclip_test::BadOrdinates;
using gridclip_test::Inf;
using gridclip_test::MakeAxis;
using gridclip_test::MakeGrid;
using gridclip_test::Map32;
using gridclip_test::NaN;
using gridclip_test::NoColumns;
using gridclip_test::NoRows;
using gridclip_test::Ordinates;
using gridclip_test::Own;
using gridclip_test::TRows;

namespace {
// 3 columns by 2 rows; lower-left (100, 200), cell size 10: X edges 100..130, Y edges 220..200.
std::unique_ptr<TMap> SmallGrid() {
  // Row 0 is the northern row: its centres lie at Y 215, and row 1 at Y 205.
  return MakeGrid(100, 200, 10, {{1, 2, 3}, {4, 5, 6}});
}
}  // namespace

TEST(TMap, ConstructorWithDimensionsFillsNoData) {
  // The arguments are cell size, columns and rows; every cell starts at the no-data value -9999,
  // and no axis is built, so coordinate lookups have nothing to go through yet.
  TMap Map(0.5, 3, 2);
  EXPECT_EQ(Map.MbrLngXDim, 3);
  EXPECT_EQ(Map.MbrLngYDim, 2);
  EXPECT_EQ(Map.MbrDblResolution, 0.5);
  EXPECT_EQ(Map.MbrDblNoDataValue, -9999);
  EXPECT_EQ(Map.MbrVecRows, (std::vector<std::vector<double>>(2, {-9999, -9999, -9999})));
  EXPECT_FALSE(Map.MbrPtrXAxis || Map.MbrPtrYAxis || Map.MbrPtrXAxisInterval ||
               Map.MbrPtrYAxisInterval);
  EXPECT_TRUE(Map.MbrStgName.empty());
}

TEST(TMap, ConstructorFromAxesClonesAndDerivesEdges) {
  // Centres 0.5 to 3.5 give X edges 0 to 4, and Y centres 2.5 to 0.5 give edges 3 down to 0, so
  // each edge axis has one point more than its centre axis.
  auto PtrX = MakeAxis({0.5, 1.5, 2.5, 3.5}, 'X', 1.0, 2.5);
  auto PtrY = MakeAxis({2.5, 1.5, 0.5}, 'Y', 1.0, 0.5);
  TMap Map(PtrX.get(), PtrY.get());
  EXPECT_EQ(Map.MbrLngXDim, 4);
  EXPECT_EQ(Map.MbrLngYDim, 3);
  EXPECT_EQ(Map.MbrPtrXAxisInterval->GetSize(), 5);
  EXPECT_EQ(Map.MbrPtrYAxisInterval->GetSize(), 4);
  EXPECT_EQ(Ordinates(*Map.MbrPtrYAxisInterval, 'Y'), (std::vector<double>{3, 2, 1, 0}));
  // The map holds its own copy of each axis rather than the caller's object.
  EXPECT_NE(Map.MbrPtrXAxis.get(), PtrX.get());
  EXPECT_EQ(Map.GetPointVal(3, 2), -9999);
  EXPECT_EQ(Map.MbrDblNoDataValue, -9999);

  // A Y cell size of 2 against an X cell size of 1 is refused.
  auto PtrCoarse = MakeAxis({1, 3, 5}, 'Y', 2.0);
  EXPECT_THROW_MSG(TMap(PtrX.get(), PtrCoarse.get()),
                   "Axes resolutions do not match in TMap::TMap");
  // The same axis on both sides is still refused when its cell size is NaN.
  auto PtrNaN = MakeAxis({1}, 'Y', NaN);
  EXPECT_THROW_MSG(TMap(PtrNaN.get(), PtrNaN.get()), "Axes resolutions do not match in TMap::TMap");
}

TEST(TMap, AddRowGrowsTheMap) {
  TMap Map(1.0);
  EXPECT_EQ(Map.MbrLngXDim, 0);
  // The first row sets the column count to its own length.
  Map.AddRow({1, 2, 3, 4, 5});
  EXPECT_EQ(Map.MbrLngXDim, 5);
  EXPECT_EQ(Map.MbrLngYDim, 1);
  // A shorter row does not shrink the column count, so column 4 stays inside the dimensions but
  // lies past the end of row 1.
  Map.AddRow({6, 7, 8});
  EXPECT_EQ(Map.MbrLngXDim, 5);
  EXPECT_EQ(Map.MbrLngYDim, 2);
  EXPECT_EQ(Map.GetRow(1), (std::vector<double>{6, 7, 8}));
  EXPECT_EQ(Map.GetPointVal(2, 1), 8);
  // The short row has no column 4: refused, never read past its end.
  EXPECT_THROW_MSG(Map.GetPointVal(4, 1), "X-ordinate is out of range in TMap::GetPointVal");
}

TEST(TMap, SetPointByCoordinatesNeverWritesPastAShortRow) {
  auto PtrMap = gridclip_test::MakeGrid(0, 0, 1, {{1, 2, 3}, {4, 5, 6}});
  // Cutting row 1 to one value leaves columns 1 and 2 missing from it.
  PtrMap->MbrVecRows[1].resize(1);  // as a row added short by AddRow leaves it
  // With lower-left corner (0, 0) and cell size 1, the point falls in column 2 of the southern row
  // 1, which now holds one value.
  TPoint InShortRow(2.5, 0.5);
  // SetPoint reports the GetPointVal message, so both calls go through the same row check.
  EXPECT_THROW_MSG(PtrMap->SetPoint(&InShortRow, 9), "LngX is out of range in TMap::GetPointVal");
  EXPECT_THROW_MSG(PtrMap->GetPointVal(&InShortRow), "LngX is out of range in TMap::GetPointVal");
  // Row 1 keeps its single value: the refused write touched nothing.
  EXPECT_EQ(PtrMap->MbrVecRows[1], std::vector<double>{4});
}

TEST(TMap, GetPointValChecksColumnThenRow) {
  auto PtrMap = SmallGrid();
  EXPECT_EQ(PtrMap->GetPointVal(2, 1), 6);
  EXPECT_THROW_MSG(PtrMap->GetPointVal(3, 0), "X-ordinate is out of range in TMap::GetPointVal");
  // A bad column together with a bad row gives the column message.
  EXPECT_THROW_MSG(PtrMap->GetPointVal(-1, 99), "X-ordinate is out of range in TMap::GetPointVal");
  EXPECT_THROW_MSG(PtrMap->GetPointVal(0, 2), "Y-ordinate is out of range in TMap::GetPointVal");
  EXPECT_THROW_MSG(PtrMap->GetPointVal(0, -1), "Y-ordinate is out of range in TMap::GetPointVal");
}

TEST(TMap, IndicesAtAndBeyondEveryBoundAreRefused) {
  auto PtrMap = SmallGrid();
  // The bad indices come from the fixture for a dimension of 3; each accessor refuses them with
  // its own message.
  for (long LngBad : BadIndices(3)) {
    SCOPED_TRACE(LngBad);
    EXPECT_THROW_MSG(PtrMap->GetPointVal(LngBad, 0),
                     "X-ordinate is out of range in TMap::GetPointVal");
    EXPECT_THROW_MSG(PtrMap->GetCoordinates(LngBad, 0),
                     "LngX is out of range for the X-axis in TMap::GetCoordinates");
    EXPECT_THROW_MSG(std::unique_ptr<TMapPoint>(PtrMap->GetPoint(LngBad, 0)),
                     "LngX is out of range in TMap::GetPoint (long,long)");
  }
  for (long LngBad : BadIndices(2)) {
    SCOPED_TRACE(LngBad);
    EXPECT_THROW_MSG(PtrMap->GetPointVal(0, LngBad),
                     "Y-ordinate is out of range in TMap::GetPointVal");
    EXPECT_THROW_MSG(PtrMap->GetCoordinates(0, LngBad),
                     "LngY is out of range for the Y-axis in TMap::GetCoordinates");
    EXPECT_THROW_MSG(std::unique_ptr<TMapPoint>(PtrMap->GetPoint(0, LngBad)),
                     "LngY is out of range in TMap::GetPoint (long,long)");
    EXPECT_THROW_MSG(PtrMap->GetRow(LngBad), "Index is out of bounds in TMap::GetRow");
  }
  // both bad: the column is named first
  EXPECT_THROW_MSG(PtrMap->GetPointVal(-1, -1), "X-ordinate is out of range in TMap::GetPointVal");
}

TEST(TMap, GetRowChecksBounds) {
  auto PtrMap = SmallGrid();
  EXPECT_EQ(PtrMap->GetRow(0), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(PtrMap->GetRow(1), (std::vector<double>{4, 5, 6}));
  EXPECT_THROW_MSG(PtrMap->GetRow(2), "Index is out of bounds in TMap::GetRow");
  EXPECT_THROW_MSG(PtrMap->GetRow(-1), "Index is out of bounds in TMap::GetRow");
}

TEST(TMap, InitValuesKeepsNoData) {
  auto PtrMap = SmallGrid();
  // InitValues fills every cell but leaves the no-data value as it was.
  PtrMap->MbrDblNoDataValue = -32768;
  PtrMap->InitValues(7.0);
  EXPECT_EQ(PtrMap->MbrVecRows, (std::vector<std::vector<double>>(2, {7, 7, 7})));
  EXPECT_EQ(PtrMap->MbrDblNoDataValue, -32768);
}

TEST(TMap, CentreAxesFollowTheEdges) {
  auto PtrMap = SmallGrid();
  EXPECT_EQ(Ordinates(*PtrMap->MbrPtrXAxisInterval, 'X'),
            (std::vector<double>{100, 110, 120, 130}));
  EXPECT_EQ(Ordinates(*PtrMap->MbrPtrYAxisInterval, 'Y'), (std::vector<double>{220, 210, 200}));
  // Each centre lies halfway between two edges: 100 and 110 give 105, and 220 and 210 give 215.
  EXPECT_EQ(Ordinates(*PtrMap->MbrPtrXAxis, 'X'), (std::vector<double>{105, 115, 125}));
  EXPECT_EQ(Ordinates(*PtrMap->MbrPtrYAxis, 'Y'), (std::vector<double>{215, 205}));
}

TEST(TMap, GetCoordinatesAndGetPointByIndices) {
  auto PtrMap = SmallGrid();
  // Column 1 and row 0 give the centre (115, 215).
  std::unique_ptr<TPoint> PtrCentre(PtrMap->GetCoordinates(1, 0));
  EXPECT_EQ(PtrCentre->MbrDblX, 115);
  EXPECT_EQ(PtrCentre->MbrDblY, 215);
  // GetPoint by indices returns the cell centre together with the cell's value.
  std::unique_ptr<TMapPoint> PtrPoint(PtrMap->GetPoint(2, 1));
  EXPECT_EQ(PtrPoint->MbrDblX, 125);
  EXPECT_EQ(PtrPoint->MbrDblY, 205);
  EXPECT_EQ(PtrPoint->MbrDblValue, 6);
  EXPECT_THROW_MSG(PtrMap->GetCoordinates(3, 0),
                   "LngX is out of range for the X-axis in TMap::GetCoordinates");
  EXPECT_THROW_MSG(PtrMap->GetCoordinates(0, 2),
                   "LngY is out of range for the Y-axis in TMap::GetCoordinates");
  EXPECT_THROW_MSG(PtrMap->GetPoint(-1, 0), "LngX is out of range in TMap::GetPoint (long,long)");
  EXPECT_THROW_MSG(PtrMap->GetPoint(0, 2), "LngY is out of range in TMap::GetPoint (long,long)");
}

TEST(TMap, LookupByCoordinates) {
  auto PtrMap = SmallGrid();
  // X 117 lies between edges 110 and 120, so column 1; Y 203 lies between 210 and 200, so row 1;
  // that cell holds 5.
  TPoint Inside(117, 203);  // column 1, row 1
  EXPECT_EQ(PtrMap->GetPointVal(&Inside), 5);
  // A lookup by point keeps the query's coordinates instead of moving them to the cell centre.
  std::unique_ptr<TMapPoint> PtrPoint(PtrMap->GetPoint(&Inside));
  EXPECT_EQ(PtrPoint->MbrDblX, 117);  // the query's own coordinates
  EXPECT_EQ(PtrPoint->MbrDblY, 203);
  EXPECT_EQ(PtrPoint->MbrDblValue, 5);
  // On a shared edge, X 110 goes to column 1 and Y 210 to row 0, so the cell holding 2.
  TPoint Border(110, 210);  // eastern column, northern row
  EXPECT_EQ(PtrMap->GetPointVal(&Border), 2);
  // The outermost edges, X 130 and Y 200, still give the last column and the last row.
  EXPECT_EQ(PtrMap->GetIndex(130, 'X'), 2);
  EXPECT_EQ(PtrMap->GetIndex(200, 'Y'), 1);
  // Any axis letter other than 'X' is read as Y here: 219 is row 0 on Y, whereas on X it would lie
  // off the axis and throw.
  EXPECT_EQ(PtrMap->GetIndex(219, 'Q'), 0);
  TPoint West(99, 205);
  // X 99 lies west of the first edge at 100, so the edge axis refuses it before the map checks
  // anything.
  EXPECT_THROW_MSG(PtrMap->GetPointVal(&West), "Ordinate is out of range in TAxis::GetIndex");
  EXPECT_THROW_MSG(PtrMap->GetPoint(&West), "Ordinate is out of range in TAxis::GetIndex");
  std::vector<TPoint*> Points{&Inside, &Border};
  // Values come back in the order of the points; one point off the grid fails the whole call.
  EXPECT_EQ(PtrMap->GetPointValues(Points), (std::vector<double>{5, 2}));
  Points.push_back(&West);
  EXPECT_THROW_MSG(PtrMap->GetPointValues(Points), "Ordinate is out of range in TAxis::GetIndex");
}

TEST(TMap, SetPointByCoordinates) {
  auto PtrMap = SmallGrid();
  // (101, 219) is column 0, row 0.
  TPoint Inside(101, 219);
  PtrMap->SetPoint(&Inside, 42);
  EXPECT_EQ(PtrMap->GetPointVal(0, 0), 42);
  TPoint South(101, 199);
  EXPECT_THROW_MSG(PtrMap->SetPoint(&South, 1), "Ordinate is out of range in TAxis::GetIndex");
}

TEST(TMap, LookupOutsideTheGridUsesTheMapMessages) {
  // An edge axis longer than the grid lets a lookup find a column the map does not have.
  auto PtrMap = SmallGrid();
  // Five X edges describe 4 columns, so X 135 gets column 3, which the 3-column map does not have.
  auto PtrWide = MakeAxis({100, 110, 120, 130, 140}, 'X', 10, 220);
  PtrMap->MbrPtrXAxisInterval.reset(PtrWide->Clone());
  TPoint Beyond(135, 205);
  EXPECT_THROW_MSG(PtrMap->GetPointVal(&Beyond), "LngX is out of range in TMap::GetPointVal");
  // GetPoint by point names its own overload in the message, while SetPoint reports the
  // GetPointVal message.
  EXPECT_THROW_MSG(PtrMap->GetPoint(&Beyond), "LngX is out of range in TMap::GetPoint (TPoint*)");
  EXPECT_THROW_MSG(PtrMap->SetPoint(&Beyond, 1), "LngX is out of range in TMap::GetPointVal");
  // Four Y edges from 230 to 200 describe 3 rows, one more than the map holds.
  auto PtrTall = MakeAxis({230, 220, 210, 200}, 'Y', 10, 100);
  // The X edges are put back to the grid's own four so that only the rows are too many.
  PtrMap->MbrPtrXAxisInterval.reset(MakeAxis({100, 110, 120, 130}, 'X', 10, 220).release());
  PtrMap->MbrPtrYAxisInterval.reset(PtrTall.release());
  TPoint North(105, 225);  // row 0 of the tall axis
  TPoint Low(105, 201);    // row 2 of the tall axis, which a 2-row map does not have
  EXPECT_EQ(PtrMap->GetPointVal(&North), 1);
  EXPECT_THROW_MSG(PtrMap->GetPointVal(&Low), "LngY is out of range in TMap::GetPointVal");
  EXPECT_THROW_MSG(PtrMap->GetPoint(&Low), "LngY is out of range in TMap::GetPoint (TPoint*)");
  // A refused SetPoint must leave every row unchanged.
  const auto Before = PtrMap->MbrVecRows;
  EXPECT_THROW_MSG(PtrMap->SetPoint(&Low, 1), "LngY is out of range in TMap::GetPointVal");
  EXPECT_EQ(PtrMap->MbrVecRows, Before);
}

TEST(TMap, AxisSettersCheckLengthAndKeepTheMap) {
  auto PtrMap = SmallGrid();
  // Two centres cannot describe 3 columns.
  auto PtrShort = MakeAxis({1, 2}, 'X', 10);
  TAxis* PtrXBefore = PtrMap->MbrPtrXAxis.get();
  TAxis* PtrEdgesBefore = PtrMap->MbrPtrXAxisInterval.get();
  EXPECT_THROW_MSG(PtrMap->SetXAxis(PtrShort.get()),
                   "Length of new X axis does not match the X dimension of the map");
  // A refused setter keeps both the centre axis and the edge axis it had.
  EXPECT_EQ(PtrMap->MbrPtrXAxis.get(), PtrXBefore);
  EXPECT_EQ(PtrMap->MbrPtrXAxisInterval.get(), PtrEdgesBefore);
  auto PtrOne = MakeAxis({1}, 'Y', 10);
  EXPECT_THROW_MSG(PtrMap->SetYAxis(PtrOne.get()),
                   "Length of new Y axis does not match the Y dimension of the map");
  // Two points are refused as edges too, for rows as well as for columns.
  EXPECT_THROW_MSG(PtrMap->SetXAxisInterval(PtrShort.get()),
                   "Length of new X interval axis does not fit the X dimension of the map");
  EXPECT_THROW_MSG(PtrMap->SetYAxisInterval(PtrShort.get()),
                   "Length of new Y interval axis does not fit the Y dimension of the map");

  // New centres 0.5 to 2.5 with cell size 1 rebuild the X edges as 0 to 3.
  auto PtrNewX = MakeAxis({0.5, 1.5, 2.5}, 'X', 1);
  PtrMap->SetXAxis(PtrNewX.get());
  EXPECT_EQ(Ordinates(*PtrMap->MbrPtrXAxisInterval, 'X'), (std::vector<double>{0, 1, 2, 3}));
  // Y centres 5 and 3 with cell size 2 give edges 6, 4 and 2, north to south.
  auto PtrNewY = MakeAxis({5, 3}, 'Y', 2);
  PtrMap->SetYAxis(PtrNewY.get());
  EXPECT_EQ(Ordinates(*PtrMap->MbrPtrYAxisInterval, 'Y'), (std::vector<double>{6, 4, 2}));
}

// Arguments that lie on no grid: NaN and infinite coordinates, values and cell sizes, and maps
// without cells or without axes. Each either gives its documented result or throws its
// documented message; the sanitizer build runs these too.

TEST(TMap, MapsWithoutCellsRefuseEveryCell) {
  // Both grids without cells report the column first, in each of these cases.
  for (const auto& PtrMap : {NoRows(), NoColumns()}) {
    EXPECT_THROW_MSG(PtrMap->GetPointVal(0, 0), "X-ordinate is out of range in TMap::GetPointVal");
    EXPECT_THROW_MSG(Own(PtrMap->GetPoint(0, 0)),
                     "LngX is out of range in TMap::GetPoint (long,long)");
    const TPoint Corner(0, 0);
    // A coordinate lookup gets indices from the edge axes and is then refused by the map's own
    // check.
    EXPECT_THROW_MSG(PtrMap->GetPointVal(&Corner), "LngX is out of range in TMap::GetPointVal");
    EXPECT_THROW_MSG(PtrMap->SetPoint(&Corner, 1), "LngX is out of range in TMap::GetPointVal");
    // An empty list of points gives an empty list of values.
    EXPECT_TRUE(PtrMap->GetPointValues({}).empty());
    const auto Rows = PtrMap->MbrVecRows;
    // InitValues on a map without cells changes nothing.
    PtrMap->InitValues(7);
    EXPECT_EQ(PtrMap->MbrVecRows, Rows);
  }
  // Negative dimensions do not throw; they leave the map without rows.
  TMap Negative(1.0, -3, -2);
  EXPECT_TRUE(Negative.MbrVecRows.empty());
  EXPECT_THROW_MSG(Negative.GetPointVal(0, 0), "X-ordinate is out of range in TMap::GetPointVal");
  EXPECT_THROW_MSG(Negative.GetRow(0), "Index is out of bounds in TMap::GetRow");
}

TEST(TMap, ConstructorFromAxesRefusesMismatchedAndEmptyAxes) {
  const auto PtrX = MakeAxis({0.5, 1.5}, 'X', 1.0);
  const auto PtrY = MakeAxis({1.5, 0.5}, 'Y', 1.0);
  // Cell sizes of 2, NaN and infinity are each refused against 1.
  for (double DblBad : {2.0, NaN, Inf}) {
    SCOPED_TRACE(DblBad);
    const auto PtrOther = MakeAxis({1.5, 0.5}, 'Y', DblBad);
    EXPECT_THROW_MSG(TMap(PtrX.get(), PtrOther.get()),
                     "Axes resolutions do not match in TMap::TMap");
  }
  const auto PtrNaN = MakeAxis({0.5}, 'X', NaN);
  EXPECT_THROW_MSG(TMap(PtrNaN.get(), PtrNaN.get()), "Axes resolutions do not match in TMap::TMap");
  TAxis Empty(1.0);
  // An empty axis fails when its first point is read while edges are derived, so the TAxis message
  // comes through.
  EXPECT_THROW_MSG(TMap(&Empty, PtrY.get()), "Index is out of range in TAxis::GetPoint");
  EXPECT_THROW_MSG(TMap(PtrX.get(), &Empty), "Index is out of range in TAxis::GetPoint");
}

TEST(TMap, LookupsOfNonFinitePointsAreRefused) {
  const auto PtrMap = Map32();
  // Each non-finite ordinate is refused by TAxis::GetIndex before the map checks any index.
  for (double DblBad : BadOrdinates) {
    SCOPED_TRACE(DblBad);
    const TPoint BadX(DblBad, 1);
    const TPoint BadY(1, DblBad);
    EXPECT_THROW_MSG(PtrMap->GetIndex(DblBad, 'X'), "Ordinate is out of range in TAxis::GetIndex");
    EXPECT_THROW_MSG(PtrMap->GetIndex(DblBad, 'Y'), "Ordinate is out of range in TAxis::GetIndex");
    EXPECT_THROW_MSG(PtrMap->GetPointVal(&BadX), "Ordinate is out of range in TAxis::GetIndex");
    EXPECT_THROW_MSG(PtrMap->GetPointVal(&BadY), "Ordinate is out of range in TAxis::GetIndex");
    EXPECT_THROW_MSG(Own(PtrMap->GetPoint(&BadY)), "Ordinate is out of range in TAxis::GetIndex");
    EXPECT_THROW_MSG(PtrMap->SetPoint(&BadX, 9), "Ordinate is out of range in TAxis::GetIndex");
    EXPECT_THROW_MSG(PtrMap->GetPointValues({const_cast<TPoint*>(&BadX)}),
                     "Ordinate is out of range in TAxis::GetIndex");
  }
  // None of the refused writes changed a cell.
  EXPECT_EQ(PtrMap->MbrVecRows, (TRows{{1, 2, 3}, {4, 5, 6}}));
}

TEST(TMap, AxisSettersRefuseWrongLengthsIncludingEmpty) {
  const auto PtrMap = Map32();
  TAxis Empty(1.0);
  EXPECT_THROW_MSG(PtrMap->SetXAxis(&Empty),
                   "Length of new X axis does not match the X dimension of the map");
  EXPECT_THROW_MSG(PtrMap->SetYAxis(&Empty),
                   "Length of new Y axis does not match the Y dimension of the map");
  EXPECT_THROW_MSG(PtrMap->SetXAxisInterval(&Empty),
                   "Length of new X interval axis does not fit the X dimension of the map");
  EXPECT_THROW_MSG(PtrMap->SetYAxisInterval(&Empty),
                   "Length of new Y interval axis does not fit the Y dimension of the map");
  // a map without columns takes no centre axis: the edges of none cannot be placed
  const auto PtrEmpty = NoColumns();
  EXPECT_THROW_MSG(PtrEmpty->SetXAxis(&Empty), "Index is out of range in TAxis::GetPoint");
  // The map's edge axis is left with its single edge.
  EXPECT_EQ(PtrEmpty->MbrPtrXAxisInterval->GetSize(), 1);
}
