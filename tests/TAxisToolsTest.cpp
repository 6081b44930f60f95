#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ErrorText.h"
#include "MapFixtures.h"
#include "gridclip/TAxis.h"
#include "gridclip/TAxisTools.h"

using gridclip_test::Inf;
using gridclip_test::MakeAxis;
using gridclip_test::NaN;
using gridclip_test::Ordinates;
using gridclip_test::Own;

namespace {
std::vector<double> Others(const TAxis& Axis, char ChrAxis) {
  return Ordinates(Axis, ChrAxis == 'X' ? 'Y' : 'X');
}

// The values separated by blanks, every NaN written "nan" whatever its sign bit.
std::string ValuesText(const std::vector<double>& VecValues) {
  std::ostringstream Text;
  for (double DblValue : VecValues) {
    if (Text.tellp() > 0) Text << ' ';
    if (std::isnan(DblValue)) {
      Text << "nan";
    } else {
      Text << DblValue;
    }
  }
  return Text.str();
}
}  // namespace

TEST(TAxisTools, PointsToIntervalsBuildsEdges) {
  struct Case {
    std::vector<double> Centres;
    char ChrAxis;
    double DblResolution;
    double DblOther;            // the shared other coordinate of the centres
    std::vector<double> Edges;  // expected edges along the axis
    double DblOtherEdge;        // expected shared other coordinate of the edges
  };
  const Case Cases[] = {
      {{0.5, 1.5, 2.5}, 'X', 1, 10, {0, 1, 2, 3}, 9.5},
      {{2.5, 1.5, 0.5}, 'Y', 1, 0, {3, 2, 1, 0}, -0.5},
      {{0.5, 1.5}, 'Y', 1, 0, {0, 1, 2}, -0.5},
      {{2.5, 1.5, 0.5}, 'X', 1, 0, {2, 3, 4, 5}, -0.5},
      {{0, 2, 4}, 'X', 1, 0, {-0.5, 0.5, 1.5, 2.5}, -0.5},  // the step is the resolution
      {{5}, 'X', 2, 1, {4, 6}, 0},
      {{5}, 'Y', 2, 1, {6, 4}, 0},  // one Y centre: edges run north to south
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(::testing::Message() << C.ChrAxis << " first centre " << C.Centres.front());
    auto PtrCentres = MakeAxis(C.Centres, C.ChrAxis, C.DblResolution, C.DblOther);
    std::unique_ptr<TAxis> PtrEdges(TAxisTools::PointsToIntervals(PtrCentres.get(), C.ChrAxis));
    EXPECT_EQ(Ordinates(*PtrEdges, C.ChrAxis), C.Edges);
    EXPECT_EQ(Others(*PtrEdges, C.ChrAxis), std::vector<double>(C.Edges.size(), C.DblOtherEdge));
    EXPECT_EQ(PtrEdges->MbrDblResolution, C.DblResolution);
  }
}

TEST(TAxisTools, PointsToIntervalsUsesRunningSums) {
  auto PtrCentres = MakeAxis({0.35, 0.45, 0.55, 0.65}, 'X', 0.1);
  std::unique_ptr<TAxis> PtrEdges(TAxisTools::PointsToIntervals(PtrCentres.get(), 'X'));
  double DblExpected = 0.35 - 0.05;
  for (long LngI = 0; LngI < PtrEdges->GetSize(); ++LngI, DblExpected += 0.1) {
    EXPECT_EQ(PtrEdges->GetPoint(LngI)->MbrDblX, DblExpected) << LngI;
  }
}

TEST(TAxisTools, IntervalsToPointsBuildsCentres) {
  struct Case {
    std::vector<double> Edges;
    char ChrAxis;
    double DblOther;
    std::vector<double> Centres;
    std::vector<double> OtherCentres;
  };
  const Case Cases[] = {
      {{0, 1, 2, 3}, 'X', 9.5, {0.5, 1.5, 2.5}, {9.5, 9.5, 9.5}},
      {{3, 2, 1, 0}, 'Y', -0.5, {2.5, 1.5, 0.5}, {-0.5, -0.5, -0.5}},
      {{0, 1, 2}, 'Y', 0, {-0.5, 0.5}, {0, 0}},  // half a gap below each lower edge
      {{4}, 'X', 0, {}, {}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(::testing::Message() << C.ChrAxis << " first edge " << C.Edges.front());
    auto PtrEdges = MakeAxis(C.Edges, C.ChrAxis, 1.0, C.DblOther);
    std::unique_ptr<TAxis> PtrCentres(TAxisTools::IntervalsToPoints(PtrEdges.get(), C.ChrAxis));
    EXPECT_EQ(Ordinates(*PtrCentres, C.ChrAxis), C.Centres);
    EXPECT_EQ(Others(*PtrCentres, C.ChrAxis), C.OtherCentres);
  }
}

TEST(TAxisTools, ConversionsOfAnEmptyAxisThrow) {
  TAxis Empty(1.0);
  EXPECT_THROW_MSG(TAxisTools::PointsToIntervals(&Empty, 'X'),
                   "Index is out of range in TAxis::GetPoint");
  EXPECT_THROW_MSG(TAxisTools::IntervalsToPoints(&Empty, 'Y'),
                   "Index is out of range in TAxis::GetPoint");
}

TEST(TAxisTools, ConversionsGivePlainPoints) {
  TAxis Centres(1.0);
  Centres.AddPoint(new TMapPoint(0.5, 0));
  Centres.AddPoint(new TMapPoint(1.5, 0));
  std::unique_ptr<TAxis> PtrEdges(TAxisTools::PointsToIntervals(&Centres, 'X'));
  std::unique_ptr<TAxis> PtrBack(TAxisTools::IntervalsToPoints(PtrEdges.get(), 'X'));
  EXPECT_EQ(dynamic_cast<TMapPoint*>(PtrEdges->GetPoint(0)), nullptr);
  EXPECT_EQ(Ordinates(*PtrBack, 'X'), (std::vector<double>{0.5, 1.5}));
}

// Point i lies at the anchor + (i - anchor index) x step, rounded once: 1000 steps of 0.1 from
// 0.7 land on 100.7 (running sums drift to 100.69999999999855), and the anchor keeps its own
// value, a negative zero included. Values worked out with exact rationals.
TEST(TAxisTools, RegularAxisPlacesEveryPointInOneRounding) {
  const std::unique_ptr<TAxis> PtrAxis(TAxisTools::RegularAxis(0.1, 1001, 0, 0.7, 0.1, 5, 'X'));
  EXPECT_EQ(PtrAxis->GetSize(), 1001);
  EXPECT_EQ(PtrAxis->MbrDblResolution, 0.1);
  EXPECT_EQ(PtrAxis->GetPoint(0)->MbrDblX, 0.7);
  EXPECT_EQ(PtrAxis->GetPoint(1000)->MbrDblX, 100.7);
  EXPECT_EQ(PtrAxis->GetPoint(1000)->MbrDblY, 5);
  const std::unique_ptr<TAxis> PtrDown(TAxisTools::RegularAxis(0.1, 301, 300, -0.0, -0.1, 7, 'Y'));
  EXPECT_EQ(PtrDown->GetPoint(0)->MbrDblY, 30.0);
  EXPECT_EQ(PtrDown->GetPoint(297)->MbrDblY, 0.30000000000000004);
  EXPECT_TRUE(std::signbit(PtrDown->GetPoint(300)->MbrDblY));
  EXPECT_EQ(PtrDown->GetPoint(300)->MbrDblX, 7);
  EXPECT_EQ(std::unique_ptr<TAxis>(TAxisTools::RegularAxis(1, 0, 0, 0, 1, 0, 'X'))->GetSize(), 0);
}

// Arguments that lie on no grid: NaN and infinite coordinates, values and cell sizes, and maps
// without cells or without axes. Each either gives its documented result or throws its
// documented message; the sanitizer build runs these too.

TEST(TAxisTools, ConversionsOfEmptyAndNonFiniteAxes) {
  TAxis Empty(1.0);
  EXPECT_THROW_MSG(Own(TAxisTools::PointsToIntervals(&Empty, 'X')),
                   "Index is out of range in TAxis::GetPoint");
  EXPECT_THROW_MSG(Own(TAxisTools::IntervalsToPoints(&Empty, 'X')),
                   "Index is out of range in TAxis::GetPoint");
  const auto PtrOneEdge = MakeAxis({3}, 'X');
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
    const auto PtrPoints = MakeAxis({0, Case.DblBad, 2}, 'Y', Case.DblBad);
    const auto PtrEdges = Own(TAxisTools::PointsToIntervals(PtrPoints.get(), 'Y'));
    EXPECT_EQ(ValuesText(Ordinates(*PtrEdges, 'Y')), Case.ChrEdges);
    EXPECT_EQ(ValuesText(Ordinates(*PtrEdges, 'X')), Case.ChrEdgeOthers);
    const auto PtrCentres = Own(TAxisTools::IntervalsToPoints(PtrPoints.get(), 'Y'));
    EXPECT_EQ(ValuesText(Ordinates(*PtrCentres, 'Y')), Case.ChrCentres);
    EXPECT_EQ(Ordinates(*PtrCentres, 'X'), (std::vector<double>{0, 0}));
  }
}
