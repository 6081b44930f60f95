/*
 * Tests the free functions of TVectorTools, one behaviour per test, often through tables of cases
 * run in a loop with SCOPED_TRACE naming the failing case. The tests pin down exact floating-point
 * outcomes: the order of additions, NaN and infinite quotients from empty or degenerate input, and
 * exact rather than tolerant comparison. Functions that take two vectors throw on a length
 * mismatch. Each expected text is held as a constant so the tests compare against it exactly.
 * VectorSeries gets the most cases, because it must end or throw for every start, end and step,
 * and never loop forever.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "ErrorText.h"
#include "MapFixtures.h"
#include "gridclip/TVectorTools.h"

using gridclip_test::Inf;
using gridclip_test::Max;
using gridclip_test::NaN;

namespace {

// Expected texts of the thrown messages; Gradient reuses ChrProductLength, so its length check
// reports under VectorProduct's name.
const char* const ChrWeightedMeanLength =
    "Length of value and weight vectors do not match in TVectorTools::WeightedMean";
const char* const ChrProductLength =
    "Length of vectors does not match in TVectorTools::VectorProduct";
const char* const ChrSeriesStep = "Step must be greater than 0 in TVectorTools::VectorSeries";
const char* const ChrSeriesStalls = "Step is too small to advance in TVectorTools::VectorSeries";

}  // namespace

TEST(TVectorTools, SumVectorAddsInOrderFromZero) {
  EXPECT_EQ(TVectorTools::SumVector({}), 0.0);
  EXPECT_EQ(TVectorTools::SumVector({1, 2, 3.5}), 6.5);
  // Order of additions matters: 1e16 + 1 + 1 loses both ones, 1 + 1 + 1e16 keeps them.
  EXPECT_EQ(TVectorTools::SumVector({1e16, 1, 1}), 1e16);
  EXPECT_EQ(TVectorTools::SumVector({1, 1, 1e16}), 1e16 + 2);
}

TEST(TVectorTools, VectorMeanDividesByCount) {
  EXPECT_EQ(TVectorTools::VectorMean({1, 2, 6}), 3.0);
  EXPECT_EQ(TVectorTools::VectorMean({-4}), -4.0);
  // An empty vector gives NaN, as the floating quotient 0/0 would, rather than throwing.
  EXPECT_TRUE(std::isnan(TVectorTools::VectorMean({})));
}

TEST(TVectorTools, VectorWeightedMeanDividesBySumOfWeights) {
  struct TCase {
    std::vector<double> VecValues;
    std::vector<double> VecWeights;
    double DblExpected;
  };
  // values, weights, expected
  const std::vector<TCase> VecCases = {
      {{1, 2, 3}, {1, 1, 1}, 2.0}, {{1, 2, 3}, {2, 2, 2}, 2.0},  {{1, 2, 3}, {0, 0, 4}, 3.0},
      {{1, 3}, {3, 1}, 1.5},       {{10, 20}, {0.5, 1.5}, 17.5},
  };
  // Example of the weighted mean: {10, 20} with weights {0.5, 1.5} gives (5 + 30) / 2 = 17.5.
  for (const TCase& Case : VecCases) {
    SCOPED_TRACE(testing::PrintToString(Case.VecWeights));
    EXPECT_DOUBLE_EQ(TVectorTools::VectorWeightedMean(Case.VecValues, Case.VecWeights),
                     Case.DblExpected);
  }
}

TEST(TVectorTools, VectorWeightedMeanOfZeroWeightSumIsFloatingQuotient) {
  EXPECT_TRUE(std::isnan(TVectorTools::VectorWeightedMean({}, {})));
  // Zero weights give 0/0, which is NaN.
  EXPECT_TRUE(std::isnan(TVectorTools::VectorWeightedMean({1, 2}, {0, 0})));
  // Weights summing to zero give a plain division: (1·1 + 2·(−1)) / 0 = −1/0 = −Inf.
  EXPECT_EQ(TVectorTools::VectorWeightedMean({1, 2}, {1, -1}), -Inf);
}

TEST(TVectorTools, VectorWeightedMeanRefusesLengthMismatch) {
  EXPECT_THROW_MSG(TVectorTools::VectorWeightedMean({1, 2, 3}, {1, 1}), ChrWeightedMeanLength);
  EXPECT_THROW_MSG(TVectorTools::VectorWeightedMean({}, {1}), ChrWeightedMeanLength);
  EXPECT_THROW_MSG(TVectorTools::VectorWeightedMean({1}, {}), ChrWeightedMeanLength);
}

TEST(TVectorTools, HasValueComparesExactly) {
  const std::vector<double> VecValues = {1.0, 2.0, 3.0};
  EXPECT_TRUE(TVectorTools::HasValue(VecValues, 1.0));
  EXPECT_TRUE(TVectorTools::HasValue(VecValues, 2.0));
  EXPECT_TRUE(TVectorTools::HasValue(VecValues, 3.0));
  EXPECT_FALSE(TVectorTools::HasValue(VecValues, 2.0000001));
  // NaN never equals NaN, so even a NaN that is present is not found.
  EXPECT_FALSE(TVectorTools::HasValue(std::vector<double>{1.0, NaN}, NaN));
  EXPECT_FALSE(TVectorTools::HasValue(std::vector<double>{NaN}, NaN));
  EXPECT_FALSE(TVectorTools::HasValue(std::vector<double>{}, 0.0));

  const std::vector<int> VecInts = {4, -2, 9};
  EXPECT_TRUE(TVectorTools::HasValue(VecInts, -2));
  EXPECT_TRUE(TVectorTools::HasValue(VecInts, 9));
  EXPECT_FALSE(TVectorTools::HasValue(VecInts, 2));
  EXPECT_FALSE(TVectorTools::HasValue(std::vector<int>{}, 0));
}

TEST(TVectorTools, StringConversionsReadLeadingNumbers) {
  // Only a leading number is read: "3abc" gives 3, "+8.9" stops at the point and gives 8, and text
  // with no number gives 0.
  EXPECT_EQ(TVectorTools::StringToInt({"12", " -7", "3abc", "abc", "", "+8.9"}),
            (std::vector<int>{12, -7, 3, 0, 0, 8}));
  EXPECT_EQ(TVectorTools::StringToDouble({"2.5", "1e3", "x", " -0.25z", ""}),
            (std::vector<double>{2.5, 1000.0, 0.0, -0.25, 0.0}));
  EXPECT_EQ(TVectorTools::StringToInt({"", "x", "-"}), (std::vector<int>{0, 0, 0}));
  // A double too large to hold reads as infinity rather than failing.
  EXPECT_EQ(TVectorTools::StringToDouble({"", "1e999"}), (std::vector<double>{0, Inf}));
  EXPECT_TRUE(TVectorTools::StringToInt({}).empty());
}

// Beyond the int range, atoi is undefined; the conversion gives the nearest end of the range.
TEST(TVectorTools, StringToIntSaturatesOutOfRangeNumbers) {
  // −2147483647 − 1 is written this way because the literal 2147483648 does not fit in an int.
  EXPECT_EQ(TVectorTools::StringToInt({"2147483647", "2147483648", "99999999999999999999999",
                                       "-2147483648", "-2147483649", " -99999999999999999999x"}),
            (std::vector<int>{2147483647, 2147483647, 2147483647, -2147483647 - 1, -2147483647 - 1,
                              -2147483647 - 1}));
}

TEST(TVectorTools, IntToDoubleKeepsOrderAndValues) {
  EXPECT_EQ(TVectorTools::IntToDouble({3, -1, 2147483647, -2147483647 - 1}),
            (std::vector<double>{3.0, -1.0, 2147483647.0, -2147483648.0}));
  EXPECT_TRUE(TVectorTools::IntToDouble({}).empty());
}

// Each value is the previous one plus the step, not start + k·step. So 0.1 + 0.1 + 0.1 =
// 0.30000000000000004 passes 0.3 and the series stops at two values. A start above the end, or any
// NaN start or end, gives an empty series before the step is checked, which is why {3, 1, 0} is
// empty while {2, 2, 0} throws.
TEST(TVectorTools, VectorSeriesAccumulatesSteps) {
  struct TCase {
    double DblStart, DblEnd, DblStep;
    std::vector<double> VecExpected;
  };
  // start, end, step, expected
  const std::vector<TCase> VecCases = {
      {1, 5, 1, {1, 2, 3, 4, 5}},
      {0, 1, 0.25, {0, 0.25, 0.5, 0.75, 1}},
      {0, 0.3, 0.1, {0, 0.1, 0.1 + 0.1}},  // 0.1 + 0.1 + 0.1 lies above 0.3
      {2, 2, 1, {2}},
      {0, 1, 5, {0}},
      {-1, 1, 1, {-1, 0, 1}},
      {3, 1, 1, {}},
      {3, 1, -1, {}},  // start above end: empty, whatever the step
      {3, 1, 0, {}},
      {NaN, 1, 1, {}},
      {0, NaN, 1, {}},
      {NaN, NaN, 0, {}},
      {1, 0, NaN, {}},
      {0, 1, Inf, {0}},
  };
  for (const TCase& Case : VecCases) {
    SCOPED_TRACE(testing::Message()
                 << Case.DblStart << ", " << Case.DblEnd << ", " << Case.DblStep);
    EXPECT_EQ(TVectorTools::VectorSeries(Case.DblStart, Case.DblEnd, Case.DblStep),
              Case.VecExpected);
  }
}

// Stalls come from adding a step that leaves the value unchanged. At 1e20 neighbouring doubles are
// 16384 apart, so 1e20 + 1 == 1e20, and 5 + 1e-20 == 5. −Inf + 1 stays −Inf. With an infinite end,
// Inf ≤ Inf always holds, so that end would be matched again and again.
TEST(TVectorTools, VectorSeriesRefusesStepsThatNeverPassTheEnd) {
  struct TCase {
    double DblStart, DblEnd, DblStep;
    const char* ChrMessage;
  };
  const TCase Cases[] = {
      // start, end, step, message
      // a step that is not positive
      {1, 5, 0, ChrSeriesStep},
      {1, 5, -1, ChrSeriesStep},
      {2, 2, 0, ChrSeriesStep},
      {1, 5, NaN, ChrSeriesStep},
      {1, 5, -Inf, ChrSeriesStep},
      {0, 1, 0, ChrSeriesStep},
      {0, 1, -1, ChrSeriesStep},
      {0, 1, NaN, ChrSeriesStep},
      {0, 1, -Inf, ChrSeriesStep},
      // a step lost in rounding
      {1e20, 2e20, 1, ChrSeriesStalls},
      {5, 5, 1e-20, ChrSeriesStalls},
      {1, 2, 1e-300, ChrSeriesStalls},
      {-Inf, 0, 1, ChrSeriesStalls},
      {Inf, Inf, 1, ChrSeriesStalls},
      // an infinite end, which would be reached and then repeated forever: refused at once
      // instead of after filling memory
      {0, Inf, Inf, ChrSeriesStalls},
      {0, Inf, 1, ChrSeriesStalls},
      {0, Inf, Max, ChrSeriesStalls},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(testing::Message()
                 << Case.DblStart << ", " << Case.DblEnd << ", " << Case.DblStep);
    EXPECT_THROW_MSG(TVectorTools::VectorSeries(Case.DblStart, Case.DblEnd, Case.DblStep),
                     Case.ChrMessage);
  }
}

// The end would come only after more values than a vector can hold: refused at once, before
// anything is stored.
TEST(TVectorTools, VectorSeriesTooLongForMemoryFailsAtOnce) {
  // About 1e300 / step values would be needed, which is more than any vector's maximum size, so
  // std::length_error is expected.
  for (const double DblStep : {1e-300, 1.0, 5e-324}) {
    SCOPED_TRACE(DblStep);
    EXPECT_THROW(TVectorTools::VectorSeries(0, 1e300, DblStep), std::length_error);
  }
}

TEST(TVectorTools, VectorProductMultipliesElementWise) {
  EXPECT_EQ(TVectorTools::VectorProduct({1, 2, 3}, {4, 5, 6}), (std::vector<double>{4, 10, 18}));
  EXPECT_TRUE(TVectorTools::VectorProduct({}, {}).empty());
  EXPECT_THROW_MSG(TVectorTools::VectorProduct({1, 2}, {1, 2, 3}), ChrProductLength);
  EXPECT_THROW_MSG(TVectorTools::VectorProduct({1}, {}), ChrProductLength);
}

// Worked slope for the last case: x has mean 1.5 and y has mean 2.5. Σdx·dy = 2.25 − 0.25 − 0.25 +
// 2.25 = 4 and Σdx² = 5, so the slope is 4/5 = 0.8.
TEST(TVectorTools, GradientIsLeastSquaresSlope) {
  struct TCase {
    std::vector<double> VecX, VecY;
    double DblExpected;
  };
  // x, y, expected slope
  const std::vector<TCase> VecCases = {
      {{1, 2, 3}, {2, 4, 6}, 2.0},
      {{1, 2, 3}, {1, 1, 1}, 0.0},
      {{1, 2, 3}, {3, 2, 1}, -1.0},
      {{0, 1, 2, 3}, {1, 3, 2, 4}, 0.8},
  };
  for (const TCase& Case : VecCases) {
    SCOPED_TRACE(testing::PrintToString(Case.VecY));
    EXPECT_DOUBLE_EQ(TVectorTools::Gradient(Case.VecX, Case.VecY), Case.DblExpected);
  }
}

// With one point, no points or all-equal x values, every dx is zero, so both sums are zero and the
// slope is 0/0 = NaN even when the y values differ.
TEST(TVectorTools, GradientOfDegenerateInputIsFloatingQuotient) {
  EXPECT_TRUE(std::isnan(TVectorTools::Gradient({2}, {5})));
  EXPECT_TRUE(std::isnan(TVectorTools::Gradient({}, {})));
  EXPECT_TRUE(std::isnan(TVectorTools::Gradient({1, 1}, {3, 3})));
  EXPECT_TRUE(std::isnan(TVectorTools::Gradient({1, 1}, {1, 2})));
  EXPECT_THROW_MSG(TVectorTools::Gradient({1, 2, 3}, {1, 2}), ChrProductLength);
  EXPECT_THROW_MSG(TVectorTools::Gradient({1, 2}, {1, 2, 3}), ChrProductLength);
  EXPECT_THROW_MSG(TVectorTools::Gradient({1, 2}, {1}), ChrProductLength);
}
