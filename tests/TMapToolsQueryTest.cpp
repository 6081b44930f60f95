/*
 * Tests of the TMapTools queries that locate a value's bounding block, widen a block by a cell
 * count and clip it to the map, and group one map's cells by the zones of another. The
 * out-parameter calls are wrapped so they return a TBlock, which is compared with EXPECT_EQ and
 * printed on failure. Most tests are tables of named cases run under SCOPED_TRACE. Grids come from
 * MakeGrid with row 0 listed first, and a cell (x, y) is column x, row y.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ErrorText.h"
#include "MapFixtures.h"
#include "gridclip/TMapTools.h"

using gridclip_test::MakeGrid;
using gridclip_test::NaN;
using gridclip_test::NoColumns;
using gridclip_test::NoRows;

namespace {
// North and south are row indices, with north the smaller one. West and east are column indices.
struct TBlock {
  long LngNorth;
  long LngSouth;
  long LngWest;
  long LngEast;
  bool operator==(const TBlock& Other) const {
    return LngNorth == Other.LngNorth && LngSouth == Other.LngSouth && LngWest == Other.LngWest &&
           LngEast == Other.LngEast;
  }
};

// Printing all four edges makes a failed EXPECT_EQ show the whole block.
std::ostream& operator<<(std::ostream& Stream, const TBlock& Block) {
  return Stream << "{N " << Block.LngNorth << ", S " << Block.LngSouth << ", W " << Block.LngWest
                << ", E " << Block.LngEast << "}";
}

// Every edge starts at -1, so a result of {0, 0, 0, 0} shows that FindPatchExtent wrote zeros and
// did not leave the fields untouched.
TBlock PatchExtent(const TMap* PtrMap, double DblValue) {
  TBlock Block{-1, -1, -1, -1};
  TMapTools::FindPatchExtent(PtrMap, DblValue, Block.LngNorth, Block.LngSouth, Block.LngWest,
                             Block.LngEast);
  return Block;
}

// The block is taken by value and its fields are passed as in-out references, so the caller's
// block is unchanged and the widened copy is returned.
TBlock Buffered(const TMap* PtrMap, long LngN, TBlock Block) {
  TMapTools::BufferIndices(PtrMap, LngN, Block.LngNorth, Block.LngSouth, Block.LngWest,
                           Block.LngEast);
  return Block;
}

// 5 columns by 4 rows, 7 at (1, 2) and (3, 1), 8 only at (0, 0), 6 only at (4, 3), NaN at (2, 0).
std::unique_ptr<TMap> PatchGrid() {
  return MakeGrid(0, 0, 1,
                  {{8, 0, NaN, 0, 0},  //
                   {0, 0, 0, 7, 0},    //
                   {0, 7, 0, 0, 0},    //
                   {0, 0, 0, 0, 6}});
}

using TOverlay = std::map<double, std::vector<double>>;
}  // namespace

// The block spans every cell holding the value, even where those cells do not touch. The 7s at
// rows 1 and 2, columns 3 and 1, give {1, 2, 1, 3}. An absent value and NaN give the same zeros as
// a value found only at (0, 0).
TEST(TMapTools, FindPatchExtentGivesBoundingBlockOfTheValue) {
  auto PtrMap = PatchGrid();
  struct TCase {
    const char* ChrName;
    double DblValue;
    TBlock Expected;
  };
  // name, value, {north, south, west, east}
  const TCase Cases[] = {
      {"two separate cells", 7, {1, 2, 1, 3}},
      {"absent value", 5, {0, 0, 0, 0}},
      {"only at (0, 0)", 8, {0, 0, 0, 0}},
      {"only at the south-east corner", 6, {3, 3, 4, 4}},
      {"background around the patches", 0, {0, 3, 0, 4}},
      {"NaN is never found", NaN, {0, 0, 0, 0}},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.ChrName);
    EXPECT_EQ(PatchExtent(PtrMap.get(), Case.DblValue), Case.Expected);
  }
}

TEST(TMapTools, FindPatchExtentOfMapWithoutCellsIsZero) {
  // A map built with a cell size and zero columns and rows, so the search has no cell to visit.
  TMap Map(1.0, 0, 0);
  EXPECT_EQ(PatchExtent(&Map, -9999), (TBlock{0, 0, 0, 0}));
}

// Each edge moves outward by n and is then clipped to rows 0..rows-1 and columns 0..cols-1. For
// example, {1, 2, 2, 4} widened by 3 on the 10 x 8 map gives north -2 and west -1, both clipped to
// 0, with south 5 and east 7.
TEST(TMapTools, BufferIndicesWidensAndClipsToTheMap) {
  auto PtrSmall = PatchGrid();  // 5 x 4
  // Eight rows of ten zero cells, so columns clip at 9 and rows at 7.
  auto PtrLarge = MakeGrid(0, 0, 1, std::vector<std::vector<double>>(8, std::vector<double>(10)));
  struct TCase {
    const char* ChrName;
    const TMap* PtrMap;
    long LngN;
    TBlock Given;
    TBlock Expected;
  };
  // Three columns and two rows, so any full clip gives {0, 1, 0, 2}.
  auto PtrThreeByTwo = MakeGrid(0, 0, 1, {{NaN, 1, 2}, {3, 4, 5}});
  // name, map, n, given {north, south, west, east}, expected
  const TCase Cases[] = {
      {"clipped on every side", PtrSmall.get(), 2, {1, 2, 1, 3}, {0, 3, 0, 4}},
      {"n of 0 leaves an inner block", PtrSmall.get(), 0, {1, 2, 1, 3}, {1, 2, 1, 3}},
      {"widened inside the map", PtrLarge.get(), 2, {3, 4, 3, 5}, {1, 6, 1, 7}},
      {"reaching the edges exactly", PtrLarge.get(), 2, {2, 5, 2, 7}, {0, 7, 0, 9}},
      {"clipped on the north and west only", PtrLarge.get(), 3, {1, 2, 2, 4}, {0, 5, 0, 7}},
      {"clipped on the south and east only", PtrLarge.get(), 1, {5, 7, 6, 9}, {4, 7, 5, 9}},
      {"indices outside the map", PtrLarge.get(), 1, {-5, 100, -3, 20}, {0, 7, 0, 9}},
      // the widest indices, widened by nothing or by everything, are clipped to the map
      {"widest indices, n of 0",
       PtrThreeByTwo.get(),
       0,
       {LONG_MIN, LONG_MAX, LONG_MIN, LONG_MAX},
       {0, 1, 0, 2}},
      {"widest indices, n of 1",
       PtrThreeByTwo.get(),
       1,
       {LONG_MIN, LONG_MAX, LONG_MIN, LONG_MAX},
       {0, 1, 0, 2}},
      {"widest indices, widest n",
       PtrThreeByTwo.get(),
       LONG_MAX,
       {LONG_MIN, LONG_MAX, LONG_MIN, LONG_MAX},
       {0, 1, 0, 2}},
      {"inner cell, n of 1", PtrThreeByTwo.get(), 1, {1, 1, 1, 1}, {0, 1, 0, 2}},
      {"inner cell, widest n", PtrThreeByTwo.get(), LONG_MAX, {1, 1, 1, 1}, {0, 1, 0, 2}},
      {"inner cell, n of 0", PtrThreeByTwo.get(), 0, {1, 1, 1, 1}, {1, 1, 1, 1}},
      // a negative width widens by nothing: the block stays inside the map, and edges beyond
      // the far side of the map stay where they are
      {"n of -1", PtrThreeByTwo.get(), -1, {1, 1, 1, 1}, {1, 1, 1, 1}},
      {"n of -5", PtrThreeByTwo.get(), -5, {1, 1, 1, 1}, {1, 1, 1, 1}},
      {"n of LONG_MIN", PtrThreeByTwo.get(), LONG_MIN, {1, 1, 1, 1}, {1, 1, 1, 1}},
      {"n of -1, edges beyond the far sides",
       PtrThreeByTwo.get(),
       -1,
       {LONG_MAX, LONG_MIN, LONG_MAX, LONG_MIN},
       {LONG_MAX, LONG_MIN, LONG_MAX, LONG_MIN}},
      {"n of -5, edges beyond the far sides",
       PtrThreeByTwo.get(),
       -5,
       {LONG_MAX, LONG_MIN, LONG_MAX, LONG_MIN},
       {LONG_MAX, LONG_MIN, LONG_MAX, LONG_MIN}},
      {"n of LONG_MIN, edges beyond the far sides",
       PtrThreeByTwo.get(),
       LONG_MIN,
       {LONG_MAX, LONG_MIN, LONG_MAX, LONG_MIN},
       {LONG_MAX, LONG_MIN, LONG_MAX, LONG_MIN}},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.ChrName);
    EXPECT_EQ(Buffered(Case.PtrMap, Case.LngN, Case.Given), Case.Expected);
  }
}

// Widths up to LONG_MAX, on maps of every size down to none (and a negative count), move
// every index without overflow and keep it within the map on the side it moves toward.
TEST(TMapTools, BufferIndicesWithTheWidestWidthsNeverOverflow) {
  // The column and row counts are written straight into the map and may be zero or negative. The
  // upper clip is then count - 1, which gives the expected -1.
  const struct {
    long LngColumns;
    long LngRows;
    TBlock Expected;  // from {LONG_MIN, LONG_MAX, LONG_MIN, LONG_MAX}
  } Cases[] = {
      // columns, rows, expected {north, south, west, east}
      {3, 2, {0, 1, 0, 2}},
      {0, 0, {0, -1, 0, -1}},
      {-5, LONG_MIN, {0, -1, 0, -1}},
  };
  for (const auto& Case : Cases) {
    TMap Sized(1.0);
    Sized.MbrLngXDim = Case.LngColumns;
    Sized.MbrLngYDim = Case.LngRows;
    // With widths this close to LONG_MAX, a plain north - n on LONG_MIN would leave the range of
    // long.
    for (long LngN : {LONG_MAX, LONG_MAX - 1, LONG_MAX / 2}) {
      SCOPED_TRACE(std::to_string(Case.LngColumns) + " columns, width " + std::to_string(LngN));
      // North at LONG_MIN and south at LONG_MAX are clipped whatever the width. For n = LONG_MAX
      // the block from the far sides becomes {0, -1, 0, -1}.
      EXPECT_EQ(Buffered(&Sized, LngN, {LONG_MIN, LONG_MAX, LONG_MIN, LONG_MAX}), Case.Expected);
      // indices beyond the far side are moved by the width only
      EXPECT_EQ(Buffered(&Sized, LngN, {LONG_MAX, LONG_MIN, LONG_MAX, LONG_MIN}),
                (TBlock{LONG_MAX - LngN, LONG_MIN + LngN, LONG_MAX - LngN, LONG_MIN + LngN}));
    }
  }
}

// The result maps each zone to the value cells that lie in it. -9999 is an ordinary zone unless it
// is listed in the third argument. Listing every zone present gives an empty map, and listing an
// absent zone such as 3 does no harm.
TEST(TMapTools, GetValuesOverlayCollectsValuesPerZone) {
  // Zone 1 at (0, 0) and (0, 1), 2 at (1, 0), -9999 at (1, 1).
  auto PtrZones = MakeGrid(0, 0, 1, {{1, 2}, {1, -9999}});
  auto PtrValues = MakeGrid(0, 0, 1, {{10, 20}, {11, 5}});
  EXPECT_EQ(TMapTools::GetValuesOverlay(PtrValues.get(), PtrZones.get(), {}),
            (TOverlay{{-9999, {5}}, {1, {10, 11}}, {2, {20}}}));
  EXPECT_EQ(TMapTools::GetValuesOverlay(PtrValues.get(), PtrZones.get(), {-9999}),
            (TOverlay{{1, {10, 11}}, {2, {20}}}));
  EXPECT_EQ(TMapTools::GetValuesOverlay(PtrValues.get(), PtrZones.get(), {3, 2, -9999, 1}),
            TOverlay{});
}

// Cells are visited down each column from north to south, so a single zone's values come out as 1,
// 4, 2, 5, 3, 6.
TEST(TMapTools, GetValuesOverlayVisitsCellsColumnByColumn) {
  auto PtrZones = MakeGrid(0, 0, 1, {{1, 1, 1}, {1, 1, 1}});
  auto PtrValues = MakeGrid(0, 0, 1, {{1, 2, 3}, {4, 5, 6}});
  EXPECT_EQ(TMapTools::GetValuesOverlay(PtrValues.get(), PtrZones.get(), {}),
            (TOverlay{{1, {1, 4, 2, 5, 3, 6}}}));
}

// A zone that appears again appends to its existing vector in visit order. Zone 1 takes rows 0 and
// 2 of column 0 (10, 12), then rows 1 and 4 of column 1 (16, 19).
TEST(TMapTools, GetValuesOverlayFollowsZonesThatComeBack) {
  // Column 0 from north to south: 1, 2, 1, 3, 3; column 1: 3, 1, 2, 2, 1.
  auto PtrZones = MakeGrid(0, 0, 1, {{1, 3}, {2, 1}, {1, 2}, {3, 2}, {3, 1}});
  auto PtrValues = MakeGrid(0, 0, 1, {{10, 15}, {11, 16}, {12, 17}, {13, 18}, {14, 19}});
  EXPECT_EQ(TMapTools::GetValuesOverlay(PtrValues.get(), PtrZones.get(), {2}),
            (TOverlay{{1, {10, 12, 16, 19}}, {3, {13, 14, 15}}}));
  EXPECT_EQ(TMapTools::GetValuesOverlay(PtrValues.get(), PtrZones.get(), {3}),
            (TOverlay{{1, {10, 12, 16, 19}}, {2, {11, 17, 18}}}));
}

// MakeGrid's last argument sets the zone map's marker. The cells that equal it are still grouped
// like any other zone.
TEST(TMapTools, GetValuesOverlayTreatsNoDataAsOrdinaryValues) {
  // The zone map's marker is 1 and the value map holds its own marker: neither is special.
  auto PtrZones = MakeGrid(0, 0, 1, {{1, 1}}, 1);
  auto PtrValues = MakeGrid(0, 0, 1, {{-9999, 4}});
  EXPECT_EQ(TMapTools::GetValuesOverlay(PtrValues.get(), PtrZones.get(), {}),
            (TOverlay{{1, {-9999, 4}}}));
}

// Column 0 gives zone 1 the NaN value at row 1. Column 1 then adds 20 at row 0 and gives 22 to
// zone 2.
TEST(TMapTools, GetValuesOverlaySkipsNaNZonesAndKeepsNaNValues) {
  auto PtrZones = MakeGrid(0, 0, 1, {{NaN, 1}, {1, NaN}, {NaN, 2}});
  auto PtrValues = MakeGrid(0, 0, 1, {{10, 20}, {NaN, 21}, {12, 22}});
  const TOverlay Result = TMapTools::GetValuesOverlay(PtrValues.get(), PtrZones.get(), {NaN});
  // The ASSERTs stop the test before at() or [] could reach a missing zone or element.
  ASSERT_EQ(Result.size(), 2u);
  ASSERT_EQ(Result.count(1), 1u);
  ASSERT_EQ(Result.at(1).size(), 2u);
  EXPECT_TRUE(std::isnan(Result.at(1)[0]));
  EXPECT_EQ(Result.at(1)[1], 20);
  EXPECT_EQ(Result.at(2), std::vector<double>{22});
}

// The texts are matched exactly as written, capitals included. When both sizes differ, the X
// message is expected.
TEST(TMapTools, GetValuesOverlayRefusesMapsOfDifferentSize) {
  const char* const X = "Map X-dimensions do not match";
  const char* const Y = "Map Y-Dimensions do not match";
  const std::vector<std::vector<double>> TwoByTwo{{1, 2}, {3, 4}};
  const std::vector<std::vector<double>> TwoByThree{{1, 2}, {3, 4}, {5, 6}};
  const struct {
    std::vector<std::vector<double>> Values;
    std::vector<std::vector<double>> Zones;
    const char* ChrMessage;
  } Cases[] = {
      // value map cells, zone map cells, message
      {TwoByTwo, {{1, 2, 3}, {4, 5, 6}}, X},
      {TwoByTwo, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, X},
      {TwoByTwo, {{1}, {2}}, X},
      {TwoByTwo, TwoByThree, Y},
      {TwoByTwo, {{1, 2}}, Y},
      {TwoByThree, TwoByTwo, Y},
  };
  for (const auto& Case : Cases) {
    // The zone rows identify the failing case.
    SCOPED_TRACE(testing::PrintToString(Case.Zones));
    auto PtrValues = MakeGrid(0, 0, 1, Case.Values);
    auto PtrZones = MakeGrid(0, 0, 1, Case.Zones);
    EXPECT_THROW_MSG(TMapTools::GetValuesOverlay(PtrValues.get(), PtrZones.get(), {}),
                     Case.ChrMessage);
  }
}

// Arguments that lie on no grid: NaN and infinite coordinates, values and cell sizes, and maps
// without cells or without axes. Each either gives its documented result or throws its
// documented message; the sanitizer build runs these too.

TEST(TMapTools, FindPatchExtentOfNaNAndOnMapsWithoutCells) {
  // The 9s are overwritten with zeros both for NaN and for maps without cells.
  const auto PtrMap = MakeGrid(0, 0, 1, {{NaN, 1, 2}, {3, 4, 5}});
  long LngNorth = 9, LngSouth = 9, LngWest = 9, LngEast = 9;
  TMapTools::FindPatchExtent(PtrMap.get(), NaN, LngNorth, LngSouth, LngWest, LngEast);
  EXPECT_EQ(std::vector<long>({LngNorth, LngSouth, LngWest, LngEast}),
            std::vector<long>({0, 0, 0, 0}));
  for (const auto& PtrEmpty : {NoRows(), NoColumns()}) {
    LngNorth = LngSouth = LngWest = LngEast = 9;
    TMapTools::FindPatchExtent(PtrEmpty.get(), -9999, LngNorth, LngSouth, LngWest, LngEast);
    EXPECT_EQ(std::vector<long>({LngNorth, LngSouth, LngWest, LngEast}),
              std::vector<long>({0, 0, 0, 0}));
  }
}

// Column 0 gives zone 1 the value 12 at row 1, then column 1 adds 11 at row 0.
TEST(TMapTools, GetValuesOverlayOfNaNZonesAndMapsWithoutCells) {
  const auto PtrZones = MakeGrid(0, 0, 1, {{NaN, 1}, {1, NaN}});
  const auto PtrValues = MakeGrid(0, 0, 1, {{10, 11}, {12, 13}});
  const auto MapZones = TMapTools::GetValuesOverlay(PtrValues.get(), PtrZones.get(), {NaN});
  EXPECT_EQ(MapZones, (std::map<double, std::vector<double>>{{1, {12, 11}}}));
  // Only NaN zones remain once 1 is excluded, and they collect nothing even though NaN is not
  // listed.
  EXPECT_TRUE(TMapTools::GetValuesOverlay(PtrValues.get(), PtrZones.get(), {1}).empty());
  // Each call to NoRows() makes its own map, which lives until the end of the full expression.
  EXPECT_TRUE(TMapTools::GetValuesOverlay(NoRows().get(), NoRows().get(), {}).empty());
  EXPECT_TRUE(TMapTools::GetValuesOverlay(NoColumns().get(), NoColumns().get(), {}).empty());
}
