/*
 * Tests TMapTools' per-cell helpers and its windowed slope maps against small fixed grids and a
 * step-by-step reference computation. GetValuesVector reads one cell across an inclusive run of
 * maps. FindNonzeroNeighbourVal searches the block of up to 3 x 3 cells around a cell.
 * ValueGradients combines both with TVectorTools::Gradient to fit one slope per cell for each
 * window of maps. Error tests pin the exact message text, so they also pin the order in which
 * arguments are checked, because the first failing check decides the message.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ErrorText.h"
#include "MapFixtures.h"
#include "StackFixtures.h"
#include "gridclip/TMapTools.h"
#include "gridclip/TVectorTools.h"

using gridclip_test::BadIndices;
using gridclip_test::Inf;
using gridclip_test::MakeStack;
using gridclip_test::MakeUniformStack;
using gridclip_test::NaN;
using gridclip_test::NoRows;
using gridclip_test::Ordinates;
using gridclip_test::Own;
using gridclip_test::TRows;

namespace {
// The stacks' no-data value; ValueGradients also writes it into cells that get no slope and sets
// it as each result's no-data value.
constexpr double NoData = -9999.0;

// A 3 x 3 map holding `DblCentre` at (1, 1) and zeros around it.
TRows Centred(double DblCentre) {
  return {{0, 0, 0}, {0, DblCentre, 0}, {0, 0, 0}};
}

// Compares object bytes rather than using ==, so -0.0 differs from 0.0 and two NaNs with the same
// bits count as equal, which EXPECT_EQ cannot express.
bool SameBits(double DblA, double DblB) {
  return std::memcmp(&DblA, &DblB, sizeof DblA) == 0;
}
}  // namespace

TEST(TMapTools, GetValuesVectorReturnsTheCellsRunAsStored) {
  const auto Stack = MakeStack({{{1, 1}, {1, 5}}, {{0, 0}, {0, 0}}, {{1, 1}, {1, NoData}}});
  EXPECT_EQ(TMapTools::GetValuesVector(Stack.Maps(), 1, 1, 0, 2),
            (std::vector<double>{5, 0, NoData}));
  // The run is inclusive at both ends: maps 1 to 2 at x 0, y 1 give map 1's 0 then map 2's 1.
  EXPECT_EQ(TMapTools::GetValuesVector(Stack.Maps(), 0, 1, 1, 2), (std::vector<double>{0, 1}));
  // Each map is checked against its own size.
  const auto Other = MakeStack({{{9, 9, 9}, {9, 8, 9}}});
  EXPECT_EQ(TMapTools::GetValuesVector({&Stack[0], &Other[0]}, 1, 1, 0, 1),
            (std::vector<double>{5, 8}));
}

TEST(TMapTools, GetValuesVectorRefusesBadRunsAndCells) {
  const auto Stack = MakeUniformStack({5, 6, 7}, 2, 2);
  const std::string StgStart = "Start map number is out of range in TMapTools::GetValuesVector";
  const std::string StgEnd = "End map number is out of range in TMapTools::GetValuesVector";
  const std::string StgOrder = "Stat map number must be less than end map number";
  const std::string StgX = "X-ordinate is out of range in TMap::GetPointVal";
  const std::string StgY = "Y-ordinate is out of range in TMap::GetPointVal";
  struct TCase {
    long LngX, LngY;
    int IntStart, IntEnd;
    std::string StgText;
  };
  // The expected messages show the check order: start, then end, then start < end, then X, then Y.
  // So {3, 0} reports the start and {-1, 5} reports X. A run must hold at least two maps.
  const std::vector<TCase> Cases = {
      // x, y, start, end, message
      {0, 0, -1, 2, StgStart},      {0, 0, 3, 0, StgStart}, {0, 0, -1, 1, StgStart},
      {0, 0, 3, 1, StgStart},       {0, 0, 4, 1, StgStart}, {0, 0, INT_MIN, 1, StgStart},
      {0, 0, INT_MAX, 1, StgStart}, {0, 0, 0, 3, StgEnd},   {0, 0, 1, -1, StgEnd},
      {0, 0, 0, -1, StgEnd},        {0, 0, 0, 4, StgEnd},   {0, 0, 0, INT_MIN, StgEnd},
      {0, 0, 0, INT_MAX, StgEnd},   {0, 0, 1, 1, StgOrder}, {0, 0, 2, 1, StgOrder},
      {2, 0, 0, 2, StgX},           {-1, 5, 0, 2, StgX},    {1, 2, 0, 2, StgY},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(std::to_string(Case.LngX) + "," + std::to_string(Case.LngY) + " maps " +
                 std::to_string(Case.IntStart) + ".." + std::to_string(Case.IntEnd));
    EXPECT_THROW_MSG(
        TMapTools::GetValuesVector(Stack.Maps(), Case.LngX, Case.LngY, Case.IntStart, Case.IntEnd),
        Case.StgText);
  }
  // Each bad ordinate is tried on one axis only, with the other kept valid, so the message names
  // that axis.
  for (long LngBad : BadIndices(2)) {
    SCOPED_TRACE(LngBad);
    EXPECT_THROW_MSG(TMapTools::GetValuesVector(Stack.Maps(), LngBad, 0, 0, 2), StgX);
    EXPECT_THROW_MSG(TMapTools::GetValuesVector(Stack.Maps(), 0, LngBad, 0, 2), StgY);
  }
  // With no maps, every start is out of range, so the start check fires first.
  EXPECT_THROW_MSG(TMapTools::GetValuesVector({}, 0, 0, 0, 0), StgStart);
}

TEST(TMapTools, FindNonzeroNeighbourValScansColumnsWestToEastAndRowsNorthToSouth) {
  struct TCase {
    const char* ChrName;
    TRows Rows;
    long LngX, LngY;
    double DblExpected;
  };
  // The expected values show the search rule: a non-zero value in a more easterly column replaces
  // one found further west, while within one column the northernmost non-zero value is kept. The
  // block is clipped to the map, so a corner cell sees only 2 x 2 cells. The no-data value and NaN
  // count as non-zero because neither compares equal to 0.
  const std::vector<TCase> Cases = {
      // name, map (4 x 4 but one), cell, expected
      {"all zero", {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}, 1, 1, 0},
      {"negative zero is zero",
       {{-0.0, 0, 0, 0}, {0, -0.0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
       1,
       1,
       0},
      {"the cell itself", {{0, 0, 0, 0}, {0, 7, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}, 1, 1, 7},
      {"higher column beats the cell",
       {{0, 0, 0, 0}, {0, 7, 0, 0}, {0, 0, 8, 0}, {0, 0, 0, 0}},
       1,
       1,
       8},
      {"lower row first", {{0, 0, 6, 0}, {0, 0, 0, 0}, {0, 0, 8, 0}, {0, 0, 0, 0}}, 1, 1, 6},
      {"no-data value is non-zero",
       {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, NoData, 0}, {0, 0, 0, 0}},
       1,
       1,
       NoData},
      {"outside the block is ignored",
       {{0, 0, 0, 9}, {0, 0, 0, 9}, {0, 0, 0, 9}, {9, 9, 9, 9}},
       1,
       1,
       0},
      {"corner sees 2 x 2", {{0, 0, 5, 0}, {0, 0, 0, 0}, {5, 0, 0, 0}, {0, 0, 0, 0}}, 0, 0, 0},
      {"corner finds its neighbour",
       {{0, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
       0,
       0,
       3},
      {"south-east corner", {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 2, 0}, {0, 0, 0, 1}}, 3, 3, 1},
      {"eastern edge", {{0, 0, 0, 0}, {0, 0, 4, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}, 3, 1, 4},
      {"2 x 2 map, the far corner", {{9, 0}, {0, 0}}, 1, 1, 9},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.ChrName);
    const auto PtrMap = gridclip_test::MakeGrid(0, 0, 1, Case.Rows);
    const double DblFound = TMapTools::FindNonzeroNeighbourVal(PtrMap.get(), Case.LngX, Case.LngY);
    // SameBits makes the "negative zero is zero" case demand +0.0 when nothing non-zero is found,
    // not the -0.0 stored in the cells.
    EXPECT_TRUE(SameBits(DblFound, Case.DblExpected)) << DblFound;
  }
  // From (0, 0), the 2 x 2 block reaches the NaN at (1, 1), and NaN != 0 lets it through as the
  // found value.
  const auto PtrNaN = gridclip_test::MakeGrid(0, 0, 1, {{0, 0}, {0, NaN}});
  EXPECT_TRUE(std::isnan(TMapTools::FindNonzeroNeighbourVal(PtrNaN.get(), 0, 0)));
}

TEST(TMapTools, FindNonzeroNeighbourValRefusesCellsOutsideTheMap) {
  const auto PtrMap = gridclip_test::MakeGrid(0, 0, 1, {{1, 2, 3}, {4, 5, 6}});
  const std::string StgX = "X-ordinate is out of range in TMapTools::FindNonzeroNeighbourVal";
  const std::string StgY = "Y-ordinate is out of range in TMapTools::FindNonzeroNeighbourVal";
  EXPECT_THROW_MSG(TMapTools::FindNonzeroNeighbourVal(PtrMap.get(), -1, 0), StgX);
  EXPECT_THROW_MSG(TMapTools::FindNonzeroNeighbourVal(PtrMap.get(), 3, 0), StgX);
  // (3, 9) is bad on both axes, yet the X message appears, so X is checked before Y.
  EXPECT_THROW_MSG(TMapTools::FindNonzeroNeighbourVal(PtrMap.get(), 3, 9), StgX);
  EXPECT_THROW_MSG(TMapTools::FindNonzeroNeighbourVal(PtrMap.get(), 0, -1), StgY);
  EXPECT_THROW_MSG(TMapTools::FindNonzeroNeighbourVal(PtrMap.get(), 2, 2), StgY);
  for (long LngBad : BadIndices(3)) {
    SCOPED_TRACE(LngBad);
    EXPECT_THROW_MSG(TMapTools::FindNonzeroNeighbourVal(PtrMap.get(), LngBad, 0), StgX);
  }
  for (long LngBad : BadIndices(2)) {
    SCOPED_TRACE(LngBad);
    EXPECT_THROW_MSG(TMapTools::FindNonzeroNeighbourVal(PtrMap.get(), 0, LngBad), StgY);
  }
}

TEST(TMapTools, ValueGradientsGivesOneMapPerWindowPosition) {
  const auto Stack = MakeUniformStack({1, 2, 3, 4}, 3, 2);
  for (int IntWindow : {1, 2, 3, 4}) {
    SCOPED_TRACE(IntWindow);
    const auto Results = Own(TMapTools::ValueGradients(Stack.Maps(), IntWindow));
    // A window equal to the number of maps passes the checks and yields no results: window 4 over
    // 4 maps gives 0 maps.
    ASSERT_EQ(Results.size(), static_cast<std::size_t>(4 - IntWindow));
    for (const auto& PtrResult : Results) {
      EXPECT_EQ(PtrResult->MbrVecRows, (TRows{{1, 1, 1}, {1, 1, 1}}));
      EXPECT_EQ(PtrResult->MbrDblNoDataValue, NoData);
      EXPECT_EQ(Ordinates(*PtrResult->MbrPtrXAxis, 'X'), Ordinates(*Stack[0].MbrPtrXAxis, 'X'));
      EXPECT_EQ(Ordinates(*PtrResult->MbrPtrYAxis, 'Y'), Ordinates(*Stack[0].MbrPtrYAxis, 'Y'));
    }
  }
  // Window i covers maps i to i + w: here 1, 4, 9 and then 4, 9, 10.
  const auto Curved = MakeUniformStack({1, 4, 9, 10}, 1, 1);
  const auto Results = Own(TMapTools::ValueGradients(Curved.Maps(), 2));
  ASSERT_EQ(Results.size(), 2u);
  // Each window fits window + 1 maps at positions 0, 1, 2. Values 1, 4, 9 give a least-squares
  // slope of (9 - 1) / 2 = 4. Values 4, 9, 10 give (10 - 4) / 2 = 3.
  EXPECT_EQ(Results[0]->GetPointVal(0, 0), 4);
  EXPECT_EQ(Results[1]->GetPointVal(0, 0), 3);
}

TEST(TMapTools, ValueGradientsChecksWindowThenShape) {
  const auto Stack = MakeUniformStack({1, 2, 3, 4}, 3, 2);
  const auto Wide = MakeUniformStack({1}, 2, 3);
  const std::string StgPositive = "Window size must be > 0 in TMapTools::ValueGradients";
  const std::string StgLonger = "Window size must be < number of maps in TMapTools::ValueGradients";
  const std::string StgShape = "Map dimensions do not match in TMapTools::ValueGradients";
  // Wide is 2 columns by 3 rows against 3 by 2, so the shape check must compare both dimensions,
  // not only the cell count.
  const std::vector<TMap*> VecMixed = {&Stack[0], &Stack[1], &Wide[0]};
  const struct {
    std::vector<TMap*> VecMaps;
    int IntWindow;
    const std::string& StgText;
  } Cases[] = {
      // maps, window, message
      {Stack.Maps(), 5, StgLonger},
      {Stack.Maps(), INT_MAX, StgLonger},
      {{}, 1, StgLonger},
      {Stack.Maps(), 0, StgPositive},
      {Stack.Maps(), -1, StgPositive},
      {Stack.Maps(), INT_MIN, StgPositive},
      {{}, 0, StgPositive},
      {VecMixed, 2, StgShape},
      {VecMixed, 3, StgShape},
      {VecMixed, 0, StgPositive},
      {VecMixed, 4, StgLonger},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(testing::Message() << Case.VecMaps.size() << " maps, window " << Case.IntWindow);
    EXPECT_THROW_MSG(TMapTools::ValueGradients(Case.VecMaps, Case.IntWindow), Case.StgText);
  }
}

TEST(TMapTools, ValueGradientsTreatsZeroAsMissingAndLeavesOutNoData) {
  const TRows Zeros = Centred(0);
  struct TCase {
    const char* ChrName;
    std::vector<TRows> VecGrids;
    double DblExpected;  // slope at the centre of the first window
  };
  TRows WithFour = Zeros;
  WithFour[0][2] = 4;
  TRows WithNoData = Zeros;
  WithNoData[2][0] = NoData;
  // Worked case for an all-zero neighbourhood: the 0 is kept as data, so positions 0 to 3 hold 1,
  // 2, 3, 0. The means are 1.5 and 1.5, the sum of cross products is -1 and the sum of squared x
  // deviations is 5, giving -1 / 5 = -0.2.
  const std::vector<TCase> Cases = {
      // name, maps, slope
      {"rising", {Centred(1), Centred(2), Centred(3)}, 1},
      {"falling", {Centred(3), Centred(2), Centred(1)}, -1},
      {"zero with an all-zero block stays zero", {Centred(1), Centred(2), Centred(3), Zeros}, -0.2},
      {"zero takes the block's non-zero value", {Centred(1), Centred(2), Centred(3), WithFour}, 1},
      {"no-data value is left out", {Centred(1), Centred(NoData), Centred(3)}, 1},
      {"zero replaced by no-data is left out", {Centred(1), WithNoData, Centred(3)}, 1},
      {"one value left gives NaN", {Centred(5), Centred(NoData), Centred(NoData)}, NaN},
      {"first value NaN goes on", {Centred(NaN), Centred(2), Centred(3)}, NaN},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.ChrName);
    const auto Stack = MakeStack(Case.VecGrids);
    // Each case spans exactly one window, so there is a single result map.
    const int IntWindow = static_cast<int>(Case.VecGrids.size()) - 1;
    const auto Results = Own(TMapTools::ValueGradients(Stack.Maps(), IntWindow));
    ASSERT_EQ(Results.size(), 1u);
    const double DblSlope = Results[0]->GetPointVal(1, 1);
    if (std::isnan(Case.DblExpected)) {
      EXPECT_TRUE(std::isnan(DblSlope)) << DblSlope;
    } else {
      EXPECT_NEAR(DblSlope, Case.DblExpected, 1e-12);
    }
    // The zeros around the centre of the first map keep the result's no-data value.
    EXPECT_EQ(Results[0]->GetPointVal(0, 0), NoData);
    EXPECT_EQ(Results[0]->GetPointVal(2, 2), NoData);
  }
}

TEST(TMapTools, ValueGradientsJudgesEachMapByItsOwnNoDataValue) {
  auto Stack = MakeStack({Centred(1), Centred(-1), Centred(NoData), Centred(4)});
  Stack[1].MbrDblNoDataValue = -1.0;
  Stack[2].MbrDblNoDataValue = -1.0;
  // Window 3 over four maps gives one fit over all four positions, 0 to 3.
  const auto Results = Own(TMapTools::ValueGradients(Stack.Maps(), 3));
  ASSERT_EQ(Results.size(), 1u);
  // Values 1, 4 at positions 0, 3 and -9999 at 2 (data for its map): the fit of all three.
  EXPECT_EQ(Results[0]->GetPointVal(1, 1), TVectorTools::Gradient({0, 2, 3}, {1, NoData, 4}));
}

TEST(TMapTools, ValueGradientsFirstZeroOfAWindowGivesNoData) {
  // Each map is one row of three cells. On a 1 x 3 map, the block around x = 2 covers x = 1 and x
  // = 2 only.
  const auto Stack = MakeStack({{{0.0, -0.0, 1}}, {{5, 5, 0}}, {{6, 6, 2}}, {{7, 7, 3}}});
  const auto Results = Own(TMapTools::ValueGradients(Stack.Maps(), 2));
  ASSERT_EQ(Results.size(), 2u);
  // Window 0: two missing first values; the third cell's 0 becomes its neighbour's 5.
  EXPECT_EQ(Results[0]->MbrVecRows, (TRows{{NoData, NoData, 0.5}}));
  // Window 1 starts at map 1, where the third cell is 0: no data, whatever maps 2 and 3 hold.
  EXPECT_EQ(Results[1]->MbrVecRows, (TRows{{1, 1, NoData}}));
}

// The per-cell fit must give, bit for bit, what the step-by-step definition gives: the cell's
// run, zeros replaced from the neighbourhood, no-data pairs left out, `TVectorTools::Gradient`.
TEST(TMapTools, ValueGradientsMatchesTheStepByStepFitBitForBit) {
  // A fixed seed keeps the random grids, and so any failure, the same on every run.
  std::mt19937 Generator(20240611u);
  std::uniform_real_distribution<double> Uniform(-50.0, 50.0);
  std::uniform_int_distribution<int> Kind(0, 9);
  const long LngCols = 7;
  const long LngRows = 5;
  std::vector<TRows> VecGrids(9, TRows(LngRows, std::vector<double>(LngCols)));
  for (auto& Rows : VecGrids) {
    for (auto& VecRow : Rows) {
      for (double& DblCell : VecRow) {
        const int IntKind = Kind(Generator);
        // About 30% zeros, 10% no-data and 60% uniform values, so zero replacement and no-data
        // dropping both occur often.
        DblCell = IntKind < 3 ? 0.0 : IntKind == 3 ? NoData : Uniform(Generator);
      }
    }
  }
  const auto Stack = MakeStack(VecGrids);
  const std::vector<TMap*> VecMaps = Stack.Maps();
  for (int IntWindow : {1, 2, 4, 8}) {
    SCOPED_TRACE(IntWindow);
    const auto Results = Own(TMapTools::ValueGradients(VecMaps, IntWindow));
    ASSERT_EQ(Results.size(), VecMaps.size() - static_cast<std::size_t>(IntWindow));
    for (std::size_t SizeI = 0; SizeI < Results.size(); ++SizeI) {
      const int IntStart = static_cast<int>(SizeI);
      // One x position per map in the window, window + 1 in all, matching the values read from
      // IntStart to IntStart + IntWindow.
      const std::vector<double> VecPositions =
          TVectorTools::VectorSeries(IntStart, IntStart + IntWindow, 1);
      for (long LngX = 0; LngX < LngCols; ++LngX) {
        for (long LngY = 0; LngY < LngRows; ++LngY) {
          double DblExpected = NoData;
          // The first map's raw value decides this, before any neighbour replacement, so a 0 there
          // (or -0.0, which compares equal) leaves the cell at NoData.
          if (VecMaps[SizeI]->GetPointVal(LngX, LngY) != 0.0) {
            std::vector<double> VecValues =
                TMapTools::GetValuesVector(VecMaps, LngX, LngY, IntStart, IntStart + IntWindow);
            std::vector<double> VecKeptX;
            std::vector<double> VecKeptY;
            for (std::size_t SizeK = 0; SizeK < VecValues.size(); ++SizeK) {
              const TMap* PtrMap = VecMaps[SizeI + SizeK];
              if (VecValues[SizeK] == 0.0) {
                // A zero found again after replacement, from an all-zero block, is kept as data
                // unless 0 equals this map's no-data value.
                VecValues[SizeK] = TMapTools::FindNonzeroNeighbourVal(PtrMap, LngX, LngY);
              }
              // Each value is compared with the no-data value of the map it came from, not the
              // first map's.
              if (VecValues[SizeK] == PtrMap->MbrDblNoDataValue) continue;
              VecKeptX.push_back(VecPositions[SizeK]);
              VecKeptY.push_back(VecValues[SizeK]);
            }
            DblExpected = TVectorTools::Gradient(VecKeptX, VecKeptY);
          }
          const double DblActual = Results[SizeI]->GetPointVal(LngX, LngY);
          // NaN results, from NaN inputs or from fewer than two kept points, may differ in bits,
          // so any two NaNs are accepted.
          EXPECT_TRUE(SameBits(DblActual, DblExpected) ||
                      (std::isnan(DblActual) && std::isnan(DblExpected)))
              << "window " << SizeI << " cell " << LngX << "," << LngY << ": " << DblActual
              << " vs " << DblExpected;
        }
      }
    }
  }
}

// Arguments that lie on no grid: NaN and infinite coordinates, values and cell sizes, and maps
// without cells or without axes. Each either gives its documented result or throws its
// documented message; the sanitizer build runs these too.

TEST(TMapTools, FindNonzeroNeighbourValOnAMapWithoutCells) {
  // A map without cells has no valid X, so the X check fails first.
  EXPECT_THROW_MSG(TMapTools::FindNonzeroNeighbourVal(NoRows().get(), 0, 0),
                   "X-ordinate is out of range in TMapTools::FindNonzeroNeighbourVal");
}

TEST(TMapTools, ValueGradientsOfNonFiniteValues) {
  const auto Stack = MakeStack({{{1, NaN}}, {{2, Inf}}, {{3, 1}}});
  const auto VecSlopes = Own(TMapTools::ValueGradients(Stack.Maps(), 2));
  ASSERT_EQ(VecSlopes.size(), 1u);
  // Cell (0, 0) fits 1, 2, 3 for a slope of 1. Cell (1, 0) starts with NaN, which is not 0 and not
  // the no-data value, so the NaN enters the fit and the slope is NaN.
  EXPECT_EQ(VecSlopes[0]->GetPointVal(0, 0), 1);
  EXPECT_TRUE(std::isnan(VecSlopes[0]->GetPointVal(1, 0)));
}
