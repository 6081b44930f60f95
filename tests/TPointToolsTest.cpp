/*
 * Tests TPointTools' geometric helpers on small, hand-checked point sets and on random integer
 * grids. TPointList owns the input points and hands out the raw pointer list the tools take.
 * TakeHull takes over the newly allocated points that FindConvexHull returns and reduces them to
 * coordinates for comparison. Hulls are expected as strictly convex vertices, counter-clockwise,
 * starting at the lowest vertex listed first, and the random test checks this against an exact
 * monotone-chain hull. Further cases pin down NaN and infinite coordinates, with PointsText
 * comparing lists as text so that NaN matches NaN.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "MapFixtures.h"
#include "gridclip/TPoint.h"
#include "gridclip/TPointTools.h"

using gridclip_test::Inf;
using gridclip_test::NaN;

namespace {

using TCoords = std::vector<std::pair<double, double>>;

/// Points the test owns, with the raw list the tools take.
struct TPointList {
  // Points are created in list order, so VecRaw[i] always refers to VecOwned[i].
  explicit TPointList(const TCoords& VecCoords) {
    for (const auto& Coord : VecCoords) {
      VecOwned.emplace_back(new TPoint(Coord.first, Coord.second));
      VecRaw.push_back(VecOwned.back().get());
    }
  }
  std::vector<std::unique_ptr<TPoint>> VecOwned;
  // Non-owning; these pointers are valid only while this TPointList lives.
  std::vector<TPoint*> VecRaw;
};

/// Takes over the points a hull returns and gives their coordinates.
TCoords TakeHull(std::vector<TPoint*> VecHull) {
  // Wrapping each returned pointer makes this function their owner, so every hull point is deleted
  // when it returns.
  std::vector<std::unique_ptr<TPoint>> VecOwned(VecHull.begin(), VecHull.end());
  TCoords VecCoords;
  for (const auto& PtrPoint : VecOwned)
    VecCoords.emplace_back(PtrPoint->MbrDblX, PtrPoint->MbrDblY);
  return VecCoords;
}

// The text of a list of points, NaN included, for comparing lists that hold NaN.
std::string PointsText(const std::vector<std::pair<double, double>>& VecPoints) {
  // The printed text shows NaN as text, so two lists with NaN in the same places compare equal,
  // which == on doubles never allows.
  return testing::PrintToString(VecPoints);
}
}  // namespace

TEST(TPointTools, MaxAndMinChooseEachCoordinateAlone) {
  TPoint PointA(1, 5);
  TPoint PointB(3, 2);
  // Each coordinate is chosen on its own: Max takes x 3 from B and y 5 from A, and Min takes x 1
  // from A and y 2 from B.
  const std::unique_ptr<TPoint> PtrMax(TPointTools::Max(&PointA, &PointB));
  const std::unique_ptr<TPoint> PtrMin(TPointTools::Min(&PointA, &PointB));
  EXPECT_EQ(PtrMax->MbrDblX, 3);
  EXPECT_EQ(PtrMax->MbrDblY, 5);
  EXPECT_EQ(PtrMin->MbrDblX, 1);
  EXPECT_EQ(PtrMin->MbrDblY, 2);
  // Both results are new points owned here, neither of them an argument.
  EXPECT_NE(PtrMax.get(), &PointA);
  EXPECT_NE(PtrMax.get(), &PointB);
  EXPECT_EQ(PointA.MbrDblX, 1);
  EXPECT_EQ(PointB.MbrDblY, 2);
}

TEST(TPointTools, MaxAndMinKeepFirstValueOnNaN) {
  TPoint PointA(NaN, 4);
  TPoint PointB(7, NaN);
  // A comparison with NaN is false, so the first argument's coordinate is kept: x stays NaN and y
  // stays 4, both from A. With the arguments swapped, Min keeps B's 7 and B's NaN.
  const std::unique_ptr<TPoint> PtrMax(TPointTools::Max(&PointA, &PointB));
  const std::unique_ptr<TPoint> PtrMin(TPointTools::Min(&PointA, &PointB));
  EXPECT_TRUE(std::isnan(PtrMax->MbrDblX));
  EXPECT_EQ(PtrMax->MbrDblY, 4);
  EXPECT_TRUE(std::isnan(PtrMin->MbrDblX));
  EXPECT_EQ(PtrMin->MbrDblY, 4);
  const std::unique_ptr<TPoint> PtrMinBA(TPointTools::Min(&PointB, &PointA));
  EXPECT_EQ(PtrMinBA->MbrDblX, 7);
  EXPECT_TRUE(std::isnan(PtrMinBA->MbrDblY));
}

TEST(TPointTools, MaxOfMapPointsIsPlainPoint) {
  TMapPoint PointA(1, 1);
  TMapPoint PointB(2, 2);
  const std::unique_ptr<TPoint> PtrMax(TPointTools::Max(&PointA, &PointB));
  // The result is a plain TPoint; the arguments' map values are not carried over.
  EXPECT_EQ(dynamic_cast<TMapPoint*>(PtrMax.get()), nullptr);
}

TEST(TPointTools, FindCentroidIsMeanOfPoints) {
  TPointList Triangle({{0, 0}, {2, 0}, {2, 2}});
  // The mean of the three points: x is (0 + 2 + 2) / 3 = 4/3 and y is (0 + 0 + 2) / 3 = 2/3.
  const std::unique_ptr<TPoint> PtrCentre(TPointTools::FindCentroid(Triangle.VecRaw));
  EXPECT_DOUBLE_EQ(PtrCentre->MbrDblX, 4.0 / 3.0);
  EXPECT_DOUBLE_EQ(PtrCentre->MbrDblY, 2.0 / 3.0);

  // With no points the mean is 0 / 0, so both coordinates are NaN rather than an error.
  const std::unique_ptr<TPoint> PtrEmpty(TPointTools::FindCentroid({}));
  EXPECT_TRUE(std::isnan(PtrEmpty->MbrDblX));
  EXPECT_TRUE(std::isnan(PtrEmpty->MbrDblY));
}

TEST(TPointTools, ThetaOrdersDirectionsCounterClockwise) {
  // Theta is a pseudo-angle in degrees that rises counter-clockwise from the positive x axis. The
  // expected values match 90 * dy / (|dx| + |dy|) adjusted by quadrant, so (2, 1) gives 90 * 1/3 =
  // 30 rather than the true 26.57, while the axes and diagonals land on multiples of 45. A
  // direction just below the x axis gives just under 360, and (0, 0) gives 0.
  struct TCase {
    double DblX, DblY, DblExpected;
  };
  // direction (x, y) from the origin, expected pseudo-angle
  const std::vector<TCase> VecCases = {
      {1, 0, 0},     {1, 1, 45},   {2, 1, 30},   {0, 1, 90}, {-1, 1, 135},           {-1, 0, 180},
      {-1, -1, 225}, {0, -1, 270}, {1, -1, 315}, {0, 0, 0},  {1, -1e-9, 360 - 9e-8},
  };
  TPoint Origin(0, 0);
  for (const TCase& Case : VecCases) {
    SCOPED_TRACE(testing::Message() << "(" << Case.DblX << ", " << Case.DblY << ")");
    TPoint Target(Case.DblX, Case.DblY);
    const double DblTheta = TPointTools::Theta(&Target, &Origin);
    EXPECT_NEAR(DblTheta, Case.DblExpected, 1e-9);
    // Results stay in [0, 360), so no direction wraps to 360.
    EXPECT_LT(DblTheta, 360.0);
  }
  // Measured from b to a, not from the origin.
  TPoint PointA(3, 5);
  TPoint PointB(4, 5);
  // From b (4, 5) to a (3, 5) the direction runs along negative x, giving 180; swapped, it runs
  // along positive x, giving 0.
  EXPECT_EQ(TPointTools::Theta(&PointA, &PointB), 180.0);
  EXPECT_EQ(TPointTools::Theta(&PointB, &PointA), 0.0);
}

TEST(TPointTools, HeronGivesTriangleArea) {
  TPoint PointA(0, 0);
  TPoint PointB(4, 0);
  TPoint PointC(0, 3);
  // A 3-4-5 right triangle has area 3 * 4 / 2 = 6, whatever the vertex order.
  EXPECT_DOUBLE_EQ(TPointTools::Heron(&PointA, &PointB, &PointC), 6.0);
  EXPECT_DOUBLE_EQ(TPointTools::Heron(&PointC, &PointA, &PointB), 6.0);
  TPoint PointMid(2, 0);
  // Collinear points give exactly 0: sides 2, 2 and 4 make the semi-perimeter 4, so one factor is
  // 4 - 4 = 0.
  EXPECT_EQ(TPointTools::Heron(&PointA, &PointMid, &PointB), 0.0);
}

TEST(TPointTools, FindConvexPolygonAreaCoversWholePolygon) {
  struct TCase {
    TCoords VecVertices;
    double DblExpected;
  };
  // vertices in order, expected area
  const std::vector<TCase> VecCases = {
      {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1.0},
      {{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, 1.0},
      {{{0, 1}, {1, 1}, {1, 0}, {0, 0}}, 1.0},
      {{{0, 0}, {4, 0}, {0, 3}}, 6.0},
      {{{0, 0}, {2, 0}, {3, 1}, {2, 2}, {0, 2}}, 5.0},
      {{{5, 5}}, 0.0},
      {{}, 0.0},
  };
  // The cases show that the area is unsigned (the clockwise square is still 1) and that a repeated
  // closing vertex adds nothing. The pentagon is the 2 x 2 square plus the triangle (2, 0), (3,
  // 1), (2, 2) of area 1, for a total of 5. Fewer than three points give 0.
  for (const TCase& Case : VecCases) {
    SCOPED_TRACE(testing::PrintToString(Case.VecVertices));
    TPointList Polygon(Case.VecVertices);
    EXPECT_NEAR(TPointTools::FindConvexPolygonArea(Polygon.VecRaw), Case.DblExpected, 1e-12);
  }
}

TEST(TPointTools, FindConvexHullGivesExtremeVerticesCounterClockwiseFromLowest) {
  struct TCase {
    TCoords VecPoints;
    TCoords VecExpected;
  };
  // points, expected hull
  const std::vector<TCase> VecCases = {
      // Interior point dropped; the first listed of the two lowest vertices starts.
      {{{0.5, 0.5}, {1, 0}, {1, 1}, {0, 1}, {0.3, 0}}, {{1, 0}, {1, 1}, {0, 1}, {0.3, 0}}},
      {{{0.5, 0.5}, {0.3, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0.3, 0}, {1, 0}, {1, 1}, {0, 1}}},
      // Points on the horizontal through the start are kept.
      {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
      {{{1, 0}, {0, 0}, {1, 1}, {0, 1}}, {{1, 0}, {1, 1}, {0, 1}, {0, 0}}},
      {{{0, 1}, {1, 1}, {1, 0}, {0, 0}}, {{1, 0}, {1, 1}, {0, 1}, {0, 0}}},
      // The lowest listed point lies inside the bottom edge, so it is no vertex.
      {{{0.5, 0}, {1, 1}, {1, 0}, {0, 0}}, {{1, 0}, {1, 1}, {0, 0}}},
      // Points on an edge are left out.
      {{{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 1}, {0, 2}, {0, 1}},
       {{0, 0}, {2, 0}, {2, 2}, {0, 2}}},
      // Few points.
      {{{3, 4}}, {{3, 4}}},
      {{{0, 1}, {5, 0}}, {{5, 0}, {0, 1}}},
      {{{0, 0}, {1, 0}}, {{0, 0}, {1, 0}}},
      {{{1, 0}, {0, 0}}, {{1, 0}, {0, 0}}},
      {{}, {}},
      // Points on one line give the two ends, whatever their order.
      {{{0, 0}, {1, 1}, {2, 2}}, {{0, 0}, {2, 2}}},
      {{{0, 0}, {2, 2}, {1, 1}}, {{0, 0}, {2, 2}}},
      {{{2, 2}, {1, 1}, {0, 0}}, {{0, 0}, {2, 2}}},
      {{{1, 0}, {3, 0}, {0, 0}, {2, 0}}, {{3, 0}, {0, 0}}},
      {{{0, 3}, {0, 1}, {0, 2}}, {{0, 1}, {0, 3}}},
      // Points listed more than once appear once.
      {{{0, 0}, {1, 0}, {0, 1}, {0, 0}}, {{0, 0}, {1, 0}, {0, 1}}},
      {{{1, 1}, {0, 0}, {1, 1}, {2, 0}, {2, 0}}, {{0, 0}, {2, 0}, {1, 1}}},
      {{{4, 4}, {4, 4}, {4, 4}}, {{4, 4}}},
  };
  // The start vertex has the lowest y, and among equal y it is the hull vertex listed first. In
  // the first case (1, 0) precedes (0.3, 0). Where (0.5, 0) is listed first it lies inside the
  // bottom edge, so (1, 0) starts instead.
  for (const TCase& Case : VecCases) {
    SCOPED_TRACE(testing::PrintToString(Case.VecPoints));
    TPointList Points(Case.VecPoints);
    // TakeHull deletes the returned points, so no case leaks them.
    EXPECT_EQ(TakeHull(TPointTools::FindConvexHull(Points.VecRaw)), Case.VecExpected);
  }
}

TEST(TPointTools, FindConvexHullCopiesFirstListingAndLeavesInputIntact) {
  TMapPoint PointA(0, 0);
  TMapPoint PointB(2, 0);
  TMapPoint PointC(1, 2);
  TMapPoint PointCopyOfA(0, 0);
  PointA.MbrDblValue = 1;
  PointB.MbrDblValue = 2;
  PointC.MbrDblValue = 3;
  PointCopyOfA.MbrDblValue = 4;
  std::vector<std::unique_ptr<TPoint>> VecHull;
  // PointCopyOfA shares A's coordinates and is listed first, so the hull copies it: the first
  // value is 4, not A's 1.
  for (TPoint* PtrPoint : TPointTools::FindConvexHull({&PointCopyOfA, &PointB, &PointC, &PointA}))
    VecHull.emplace_back(PtrPoint);
  ASSERT_EQ(VecHull.size(), 3u);
  // The values follow the hull order (0, 0), (2, 0), (1, 2), so the returned points are TMapPoint
  // copies that carry each point's value.
  const std::vector<double> VecExpectedValues = {4, 2, 3};
  for (size_t SizI = 0; SizI < VecHull.size(); ++SizI) {
    SCOPED_TRACE(SizI);
    auto* PtrMapPoint = dynamic_cast<TMapPoint*>(VecHull[SizI].get());
    ASSERT_NE(PtrMapPoint, nullptr);
    EXPECT_EQ(PtrMapPoint->MbrDblValue, VecExpectedValues[SizI]);
  }
  EXPECT_NE(VecHull[0].get(), &PointCopyOfA);
  // Deleting the copies leaves the inputs readable and unchanged, so the hull owned only its
  // copies.
  VecHull.clear();
  EXPECT_EQ(PointCopyOfA.MbrDblX, 0);
  EXPECT_EQ(PointB.MbrDblX, 2);
  EXPECT_EQ(PointC.MbrDblValue, 3);
}

namespace {

// The cross product of OA and OB: positive when O, A, B turn counter-clockwise and zero when they
// are collinear. It is exact on the small integers used below.
double Cross(const std::pair<double, double>& PairO, const std::pair<double, double>& PairA,
             const std::pair<double, double>& PairB) {
  return (PairA.first - PairO.first) * (PairB.second - PairO.second) -
         (PairA.second - PairO.second) * (PairB.first - PairO.first);
}

/// Monotone-chain hull of integer points (exact): strictly convex vertices, counter-clockwise,
/// rotated to start at the lowest vertex listed first.
TCoords ReferenceHull(const TCoords& VecPoints) {
  // Points are sorted by x, then y, and deduplicated, so repeated points count once.
  TCoords VecSorted = VecPoints;
  std::sort(VecSorted.begin(), VecSorted.end());
  VecSorted.erase(std::unique(VecSorted.begin(), VecSorted.end()), VecSorted.end());
  // Zero points or one distinct point are already their own hull.
  if (VecSorted.size() < 2) return VecSorted;
  // Room for both chains, since each point is pushed at most once per chain.
  TCoords VecHull(2 * VecSorted.size());
  size_t SizK = 0;
  // Popping on <= 0 drops collinear points as well, so only strict vertices remain.
  for (size_t SizI = 0; SizI < VecSorted.size(); ++SizI) {
    while (SizK >= 2 && Cross(VecHull[SizK - 2], VecHull[SizK - 1], VecSorted[SizI]) <= 0) --SizK;
    VecHull[SizK++] = VecSorted[SizI];
  }
  // SizLower stops the upper chain from popping into the finished lower chain. For (0, 0), (1, 1),
  // (2, 2) the lower chain ends as (0, 0), (2, 2), and the upper pass pushes (1, 1), pops it as
  // collinear and ends on (0, 0) again.
  for (size_t SizI = VecSorted.size() - 1, SizLower = SizK + 1; SizI > 0; --SizI) {
    while (SizK >= SizLower &&
           Cross(VecHull[SizK - 2], VecHull[SizK - 1], VecSorted[SizI - 1]) <= 0)
      --SizK;
    VecHull[SizK++] = VecSorted[SizI - 1];
  }
  // The last point pushed repeats the first, so it is dropped; the example above ends as (0, 0),
  // (2, 2).
  VecHull.resize(SizK - 1);
  auto Listed = [&](const std::pair<double, double>& Pair) {
    // Index of the first listing in the original, unsorted input. Every hull point came from that
    // list, so it is always found.
    return std::find(VecPoints.begin(), VecPoints.end(), Pair) - VecPoints.begin();
  };
  size_t SizStart = 0;
  // The start rule picks the lowest y, with ties going to the point listed first.
  for (size_t SizI = 1; SizI < VecHull.size(); ++SizI) {
    if (VecHull[SizI].second < VecHull[SizStart].second ||
        (VecHull[SizI].second == VecHull[SizStart].second &&
         Listed(VecHull[SizI]) < Listed(VecHull[SizStart])))
      SizStart = SizI;
  }
  // Rotating only moves the start and keeps the counter-clockwise order.
  std::rotate(VecHull.begin(), VecHull.begin() + static_cast<long>(SizStart), VecHull.end());
  return VecHull;
}

}  // namespace

TEST(TPointTools, FindConvexHullMatchesExactHullOnRandomGridPoints) {
  // A fixed seed makes every round reproducible from its trace.
  std::mt19937 Generator(20240521);
  for (int IntRound = 0; IntRound < 300; ++IntRound) {
    // Spans from 2 to 8 keep the points on small grids, so duplicate and collinear points are
    // common.
    const int IntSpan = 2 + IntRound % 7;
    std::uniform_int_distribution<int> Coordinate(-IntSpan, IntSpan);
    std::uniform_int_distribution<int> Count(1, 25);
    TCoords VecCoords;
    for (int IntI = Count(Generator); IntI > 0; --IntI)
      VecCoords.emplace_back(Coordinate(Generator), Coordinate(Generator));
    SCOPED_TRACE(testing::PrintToString(VecCoords));
    TPointList Points(VecCoords);
    EXPECT_EQ(TakeHull(TPointTools::FindConvexHull(Points.VecRaw)), ReferenceHull(VecCoords));
  }
}

// Arguments that lie on no grid: NaN and infinite coordinates, values and cell sizes, and maps
// without cells or without axes. Each either gives its documented result or throws its
// documented message; the sanitizer build runs these too.

TEST(TPointTools, NonFiniteArguments) {
  const TPoint A(NaN, 1);
  const TPoint Origin(0, 0);
  // A NaN coordinate gives a NaN angle.
  EXPECT_TRUE(std::isnan(TPointTools::Theta(&A, &Origin)));
  const TPoint Far(Inf, Inf);
  // With one infinite vertex and one vertex holding NaN, the area is NaN.
  EXPECT_TRUE(std::isnan(TPointTools::Heron(&Origin, &Far, &A)));
}

// Points with NaN or infinite coordinates are compared as numbers (a NaN equals nothing, not
// even itself): the hull is a list of copies of listed points, and the area of each list NaN.
TEST(TPointTools, ConvexHullsOfNonFinitePoints) {
  TPoint P1(0, 0), P2(1, 0), P3(NaN, 1), P4(Inf, 2), P5(0, -Inf), P6(1, 1);
  using TCoords = std::vector<std::pair<double, double>>;
  // Because a NaN point equals nothing, not even itself, the two listings of P3 are not merged and
  // both appear in the hull.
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
    for (TPoint* PtrPoint : TPointTools::FindConvexHull(Case.VecPoints)) {
      const std::unique_ptr<TPoint> PtrOwned(PtrPoint);
      // Each returned point is a new object and never one of the inputs.
      EXPECT_TRUE(std::find(Case.VecPoints.begin(), Case.VecPoints.end(), PtrPoint) ==
                  Case.VecPoints.end());
      Hull.emplace_back(PtrPoint->MbrDblX, PtrPoint->MbrDblY);
    }
    EXPECT_EQ(PointsText(Hull), PointsText(Case.Hull));
    EXPECT_TRUE(std::isnan(TPointTools::FindConvexPolygonArea(Case.VecPoints)));
  }
}
