// TMapTools: one sample point per value of a map, and the values of maps at such points.

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "TMapToolsDetail.h"
#include "gridclip/TMapTools.h"
#include "gridclip/TVectorTools.h"

namespace {
// Deletes the points of a list, or of a vector of lists, under construction unless the
// function that builds it hands it over.
template <typename TLists>
class TPointListGuard {
 public:
  explicit TPointListGuard(TLists& Lists) : MbrLists(Lists) {}
  ~TPointListGuard() {
    if (!MbrBlnHandedOver) TMapTools::DeletePoints(MbrLists);
  }
  TPointListGuard(const TPointListGuard&) = delete;
  TPointListGuard& operator=(const TPointListGuard&) = delete;

  void HandOver() { MbrBlnHandedOver = true; }

 private:
  TLists& MbrLists;
  bool MbrBlnHandedOver = false;
};
}  // namespace

std::map<double, TMapPoint*> TMapTools::GetFirstValues(const TMap* PtrMap,
                                                       const std::vector<double>& VecExcluded) {
  std::map<double, TMapPoint*> MapPoints;
  TPointListGuard<std::map<double, TMapPoint*>> Guard(MapPoints);
  double DblPrevious = PtrMap->MbrDblNoDataValue;
  for (long LngX = 0; LngX < PtrMap->MbrLngXDim; ++LngX) {
    for (long LngY = 0; LngY < PtrMap->MbrLngYDim; ++LngY) {
      const double DblValue = PtrMap->GetPointVal(LngX, LngY);
      if (DblValue == DblPrevious) continue;
      DblPrevious = DblValue;
      // A NaN key would break the ordering of the list; it still ends the run before it.
      if (std::isnan(DblValue)) continue;
      auto It = MapPoints.lower_bound(DblValue);
      if (It != MapPoints.end() && !(DblValue < It->first)) continue;
      if (TVectorTools::HasValue(VecExcluded, DblValue)) continue;
      std::unique_ptr<TMapPoint> PtrPoint(PtrMap->GetPoint(LngX, LngY));
      MapPoints.emplace_hint(It, DblValue, PtrPoint.get());
      PtrPoint.release();
    }
  }
  Guard.HandOver();
  return MapPoints;
}

std::vector<std::map<double, TMapPoint*>> TMapTools::GetFirstValues(
    const std::vector<TMap*>& VecMaps, const std::vector<double>& VecExcluded) {
  std::vector<std::map<double, TMapPoint*>> VecPointLists;
  // Reserved up front so that appending a finished list cannot fail and lose its points.
  VecPointLists.reserve(VecMaps.size());
  TPointListGuard<std::vector<std::map<double, TMapPoint*>>> Guard(VecPointLists);
  for (const TMap* PtrMap : VecMaps) VecPointLists.push_back(GetFirstValues(PtrMap, VecExcluded));
  Guard.HandOver();
  return VecPointLists;
}

std::map<double, double> TMapTools::FetchMapValues(const TMap* PtrMap,
                                                   const std::map<double, TMapPoint*>& MapPoints) {
  std::map<double, double> MapValues;
  for (const auto& Entry : MapPoints) {
    MapValues.emplace_hint(MapValues.end(), Entry.first, PtrMap->GetPointVal(Entry.second));
  }
  return MapValues;
}

std::vector<std::map<double, double>> TMapTools::FetchMapValues(
    const std::vector<TMap*>& VecMaps,
    const std::vector<std::map<double, TMapPoint*>>& VecPointLists) {
  if (VecPointLists.size() < VecMaps.size()) {
    throw "Number of point lists is less than number of maps in TMapTools::FetchMapValues";
  }
  std::vector<std::map<double, double>> VecValueLists;
  VecValueLists.reserve(VecMaps.size());
  for (std::size_t SizeI = 0; SizeI < VecMaps.size(); ++SizeI) {
    VecValueLists.push_back(FetchMapValues(VecMaps[SizeI], VecPointLists[SizeI]));
  }
  return VecValueLists;
}

void TMapTools::DeletePoints(std::map<double, TMapPoint*>& MapPoints) {
  for (auto& Entry : MapPoints) delete Entry.second;
  MapPoints.clear();
}

void TMapTools::DeletePoints(std::vector<std::map<double, TMapPoint*>>& VecPointLists) {
  for (auto& MapPoints : VecPointLists) DeletePoints(MapPoints);
  VecPointLists.clear();
}
