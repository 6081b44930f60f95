// TMapTools: per-cell statistics over a stack of maps of one grid.

#include <algorithm>
#include <memory>
#include <vector>

#include "TMapToolsDetail.h"
#include "gridclip/TMapTools.h"

using gridclip_detail::CheckRowsStored;
using gridclip_detail::MapOnGridOf;
using gridclip_detail::NoDataValues;
using gridclip_detail::PointAtRow;
using gridclip_detail::ReleaseAll;

namespace {

// Shape check shared by the stack statistics: every map has the first map's size, the
// columns of a map tested before its rows.
void CheckSameShape(const std::vector<TMap*>& VecMaps, const char* ChrXMessage,
                    const char* ChrYMessage) {
  const TMap* PtrFirst = VecMaps.front();
  for (std::size_t SizeI = 1; SizeI < VecMaps.size(); ++SizeI) {
    if (VecMaps[SizeI]->MbrLngXDim != PtrFirst->MbrLngXDim) throw ChrXMessage;
    if (VecMaps[SizeI]->MbrLngYDim != PtrFirst->MbrLngYDim) throw ChrYMessage;
  }
}

// Sets each cell of `Result` (on the stack's grid) to `CellOf(rows, column)`, where `rows`
// holds the cell's row of every map in stack order.
template <typename TCellOf>
void FillFromStack(const std::vector<TMap*>& VecMaps, TMap& Result, TCellOf CellOf) {
  std::vector<const double*> VecRows(VecMaps.size());
  for (long LngY = 0; LngY < Result.MbrLngYDim; ++LngY) {
    PointAtRow(VecMaps, 0, LngY, VecRows);
    for (long LngX = 0; LngX < Result.MbrLngXDim; ++LngX) {
      Result.SetPoint(LngX, LngY, CellOf(VecRows, static_cast<std::size_t>(LngX)));
    }
  }
}

// The checks of `Sum`, which `Average` makes too before it takes its faster road.
void CheckStackToSum(const std::vector<TMap*>& VecMaps) {
  if (VecMaps.size() < 2) throw "Must have more than 2 maps to sum in TMapTools::Sum";
  CheckSameShape(VecMaps, "X-dimension of maps are inconsistent in TMapTools::Sum",
                 "Y-dimension of maps are inconsistent in TMapTools::Sum");
  CheckRowsStored(VecMaps);
}

}  // namespace

// Cells are independent, so they are visited row by row to read each stored row
// contiguously; the result is the same as in any other order.
TMap* TMapTools::Sum(const std::vector<TMap*>& VecMaps) {
  CheckStackToSum(VecMaps);
  const TMap* PtrFirst = VecMaps.front();
  auto PtrResult = MapOnGridOf(*PtrFirst);
  // A cell without data must hold the marker the result declares, whatever marker the map
  // that lacks data uses.
  const double DblResultNoData = PtrFirst->MbrDblNoDataValue;
  PtrResult->MbrDblNoDataValue = DblResultNoData;
  const std::vector<double> VecNoData = NoDataValues(VecMaps);
  FillFromStack(VecMaps, *PtrResult,
                [&](const std::vector<const double*>& VecRows, std::size_t SizeX) {
                  double DblTotal = 0.0;
                  for (std::size_t SizeM = 0; SizeM < VecRows.size(); ++SizeM) {
                    const double DblValue = VecRows[SizeM][SizeX];
                    if (DblValue == VecNoData[SizeM]) return DblResultNoData;
                    DblTotal += DblValue;
                  }
                  return DblTotal;
                });
  return PtrResult.release();
}

TMap* TMapTools::DataCounts(const std::vector<TMap*>& VecMaps) {
  if (VecMaps.empty()) throw "Must have at least 1 map in TMapTools::DataCounts";
  CheckSameShape(VecMaps, "X-dimension of maps are inconsistent in TMapTools::DataCounts",
                 "Y-dimension of maps are inconsistent in TMapTools::DataCounts");
  CheckRowsStored(VecMaps);
  auto PtrResult = MapOnGridOf(*VecMaps.front());
  const std::vector<double> VecNoData = NoDataValues(VecMaps);
  FillFromStack(VecMaps, *PtrResult,
                [&](const std::vector<const double*>& VecRows, std::size_t SizeX) {
                  double DblCount = 0.0;
                  for (std::size_t SizeM = 0; SizeM < VecRows.size(); ++SizeM) {
                    if (VecRows[SizeM][SizeX] != VecNoData[SizeM]) DblCount += 1.0;
                  }
                  return DblCount;
                });
  return PtrResult.release();
}

namespace {
// True when looking up each cell centre of the map in its own edges finds that very cell, as
// for every regular grid: then dividing one map on this grid by another matches cells by index.
bool CentresFindTheirOwnCells(const TMap& Map) {
  try {
    for (long LngX = 0; LngX < Map.MbrLngXDim; ++LngX) {
      if (Map.GetIndex(Map.GetXAxis().GetPoint(LngX)->MbrDblX, 'X') != LngX) return false;
    }
    for (long LngY = 0; LngY < Map.MbrLngYDim; ++LngY) {
      if (Map.GetIndex(Map.GetYAxis().GetPoint(LngY)->MbrDblY, 'Y') != LngY) return false;
    }
  } catch (const char*) {
    return false;
  }
  return true;
}
}  // namespace

// The sum divided by the data count. On a regular grid both are taken in one pass over the
// stack, with the sum's additions, the count and the division's no-data rule of the three
// separate steps, so every cell is the same as theirs; any other grid takes the three steps.
TMap* TMapTools::Average(const std::vector<TMap*>& VecMaps) {
  CheckStackToSum(VecMaps);
  const TMap* PtrFirst = VecMaps.front();
  auto PtrResult = MapOnGridOf(*PtrFirst);
  if (!CentresFindTheirOwnCells(*PtrResult)) {
    const std::unique_ptr<TMap> PtrSum(Sum(VecMaps));
    const std::unique_ptr<TMap> PtrCounts(DataCounts(VecMaps));
    return Divide(PtrSum.get(), PtrCounts.get());
  }
  const double DblResultNoData = PtrFirst->MbrDblNoDataValue;
  PtrResult->MbrDblNoDataValue = DblResultNoData;
  const std::vector<double> VecNoData = NoDataValues(VecMaps);
  FillFromStack(VecMaps, *PtrResult,
                [&](const std::vector<const double*>& VecRows, std::size_t SizeX) {
                  double DblTotal = 0.0;
                  double DblCount = 0.0;
                  bool BlnMissing = false;
                  for (std::size_t SizeM = 0; SizeM < VecRows.size(); ++SizeM) {
                    const double DblValue = VecRows[SizeM][SizeX];
                    if (DblValue == VecNoData[SizeM]) {
                      BlnMissing = true;
                    } else {
                      DblCount += 1.0;
                      if (!BlnMissing) DblTotal += DblValue;
                    }
                  }
                  // The sum's cell, then the quotient unless that cell holds the marker (a
                  // count is never the count map's marker, -9999).
                  const double DblSum = BlnMissing ? DblResultNoData : DblTotal;
                  return DblSum == DblResultNoData ? DblResultNoData : DblSum / DblCount;
                });
  return PtrResult.release();
}

std::vector<TMap*> TMapTools::MovingAverage(const std::vector<TMap*>& VecMaps, int IntWindow) {
  const auto LngMaps = static_cast<long>(VecMaps.size());
  const long LngWindow = IntWindow;
  if (LngMaps - LngWindow < 0) return {};
  // A window of 0 or fewer maps is empty, and `Sum` refuses it.
  const long LngTaken = std::max(LngWindow, 0L);
  std::vector<TMap*> VecWindow;
  VecWindow.reserve(static_cast<std::size_t>(LngTaken));
  std::vector<std::unique_ptr<TMap>> VecOwned;
  for (long LngStart = 0; LngStart <= LngMaps - LngWindow; ++LngStart) {
    const auto ItrStart = VecMaps.begin() + LngStart;
    VecWindow.assign(ItrStart, ItrStart + LngTaken);
    std::unique_ptr<TMap> PtrAverage(Average(VecWindow));
    VecOwned.push_back(std::move(PtrAverage));
  }
  return ReleaseAll(VecOwned);
}

std::vector<TMap*> TMapTools::Threshold(const std::vector<TMap*>& VecMaps, double DblThreshold) {
  std::vector<std::unique_ptr<TMap>> VecOwned;
  VecOwned.reserve(VecMaps.size());
  for (TMap* PtrMap : VecMaps) VecOwned.emplace_back(Threshold(PtrMap, DblThreshold));
  return ReleaseAll(VecOwned);
}
