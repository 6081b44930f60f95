// TMapTools: the block of a value's cells, widening blocks, and zonal overlays.

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include "TMapToolsDetail.h"
#include "gridclip/TMapTools.h"
#include "gridclip/TVectorTools.h"

namespace {
// The value vector of zone `DblZone`, created on first sight; null when the zone is excluded.
std::vector<double>* ZoneValues(std::map<double, std::vector<double>>& MapZones,
                                const std::vector<double>& VecExcluded, double DblZone) {
  auto It = MapZones.lower_bound(DblZone);
  if (It != MapZones.end() && !(DblZone < It->first)) return &It->second;
  if (TVectorTools::HasValue(VecExcluded, DblZone)) return nullptr;
  return &MapZones.emplace_hint(It, DblZone, std::vector<double>())->second;
}
}  // namespace

void TMapTools::FindPatchExtent(const TMap* PtrMap, double DblValue, long& LngNorth, long& LngSouth,
                                long& LngWest, long& LngEast) {
  LngNorth = PtrMap->MbrLngYDim - 1;
  LngSouth = 0;
  LngWest = PtrMap->MbrLngXDim - 1;
  LngEast = 0;
  bool BlnFound = false;
  // The block does not depend on the visiting order, so the rows are read as they are stored.
  const long LngRows = std::min(PtrMap->MbrLngYDim, static_cast<long>(PtrMap->MbrVecRows.size()));
  for (long LngY = 0; LngY < LngRows; ++LngY) {
    const std::vector<double>& VecRow = PtrMap->MbrVecRows[static_cast<std::size_t>(LngY)];
    const long LngColumns = std::min(PtrMap->MbrLngXDim, static_cast<long>(VecRow.size()));
    for (long LngX = 0; LngX < LngColumns; ++LngX) {
      if (!(VecRow[static_cast<std::size_t>(LngX)] == DblValue)) continue;
      BlnFound = true;
      if (LngX < LngWest) LngWest = LngX;
      if (LngX > LngEast) LngEast = LngX;
      if (LngY < LngNorth) LngNorth = LngY;
      if (LngY > LngSouth) LngSouth = LngY;
    }
  }
  if (!BlnFound) LngNorth = LngSouth = LngWest = LngEast = 0;
}

namespace {
// The index moved `LngN` (>= 0) cells toward 0, stopping there.
long TowardFirst(long LngIndex, long LngN) {
  return LngIndex > LngN ? LngIndex - LngN : 0;
}

// The index moved `LngN` (>= 0) cells toward `LngLast`, stopping there. The gap is taken
// unsigned: it may pass the range of long, the result never does.
long TowardLast(long LngIndex, long LngN, long LngLast) {
  if (LngIndex >= LngLast) return LngLast;
  const unsigned long LngGap =
      static_cast<unsigned long>(LngLast) - static_cast<unsigned long>(LngIndex);
  return LngGap > static_cast<unsigned long>(LngN) ? LngIndex + LngN : LngLast;
}
}  // namespace

void TMapTools::BufferIndices(const TMap* PtrMap, long LngN, long& LngNorth, long& LngSouth,
                              long& LngWest, long& LngEast) {
  // A map of no (or a negative number of) columns or rows has its last index at -1.
  const long LngLastColumn = std::max(PtrMap->MbrLngXDim, 0L) - 1;
  const long LngLastRow = std::max(PtrMap->MbrLngYDim, 0L) - 1;
  // A negative width would move the edges past each other and out of the map: it widens by
  // nothing.
  LngN = std::max(LngN, 0L);
  LngWest = TowardFirst(LngWest, LngN);
  LngEast = TowardLast(LngEast, LngN, LngLastColumn);
  LngNorth = TowardFirst(LngNorth, LngN);
  LngSouth = TowardLast(LngSouth, LngN, LngLastRow);
}

std::map<double, std::vector<double>> TMapTools::GetValuesOverlay(
    const TMap* PtrValueMap, const TMap* PtrZoneMap, const std::vector<double>& VecExcluded) {
  if (PtrValueMap->MbrLngXDim != PtrZoneMap->MbrLngXDim) throw "Map X-dimensions do not match";
  if (PtrValueMap->MbrLngYDim != PtrZoneMap->MbrLngYDim) throw "Map Y-Dimensions do not match";
  std::map<double, std::vector<double>> MapZones;
  // Zone maps come in runs of equal values: the zone's vector is looked up once per run.
  double DblRunZone = std::numeric_limits<double>::quiet_NaN();
  std::vector<double>* PtrRunValues = nullptr;
  for (long LngX = 0; LngX < PtrZoneMap->MbrLngXDim; ++LngX) {
    for (long LngY = 0; LngY < PtrZoneMap->MbrLngYDim; ++LngY) {
      const double DblZone = PtrZoneMap->GetPointVal(LngX, LngY);
      if (!(DblZone == DblRunZone)) {
        DblRunZone = DblZone;
        // A NaN key would break the ordering of the result, so NaN zones are skipped.
        PtrRunValues = std::isnan(DblZone) ? nullptr : ZoneValues(MapZones, VecExcluded, DblZone);
      }
      if (PtrRunValues != nullptr) PtrRunValues->push_back(PtrValueMap->GetPointVal(LngX, LngY));
    }
  }
  return MapZones;
}
