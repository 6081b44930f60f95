// TMapTools: the values of one cell through a stack, and least-squares gradients.

#include <algorithm>
#include <memory>
#include <vector>

#include "TMapToolsDetail.h"
#include "gridclip/TMapTools.h"
#include "gridclip/TVectorTools.h"

using gridclip_detail::CheckRowsStored;
using gridclip_detail::MapOnGridOf;
using gridclip_detail::NoDataValues;
using gridclip_detail::PointAtRow;
using gridclip_detail::ReleaseAll;

namespace {

// The least-squares slope of the kept (position, value) pairs of one cell, built up without
// allocating: the same sums, added in the same order, and the same closing expression as
// `TVectorTools::Gradient` over the kept pairs, so the result is identical to it.
class TSlopeSums {
 public:
  // The square comes in precomputed, so a window's squares are computed once and shared by all of
  // its cells.
  void Add(double DblPosition, double DblPositionSquare, double DblValue) {
    MbrDblSx += DblPosition;
    MbrDblSy += DblValue;
    MbrDblSxx += DblPositionSquare;
    MbrDblSxy += DblPosition * DblValue;
    MbrDblCount += 1.0;
  }
  // Example: pairs (0,2) and (1,4) give n=2, Sx=1, Sy=6, Sxx=1, Sxy=4, so (8-6)/(2-1)=2. With one
  // kept pair or none, numerator and denominator are both 0 and the slope is NaN.
  double Slope() const {
    return (MbrDblCount * MbrDblSxy - MbrDblSx * MbrDblSy) /
           (MbrDblCount * MbrDblSxx - MbrDblSx * MbrDblSx);
  }

 private:
  double MbrDblSx = 0.0;
  double MbrDblSy = 0.0;
  double MbrDblSxx = 0.0;
  double MbrDblSxy = 0.0;
  double MbrDblCount = 0.0;
};

}  // namespace

std::vector<double> TMapTools::GetValuesVector(const std::vector<TMap*>& VecMaps, long LngX,
                                               long LngY, int IntStart, int IntEnd) {
  const auto LngMaps = static_cast<long>(VecMaps.size());
  // Both indices must name maps, and the start must be strictly below the end, so at least two
  // values come back, one per map from IntStart to IntEnd inclusive.
  if (IntStart < 0 || IntStart >= LngMaps) {
    throw "Start map number is out of range in TMapTools::GetValuesVector";
  }
  if (IntEnd < 0 || IntEnd >= LngMaps) {
    throw "End map number is out of range in TMapTools::GetValuesVector";
  }
  if (IntStart >= IntEnd) throw "Stat map number must be less than end map number";
  std::vector<double> VecValues;
  VecValues.reserve(static_cast<std::size_t>(IntEnd - IntStart + 1));
  for (int IntM = IntStart; IntM <= IntEnd; ++IntM) {
    VecValues.push_back(VecMaps[static_cast<std::size_t>(IntM)]->GetPointVal(LngX, LngY));
  }
  return VecValues;
}

double TMapTools::FindNonzeroNeighbourVal(const TMap* PtrMap, long LngX, long LngY) {
  if (LngX < 0 || LngX >= PtrMap->MbrLngXDim) {
    throw "X-ordinate is out of range in TMapTools::FindNonzeroNeighbourVal";
  }
  if (LngY < 0 || LngY >= PtrMap->MbrLngYDim) {
    throw "Y-ordinate is out of range in TMapTools::FindNonzeroNeighbourVal";
  }
  // The 3x3 block around the cell, clipped at the map's edges and including the cell itself; e.g.
  // cell (0,4) in a 10x5 map covers columns 0..1 and rows 3..4. The result stays 0.0 when every
  // cell there is zero.
  const long LngWest = std::max(LngX - 1, 0L);
  const long LngEast = std::min(LngX + 1, PtrMap->MbrLngXDim - 1);
  const long LngNorth = std::max(LngY - 1, 0L);
  const long LngSouth = std::min(LngY + 1, PtrMap->MbrLngYDim - 1);
  double DblFound = 0.0;
  for (long LngCol = LngWest; LngCol <= LngEast; ++LngCol) {
    for (long LngRow = LngNorth; LngRow <= LngSouth; ++LngRow) {
      const double DblValue = PtrMap->GetPointVal(LngCol, LngRow);
      if (DblValue != 0.0) {
        DblFound = DblValue;
        break;
      }
    }
  }
  return DblFound;
}

// Cells are independent, so each window is filled row by row to read the stored rows
// contiguously; the result is the same as in any other order.
std::vector<TMap*> TMapTools::ValueGradients(const std::vector<TMap*>& VecMaps, int IntWindow) {
  if (IntWindow <= 0) throw "Window size must be > 0 in TMapTools::ValueGradients";
  const auto LngMaps = static_cast<long>(VecMaps.size());
  // Example: a window of 2 over 5 maps starts at 0, 1 and 2, giving 3 results that cover maps 0-2,
  // 1-3 and 2-4.
  if (LngMaps < IntWindow) {
    throw "Window size must be < number of maps in TMapTools::ValueGradients";
  }
  for (const TMap* PtrMap : VecMaps) {
    if (PtrMap->MbrLngXDim != VecMaps.front()->MbrLngXDim ||
        PtrMap->MbrLngYDim != VecMaps.front()->MbrLngYDim) {
      throw "Map dimensions do not match in TMapTools::ValueGradients";
    }
  }
  // Must run before PointAtRow, which reads stored rows without checks.
  CheckRowsStored(VecMaps);
  const TMap* PtrFirst = VecMaps.front();
  const std::vector<double> VecNoData = NoDataValues(VecMaps);
  const auto SizeSpan = static_cast<std::size_t>(IntWindow) + 1;
  std::vector<const double*> VecRows(SizeSpan);
  std::vector<double> VecSquares(SizeSpan);
  std::vector<std::unique_ptr<TMap>> VecOwned;
  VecOwned.reserve(static_cast<std::size_t>(LngMaps - IntWindow));
  for (long LngStart = 0; LngStart < LngMaps - IntWindow; ++LngStart) {
    const auto SizeStart = static_cast<std::size_t>(LngStart);
    // Positions are the maps' own indices in VecMaps, not counted from the window's start, and
    // there must be SizeSpan of them.
    const std::vector<double> VecPositions = TVectorTools::VectorSeries(
        static_cast<double>(LngStart), static_cast<double>(LngStart + IntWindow), 1.0);
    for (std::size_t SizeK = 0; SizeK < SizeSpan; ++SizeK) {
      VecSquares[SizeK] = VecPositions[SizeK] * VecPositions[SizeK];
    }
    // Held in VecOwned until every window is done, so a throw in a later window frees the earlier
    // results.
    auto PtrResult = MapOnGridOf(*PtrFirst);
    for (long LngY = 0; LngY < PtrFirst->MbrLngYDim; ++LngY) {
      PointAtRow(VecMaps, SizeStart, LngY, VecRows);
      for (long LngX = 0; LngX < PtrFirst->MbrLngXDim; ++LngX) {
        const auto SizeX = static_cast<std::size_t>(LngX);
        // 0.0 marks a missing value; where the window's first map has one, the cell keeps -9999.
        if (VecRows[0][SizeX] == 0.0) continue;
        TSlopeSums Sums;
        for (std::size_t SizeK = 0; SizeK < SizeSpan; ++SizeK) {
          double DblValue = VecRows[SizeK][SizeX];
          if (DblValue == 0.0) {
            // A zero is replaced by a non-zero neighbour, or stays 0.0 and then counts as a value.
            DblValue = FindNonzeroNeighbourVal(VecMaps[SizeStart + SizeK], LngX, LngY);
          }
          // Values equal to that map's own no-data marker are left out of the fit, including a
          // neighbour value that equals it.
          if (DblValue == VecNoData[SizeStart + SizeK]) continue;
          Sums.Add(VecPositions[SizeK], VecSquares[SizeK], DblValue);
        }
        // Each cell whose first map is non-zero gets a slope, NaN when fewer than two values were
        // kept.
        PtrResult->SetPoint(LngX, LngY, Sums.Slope());
      }
    }
    VecOwned.push_back(std::move(PtrResult));
  }
  // The caller takes ownership of each returned map.
  return ReleaseAll(VecOwned);
}
