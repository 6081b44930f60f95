// TMapTools: cell arithmetic on pairs of maps and on one map with a number.

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "TMapToolsDetail.h"
#include "gridclip/TMapTools.h"

using gridclip_detail::TOrderedLookup;
using gridclip_detail::TransformCells;

namespace {
// The steps of one cell's lookup in the other map, in their order: finding its column and
// row, then checking them (`TMap::GetPointVal(const TPoint*)`).
enum TCellStep : int { StepFindColumn = 1, StepFindRow, StepCheckColumn, StepCheckRow };

// Where one centre ordinate of the base map falls in the other map.
struct TCellLookup {
  TOrderedLookup Lookup;
  long LngIndex = 0;
};

TCellLookup LookUpOrdinate(const TMap& Other, double DblOrdinate, char ChrAxis) {
  const bool BlnX = ChrAxis == 'X';
  TCellLookup Cell;
  Cell.Lookup.Run(BlnX ? StepFindColumn : StepFindRow,
                  [&] { Cell.LngIndex = Other.GetIndex(DblOrdinate, ChrAxis); });
  Cell.Lookup.Run(BlnX ? StepCheckColumn : StepCheckRow,
                  [&] { Other.CheckCellIndex(Cell.LngIndex, ChrAxis); });
  return Cell;
}

// The lookups of every column (row) centre of the base map in the other map.
std::vector<TCellLookup> LookUpCentres(const TMap& Base, const TMap& Other, char ChrAxis) {
  const bool BlnX = ChrAxis == 'X';
  const TAxis& Centres = BlnX ? Base.GetXAxis() : Base.GetYAxis();
  const long LngCount = BlnX ? Base.MbrLngXDim : Base.MbrLngYDim;
  std::vector<TCellLookup> VecLookups;
  VecLookups.reserve(static_cast<std::size_t>(std::max(LngCount, 0L)));
  for (long LngI = 0; LngI < LngCount; ++LngI) {
    const TPoint* PtrCentre = Centres.GetPoint(LngI);
    VecLookups.push_back(
        LookUpOrdinate(Other, BlnX ? PtrCentre->MbrDblX : PtrCentre->MbrDblY, ChrAxis));
  }
  return VecLookups;
}

// A new map on the base map's cell size, dimensions and centre axes, with its no-data value.
std::unique_ptr<TMap> GridCopyBySize(const TMap& Base) {
  auto PtrResult = std::make_unique<TMap>(Base.MbrDblResolution, Base.MbrLngXDim, Base.MbrLngYDim);
  PtrResult->SetXAxis(&Base.GetXAxis());
  PtrResult->SetYAxis(&Base.GetYAxis());
  PtrResult->MbrDblNoDataValue = Base.MbrDblNoDataValue;
  return PtrResult;
}

// Combines each cell of the base map with the cell of the other map that holds its centre.
// A column's centre x and a row's centre y are looked up once; the failure of the first
// failing cell, row by row, is the one a lookup of that cell's centre would throw.
template <typename TOperation>
TMap* MatchByPosition(const TMap& Base, const TMap& Other, TOperation Operation) {
  const std::vector<TCellLookup> VecColumns = LookUpCentres(Base, Other, 'X');
  const std::vector<TCellLookup> VecRows = LookUpCentres(Base, Other, 'Y');
  auto PtrResult = GridCopyBySize(Base);
  const double DblBaseNoData = Base.MbrDblNoDataValue;
  const double DblOtherNoData = Other.MbrDblNoDataValue;
  for (long LngY = 0; LngY < Base.MbrLngYDim; ++LngY) {
    const TCellLookup& Row = VecRows[static_cast<std::size_t>(LngY)];
    for (long LngX = 0; LngX < Base.MbrLngXDim; ++LngX) {
      const double DblV = Base.GetPointVal(LngX, LngY);
      const TCellLookup& Column = VecColumns[static_cast<std::size_t>(LngX)];
      TOrderedLookup::ThrowFirst({&Column.Lookup, &Row.Lookup});
      const double DblW = Other.GetPointVal(Column.LngIndex, Row.LngIndex);
      const bool BlnNoData = DblV == DblBaseNoData || DblW == DblOtherNoData;
      PtrResult->SetPoint(LngX, LngY, BlnNoData ? DblBaseNoData : Operation(DblV, DblW));
    }
  }
  return PtrResult.release();
}

// The finer map of a pair, which supplies the grid, and the other one. The second map is the
// finer only when its cells are strictly smaller.
std::pair<const TMap*, const TMap*> FinerAndOther(const TMap* PtrFirst, const TMap* PtrSecond) {
  if (PtrSecond->MbrDblResolution < PtrFirst->MbrDblResolution) return {PtrSecond, PtrFirst};
  return {PtrFirst, PtrSecond};
}

// Nearest whole number, halves upward. Unlike floor(v + 0.5), v - floor(v) is never rounded
// across 0.5 (it is exact except for tiny negative v, where it lies near 1), so halves are
// found for every magnitude; NaN and infinities fail the test and come back unchanged.
double RoundHalfUp(double DblValue) {
  const double DblFloor = std::floor(DblValue);
  return DblValue - DblFloor >= 0.5 ? DblFloor + 1.0 : DblFloor;
}
}  // namespace

TMap* TMapTools::Add(const TMap* PtrFirst, const TMap* PtrSecond) {
  const auto [PtrBase, PtrOther] = FinerAndOther(PtrFirst, PtrSecond);
  return MatchByPosition(*PtrBase, *PtrOther, [](double DblV, double DblW) { return DblV + DblW; });
}

TMap* TMapTools::Subtract(const TMap* PtrFirst, const TMap* PtrSecond) {
  if (PtrFirst->MbrLngXDim != PtrSecond->MbrLngXDim) {
    throw "X dimensions do not match in TMapTools::Subtract";
  }
  if (PtrFirst->MbrLngYDim != PtrSecond->MbrLngYDim) {
    throw "Y dimensions do not match in TMapTools::Subtract";
  }
  auto PtrResult = gridclip_detail::MapOnGridOf(*PtrFirst);
  const double DblFirstNoData = PtrFirst->MbrDblNoDataValue;
  const double DblSecondNoData = PtrSecond->MbrDblNoDataValue;
  PtrResult->MbrDblNoDataValue = DblFirstNoData;
  const auto SizeColumns = static_cast<std::size_t>(PtrFirst->MbrLngXDim);
  for (long LngY = 0; LngY < PtrFirst->MbrLngYDim; ++LngY) {
    const std::vector<double>& VecFirst = PtrFirst->GetFullRow(LngY);
    const std::vector<double>& VecSecond = PtrSecond->GetFullRow(LngY);
    std::vector<double>& VecResult = PtrResult->MbrVecRows[static_cast<std::size_t>(LngY)];
    for (std::size_t SizeX = 0; SizeX < SizeColumns; ++SizeX) {
      const double DblV = VecFirst[SizeX];
      const double DblW = VecSecond[SizeX];
      const bool BlnNoData = DblV == DblFirstNoData || DblW == DblSecondNoData;
      VecResult[SizeX] = BlnNoData ? DblFirstNoData : DblV - DblW;
    }
  }
  return PtrResult.release();
}

TMap* TMapTools::Multiply(const TMap* PtrFirst, const TMap* PtrSecond) {
  const auto [PtrBase, PtrOther] = FinerAndOther(PtrFirst, PtrSecond);
  return MatchByPosition(*PtrBase, *PtrOther, [](double DblV, double DblW) { return DblV * DblW; });
}

TMap* TMapTools::Divide(const TMap* PtrDividend, const TMap* PtrDivisor) {
  if (PtrDividend->MbrDblResolution > PtrDivisor->MbrDblResolution) {
    throw "Divisor must be of equal of coarser resolution than the dividend in TMapTools::Divide";
  }
  return MatchByPosition(*PtrDividend, *PtrDivisor,
                         [](double DblV, double DblW) { return DblV / DblW; });
}

TMap* TMapTools::Multiply(const TMap* PtrMap, double DblFactor) {
  const double DblNoData = PtrMap->MbrDblNoDataValue;
  return TransformCells(*PtrMap,
                        [DblNoData, DblFactor](double DblV) {
                          return DblV == DblNoData ? DblV : DblV * DblFactor;
                        })
      .release();
}

TMap* TMapTools::Divide(const TMap* PtrMap, double DblDivisor) {
  const double DblNoData = PtrMap->MbrDblNoDataValue;
  return TransformCells(*PtrMap,
                        [DblNoData, DblDivisor](double DblV) {
                          return DblV == DblNoData ? DblV : DblV / DblDivisor;
                        })
      .release();
}

TMap* TMapTools::RoundContents(const TMap* PtrMap) {
  const double DblNoData = PtrMap->MbrDblNoDataValue;
  return TransformCells(
             *PtrMap,
             [DblNoData](double DblV) { return DblV == DblNoData ? DblV : RoundHalfUp(DblV); })
      .release();
}
