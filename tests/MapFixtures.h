#ifndef GRIDCLIP_TESTS_MAPFIXTURES_H
#define GRIDCLIP_TESTS_MAPFIXTURES_H

#include <gtest/gtest.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "gridclip/TARCGISFileTools.h"
#include "gridclip/TAxis.h"
#include "gridclip/TMap.h"

namespace gridclip_test {

/// A quiet NaN, infinity and the largest double.
inline constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double Inf = std::numeric_limits<double>::infinity();
inline constexpr double Max = std::numeric_limits<double>::max();

/// Ordinates that lie on no grid.
inline constexpr double BadOrdinates[] = {NaN, Inf, -Inf, Max, -Max};

/// Indices at and beyond both ends of a range of `LngSize` (0 to LngSize - 1 valid).
inline std::vector<long> BadIndices(long LngSize) {
  return {-1, LngSize, LngSize + 1, LONG_MIN, LONG_MAX, INT_MIN, INT_MAX};
}

/// Rows of one map, row 0 northern.
using TRows = std::vector<std::vector<double>>;

/// Takes over what an operation returned: a map, an axis, a point.
template <typename TValue>
std::unique_ptr<TValue> Own(TValue* PtrValue) {
  return std::unique_ptr<TValue>(PtrValue);
}

/// Expects the map to hold `Rows` exactly, NaN cells included.
inline void ExpectCells(const TMap& Map, const TRows& Rows) {
  ASSERT_EQ(Map.MbrLngYDim, static_cast<long>(Rows.size()));
  for (long LngY = 0; LngY < Map.MbrLngYDim; ++LngY) {
    const auto& VecRow = Rows[static_cast<std::size_t>(LngY)];
    ASSERT_EQ(Map.MbrLngXDim, static_cast<long>(VecRow.size()));
    for (long LngX = 0; LngX < Map.MbrLngXDim; ++LngX) {
      SCOPED_TRACE(testing::Message() << "cell (" << LngX << ", " << LngY << ")");
      const double DblExpected = VecRow[static_cast<std::size_t>(LngX)];
      const double DblActual = Map.GetPointVal(LngX, LngY);
      if (std::isnan(DblExpected)) {
        EXPECT_TRUE(std::isnan(DblActual)) << DblActual;
      } else {
        EXPECT_EQ(DblActual, DblExpected);
      }
    }
  }
}

/// A map laid out as the grid file reader lays it out: row 0 is the northern row of `Rows`,
/// placed with its lower-left corner at (`DblXll`, `DblYll`) by `TMap::PlaceAtCorner`.
inline std::unique_ptr<TMap> MakeGrid(double DblXll, double DblYll, double DblCell,
                                      const std::vector<std::vector<double>>& Rows,
                                      double DblNoData = -9999.0) {
  const long LngRows = static_cast<long>(Rows.size());
  const long LngCols = Rows.empty() ? 0 : static_cast<long>(Rows.front().size());
  auto PtrMap = std::make_unique<TMap>(DblCell, LngCols, LngRows);
  PtrMap->MbrDblNoDataValue = DblNoData;
  for (long LngY = 0; LngY < LngRows; ++LngY) {
    for (long LngX = 0; LngX < LngCols; ++LngX) {
      PtrMap->SetPoint(LngX, LngY,
                       Rows[static_cast<std::size_t>(LngY)][static_cast<std::size_t>(LngX)]);
    }
  }
  PtrMap->PlaceAtCorner(DblXll, DblYll);
  return PtrMap;
}

/// A 3 x 2 map at (0, 0) with cell size 1, cells 1 2 3 / 4 5 6.
inline std::unique_ptr<TMap> Map32(double DblNoData = -9999.0) {
  return MakeGrid(0, 0, 1, {{1, 2, 3}, {4, 5, 6}}, DblNoData);
}

/// Maps without cells, laid out as the file reader would: no rows, or rows without columns.
inline std::unique_ptr<TMap> NoRows() {
  return MakeGrid(0, 0, 1, TRows{});
}
inline std::unique_ptr<TMap> NoColumns() {
  return MakeGrid(0, 0, 1, TRows{{}, {}});
}

/// The text of a grid file: the six header lines with the values as given, then `StgBody`.
inline std::string GridText(long LngCols, long LngRows, const std::string& StgXll,
                            const std::string& StgYll, const std::string& StgCell,
                            const std::string& StgNoData, const std::string& StgBody) {
  return "ncols " + std::to_string(LngCols) + "\nnrows " + std::to_string(LngRows) +
         "\nxllcorner " + StgXll + "\nyllcorner " + StgYll + "\ncellsize " + StgCell +
         "\nNODATA_value " + StgNoData + "\n" + StgBody;
}

/// The body of a 5 x 5 grid holding 1 to 25, row by row.
inline const std::string Body5x5 =
    "1 2 3 4 5\n6 7 8 9 10\n11 12 13 14 15\n16 17 18 19 20\n21 22 23 24 25\n";

/// The map a grid file's text reads as, through a string stream (caller owns).
inline std::unique_ptr<TMap> ReadGridText(const std::string& StgText) {
  std::istringstream Stream(StgText);
  return std::unique_ptr<TMap>(TARCGISFileTools::LoadARCGISFile(Stream));
}

/// The grid file text of the map, written through a string stream.
inline std::string WriteGridText(const TMap* PtrMap) {
  std::ostringstream Stream;
  TARCGISFileTools::WriteARCGISFile(PtrMap, Stream);
  return Stream.str();
}

/// The shortest text that reads back as the double.
inline std::string ShortestText(double DblValue) {
  char ChrText[32];
  return std::string(ChrText, std::to_chars(ChrText, ChrText + sizeof ChrText, DblValue).ptr);
}

/// A cell as a grid file may hold it, and the text the writer gives the value it reads as.
struct TCellToken {
  const char* ChrToken;
  const char* ChrText;
};

/// Cell tokens of every form: texts the writer keeps, plain decimals it rewrites without
/// reading them, exponent forms, words, and 17- to 20-digit values that need conversion.
inline const std::vector<TCellToken>& CellTokens() {
  static const std::vector<TCellToken> Tokens = {
      // token                      text written
      {"424.48", "424.48"},
      {"-9999", "-9999"},
      {"+5", "5"},
      {".5", "0.5"},
      {"5.", "5"},
      {"007", "7"},
      {"0.10", "0.1"},
      {"-0", "-0"},
      {"-0.0", "-0"},
      {"0.0001", "0.0001"},
      {"0.000001", "1e-06"},
      {"1000000", "1e+06"},
      {"1234567", "1234567"},
      {"4512345.5", "4512345.5"},
      {"2.50e+01", "25"},
      {"1e5", "100000"},
      {"1E-3", "0.001"},
      {"1e-320", "9.99989e-321"},
      {"1e400", "inf"},
      {"nan", "nan"},
      {"NaN", "nan"},
      {"-nan", "-nan"},
      {"INF", "inf"},
      {"-inf", "-inf"},
      {"300.84698486328125", "300.84698486328125"},
      {"-24.526502609252929688", "-24.52650260925293"},
      {"12345678901234567", "12345678901234568"},
      {"0.12345678901234567891", "0.12345678901234568"},
      {"98765432109876543210", "9.876543210987654e+19"},
  };
  return Tokens;
}

/// An axis holding plain points whose ordinate along `ChrAxis` takes the given values; the
/// other coordinate is `DblOther`.
inline std::unique_ptr<TAxis> MakeAxis(const std::vector<double>& Ordinates, char ChrAxis,
                                       double DblResolution = 1.0, double DblOther = 0.0) {
  auto PtrAxis = std::make_unique<TAxis>(DblResolution);
  for (double DblValue : Ordinates) {
    PtrAxis->AddPoint(ChrAxis == 'X' ? new TPoint(DblValue, DblOther)
                                     : new TPoint(DblOther, DblValue));
  }
  return PtrAxis;
}

/// The ordinates of an axis along `ChrAxis`, in order.
inline std::vector<double> Ordinates(const TAxis& Axis, char ChrAxis) {
  std::vector<double> Values;
  for (long LngI = 0; LngI < Axis.GetSize(); ++LngI) {
    const TPoint* PtrPoint = Axis.GetPoint(LngI);
    Values.push_back(ChrAxis == 'X' ? PtrPoint->MbrDblX : PtrPoint->MbrDblY);
  }
  return Values;
}

/// Two maps of different dimensions, and the axis that a check of X before Y names.
struct TMismatchedPair {
  const char* ChrName;
  TRows First;
  TRows Second;
  char ChrAxis;
};

/// Pairs of maps of different dimensions: the second wider, taller, both, narrower or shorter.
inline std::vector<TMismatchedPair> MismatchedPairs() {
  return {
      // name                   first map cells                 second map cells        axis
      {"second wider", {{1, 2}, {3, 4}}, {{1, 2, 3}, {4, 5, 6}}, 'X'},
      {"second taller", {{1, 2}, {3, 4}}, {{1, 2}, {3, 4}, {5, 6}}, 'Y'},
      {"both differ: X first", {{1, 2}, {3, 4}}, {{1, 2, 3}}, 'X'},
      {"second narrower", {{1, NaN, Inf}, {-Inf, 0, -9999}}, {{1}, {2}}, 'X'},
      {"second shorter", {{1, NaN, Inf}, {-Inf, 0, -9999}}, {{1, 2, 3}}, 'Y'},
  };
}

/// Expects `Result` to lie on the grid of `Source`: cell size, dimensions and centre axes.
inline void ExpectSameGrid(const TMap& Result, const TMap& Source) {
  EXPECT_EQ(Result.MbrDblResolution, Source.MbrDblResolution);
  EXPECT_EQ(Result.MbrLngXDim, Source.MbrLngXDim);
  EXPECT_EQ(Result.MbrLngYDim, Source.MbrLngYDim);
  EXPECT_EQ(Ordinates(*Result.MbrPtrXAxis, 'X'), Ordinates(*Source.MbrPtrXAxis, 'X'));
  EXPECT_EQ(Ordinates(*Result.MbrPtrYAxis, 'Y'), Ordinates(*Source.MbrPtrYAxis, 'Y'));
}

}  // namespace gridclip_test

#endif
