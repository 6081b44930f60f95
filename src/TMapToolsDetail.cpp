/*
 * Small helpers shared by the TMapTools operations: choosing which failed per-cell lookup to
 * rethrow, checking and reading maps' stored rows directly, making result maps on another map's
 * grid, and handing owned results over. PointAtRow indexes stored rows without checks, so callers
 * run CheckRowsStored first.
 */
#include "TMapToolsDetail.h"

#include <algorithm>
#include <cmath>

namespace gridclip_detail {

void TOrderedLookup::ThrowFirst(std::initializer_list<const TOrderedLookup*> Lookups) {
  const TOrderedLookup* PtrFirst = nullptr;
  for (const TOrderedLookup* PtrLookup : Lookups) {
    if (PtrLookup->Failed() &&
        (PtrFirst == nullptr || PtrLookup->MbrIntStep < PtrFirst->MbrIntStep)) {
      PtrFirst = PtrLookup;
    }
  }
  if (PtrFirst != nullptr) throw PtrFirst->MbrChrFailure;
}

void CheckRowsStored(const std::vector<TMap*>& VecMaps) {
  for (const TMap* PtrMap : VecMaps) {
    // Only the throw matters; the returned row is discarded.
    for (long LngY = 0; LngY < PtrMap->MbrLngYDim; ++LngY) PtrMap->GetFullRow(LngY);
  }
}

std::unique_ptr<TMap> MapOnGridOf(const TMap& Map) {
  return std::make_unique<TMap>(&Map.GetXAxis(), &Map.GetYAxis());
}

std::vector<TMap*> ReleaseAll(std::vector<std::unique_ptr<TMap>>& VecOwned) {
  std::vector<TMap*> VecResult;
  VecResult.reserve(VecOwned.size());
  // The reserve means push_back cannot reallocate here, so no map is released and then lost.
  for (auto& PtrMap : VecOwned) VecResult.push_back(PtrMap.release());
  return VecResult;
}

void PointAtRow(const std::vector<TMap*>& VecMaps, std::size_t SizeFirst, long LngY,
                std::vector<const double*>& VecRows) {
  for (std::size_t SizeK = 0; SizeK < VecRows.size(); ++SizeK) {
    // Unchecked: every map from SizeFirst on must have row LngY stored.
    VecRows[SizeK] = VecMaps[SizeFirst + SizeK]->MbrVecRows[static_cast<std::size_t>(LngY)].data();
  }
}

std::vector<double> NoDataValues(const std::vector<TMap*>& VecMaps) {
  std::vector<double> VecNoData;
  VecNoData.reserve(VecMaps.size());
  for (const TMap* PtrMap : VecMaps) VecNoData.push_back(PtrMap->MbrDblNoDataValue);
  return VecNoData;
}

}  // namespace gridclip_detail
