// Arguments that lie on no grid, given to every entry point: NaN and infinite coordinates,
// values and cell sizes, and maps without cells or without axes. Each either gives its
// documented result or throws its documented message; the sanitizer build runs these too.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ErrorText.h"
#include "MapFixtures.h"
#include "StackFixtures.h"
#include "gridclip/TARCGISFileTools.h"
#include "gridclip/TAxis.h"
#include "gridclip/TAxisTools.h"
#include "gridclip/TMap.h"
#include "gridclip/TMapTools.h"
#include "gridclip/TPoint.h"
#include "gridclip/TPointTools.h"

using gridclip_test::BadOrdinates;
using gridclip_test::ExpectCells;
using gridclip_test::Inf;
using gridclip_test::MakeAxis;
using gridclip_test::MakeGrid;
using gridclip_test::MakeStack;
using gridclip_test::Map32;
using gridclip_test::Max;
using gridclip_test::NaN;
using gridclip_test::NoColumns;
using gridclip_test::NoRows;
using gridclip_test::Ordinates;
using gridclip_test::Own;
using gridclip_test::TRows;

namespace {
// The values separated by blanks, every NaN written "nan" whatever its sign bit.
std::string ValuesText(const std::vector<double>& VecValues) {
  // Values are written in order with one blank between neighbours, since tellp() is zero only
  // before the first; {1, NaN, -Inf} gives the text 1 nan -inf.
  std::ostringstream Text;
  for (double DblValue : VecValues) {
    if (Text.tellp() > 0) Text << ' ';
    // A NaN is named by hand because the lists are compared as text, NaN being unequal to
    // everything, and the stream's own spelling of a NaN can carry a minus sign.
    if (std::isnan(DblValue)) {
      Text << "nan";
    } else {
      // Default stream formatting: six significant digits, and infinities as inf or -inf, the
      // spelling the expected strings below use.
      Text << DblValue;
    }
  }
  return Text.str();
}

// The text of a list of points, NaN included, for comparing lists that hold NaN.
std::string PointsText(const std::vector<std::pair<double, double>>& VecPoints) {
  // Printed through GoogleTest so that lists with NaN coordinates, which fail operator== even
  // against themselves, can still be compared: two lists match when their printed texts match.
  return testing::PrintToString(VecPoints);
}
}  // namespace

// ---- Points and axes ----

TEST(TPoint, DistanceWithNonFiniteCoordinates) {
  const TPoint Origin(0, 0);
  EXPECT_TRUE(std::isnan(TPoint(NaN, 0).Distance(&Origin)));
  EXPECT_EQ(TPoint(Inf, 0).Distance(&Origin), Inf);
  // The true distance, Max times the square root of two, lies beyond the largest double, so
  // infinity is the only answer that does not understate it.
  EXPECT_EQ(TPoint(Max, Max).Distance(&Origin), Inf);
  const TPoint FarAway(Inf, 0);
  // Measuring a point at infinity from itself subtracts Inf from Inf, which IEEE arithmetic makes
  // NaN, so the expected result is NaN rather than zero.
  EXPECT_TRUE(std::isnan(FarAway.Distance(&FarAway)));
}

// An end at NaN bounds no range, so no ordinate lies on the axis; a NaN inside an axis of
// finite ends holds no segment, and ordinates within the ends belong to the other.
TEST(TAxis, GetIndexOnAnAxisHoldingNaN) {
  // The one message GetIndex gives for an ordinate it cannot place; the answer table holds it as
  // text beside index strings.
  const char* const OutOfRange = "Ordinate is out of range in TAxis::GetIndex";
  // Each answer is either the index found, as text, or the message thrown. Only the last axis, 0,
  // NaN, 2, places anything: 0, 0.5, 1 and 2 all answer index 1, even the ordinates at its ends,
  // and only infinity is refused.
  const struct {
    std::vector<double> VecOrdinates;
    std::vector<std::string> VecAnswers;  // for 0, 0.5, 1, 2 and infinity
  } Cases[] = {
      {{NaN, 1, 2}, {OutOfRange, OutOfRange, OutOfRange, OutOfRange, OutOfRange}},
      {{0, 1, NaN}, {OutOfRange, OutOfRange, OutOfRange, OutOfRange, OutOfRange}},
      {{NaN, NaN}, {OutOfRange, OutOfRange, OutOfRange, OutOfRange, OutOfRange}},
      {{NaN}, {OutOfRange, OutOfRange, OutOfRange, OutOfRange, OutOfRange}},
      {{0, NaN, 2}, {"1", "1", "1", "1", OutOfRange}},
  };
  for (const auto& Case : Cases) {
    // The axis is built afresh for each case, along X, the axis GetIndex is then asked about.
    const auto PtrAxis = MakeAxis(Case.VecOrdinates, 'X');
    // The five probes in the order of VecAnswers; infinity lies beyond every finite end.
    const double Ordinates[] = {0.0, 0.5, 1.0, 2.0, Inf};
    for (std::size_t SizeI = 0; SizeI < 5; ++SizeI) {
      // Names the case and the probe in any failure, since both loops share one expectation.
      SCOPED_TRACE(testing::Message()
                   << Case.VecOrdinates.size() << " points, ordinate " << Ordinates[SizeI]);
      std::string StgAnswer;
      const std::string StgText = gridclip_test::ThrownText(
          [&] { StgAnswer = std::to_string(PtrAxis->GetIndex(Ordinates[SizeI], 'X')); });
      // When nothing is thrown ThrownText gives "<no error>" and the index found is compared
      // instead, so both outcomes fit one column of strings.
      EXPECT_EQ(StgText == "<no error>" ? StgAnswer : StgText, Case.VecAnswers[SizeI]);
    }
  }
}

TEST(TAxisTools, ConversionsOfEmptyAndNonFiniteAxes) {
  // An axis of no points with resolution 1: both conversions fail with the point lookup's range
  // message.
  TAxis Empty(1.0);
  EXPECT_THROW_MSG(Own(TAxisTools::PointsToIntervals(&Empty, 'X')),
                   "Index is out of range in TAxis::GetPoint");
  EXPECT_THROW_MSG(Own(TAxisTools::IntervalsToPoints(&Empty, 'X')),
                   "Index is out of range in TAxis::GetPoint");
  const auto PtrOneEdge = MakeAxis({3}, 'X');
  // One edge bounds no interval, so it has no centres: n edges give n − 1 centres without failing.
  EXPECT_EQ(Own(TAxisTools::IntervalsToPoints(PtrOneEdge.get(), 'X'))->GetSize(), 0);
  // NaN and infinite points and resolutions give NaN and infinite points, never a failure
  const struct {
    double DblBad;  // the middle point and the resolution
    const char* ChrEdges;
    const char* ChrEdgeOthers;
    const char* ChrCentres;
  } Cases[] = {
      // bad value, edges along Y, their X, centres from the points taken as edges
      {NaN, "nan nan nan nan", "nan nan nan nan", "nan nan"},
      {Inf, "-inf nan nan nan", "-inf -inf -inf -inf", "-inf nan"},
      {-Inf, "inf nan nan nan", "inf inf inf inf", "-inf -inf"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.DblBad);
    // Three points with the bad value in the middle and as the resolution give four edges and two
    // centres, as the counts in the expected strings show; for Inf the edges along Y read -inf,
    // nan, nan, nan.
    const auto PtrPoints = MakeAxis({0, Case.DblBad, 2}, 'Y', Case.DblBad);
    const auto PtrEdges = Own(TAxisTools::PointsToIntervals(PtrPoints.get(), 'Y'));
    EXPECT_EQ(ValuesText(Ordinates(*PtrEdges, 'Y')), Case.ChrEdges);
    EXPECT_EQ(ValuesText(Ordinates(*PtrEdges, 'X')), Case.ChrEdgeOthers);
    const auto PtrCentres = Own(TAxisTools::IntervalsToPoints(PtrPoints.get(), 'Y'));
    EXPECT_EQ(ValuesText(Ordinates(*PtrCentres, 'Y')), Case.ChrCentres);
    // The centres keep X at 0 for every bad value, while the edges take NaN or infinity for their
    // X as well.
    EXPECT_EQ(Ordinates(*PtrCentres, 'X'), (std::vector<double>{0, 0}));
  }
}

// ---- The map ----

TEST(TMap, MapsWithoutCellsRefuseEveryCell) {
  // NoRows and NoColumns are the two shapes of a map without cells; each must refuse lookups by
  // index and by point with the messages below.
  for (const auto& PtrMap : {NoRows(), NoColumns()}) {
    EXPECT_THROW_MSG(PtrMap->GetPointVal(0, 0), "X-ordinate is out of range in TMap::GetPointVal");
    EXPECT_THROW_MSG(Own(PtrMap->GetPoint(0, 0)),
                     "LngX is out of range in TMap::GetPoint (long,long)");
    const TPoint Corner(0, 0);
    EXPECT_THROW_MSG(PtrMap->GetPointVal(&Corner), "LngX is out of range in TMap::GetPointVal");
    // Setting by point is refused with GetPointVal's message, the same one reading by point gives.
    EXPECT_THROW_MSG(PtrMap->SetPoint(&Corner, 1), "LngX is out of range in TMap::GetPointVal");
    // An empty list of points reads no cell, so it returns an empty result rather than throwing.
    EXPECT_TRUE(PtrMap->GetPointValues({}).empty());
    // The rows are copied before InitValues so the comparison after it shows the call left a map
    // without cells as it was.
    const auto Rows = PtrMap->MbrVecRows;
    PtrMap->InitValues(7);
    EXPECT_EQ(PtrMap->MbrVecRows, Rows);
  }
  // Negative dimensions build a map with no rows instead of failing; its lookups then fail like
  // those of the empty maps above.
  TMap Negative(1.0, -3, -2);
  EXPECT_TRUE(Negative.MbrVecRows.empty());
  EXPECT_THROW_MSG(Negative.GetPointVal(0, 0), "X-ordinate is out of range in TMap::GetPointVal");
  EXPECT_THROW_MSG(Negative.GetRow(0), "Index is out of bounds in TMap::GetRow");
}

TEST(TMap, ConstructorFromAxesRefusesMismatchedAndEmptyAxes) {
  // Two centres each way with resolution 1; Y lists 1.5 before 0.5.
  const auto PtrX = MakeAxis({0.5, 1.5}, 'X', 1.0);
  const auto PtrY = MakeAxis({1.5, 0.5}, 'Y', 1.0);
  // A Y axis whose resolution is 2, NaN or infinity cannot pair with the X axis of resolution 1.
  for (double DblBad : {2.0, NaN, Inf}) {
    SCOPED_TRACE(DblBad);
    const auto PtrOther = MakeAxis({1.5, 0.5}, 'Y', DblBad);
    EXPECT_THROW_MSG(TMap(PtrX.get(), PtrOther.get()),
                     "Axes resolutions do not match in TMap::TMap");
  }
  const auto PtrNaN = MakeAxis({0.5}, 'X', NaN);
  // Even one axis given as both X and Y is refused: a NaN resolution compares unequal to itself.
  EXPECT_THROW_MSG(TMap(PtrNaN.get(), PtrNaN.get()), "Axes resolutions do not match in TMap::TMap");
  TAxis Empty(1.0);
  EXPECT_THROW_MSG(TMap(&Empty, PtrY.get()), "Index is out of range in TAxis::GetPoint");
  EXPECT_THROW_MSG(TMap(PtrX.get(), &Empty), "Index is out of range in TAxis::GetPoint");
}

TEST(TMap, LookupsOfNonFinitePointsAreRefused) {
  // A good 3 by 2 map whose cells, checked at the end, must survive every refused call below.
  const auto PtrMap = Map32();
  for (double DblBad : BadOrdinates) {
    SCOPED_TRACE(DblBad);
    // One point bad only in X and one bad only in Y, so each axis's check is reached on its own.
    const TPoint BadX(DblBad, 1);
    const TPoint BadY(1, DblBad);
    EXPECT_THROW_MSG(PtrMap->GetIndex(DblBad, 'X'), "Ordinate is out of range in TAxis::GetIndex");
    EXPECT_THROW_MSG(PtrMap->GetIndex(DblBad, 'Y'), "Ordinate is out of range in TAxis::GetIndex");
    EXPECT_THROW_MSG(PtrMap->GetPointVal(&BadX), "Ordinate is out of range in TAxis::GetIndex");
    EXPECT_THROW_MSG(PtrMap->GetPointVal(&BadY), "Ordinate is out of range in TAxis::GetIndex");
    EXPECT_THROW_MSG(Own(PtrMap->GetPoint(&BadY)), "Ordinate is out of range in TAxis::GetIndex");
    EXPECT_THROW_MSG(PtrMap->SetPoint(&BadX, 9), "Ordinate is out of range in TAxis::GetIndex");
    // GetPointValues takes pointers to non-const points, hence the cast.
    EXPECT_THROW_MSG(PtrMap->GetPointValues({const_cast<TPoint*>(&BadX)}),
                     "Ordinate is out of range in TAxis::GetIndex");
  }
  // The refused SetPoint calls wrote nothing: every cell is as it was.
  EXPECT_EQ(PtrMap->MbrVecRows, (TRows{{1, 2, 3}, {4, 5, 6}}));
}

TEST(TMap, AxisSettersRefuseWrongLengthsIncludingEmpty) {
  // Each setter checks the new axis's length against the map: a centre axis holds one point per
  // cell, an interval axis one edge more.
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
  // The refused call left the interval axis as it was: one edge for no columns, as n columns have
  // n + 1 edges.
  EXPECT_EQ(PtrEmpty->MbrPtrXAxisInterval->GetSize(), 1);
}

// ---- Grid files ----

TEST(TARCGISFileTools, MapsWithoutCellsAreWrittenButNotReadBack) {
  // The writer's exact layout for the corner, cell size and no-data lines, including the run of
  // blanks after the corner tags.
  const std::string StgHeader =
      "xllcorner        0\nyllcorner        0\ncellsize 1\nNODATA_value -9999\n";
  const struct {
    std::unique_ptr<TMap> PtrMap;
    std::string StgText;
  } Cases[] = {
      // map, text written
      {NoRows(), "ncols 0\nnrows 0\n" + StgHeader},
      {NoColumns(), "ncols 0\nnrows 2\n" + StgHeader + "\n\n"},
  };
  // Each map without cells is written, no row text for no rows and an empty line per row for no
  // columns, but the reader refuses the zero count in its header, as it does for ncols_0 among the
  // bad grid files.
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.StgText);
    std::ostringstream Stream;
    TARCGISFileTools::WriteARCGISFile(Case.PtrMap.get(), Stream);
    EXPECT_EQ(Stream.str(), Case.StgText);
    std::istringstream Back(Stream.str());
    EXPECT_THROW_MSG(Own(TARCGISFileTools::LoadARCGISFile(Back)),
                     "File format error: invalid header value in TARCGISFileTools::LoadARCGISFile");
  }
  // The CSV writer writes nothing at all for a map without columns.
  std::ostringstream Csv;
  TMapTools::WriteCSVFile(NoColumns().get(), Csv);
  EXPECT_EQ(Csv.str(), "");
}

// ---- Clipping ----

TEST(TMapTools, ClippingWithNonFiniteCornersAndMapsWithoutCells) {
  // Extract gets one corner inside the map and one bad corner, so only the bad corner's lookup can
  // fail.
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
    // Both outputs start null and must stay null through both refused calls: Intersection sets
    // both results or neither.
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
  // The three outcomes of an Intersection call; Clipped is the text ThrownText gives when nothing
  // was thrown.
  const char* const Apart = "Maps do not intersect in TMapTools::Intersection";
  const char* const OffTheAxis = "Ordinate is out of range in TAxis::GetIndex";
  const char* const Clipped = "<no error>";
  const auto PtrMap = Map32();
  const TRows Cells = PtrMap->MbrVecRows;
  // Per odd map: the outcome in each argument order, the odd map's clip when one is made, and the
  // outcome of inserting it. For the largest cell size from -Max the four odd cells meet at (0,
  // 0), so the whole good map lies in the cell spanning 0 to Max each way, value 2, which is the
  // odd clip.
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
  // Each case is tried in both argument orders, since Intersection's first output belongs to its
  // first map.
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.ChrName);
    const auto& PtrOdd = Case.PtrOdd;
    for (bool BlnOddFirst : {true, false}) {
      SCOPED_TRACE(BlnOddFirst ? "odd map first" : "odd map second");
      TMap* PtrResult1 = nullptr;
      TMap* PtrResult2 = nullptr;
      // Any exception becomes its message, so a failed call falls through to the checks below
      // instead of ending the test.
      const std::string StgText = gridclip_test::ThrownText([&] {
        if (BlnOddFirst) {
          TMapTools::Intersection(PtrOdd.get(), PtrMap.get(), PtrResult1, PtrResult2);
        } else {
          TMapTools::Intersection(PtrMap.get(), PtrOdd.get(), PtrResult1, PtrResult2);
        }
      });
      // Ownership is taken at once, so results are freed on every path: after a failed
      // expectation, on continue, and when an ASSERT returns from the test.
      std::unique_ptr<TMap> PtrOwned1(PtrResult1);
      std::unique_ptr<TMap> PtrOwned2(PtrResult2);
      EXPECT_EQ(StgText, BlnOddFirst ? Case.ChrOddFirst : Case.ChrOddSecond);
      // A failed Intersection must leave both outputs null; the clip checks are then skipped.
      if (StgText != Clipped) {
        EXPECT_EQ(PtrResult1, nullptr);
        EXPECT_EQ(PtrResult2, nullptr);
        continue;
      }
      // The clips are matched to their maps by the argument order.
      const TMap* PtrOddClip = BlnOddFirst ? PtrOwned1.get() : PtrOwned2.get();
      const TMap* PtrGoodClip = BlnOddFirst ? PtrOwned2.get() : PtrOwned1.get();
      ASSERT_NE(PtrOddClip, nullptr);
      ASSERT_NE(PtrGoodClip, nullptr);
      ExpectCells(*PtrOddClip, Case.OddClip);
      EXPECT_EQ(PtrOddClip->MbrDblResolution, Case.DblOddCell);
      EXPECT_EQ(Ordinates(*PtrOddClip->MbrPtrXAxisInterval, 'X'), Case.VecOddXEdges);
      EXPECT_EQ(Ordinates(*PtrOddClip->MbrPtrYAxisInterval, 'Y'), Case.VecOddYEdges);
      // Beside an odd map that covers it, the good map's clip is the whole good map: the same grid
      // and the same cells.
      gridclip_test::ExpectSameGrid(*PtrGoodClip, *PtrMap);
      ExpectCells(*PtrGoodClip, Cells);
    }
    // Every case expects Insert to throw; the cell check after it shows nothing was written before
    // the refusal.
    EXPECT_THROW_MSG(TMapTools::Insert(PtrMap.get(), PtrOdd.get()), Case.ChrInsert);
    ExpectCells(*PtrMap, Cells);
  }
}

// ---- Cell arithmetic and value rules ----

TEST(TMapTools, ArithmeticOnNonFiniteValues) {
  // Cells holding NaN, both infinities, 0 and the no-data marker -9999, which sits at (2, 1).
  const auto PtrMap = MakeGrid(0, 0, 1, {{1, NaN, Inf}, {-Inf, 0, -9999}});
  // NaN and infinities go through the arithmetic; the no-data cell keeps its marker
  const auto PtrSum = Own(TMapTools::Add(PtrMap.get(), PtrMap.get()));
  EXPECT_TRUE(std::isnan(PtrSum->GetPointVal(1, 0)));
  // Inf + Inf at (2, 0) stays Inf, and the marker at (2, 1) is not doubled to -19998.
  EXPECT_EQ(PtrSum->GetPointVal(2, 0), Inf);
  EXPECT_EQ(PtrSum->GetPointVal(2, 1), -9999);
  const auto PtrDifference = Own(TMapTools::Subtract(PtrMap.get(), PtrMap.get()));
  // Inf − Inf at (2, 0) is NaN.
  EXPECT_TRUE(std::isnan(PtrDifference->GetPointVal(2, 0)));
  const auto PtrQuotient = Own(TMapTools::Divide(PtrMap.get(), PtrMap.get()));
  // (1, 1) holds 0, and 0 / 0 is NaN.
  EXPECT_TRUE(std::isnan(PtrQuotient->GetPointVal(1, 1)));
  // A scalar of 0, NaN, an infinity or the largest double must leave the marker cell alone,
  // multiplying and dividing alike.
  for (double DblScalar : {0.0, NaN, Inf, -Inf, Max}) {
    SCOPED_TRACE(DblScalar);
    const auto PtrProduct = Own(TMapTools::Multiply(PtrMap.get(), DblScalar));
    const auto PtrDivided = Own(TMapTools::Divide(PtrMap.get(), DblScalar));
    EXPECT_EQ(PtrProduct->GetPointVal(2, 1), -9999);
    EXPECT_EQ(PtrDivided->GetPointVal(2, 1), -9999);
    // Cell (0, 0) holds 1, so the product must equal 1 times the scalar in the same arithmetic; a
    // NaN product is checked with isnan, since it equals nothing.
    const double DblExpected = 1 * DblScalar;
    EXPECT_TRUE(std::isnan(DblExpected) ? std::isnan(PtrProduct->GetPointVal(0, 0))
                                        : PtrProduct->GetPointVal(0, 0) == DblExpected);
  }
}

TEST(TMapTools, ValueRulesWithNonFiniteArguments) {
  const auto PtrMap = MakeGrid(0, 0, 1, {{1, NaN, Inf}, {-Inf, 0, -9999}});
  // With a threshold of -Inf the NaN cell keeps NaN and the -Inf cell at (0, 1) becomes 5.
  const auto PtrReplaced = Own(TMapTools::ThresholdReplace(PtrMap.get(), -Inf, 5));
  EXPECT_TRUE(std::isnan(PtrReplaced->GetPointVal(1, 0)));
  EXPECT_EQ(PtrReplaced->GetPointVal(0, 1), 5);
  // Masking with a NaN value leaves the NaN cell NaN.
  const auto PtrMasked = Own(TMapTools::Mask(PtrMap.get(), PtrMap.get(), NaN, 7));
  EXPECT_TRUE(std::isnan(PtrMasked->GetPointVal(1, 0)));
  // (a std::map holds a NaN key only alone: it counts as equal to every other key)
  const auto PtrNaNKey = Own(TMapTools::ReplaceValue(PtrMap.get(), {{NaN, 1}}, -1));
  EXPECT_EQ(PtrNaNKey->MbrVecRows, (TRows{{-1, -1, -1}, {-1, -1, -1}}));
  // Only cells equal to a key are replaced, Inf at (2, 0) by 2 and -Inf at (0, 1) by 3; every
  // other cell, the marker and NaN included, takes the default -1.
  const auto PtrTable = Own(TMapTools::ReplaceValue(PtrMap.get(), {{Inf, 2}, {-Inf, 3}}, -1));
  EXPECT_EQ(PtrTable->MbrVecRows, (TRows{{-1, -1, 2}, {3, -1, -1}}));
  // With no keys every cell takes the default, here NaN.
  const auto PtrEmptyTable = Own(TMapTools::ReplaceValue(PtrMap.get(), {}, NaN));
  EXPECT_TRUE(std::isnan(PtrEmptyTable->GetPointVal(0, 0)));
  // Counting NaN finds none, not even the NaN cell, while Inf equals itself and is counted once.
  EXPECT_EQ(TMapTools::CountValues(PtrMap.get(), NaN), 0);
  EXPECT_EQ(TMapTools::CountValues(PtrMap.get(), Inf), 1);
  EXPECT_EQ(TMapTools::CountValues(PtrMap.get()).size(), 5u);
}

TEST(TMapTools, FillBlockWithNaNAndOnMapsWithoutCells) {
  const auto PtrMap = Map32();
  // These bounds cover all six cells, as the check shows: NaN is written like any other value.
  TMapTools::FillBlock(PtrMap.get(), NaN, 0, 1, 0, 2);
  ExpectCells(*PtrMap, {{NaN, NaN, NaN}, {NaN, NaN, NaN}});
  // With no rows the refusal names the northern ordinate, with no columns the eastern one.
  EXPECT_THROW_MSG(TMapTools::FillBlock(NoRows().get(), 9, 0, 0, 0, 0),
                   "Northern ordinate is out of range in TMapTools::FillBlock");
  EXPECT_THROW_MSG(TMapTools::FillBlock(NoColumns().get(), 9, 0, 0, 0, 0),
                   "Eastern ordinate is out of range in TMapTools::FillBlock");
}

// ---- Resampling ----

TEST(TMapTools, ResamplingMapsWithoutCells) {
  // Downscale and BilinearInterpolate fail on the empty centre axes, while Subdivide succeeds and
  // multiplies both dimensions.
  for (const auto& PtrEmpty : {NoRows(), NoColumns()}) {
    SCOPED_TRACE(PtrEmpty->MbrLngYDim);
    EXPECT_THROW_MSG(Own(TMapTools::Downscale(PtrEmpty.get(), 0.5)),
                     "Index is out of range in TAxis::GetPoint");
    EXPECT_THROW_MSG(Own(TMapTools::BilinearInterpolate(PtrEmpty.get(), 0.5)),
                     "Index is out of range in TAxis::GetPoint");
    const auto PtrSplit = Own(TMapTools::Subdivide(PtrEmpty.get(), 3));
    // 3 times 0 keeps an empty dimension empty: NoColumns, with 2 rows, becomes 0 columns by 6
    // rows.
    EXPECT_EQ(PtrSplit->MbrLngXDim, 3 * PtrEmpty->MbrLngXDim);
    EXPECT_EQ(PtrSplit->MbrLngYDim, 3 * PtrEmpty->MbrLngYDim);
  }
}

TEST(TMapTools, ResamplingMapsWithNonFiniteValues) {
  // The no-data marker, found in every result cell no sample reaches.
  const double M = -9999;
  const auto PtrValues = MakeGrid(0, 0, 1, {{NaN, Inf, 1, 2}, {3, -Inf, 4, 5}, {6, 7, 8, 9}});
  // Halving the cell size of the 4 by 3 map gives 8 by 6 cells; only rows 2 and 3, and in them
  // columns 2 to 5, hold samples, and those carry the source's infinities and NaN.
  const auto PtrSampled = Own(TMapTools::BilinearInterpolate(PtrValues.get(), 0.5));
  const std::vector<double> Unsampled(8, M);
  const std::vector<double> Sampled{M, M, -Inf, -Inf, -Inf, NaN, M, M};
  ExpectCells(*PtrSampled, {Unsampled, Unsampled, Sampled, Sampled, Unsampled, Unsampled});
  // Subdivide by 2 copies each cell into a 2 by 2 block, NaN and infinities unchanged.
  const auto PtrSplit = Own(TMapTools::Subdivide(PtrValues.get(), 2));
  ExpectCells(*PtrSplit, {{NaN, NaN, Inf, Inf, 1, 1, 2, 2},
                          {NaN, NaN, Inf, Inf, 1, 1, 2, 2},
                          {3, 3, -Inf, -Inf, 4, 4, 5, 5},
                          {3, 3, -Inf, -Inf, 4, 4, 5, 5},
                          {6, 6, 7, 7, 8, 8, 9, 9},
                          {6, 6, 7, 7, 8, 8, 9, 9}});
  EXPECT_TRUE(std::isnan(TMapTools::BilinearInterpolate(1, 2, 3, 4, 0.5, 0, 0, 0.5, 0, 1)));
  EXPECT_TRUE(std::isnan(TMapTools::BilinearInterpolate(1, 2, 3, 4, NaN, 0, 1, 0.5, 0, 1)));
  // A target point at X = Inf among four finite corners gets a NaN value.
  TMapPoint P1(0, 0), P2(1, 0), P3(0, 1), P4(1, 1), P5(Inf, 0.5);
  TMapTools::BilinearInterpolate(&P1, &P2, &P3, &P4, &P5);
  EXPECT_TRUE(std::isnan(P5.MbrDblValue));
}

// Geometry the running sums cannot hold: each new cell size of 0.5, 1 and 3 gives one of the
// documented messages or a grid of the source's markers with the samples it could take; the
// split copies the cells whatever the geometry.
TEST(TMapTools, ResamplingMapsWithNonFiniteGeometry) {
  const double M = -9999;
  // The three messages these geometries can give.
  const char* const TooLarge = "Result grid is too large in TMapTools::Downscale";
  const char* const NoColumn = "Index is out of range in TAxis::GetPoint";
  const char* const OffTheSource = "LngGetX2 is out of range in TMapTools::BilinearInterpolate";
  const TRows Split22{{1, 1, 2, 2}, {1, 1, 2, 2}, {3, 3, 4, 4}, {3, 3, 4, 4}};
  struct TOutcome {
    const char* ChrMessage;  // null: a result with these cells
    TRows Cells;
  };
  // In the 1e300 case the spacing of doubles near the corner is far above 1, so adding a cell size
  // of 1 leaves an ordinate unchanged; results there are still built, of markers and one NaN
  // sample.
  const struct {
    const char* ChrName;
    std::unique_ptr<TMap> PtrOdd;
    TOutcome Half, One, Three;  // new cell sizes 0.5, 1 and 3
    TRows Split;                // Subdivide by 2: cells and cell size
    double DblSplitCell;
  } Cases[] = {
      {"NaN cell size",
       MakeGrid(0, 0, NaN, {{1, 2}, {3, 4}}),
       {TooLarge, {}},
       {TooLarge, {}},
       {TooLarge, {}},
       Split22,
       NaN},
      {"NaN western corner",
       MakeGrid(NaN, 0, 1, {{1, 2}, {3, 4}}),
       {nullptr, TRows(4, std::vector<double>(4, M))},
       {nullptr, {{M, M}, {M, M}}},
       {NoColumn, {}},
       Split22,
       0.5},
      {"infinite corners",
       MakeGrid(Inf, Inf, 1, {{1, 2}, {3, 4}}),
       {OffTheSource, {}},
       {OffTheSource, {}},
       {NoColumn, {}},
       Split22,
       0.5},
      {"corners at 1e300, where cells of 1 vanish",
       MakeGrid(1e300, 1e300, 1, {{1, 2, 3}, {4, 5, 6}}),
       {nullptr,
        {{M, M, M, M, M, M}, {M, M, M, M, M, M}, {M, M, M, M, M, M}, {M, M, M, M, M, NaN}}},
       {nullptr, {{M, M, M}, {M, M, NaN}}},
       {NoColumn, {}},
       {{1, 1, 2, 2, 3, 3}, {1, 1, 2, 2, 3, 3}, {4, 4, 5, 5, 6, 6}, {4, 4, 5, 5, 6, 6}},
       0.5},
      {"largest cell size from the lowest corner",
       MakeGrid(-Max, -Max, Max, {{1, 2}, {3, 4}}),
       {TooLarge, {}},
       {TooLarge, {}},
       {TooLarge, {}},
       Split22,
       Max / 2},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.ChrName);
    // Pairs each new cell size with its expected outcome, so one loop checks all three.
    const std::pair<double, const TOutcome*> Outcomes[] = {
        {0.5, &Case.Half}, {1.0, &Case.One}, {3.0, &Case.Three}};
    for (const auto& [DblResolution, PtrOutcome] : Outcomes) {
      SCOPED_TRACE(DblResolution);
      std::unique_ptr<TMap> PtrResult;
      const std::string StgText = gridclip_test::ThrownText([&] {
        PtrResult.reset(TMapTools::BilinearInterpolate(Case.PtrOdd.get(), DblResolution));
      });
      // An expected failure ends the check for this size; the result is not read.
      if (PtrOutcome->ChrMessage != nullptr) {
        EXPECT_EQ(StgText, PtrOutcome->ChrMessage);
        continue;
      }
      // ASSERT, so that an unexpected throw returns before the null result is dereferenced.
      ASSERT_EQ(StgText, "<no error>");
      ExpectCells(*PtrResult, PtrOutcome->Cells);
    }
    // Subdivide copies cells whatever the corners; only the cell size changes, halved: 1 gives 0.5
    // and Max gives Max / 2, while NaN stays NaN.
    const auto PtrSplit = Own(TMapTools::Subdivide(Case.PtrOdd.get(), 2));
    ExpectCells(*PtrSplit, Case.Split);
    // NaN is checked with isnan, since EXPECT_EQ on NaN always fails.
    if (std::isnan(Case.DblSplitCell)) {
      EXPECT_TRUE(std::isnan(PtrSplit->MbrDblResolution));
    } else {
      EXPECT_EQ(PtrSplit->MbrDblResolution, Case.DblSplitCell);
    }
  }
}

// ---- Queries ----

TEST(TMapTools, FindPatchExtentOfNaNAndOnMapsWithoutCells) {
  const auto PtrMap = MakeGrid(0, 0, 1, {{NaN, 1, 2}, {3, 4, 5}});
  // The outputs start at 9 so the check shows each one was written.
  long LngNorth = 9, LngSouth = 9, LngWest = 9, LngEast = 9;
  // Even NaN, which equals no cell, gives the extent 0, 0, 0, 0, the same as the maps without
  // cells below.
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

TEST(TMapTools, GetValuesOverlayOfNaNZonesAndMapsWithoutCells) {
  const auto PtrZones = MakeGrid(0, 0, 1, {{NaN, 1}, {1, NaN}});
  const auto PtrValues = MakeGrid(0, 0, 1, {{10, 11}, {12, 13}});
  // Zone 1 gathers the values under its two cells, 12 and 11 in that order; the NaN cells form no
  // zone.
  const auto MapZones = TMapTools::GetValuesOverlay(PtrValues.get(), PtrZones.get(), {NaN});
  EXPECT_EQ(MapZones, (std::map<double, std::vector<double>>{{1, {12, 11}}}));
  // With 1 listed instead, no zone is returned.
  EXPECT_TRUE(TMapTools::GetValuesOverlay(PtrValues.get(), PtrZones.get(), {1}).empty());
  EXPECT_TRUE(TMapTools::GetValuesOverlay(NoRows().get(), NoRows().get(), {}).empty());
  EXPECT_TRUE(TMapTools::GetValuesOverlay(NoColumns().get(), NoColumns().get(), {}).empty());
}

TEST(TMapTools, FindNonzeroNeighbourValOnAMapWithoutCells) {
  EXPECT_THROW_MSG(TMapTools::FindNonzeroNeighbourVal(NoRows().get(), 0, 0),
                   "X-ordinate is out of range in TMapTools::FindNonzeroNeighbourVal");
}

// ---- Stacks ----

TEST(TMapTools, StackSumsOfNonFiniteValues) {
  // NaN and infinities are summed as numbers; the no-data cell stays no-data
  const auto Stack = MakeStack({{{1, NaN}, {Inf, -9999}}, {{2, 3}, {4, 5}}, {{6, 7}, {8, 9}}});
  // Cell by cell: 1 + 2 + 6 = 9, NaN + 3 + 7 stays NaN, Inf + 4 + 8 stays Inf, and the marker cell
  // stays -9999 instead of gaining 5 and 9.
  const auto PtrSum = Own(TMapTools::Sum(Stack.Maps()));
  ExpectCells(*PtrSum, {{9, NaN}, {Inf, -9999}});
  // An empty stack thresholds to an empty list rather than failing.
  EXPECT_TRUE(TMapTools::Threshold(std::vector<TMap*>{}, NaN).empty());
}

TEST(TMapTools, ValueGradientsOfNonFiniteValues) {
  // Three one-row maps of two cells: the first column runs 1, 2, 3, a slope of 1 per step, and the
  // second holds NaN and Inf.
  const auto Stack = MakeStack({{{1, NaN}}, {{2, Inf}}, {{3, 1}}});
  const auto VecSlopes = Own(TMapTools::ValueGradients(Stack.Maps(), 2));
  // Three maps with the argument 2 give one gradient map.
  ASSERT_EQ(VecSlopes.size(), 1u);
  EXPECT_EQ(VecSlopes[0]->GetPointVal(0, 0), 1);
  EXPECT_TRUE(std::isnan(VecSlopes[0]->GetPointVal(1, 0)));
}

// ---- Sampling ----

TEST(TMapTools, SamplingMapsWithoutCellsAndPointsOffTheMap) {
  // Cells NaN, 1, Inf and 1; GetFirstValues returns two entries here, Inf among them, and the
  // returned points are handed to DeletePoints below, which leaves the map empty.
  auto PtrMap = MakeGrid(0, 0, 1, {{NaN, 1}, {Inf, 1}});
  auto MapPoints = TMapTools::GetFirstValues(PtrMap.get(), {NaN});
  ASSERT_EQ(MapPoints.size(), 2u);
  EXPECT_EQ(MapPoints.count(Inf), 1u);
  EXPECT_TRUE(TMapTools::GetFirstValues(NoRows().get(), {}).empty());
  EXPECT_TRUE(TMapTools::GetFirstValues(NoColumns().get(), {}).empty());
  EXPECT_TRUE(TMapTools::GetFirstValues(std::vector<TMap*>{}, {}).empty());
  EXPECT_TRUE(TMapTools::FetchMapValues(PtrMap.get(), {}).empty());
  EXPECT_TRUE(TMapTools::FetchMapValues(std::vector<TMap*>{}, {}).empty());
  // A bad ordinate among the points to fetch is refused by the axis lookup.
  for (double DblBad : BadOrdinates) {
    TMapPoint Bad(DblBad, 0.5);
    EXPECT_THROW_MSG(TMapTools::FetchMapValues(PtrMap.get(), {{1.0, &Bad}}),
                     "Ordinate is out of range in TAxis::GetIndex");
  }
  TMapTools::DeletePoints(MapPoints);
  EXPECT_TRUE(MapPoints.empty());
  std::vector<std::map<double, TMapPoint*>> VecNone;
  TMapTools::DeletePoints(VecNone);
  EXPECT_TRUE(VecNone.empty());
}

// ---- Geometry ----

TEST(TPointTools, NonFiniteArguments) {
  const TPoint A(NaN, 1);
  const TPoint Origin(0, 0);
  EXPECT_TRUE(std::isnan(TPointTools::Theta(&A, &Origin)));
  const TPoint Far(Inf, Inf);
  EXPECT_TRUE(std::isnan(TPointTools::Heron(&Origin, &Far, &A)));
}

// Points with NaN or infinite coordinates are compared as numbers (a NaN equals nothing, not
// even itself): the hull is a list of copies of listed points, and the area of each list NaN.
TEST(TPointTools, ConvexHullsOfNonFinitePoints) {
  // Finite, NaN and infinite points, given by pointer in different orders.
  TPoint P1(0, 0), P2(1, 0), P3(NaN, 1), P4(Inf, 2), P5(0, -Inf), P6(1, 1);
  using TCoords = std::vector<std::pair<double, double>>;
  const struct {
    std::vector<TPoint*> VecPoints;
    TCoords Hull;
  } Cases[] = {
      // points, hull
      {{&P3}, {{NaN, 1}}},
      {{&P3, &P3}, {{NaN, 1}, {NaN, 1}}},
      {{&P1, &P3, &P2}, {{0, 0}, {1, 0}, {NaN, 1}}},
      {{&P1, &P2, &P4, &P6}, {{0, 0}, {Inf, 2}}},
      {{&P5, &P1, &P4, &P3, &P6}, {{0, -Inf}, {1, 1}, {NaN, 1}, {Inf, 2}, {0, 0}}},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(PointsText(Case.Hull));
    TCoords Hull;
    // Each hull point is a new object, none of the listed pointers, and is owned and freed here as
    // soon as it is read.
    for (TPoint* PtrPoint : TPointTools::FindConvexHull(Case.VecPoints)) {
      const std::unique_ptr<TPoint> PtrOwned(PtrPoint);
      EXPECT_TRUE(std::find(Case.VecPoints.begin(), Case.VecPoints.end(), PtrPoint) ==
                  Case.VecPoints.end());
      Hull.emplace_back(PtrPoint->MbrDblX, PtrPoint->MbrDblY);
    }
    // Printed texts are compared so that NaN coordinates can match.
    EXPECT_EQ(PointsText(Hull), PointsText(Case.Hull));
    EXPECT_TRUE(std::isnan(TPointTools::FindConvexPolygonArea(Case.VecPoints)));
  }
}

// ---- Maps without cells given to the operations that build maps ----

TEST(TMapTools, OperationsOnMapsWithoutCellsGiveTheEmptyAxisMessage) {
  // A map without cells has empty centre axes, and a result map cannot be built on them: the
  // edges of an empty axis cannot be placed.
  const char* const EmptyAxis = "Index is out of range in TAxis::GetPoint";
  for (const auto& PtrEmpty : {NoRows(), NoColumns()}) {
    SCOPED_TRACE(PtrEmpty->MbrLngYDim);
    // The twin is a second map of the same shape, so both arguments have equal dimensions.
    const auto PtrTwin = PtrEmpty->MbrLngYDim == 0 ? NoRows() : NoColumns();
    TMap* const PtrA = PtrEmpty.get();
    TMap* const PtrB = PtrTwin.get();
    EXPECT_THROW_MSG(Own(TMapTools::Add(PtrA, PtrB)), EmptyAxis);
    EXPECT_THROW_MSG(Own(TMapTools::Subtract(PtrA, PtrB)), EmptyAxis);
    EXPECT_THROW_MSG(Own(TMapTools::Multiply(PtrA, PtrB)), EmptyAxis);
    EXPECT_THROW_MSG(Own(TMapTools::Divide(PtrA, PtrB)), EmptyAxis);
    EXPECT_THROW_MSG(Own(TMapTools::Multiply(PtrA, 2.0)), EmptyAxis);
    EXPECT_THROW_MSG(Own(TMapTools::Divide(PtrA, 2.0)), EmptyAxis);
    EXPECT_THROW_MSG(Own(TMapTools::RoundContents(PtrA)), EmptyAxis);
    EXPECT_THROW_MSG(Own(TMapTools::Threshold(PtrA, 0)), EmptyAxis);
    EXPECT_THROW_MSG(Own(TMapTools::ThresholdReplace(PtrA, 0, 1)), EmptyAxis);
    EXPECT_THROW_MSG(Own(TMapTools::Mask(PtrA, PtrB, 0, 1)), EmptyAxis);
    EXPECT_THROW_MSG(Own(TMapTools::ReplaceValue(PtrA, {}, 0)), EmptyAxis);
    EXPECT_THROW_MSG(Own(TMapTools::Threshold(std::vector<TMap*>{PtrA}, 0)), EmptyAxis);
    EXPECT_THROW_MSG(Own(TMapTools::Sum({PtrA, PtrB})), EmptyAxis);
    EXPECT_THROW_MSG(Own(TMapTools::DataCounts({PtrA})), EmptyAxis);
    EXPECT_THROW_MSG(Own(TMapTools::Average({PtrA, PtrB})), EmptyAxis);
    EXPECT_THROW_MSG(Own(TMapTools::MovingAverage({PtrA, PtrB}, 2)), EmptyAxis);
    EXPECT_THROW_MSG(Own(TMapTools::ValueGradients({PtrA, PtrB}, 1)), EmptyAxis);
    // Counting does not throw on a map without cells: no values, and no cell holds the marker.
    EXPECT_TRUE(TMapTools::CountValues(PtrA).empty());
    EXPECT_EQ(TMapTools::CountValues(PtrA, -9999), 0);
    // Reading a cell across the stack fails at the cell, with GetPointVal's range message.
    EXPECT_THROW_MSG(TMapTools::GetValuesVector({PtrA, PtrB}, 0, 0, 0, 1),
                     "X-ordinate is out of range in TMap::GetPointVal");
  }
}

// ---- Maps without axes ----

// A map made by TMap(double, long, long) has no axes: every operation that needs coordinates
// throws instead of reading a missing axis, and writes nothing.
TEST(TMapTools, OperationsOnMapsWithoutAxesGiveTheAxisMessage) {
  const char* const NoAxes = "Axes are not set in TMap::GetAxis";
  // A map with cells but no axes; Map32 supplies the good partner.
  TMap Bare(1.0, 3, 2);
  Bare.SetPoint(1, 1, 5.0);  // a value of its own, whose first cell GetFirstValues places
  const auto PtrMap = Map32();
  TMap* const PtrBare = &Bare;
  TMap* const PtrGood = PtrMap.get();
  TPoint Point(0.5, 0.5);
  // Both outputs must still be null after the two Intersection cases.
  TMap* PtrOut1 = nullptr;
  TMap* PtrOut2 = nullptr;
  // Each case wraps one call in a std::function; the lambdas capture by reference locals that
  // outlive the loop.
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
         // A target point with coordinates, so the refusal can come only from Bare's missing axes.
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
  // No Intersection case set an output, even with the good map given.
  EXPECT_EQ(PtrOut1, nullptr);
  EXPECT_EQ(PtrOut2, nullptr);
  // The writer refuses Bare before any text reaches the stream, which stays empty.
  std::ostringstream Stream;
  EXPECT_THROW_MSG(TARCGISFileTools::WriteARCGISFile(PtrBare, Stream), NoAxes);
  EXPECT_EQ(Stream.str(), "");
}
