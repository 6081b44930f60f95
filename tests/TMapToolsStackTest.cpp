/*
 * Tests the operations that combine a stack of equally shaped maps cell by cell: Sum, DataCounts,
 * Average, MovingAverage and the stack form of Threshold. Each stack comes from the fixtures, and
 * each result is a new map or a vector of new maps, which the test takes over through unique_ptr
 * or Own. Failures are thrown as C strings, and the tests check the exact text. Average is checked
 * against Divide(Sum, DataCounts), so its rules on no-data markers, NaN and shape are those of Sum
 * and DataCounts.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "ErrorText.h"
#include "MapFixtures.h"
#include "StackFixtures.h"
#include "gridclip/TMapTools.h"

using gridclip_test::ExpectCells;
using gridclip_test::Inf;
using gridclip_test::MakeGrid;
using gridclip_test::MakeStack;
using gridclip_test::MakeUniformStack;
using gridclip_test::NaN;
using gridclip_test::Ordinates;
using gridclip_test::Own;
using gridclip_test::TRows;

namespace {
// The marker that fixture maps carry unless a test passes or sets another.
constexpr double NoData = -9999.0;
}  // namespace

// No maps or one map throws, but two are enough: a uniform stack of 1 and 2 sums to 3 in every
// cell.
TEST(TMapTools, SumNeedsAtLeastTwoMaps) {
  const auto Stack = MakeUniformStack({1, 2}, 2, 2);
  EXPECT_THROW_MSG(TMapTools::Sum({}), "Must have more than 2 maps to sum in TMapTools::Sum");
  EXPECT_THROW_MSG(TMapTools::Sum({&Stack[0]}),
                   "Must have more than 2 maps to sum in TMapTools::Sum");
  std::unique_ptr<TMap> PtrSum(TMapTools::Sum(Stack.Maps()));
  EXPECT_EQ(PtrSum->MbrVecRows, (TRows{{3, 3}, {3, 3}}));
}

TEST(TMapTools, SumAddsCellsInStackOrderOnTheFirstMapsGrid) {
  auto Stack = MakeStack(
      {{{1, 10, 1e16}, {0.5, -3, 1}}, {{2, 20, 1}, {0.25, 3, 1}}, {{4, 40, 1}, {0.125, 0, 1e16}}});
  Stack[0].MbrStgName = "first";
  std::unique_ptr<TMap> PtrSum(TMapTools::Sum(Stack.Maps()));
  // 1e16 + 1 + 1 loses both ones; 1 + 1 + 1e16 keeps them.
  EXPECT_EQ(PtrSum->MbrVecRows, (TRows{{7, 70, 1e16}, {0.875, 0, 1e16 + 2}}));
  EXPECT_EQ(PtrSum->MbrDblNoDataValue, NoData);
  EXPECT_EQ(Ordinates(*PtrSum->MbrPtrXAxis, 'X'), Ordinates(*Stack[0].MbrPtrXAxis, 'X'));
  EXPECT_EQ(Ordinates(*PtrSum->MbrPtrYAxis, 'Y'), Ordinates(*Stack[0].MbrPtrYAxis, 'Y'));
  // The result gets its own axes with equal ordinates and does not share the first map's axis
  // objects.
  EXPECT_NE(PtrSum->MbrPtrXAxis.get(), Stack[0].MbrPtrXAxis.get());
  EXPECT_EQ(PtrSum->MbrDblResolution, 1.0);
  // The inputs are left unchanged.
  EXPECT_EQ(Stack[0].MbrVecRows, (TRows{{1, 10, 1e16}, {0.5, -3, 1}}));
}

TEST(TMapTools, SumCellWithoutDataInAnyMapGetsTheResultsNoDataValue) {
  // The second map lacks data at (0, 0) while the third has data there.
  {
    const auto Stack = MakeStack({{{1, 2}}, {{NoData, 2}}, {{1, 2}}});
    std::unique_ptr<TMap> PtrSum(TMapTools::Sum(Stack.Maps()));
    EXPECT_EQ(PtrSum->MbrVecRows, (TRows{{NoData, 6}}));
  }
  // Maps with the marker -1: their no-data cells hold -1, and the result says so.
  {
    const auto Stack = MakeStack({{{1, -1, NoData}}, {{2, 5, 3}}}, -1.0);
    std::unique_ptr<TMap> PtrSum(TMapTools::Sum(Stack.Maps()));
    EXPECT_EQ(PtrSum->MbrDblNoDataValue, -1.0);
    // With the marker -1, the value -9999 is ordinary data, so the last cell is -9999 + 3.
    EXPECT_EQ(PtrSum->MbrVecRows, (TRows{{3, -1, NoData + 3}}));
  }
  // Mixed markers: each map judged by its own; the result uses the first map's.
  {
    auto Stack = MakeStack({{{1, NoData, 4}}, {{NoData, -1, -1}}, {{1, 2, 2}}});
    Stack[0].MbrDblNoDataValue = -1.0;
    std::unique_ptr<TMap> PtrSum(TMapTools::Sum(Stack.Maps()));
    EXPECT_EQ(PtrSum->MbrDblNoDataValue, -1.0);
    // Column 1: -9999 in the first map is data under its marker -1, and so is -1 in the second map
    // under -9999, so the sum is -9999 - 1 + 2 = -9998. Column 0 has no data in the second map, so
    // it gets the first map's marker.
    EXPECT_EQ(PtrSum->MbrVecRows, (TRows{{-1, -9998, 5}}));
  }
}

TEST(TMapTools, NaNCellIsDataForSumAndDataCounts) {
  const auto Stack = MakeStack({{{NaN, 1}}, {{2, 1}}});
  std::unique_ptr<TMap> PtrSum(TMapTools::Sum(Stack.Maps()));
  EXPECT_TRUE(std::isnan(PtrSum->GetPointVal(0, 0)));
  EXPECT_EQ(PtrSum->GetPointVal(1, 0), 2);
  std::unique_ptr<TMap> PtrCounts(TMapTools::DataCounts(Stack.Maps()));
  // NaN is not a no-data marker, so it propagates through the sum and counts as a map with data.
  EXPECT_EQ(PtrCounts->MbrVecRows, (TRows{{2, 2}}));
}

TEST(TMapTools, StackShapeChecksNameTheFirstMapThatDiffers) {
  const auto Base = MakeStack({{{1, 2}, {3, 4}}});
  const auto Wider = MakeStack({{{1, 2, 3}, {3, 4, 5}}});
  const auto Shorter = MakeStack({{{1, 2}}});
  const auto Taller = MakeStack({{{1, 2}, {3, 4}, {5, 6}}});
  const auto WiderAndShorter = MakeStack({{{1, 2, 3}}});
  struct TCase {
    const char* ChrName;
    std::vector<TMap*> VecMaps;
    char ChrAxis;
  };
  // Columns are compared before rows. Maps are compared in stack order, and the first one that
  // differs from the first map decides which axis the message names.
  const std::vector<TCase> Cases = {
      // name, stack, axis the message names
      {"more columns", {&Base[0], &Wider[0]}, 'X'},
      {"fewer rows", {&Base[0], &Shorter[0]}, 'Y'},
      {"more rows", {&Base[0], &Taller[0]}, 'Y'},
      {"columns before rows", {&Base[0], &WiderAndShorter[0]}, 'X'},
      {"first differing map decides", {&Base[0], &Base[0], &Shorter[0], &Wider[0]}, 'Y'},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.ChrName);
    const std::string StgAxis(1, Case.ChrAxis);
    EXPECT_EQ(gridclip_test::ThrownText([&] { TMapTools::Sum(Case.VecMaps); }),
              StgAxis + "-dimension of maps are inconsistent in TMapTools::Sum");
    EXPECT_EQ(gridclip_test::ThrownText([&] { TMapTools::DataCounts(Case.VecMaps); }),
              StgAxis + "-dimension of maps are inconsistent in TMapTools::DataCounts");
  }
}

TEST(TMapTools, StackWithShortStoredRowFailsAsTheCellReadWould) {
  auto Stack = MakeStack({{{1, 2}, {3, 4}}, {{1, 2}, {3, 4}}});
  // Only the stored row is shortened while the axes still describe two columns, so the shape check
  // passes and the failure comes from reading the missing cell.
  Stack[1].MbrVecRows[1].pop_back();
  const std::string StgText = "X-ordinate is out of range in TMap::GetPointVal";
  EXPECT_THROW_MSG(TMapTools::Sum(Stack.Maps()), StgText);
  EXPECT_THROW_MSG(TMapTools::DataCounts(Stack.Maps()), StgText);
  Stack[1].MbrVecRows.pop_back();
  // Removing the whole row makes the read fail on Y instead.
  EXPECT_THROW_MSG(TMapTools::Sum(Stack.Maps()), "Y-ordinate is out of range in TMap::GetPointVal");
}

TEST(TMapTools, DataCountsCountsMapsWithDataByTheirOwnNoDataValue) {
  {
    const auto Stack = MakeStack({{{5, NoData}, {0, NaN}}});
    std::unique_ptr<TMap> PtrCounts(TMapTools::DataCounts(Stack.Maps()));
    // Zero and NaN both count as data; only the map's own marker counts as missing.
    EXPECT_EQ(PtrCounts->MbrVecRows, (TRows{{1, 0}, {1, 1}}));
    EXPECT_EQ(PtrCounts->MbrDblNoDataValue, NoData);
  }
  {
    auto Stack = MakeStack({{{NoData, NoData, 1}}, {{NoData, -1, 2}}, {{-1, 3, -1}}});
    Stack[2].MbrDblNoDataValue = -1.0;
    std::unique_ptr<TMap> PtrCounts(TMapTools::DataCounts(Stack.Maps()));
    // A cell without data in every map counts 0, never the marker.
    EXPECT_EQ(PtrCounts->MbrVecRows, (TRows{{0, 2, 2}}));
    EXPECT_EQ(PtrCounts->MbrDblNoDataValue, NoData);
  }
}

TEST(TMapTools, DataCountsOfEmptyStackThrows) {
  // DataCounts accepts a single map, unlike Sum.
  EXPECT_THROW_MSG(TMapTools::DataCounts({}), "Must have at least 1 map in TMapTools::DataCounts");
}

TEST(TMapTools, AverageIsTheMeanWhereEveryMapHasData) {
  const auto Stack = MakeStack({{{1, 1, 5}}, {{2, NoData, 5}}, {{6, 1, 5}}});
  std::unique_ptr<TMap> PtrAverage(TMapTools::Average(Stack.Maps()));
  // (1 + 2 + 6) / 3 = 3. The middle cell lacks data in the second map, so it stays no-data.
  EXPECT_EQ(PtrAverage->MbrVecRows, (TRows{{3, NoData, 5}}));
  EXPECT_EQ(PtrAverage->MbrDblNoDataValue, NoData);
  EXPECT_EQ(Ordinates(*PtrAverage->MbrPtrXAxis, 'X'), Ordinates(*Stack[0].MbrPtrXAxis, 'X'));
  // Average goes through Sum, so it fails with Sum's messages for too few maps and for
  // inconsistent shapes.
  EXPECT_THROW_MSG(TMapTools::Average({&Stack[0]}),
                   "Must have more than 2 maps to sum in TMapTools::Sum");
  EXPECT_THROW_MSG(TMapTools::Average({}), "Must have more than 2 maps to sum in TMapTools::Sum");
  const auto Wider = MakeStack({{{1, 2, 3, 4}}});
  EXPECT_THROW_MSG(TMapTools::Average({&Stack[0], &Wider[0]}),
                   "X-dimension of maps are inconsistent in TMapTools::Sum");
}

// Average is Divide(Sum, DataCounts), cell for cell, NaN included: on a regular grid, where it
// takes one pass, and on grids whose centres are not spaced by the cell size, where a centre
// looked up in the grid's edges finds another cell or none.
TEST(TMapTools, AverageIsTheQuotientOfSumAndDataCounts) {
  // centre spacing (the cell size is 1), no-data marker of the later maps
  const struct {
    double DblSpacing;
    double DblLaterNoData;
  } Cases[] = {{1.0, NoData}, {1.0, 3.0}, {0.6, NoData}, {2.0, NoData}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(testing::Message() << Case.DblSpacing << " " << Case.DblLaterNoData);
    TAxis XAxis(1.0);
    TAxis YAxis(1.0);
    // Nine X centres and seven Y centres are spaced by the case's spacing while the cell size
    // stays 1, so for spacings 0.6 and 2.0 the centres drift away from the cell edges.
    for (long LngK = 0; LngK < 9; ++LngK) {
      XAxis.AddPoint(new TPoint(0.5 + Case.DblSpacing * static_cast<double>(LngK), 0.0));
    }
    for (long LngK = 0; LngK < 7; ++LngK) {
      YAxis.AddPoint(new TPoint(0.0, 20.5 - Case.DblSpacing * static_cast<double>(LngK)));
    }
    std::vector<std::unique_ptr<TMap>> VecOwned;
    std::vector<TMap*> VecMaps;
    for (int IntM = 0; IntM < 4; ++IntM) {
      auto PtrMap = std::make_unique<TMap>(&XAxis, &YAxis);
      // Only the later maps take the case's marker, while the first keeps -9999, which the results
      // use.
      if (IntM > 0) PtrMap->MbrDblNoDataValue = Case.DblLaterNoData;
      for (long LngY = 0; LngY < 7; ++LngY) {
        for (long LngX = 0; LngX < 9; ++LngX) {
          // Taking the residue mod 13 scatters the marker (residue 0) and NaN (residue 1) over
          // different cells in each map. Every other cell gets a finite value that differs by
          // column and map.
          const long LngDraw = (LngX * 3 + LngY * 5 + IntM * 7) % 13;
          const double DblValue = LngDraw == 0   ? PtrMap->MbrDblNoDataValue
                                  : LngDraw == 1 ? NaN
                                                 : 0.1 * static_cast<double>(LngX + IntM) + 0.01;
          PtrMap->SetPoint(LngX, LngY, DblValue);
        }
      }
      PtrMap->SetPoint(8, 6, IntM == 0 ? -10002.0 : 1.0);  // data in every map, summing to -9999
      VecMaps.push_back(PtrMap.get());
      VecOwned.push_back(std::move(PtrMap));
    }
    std::unique_ptr<TMap> PtrExpected;
    const char* ChrExpectedFailure = nullptr;
    // The reference average is built from the public operations, and any message they throw is
    // recorded.
    try {
      std::unique_ptr<TMap> PtrSum(TMapTools::Sum(VecMaps));
      std::unique_ptr<TMap> PtrCounts(TMapTools::DataCounts(VecMaps));
      PtrExpected.reset(TMapTools::Divide(PtrSum.get(), PtrCounts.get()));
    } catch (const char* ChrMessage) {
      ChrExpectedFailure = ChrMessage;
    }
    if (ChrExpectedFailure != nullptr) {
      // When the reference fails, Average must fail with the same text and return no map.
      EXPECT_THROW_MSG(TMapTools::Average(VecMaps), ChrExpectedFailure);
      continue;
    }
    std::unique_ptr<TMap> PtrAverage(TMapTools::Average(VecMaps));
    EXPECT_EQ(PtrAverage->MbrDblNoDataValue, PtrExpected->MbrDblNoDataValue);
    EXPECT_EQ(PtrAverage->MbrDblResolution, PtrExpected->MbrDblResolution);
    EXPECT_EQ(Ordinates(*PtrAverage->MbrPtrYAxis, 'Y'), Ordinates(*PtrExpected->MbrPtrYAxis, 'Y'));
    // ExpectCells is used because the expected rows may hold NaN, which never compares equal.
    gridclip_test::ExpectCells(*PtrAverage, PtrExpected->MbrVecRows);
  }
}

// A stack whose maps use another marker keeps its no-data cells as they are: they are not
// divided.
TEST(TMapTools, AverageOfStackWithOwnNoDataValueKeepsItsNoDataCells) {
  const auto Stack = MakeStack({{{1, -1, 4}}, {{3, 7, -1}}}, -1.0);
  std::unique_ptr<TMap> PtrAverage(TMapTools::Average(Stack.Maps()));
  EXPECT_EQ(PtrAverage->MbrDblNoDataValue, -1.0);
  // (1 + 3) / 2 = 2. Each other cell is -1 in one map, so it keeps -1 and is not divided.
  EXPECT_EQ(PtrAverage->MbrVecRows, (TRows{{2, -1, -1}}));
}

TEST(TMapTools, MovingAverageAveragesEachWindowOfConsecutiveMaps) {
  const auto Stack = MakeUniformStack({1, 2, 6, 10, 20}, 2, 1);
  struct TCase {
    int IntWindow;
    std::vector<double> VecMeans;  // one per window, every cell
  };
  // Five maps give one result per run of consecutive maps: window 3 gives (1+2+6)/3 = 3,
  // (2+6+10)/3 = 6 and (6+10+20)/3 = 12. Windows longer than the stack, including INT_MAX, give no
  // results.
  const std::vector<TCase> Cases = {
      // window, means
      {3, {3, 6, 12}}, {2, {1.5, 4, 8, 15}}, {5, {7.8}}, {6, {}}, {INT_MAX, {}},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.IntWindow);
    const auto Results = Own(TMapTools::MovingAverage(Stack.Maps(), Case.IntWindow));
    ASSERT_EQ(Results.size(), Case.VecMeans.size());
    for (std::size_t SizeI = 0; SizeI < Results.size(); ++SizeI) {
      EXPECT_EQ(Results[SizeI]->MbrVecRows, (TRows{{Case.VecMeans[SizeI], Case.VecMeans[SizeI]}}));
    }
  }
}

TEST(TMapTools, MovingAverageRefusesWindowsOfFewerThanTwoMaps) {
  const auto Stack = MakeUniformStack({1, 2, 3}, 1, 1);
  const std::string StgText = "Must have more than 2 maps to sum in TMapTools::Sum";
  // Windows of one map or fewer reach Sum with too few maps and fail with its message.
  for (int IntWindow : {1, 0, -1, INT_MIN}) {
    SCOPED_TRACE(IntWindow);
    EXPECT_THROW_MSG(TMapTools::MovingAverage(Stack.Maps(), IntWindow), StgText);
  }
  // On an empty stack, window 0 still throws, while windows 1 and 2 give no results and so reach
  // no Sum.
  EXPECT_THROW_MSG(TMapTools::MovingAverage({}, 0), StgText);
  EXPECT_TRUE(TMapTools::MovingAverage({}, 1).empty());
  EXPECT_TRUE(TMapTools::MovingAverage({}, 2).empty());
}

TEST(TMapTools, MovingAverageFailingInALaterWindowReturnsNothing) {
  const auto Stack = MakeUniformStack({1, 2, 3}, 2, 2);
  const auto Wider = MakeUniformStack({4}, 3, 2);
  // Only the last window, Stack[2] with the wider map, is inconsistent. The call throws as a whole
  // instead of returning the earlier windows.
  EXPECT_THROW_MSG(TMapTools::MovingAverage({&Stack[0], &Stack[1], &Stack[2], &Wider[0]}, 2),
                   "X-dimension of maps are inconsistent in TMapTools::Sum");
}

TEST(TMapTools, StackThresholdAppliesTheSingleMapThresholdToEachMap) {
  EXPECT_TRUE(TMapTools::Threshold(std::vector<TMap*>{}, 5.0).empty());
  auto Stack = MakeStack({{{4.9, 5, 7, NoData}}, {{6, 1}}, {{5, 5}, {2, 9}}});
  Stack[1].MbrDblNoDataValue = -1.0;
  const auto Results = Own(TMapTools::Threshold(Stack.Maps(), 5.0));
  ASSERT_EQ(Results.size(), 3u);
  for (std::size_t SizeI = 0; SizeI < Results.size(); ++SizeI) {
    SCOPED_TRACE(SizeI);
    std::unique_ptr<TMap> PtrSingle(TMapTools::Threshold(&Stack[SizeI], 5.0));
    EXPECT_EQ(Results[SizeI]->MbrVecRows, PtrSingle->MbrVecRows);
    EXPECT_EQ(Results[SizeI]->MbrDblNoDataValue, PtrSingle->MbrDblNoDataValue);
  }
  // Values below 5 become 0, 5 itself is kept, and the -9999 no-data cell also becomes 0.
  EXPECT_EQ(Results[0]->MbrVecRows, (TRows{{0, 5, 7, 0}}));
  EXPECT_EQ(Results[2]->MbrVecRows, (TRows{{5, 5}, {0, 9}}));
}

TEST(TMapTools, StackThresholdFailingOnALaterMapReturnsNothing) {
  auto Stack = MakeUniformStack({1, 2, 3}, 2, 2);
  // The third map's axes now disagree on resolution, so building its thresholded copy throws and
  // the call returns no vector.
  Stack[2].MbrPtrYAxis->MbrDblResolution = 2.0;
  EXPECT_THROW_MSG(TMapTools::Threshold(Stack.Maps(), 1.5),
                   "Axes resolutions do not match in TMap::TMap");
}

// Arguments that lie on no grid: NaN and infinite coordinates, values and cell sizes, and maps
// without cells or without axes. Each either gives its documented result or throws its
// documented message; the sanitizer build runs these too.

TEST(TMapTools, StackSumsOfNonFiniteValues) {
  // NaN and infinities are summed as numbers; the no-data cell stays no-data
  const auto Stack = MakeStack({{{1, NaN}, {Inf, -9999}}, {{2, 3}, {4, 5}}, {{6, 7}, {8, 9}}});
  const auto PtrSum = Own(TMapTools::Sum(Stack.Maps()));
  // Column 0 sums to 1 + 2 + 6 = 9 and Inf + 4 + 8 = Inf. NaN carries through, and -9999 is
  // missing in the first map, so that cell stays no-data.
  ExpectCells(*PtrSum, {{9, NaN}, {Inf, -9999}});
  // An empty stack gives an empty result even for a NaN threshold.
  EXPECT_TRUE(TMapTools::Threshold(std::vector<TMap*>{}, NaN).empty());
}
