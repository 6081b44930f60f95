#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "MapFixtures.h"
#include "gridclip/TPoint.h"

using gridclip_test::Inf;
using gridclip_test::Max;
using gridclip_test::NaN;

TEST(TPoint, DistanceIsEuclidean) {
  TPoint Origin(0, 0);
  TPoint Other(3, 4);
  EXPECT_DOUBLE_EQ(Origin.Distance(&Other), 5.0);
  EXPECT_DOUBLE_EQ(Other.Distance(&Origin), 5.0);
  EXPECT_EQ(Other.Distance(&Other), 0.0);
}

TEST(TPoint, CloneOfMapPointIsIndependentMapPoint) {
  TMapPoint Original(1, 2);
  EXPECT_EQ(Original.MbrDblValue, 0.0);
  Original.MbrDblValue = 7;
  const TPoint& AsPoint = Original;
  std::unique_ptr<TPoint> PtrCopy(AsPoint.Clone());
  auto* PtrMapCopy = dynamic_cast<TMapPoint*>(PtrCopy.get());
  ASSERT_NE(PtrMapCopy, nullptr);
  EXPECT_EQ(PtrMapCopy->MbrDblX, 1);
  EXPECT_EQ(PtrMapCopy->MbrDblY, 2);
  EXPECT_EQ(PtrMapCopy->MbrDblValue, 7);
  PtrMapCopy->MbrDblValue = 9;
  PtrMapCopy->MbrDblX = 5;
  EXPECT_EQ(Original.MbrDblValue, 7);
  EXPECT_EQ(Original.MbrDblX, 1);
}

TEST(TPoint, CloneOfPlainPointIsPlainPoint) {
  TPoint Original(-1.5, 2.25);
  std::unique_ptr<TPoint> PtrCopy(Original.Clone());
  EXPECT_EQ(dynamic_cast<TMapPoint*>(PtrCopy.get()), nullptr);
  EXPECT_EQ(PtrCopy->MbrDblX, -1.5);
  EXPECT_EQ(PtrCopy->MbrDblY, 2.25);
}

// Arguments that lie on no grid: NaN and infinite coordinates, values and cell sizes, and maps
// without cells or without axes. Each either gives its documented result or throws its
// documented message; the sanitizer build runs these too.

TEST(TPoint, DistanceWithNonFiniteCoordinates) {
  const TPoint Origin(0, 0);
  EXPECT_TRUE(std::isnan(TPoint(NaN, 0).Distance(&Origin)));
  EXPECT_EQ(TPoint(Inf, 0).Distance(&Origin), Inf);
  EXPECT_EQ(TPoint(Max, Max).Distance(&Origin), Inf);
  const TPoint FarAway(Inf, 0);
  EXPECT_TRUE(std::isnan(FarAway.Distance(&FarAway)));
}
