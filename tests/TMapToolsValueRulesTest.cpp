/*
 * Tests the TMapTools operations that rewrite or count cell values, using grids built by MakeGrid
 * from rows of cells and checked with ExpectCells and ExpectSameGrid. Threshold, ThresholdReplace,
 * Mask and ReplaceValue each return a new map laid on the source's grid, and the first three are
 * also checked to leave their inputs unchanged. FillBlock instead writes into the map it is given,
 * and CountValues only reads. Cases cover NaN and infinite values, no-data values, axes of unequal
 * resolution, maps of unequal dimensions, out-of-range or inverted blocks, ragged rows and maps
 * without cells, each refusal with its exact error text.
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

using gridclip_test::ExpectCells;
using gridclip_test::ExpectSameGrid;
using gridclip_test::Inf;
using gridclip_test::MakeGrid;
using gridclip_test::Map32;
using gridclip_test::NaN;
using gridclip_test::NoColumns;
using gridclip_test::NoRows;
using gridclip_test::Ordinates;
using gridclip_test::Own;
using gridclip_test::TRows;

namespace {
// A 1 x 1 map whose Y axis has a different resolution from its X axis.
std::unique_ptr<TMap> MismatchedAxes() {
  // Starts from a valid 1 x 1 grid and then sets only the Y axis resolution to 2, so the axes
  // disagree while the dimensions stay 1 x 1. Tests can therefore reach the resolution check
  // without first failing a dimension check.
  auto PtrMap = MakeGrid(0, 0, 1, {{1}});
  PtrMap->MbrPtrYAxis->MbrDblResolution = 2;
  return PtrMap;
}
}  // namespace

// ---- Threshold ----

TEST(TMapTools, ThresholdKeepsValuesAtOrAboveAndZeroesTheRest) {
  // Finite mixes a value just under 5, 5 itself, a large negative value and NaN; Infinite adds
  // both infinities and a zero. Together they show how the at-or-above comparison treats each kind
  // of value.
  const TRows Finite{{4.9, 5}, {7, -9999}, {NaN, -4}};
  const TRows Infinite{{1, NaN, Inf}, {-Inf, 0, -9999}};
  struct TCase {
    const TRows* PtrSource;
    double DblThreshold;
    TRows Expected;
  };
  // Traced for threshold 5: 4.9 becomes 0, 5 and 7 stay, and -9999, -4 and NaN become 0. With a
  // NaN threshold every comparison is false, so every cell, infinities included, becomes 0. With
  // an infinite threshold only Inf itself is at or above it.
  const TCase Cases[] = {
      // source cells, threshold, expected cells
      {&Finite, 5, {{0, 5}, {7, 0}, {0, 0}}},     {&Finite, -9999, {{4.9, 5}, {7, -9999}, {0, -4}}},
      {&Finite, NaN, {{0, 0}, {0, 0}, {0, 0}}},   {&Infinite, NaN, {{0, 0, 0}, {0, 0, 0}}},
      {&Infinite, Inf, {{0, 0, Inf}, {0, 0, 0}}},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(testing::Message() << "threshold " << Case.DblThreshold << " on "
                                    << testing::PrintToString(*Case.PtrSource));
    // The non-zero origin and cell size 5 give ExpectSameGrid a placement to compare against the
    // result.
    auto PtrMap = MakeGrid(10, 20, 5, *Case.PtrSource);
    auto PtrResult = Own(TMapTools::Threshold(PtrMap.get(), Case.DblThreshold));
    ExpectSameGrid(*PtrResult, *PtrMap);
    ExpectCells(*PtrResult, Case.Expected);
    // Threshold builds a separate map: the source still holds its original cells, NaN included.
    ExpectCells(*PtrMap, *Case.PtrSource);
  }
}

TEST(TMapTools, ThresholdKeepsNoDataOfSource) {
  // The no-data cell -32768 lies below the threshold 0, so it is zeroed like any other value,
  // while the result still declares -32768 as no-data.
  auto PtrMap = MakeGrid(0, 0, 1, {{-32768, 3}}, -32768);
  auto PtrResult = Own(TMapTools::Threshold(PtrMap.get(), 0));
  EXPECT_EQ(PtrResult->MbrDblNoDataValue, -32768);
  ExpectCells(*PtrResult, {{0, 3}});
}

TEST(TMapTools, ThresholdRefusesAxesOfDifferentResolutions) {
  auto PtrMap = MismatchedAxes();
  // The expected text names TMap::TMap rather than TMapTools, the same text the other value rules
  // below expect.
  EXPECT_THROW_MSG(TMapTools::Threshold(PtrMap.get(), 0),
                   "Axes resolutions do not match in TMap::TMap");
}

TEST(TMapTools, ValueRulesRefuseAxesOfDifferentResolutions) {
  auto PtrMap = MismatchedAxes();
  // The value map matches the 1 x 1 dimensions, so Mask gets past its dimension check and reaches
  // the grid map's axes.
  auto PtrValues = MakeGrid(0, 0, 1, {{1}});
  EXPECT_THROW_MSG(TMapTools::ThresholdReplace(PtrMap.get(), 0, 1),
                   "Axes resolutions do not match in TMap::TMap");
  EXPECT_THROW_MSG(TMapTools::Mask(PtrMap.get(), PtrValues.get(), 1, 0),
                   "Axes resolutions do not match in TMap::TMap");
  EXPECT_THROW_MSG(TMapTools::ReplaceValue(PtrMap.get(), {{1, 2}}, 0),
                   "Axes resolutions do not match in TMap::TMap");
}

// ---- ThresholdReplace ----

TEST(TMapTools, ThresholdReplaceReplacesValuesAtOrAboveAndKeepsTheRest) {
  // Traced at threshold 5 with replacement 1: 4.9 stays, and 5 and 7 become 1. NaN stays because
  // no comparison with it holds, and the no-data cell -1 stays because it is below 5.
  auto PtrMap = MakeGrid(0, 0, 1, {{4.9, 5, 7, NaN, -1}}, -1);
  auto PtrResult = Own(TMapTools::ThresholdReplace(PtrMap.get(), 5, 1));
  ExpectSameGrid(*PtrResult, *PtrMap);
  ExpectCells(*PtrResult, {{4.9, 1, 1, NaN, -1}});
  EXPECT_EQ(PtrResult->MbrDblNoDataValue, -1);
  ExpectCells(*PtrMap, {{4.9, 5, 7, NaN, -1}});
}

// ---- Mask ----

TEST(TMapTools, MaskPutsTheValueMapOnTheGridMapsGrid) {
  // Only the grid map's placement reaches the result, which ExpectSameGrid checks; none of its 7s
  // appear in the result's cells.
  auto PtrGrid = MakeGrid(10, 10, 2, {{7, 7, 7}}, -1);
  auto PtrValues = MakeGrid(0, 0, 1, {{1, 2, 1}}, -32768);
  // With mask value 1 and replacement 0, the two cells holding 1 become 0 and the 2 passes through
  // from the value map, giving {0, 2, 0}.
  auto PtrResult = Own(TMapTools::Mask(PtrGrid.get(), PtrValues.get(), 1, 0));
  ExpectSameGrid(*PtrResult, *PtrGrid);
  ExpectCells(*PtrResult, {{0, 2, 0}});
  // The value map supplies every value, so it also declares what no-data is.
  EXPECT_EQ(PtrResult->MbrDblNoDataValue, -32768);
  ExpectCells(*PtrGrid, {{7, 7, 7}});
  ExpectCells(*PtrValues, {{1, 2, 1}});
}

TEST(TMapTools, MaskWithNaNMaskValueReplacesNothing) {
  auto PtrGrid = MakeGrid(0, 0, 1, {{7, 7}});
  auto PtrValues = MakeGrid(0, 0, 1, {{NaN, 2}});
  // With a NaN mask value no cell compares equal, so the NaN cell is carried through as NaN and 2
  // stays 2.
  auto PtrResult = Own(TMapTools::Mask(PtrGrid.get(), PtrValues.get(), NaN, 0));
  ExpectCells(*PtrResult, {{NaN, 2}});
}

TEST(TMapTools, MaskRefusesMapsOfDifferentDimensions) {
  // the grid map first, the value map second
  for (const auto& Pair : gridclip_test::MismatchedPairs()) {
    SCOPED_TRACE(Pair.ChrName);
    // Each pair differs along the one axis named by ChrAxis, and the expected message begins with
    // that letter.
    auto PtrGrid = MakeGrid(0, 0, 1, Pair.First);
    auto PtrValues = MakeGrid(0, 0, 1, Pair.Second);
    EXPECT_THROW_MSG(TMapTools::Mask(PtrGrid.get(), PtrValues.get(), 1, 0),
                     std::string(1, Pair.ChrAxis) + " dimensions do not match in TMapTools::Mask");
  }
  // Dimensions are checked before the grid map's axes.
  auto PtrGrid = MakeGrid(0, 0, 1, {{1, 2}, {3, 4}});
  // The grid map is 1 cell wide and the value map 2 cells wide, so the X dimension message is
  // expected, not the axes message this map would otherwise raise.
  auto PtrMismatched = MismatchedAxes();
  EXPECT_THROW_MSG(TMapTools::Mask(PtrMismatched.get(), PtrGrid.get(), 1, 0),
                   "X dimensions do not match in TMapTools::Mask");
}

// ---- ReplaceValue ----

TEST(TMapTools, ReplaceValueTranslatesThroughTheTableAndDefaultsTheRest) {
  // The cells include the no-data value, NaN, negative zero and a value just off 2, to show that
  // lookup goes by exact equality.
  auto PtrMap = MakeGrid(0, 0, 1, {{1, 2, 3, -9999}, {NaN, -0.0, 0, 2.0000000001}}, -9999);
  const std::map<double, double> MapTable{{1, 10}, {2, 20}, {0, 5}};
  auto PtrResult = Own(TMapTools::ReplaceValue(PtrMap.get(), MapTable, -1));
  ExpectSameGrid(*PtrResult, *PtrMap);
  // Traced: 1 and 2 become 10 and 20. 3, the no-data -9999, NaN and 2.0000000001 are not keys and
  // get the default -1. -0.0 compares equal to key 0, so it gets 5 like 0.
  ExpectCells(*PtrResult, {{10, 20, -1, -1}, {-1, 5, 5, -1}});
  // The source's no-data value is kept even though no cell of the result holds it any longer.
  EXPECT_EQ(PtrResult->MbrDblNoDataValue, -9999);
}

TEST(TMapTools, ReplaceValueKeepsNoDataOfSource) {
  auto PtrMap = MakeGrid(0, 0, 1, {{-32768, 4}}, -32768);
  // Mapping -32768 to itself keeps the no-data cell; the 4 is not a key and becomes the default 0.
  auto PtrResult = Own(TMapTools::ReplaceValue(PtrMap.get(), {{-32768, -32768}}, 0));
  EXPECT_EQ(PtrResult->MbrDblNoDataValue, -32768);
  ExpectCells(*PtrResult, {{-32768, 0}});
}

TEST(TMapTools, ReplaceValueNaNKeyMatchesNothing) {
  // A NaN key is equivalent to every key under std::less, so a plain lookup would match it.
  auto PtrMap = MakeGrid(0, 0, 1, {{3, NaN}});
  std::map<double, double> MapTable;
  MapTable[NaN] = 5;
  // Both cells get the default -1: 3 is not NaN, and the NaN cell equals no key, the NaN key
  // included.
  auto PtrResult = Own(TMapTools::ReplaceValue(PtrMap.get(), MapTable, -1));
  ExpectCells(*PtrResult, {{-1, -1}});
}

// ---- FillBlock ----

TEST(TMapTools, FillBlockFillsTheBlockWithBothEndsIncluded) {
  // A 4-row, 5-column map of zeros, rebuilt for every case so that fills from earlier cases do not
  // carry over.
  const TRows Zeros(4, std::vector<double>(5, 0));
  struct TCase {
    long LngNorth, LngSouth, LngWest, LngEast;
    TRows Expected;
  };
  // Edges are row and column indexes counted from the first row and column, and both ends are
  // filled. {1, 2, 0, 1} covers rows 1 and 2 by columns 0 and 1, four cells, and {0, 3, 0, 4}
  // covers all twenty.
  const TCase Cases[] = {
      // north, south, west, east, expected cells
      {2, 2, 3, 3, {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 9, 0}, {0, 0, 0, 0, 0}}},
      {1, 2, 0, 1, {{0, 0, 0, 0, 0}, {9, 9, 0, 0, 0}, {9, 9, 0, 0, 0}, {0, 0, 0, 0, 0}}},
      {0, 3, 0, 4, TRows(4, std::vector<double>(5, 9))},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(testing::Message() << "block " << Case.LngNorth << " " << Case.LngSouth << " "
                                    << Case.LngWest << " " << Case.LngEast);
    auto PtrMap = MakeGrid(0, 0, 1, Zeros);
    // FillBlock writes into the map it is given and returns nothing, so the same map is checked
    // afterwards.
    TMapTools::FillBlock(PtrMap.get(), 9, Case.LngNorth, Case.LngSouth, Case.LngWest, Case.LngEast);
    ExpectCells(*PtrMap, Case.Expected);
  }
}

TEST(TMapTools, FillBlockRefusesBadBlocksInOrderAndLeavesTheMapUnchanged) {
  const TRows Cells{{1, 2, 3}, {4, 5, 6}};  // 3 columns, 2 rows
  const char* const NorthOfSouth =
      "Northern edge must be less than southern edge in TMapTools::FillBlock";
  const char* const WestOfEast =
      "Western edge must be less than eastern edge in TMapTools::FillBlock";
  const char* const North = "Northern ordinate is out of range in TMapTools::FillBlock";
  const char* const South = "Southern ordinate is out of range in TMapTools::FillBlock";
  const char* const West = "Western ordinate is out of range in TMapTools::FillBlock";
  const char* const East = "Eastern ordinate is out of range in TMapTools::FillBlock";
  struct TCase {
    long LngNorth, LngSouth, LngWest, LngEast;
    const char* ChrMessage;
  };
  // Checks come in a fixed order: north against south, then west against east, then the range of
  // north, south, west and east. So {-1, 1, -7, 9} reports the north even though west and east are
  // also out of range. {2, 2, 0, 0} passes the order check with equal edges, then fails because a
  // 2-row map has no row 2. The LONG_MIN and LONG_MAX cases are refused with the same messages as
  // small values.
  const TCase Cases[] = {
      // north, south, west, east, message
      {1, 0, 0, 0, NorthOfSouth},
      {3, 2, 5, 4, NorthOfSouth},
      {LONG_MAX, LONG_MIN, 0, 0, NorthOfSouth},
      {0, 1, 2, 1, WestOfEast},
      {0, 0, 2, 1, WestOfEast},
      {-1, 1, -7, 9, North},
      {-1, 0, 0, 0, North},
      {LONG_MIN, 0, 0, 0, North},
      {2, 2, 0, 0, North},
      {0, 2, 0, 0, South},
      {0, LONG_MAX, 0, 0, South},
      {0, 1, -1, 9, West},
      {0, 0, -1, 0, West},
      {0, 0, LONG_MIN, 2, West},
      {0, 1, 0, 3, East},
      {0, 0, 0, 3, East},
      {0, 0, 0, LONG_MAX, East},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(testing::Message() << "block " << Case.LngNorth << " " << Case.LngSouth << " "
                                    << Case.LngWest << " " << Case.LngEast);
    auto PtrMap = MakeGrid(0, 0, 1, Cells);
    EXPECT_THROW_MSG(TMapTools::FillBlock(PtrMap.get(), 9, Case.LngNorth, Case.LngSouth,
                                          Case.LngWest, Case.LngEast),
                     Case.ChrMessage);
    // Every refusal leaves all six cells as they were, so no write may happen before a check.
    ExpectCells(*PtrMap, Cells);
  }
}

TEST(TMapTools, FillBlockNeverWritesPastAShortRow) {
  TMap Map(1.0);
  // Rows of different lengths, added one at a time: row 0 has three cells and row 1 only one.
  Map.AddRow({1, 2, 3});
  Map.AddRow({4});
  // East 2 fits row 0 but not row 1, so the eastern range is checked against row 1 as well, and
  // nothing is written before the refusal.
  EXPECT_THROW_MSG(TMapTools::FillBlock(&Map, 9, 0, 1, 1, 2),
                   "Eastern ordinate is out of range in TMapTools::FillBlock");
  EXPECT_EQ(Map.MbrVecRows, (TRows{{1, 2, 3}, {4}}));
  // Column 0 exists in both rows, so the block of rows 0 to 1 by column 0 fills the 1 and the 4
  // with 9.
  TMapTools::FillBlock(&Map, 9, 0, 1, 0, 0);
  EXPECT_EQ(Map.MbrVecRows, (TRows{{9, 2, 3}, {9}}));
}

// ---- CountValues ----

TEST(TMapTools, CountValuesCountsEachValueAndLeavesNaNOut) {
  auto PtrMap = MakeGrid(0, 0, 1, {{1, 1}, {2, -9999}});
  // -9999 is counted like any other value, and the keys come out in ascending order, as std::map
  // keeps them.
  EXPECT_EQ(TMapTools::CountValues(PtrMap.get()),
            (std::map<double, long>{{-9999, 1}, {1, 2}, {2, 1}}));
  // The overload that takes a value returns how many cells equal it, and 0 when none do.
  EXPECT_EQ(TMapTools::CountValues(PtrMap.get(), 1), 2);
  EXPECT_EQ(TMapTools::CountValues(PtrMap.get(), -9999), 1);
  EXPECT_EQ(TMapTools::CountValues(PtrMap.get(), 3), 0);

  // Both NaN cells are left out of the full count and out of a count for NaN, since NaN equals
  // nothing.
  auto PtrWithNaN = MakeGrid(0, 0, 1, {{NaN, 1}, {NaN, 3}});
  EXPECT_EQ(TMapTools::CountValues(PtrWithNaN.get()), (std::map<double, long>{{1, 1}, {3, 1}}));
  EXPECT_EQ(TMapTools::CountValues(PtrWithNaN.get(), NaN), 0);
}

TEST(TMapTools, CountValuesOfAnEmptyMapIsEmpty) {
  // A map with no rows added counts to an empty result and zero rather than an error.
  TMap Map(1.0);
  EXPECT_TRUE(TMapTools::CountValues(&Map).empty());
  EXPECT_EQ(TMapTools::CountValues(&Map, -9999), 0);
}

// Arguments that lie on no grid: NaN and infinite coordinates, values and cell sizes, and maps
// without cells or without axes. Each either gives its documented result or throws its
// documented message; the sanitizer build runs these too.

TEST(TMapTools, ValueRulesWithNonFiniteArguments) {
  // Cell (x, y) = (1, 0) is the NaN in row 0, and (0, 1) is the -Inf in row 1.
  const auto PtrMap = MakeGrid(0, 0, 1, {{1, NaN, Inf}, {-Inf, 0, -9999}});
  // Every non-NaN cell, -Inf included, is at or above -Inf and becomes 5; only the NaN compares
  // false and is kept.
  const auto PtrReplaced = Own(TMapTools::ThresholdReplace(PtrMap.get(), -Inf, 5));
  EXPECT_TRUE(std::isnan(PtrReplaced->GetPointVal(1, 0)));
  EXPECT_EQ(PtrReplaced->GetPointVal(0, 1), 5);
  // Masking the map by itself with a NaN mask value matches nothing, so the NaN cell passes
  // through.
  const auto PtrMasked = Own(TMapTools::Mask(PtrMap.get(), PtrMap.get(), NaN, 7));
  EXPECT_TRUE(std::isnan(PtrMasked->GetPointVal(1, 0)));
  // (a std::map holds a NaN key only alone: it counts as equal to every other key)
  const auto PtrNaNKey = Own(TMapTools::ReplaceValue(PtrMap.get(), {{NaN, 1}}, -1));
  EXPECT_EQ(PtrNaNKey->MbrVecRows, (TRows{{-1, -1, -1}, {-1, -1, -1}}));
  // Infinities are ordinary keys: Inf gives 2, -Inf gives 3, and the NaN and finite cells get the
  // default -1.
  const auto PtrTable = Own(TMapTools::ReplaceValue(PtrMap.get(), {{Inf, 2}, {-Inf, 3}}, -1));
  EXPECT_EQ(PtrTable->MbrVecRows, (TRows{{-1, -1, 2}, {3, -1, -1}}));
  // With an empty table every cell takes the default, here NaN.
  const auto PtrEmptyTable = Own(TMapTools::ReplaceValue(PtrMap.get(), {}, NaN));
  EXPECT_TRUE(std::isnan(PtrEmptyTable->GetPointVal(0, 0)));
  EXPECT_EQ(TMapTools::CountValues(PtrMap.get(), NaN), 0);
  EXPECT_EQ(TMapTools::CountValues(PtrMap.get(), Inf), 1);
  // The five distinct non-NaN values are 1, Inf, -Inf, 0 and -9999; the NaN cell adds no key.
  EXPECT_EQ(TMapTools::CountValues(PtrMap.get()).size(), 5u);
}

TEST(TMapTools, FillBlockWithNaNAndOnMapsWithoutCells) {
  const auto PtrMap = Map32();
  // A NaN fill value is written like any other and covers the whole 2 x 3 map.
  TMapTools::FillBlock(PtrMap.get(), NaN, 0, 1, 0, 2);
  ExpectCells(*PtrMap, {{NaN, NaN, NaN}, {NaN, NaN, NaN}});
  // A map with no rows fails the northern range check first. A map with rows but no columns passes
  // that check and fails the eastern one.
  EXPECT_THROW_MSG(TMapTools::FillBlock(NoRows().get(), 9, 0, 0, 0, 0),
                   "Northern ordinate is out of range in TMapTools::FillBlock");
  EXPECT_THROW_MSG(TMapTools::FillBlock(NoColumns().get(), 9, 0, 0, 0, 0),
                   "Eastern ordinate is out of range in TMapTools::FillBlock");
}
