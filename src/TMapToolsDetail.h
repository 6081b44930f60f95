#ifndef GRIDCLIP_TMAPTOOLSDETAIL_H
#define GRIDCLIP_TMAPTOOLSDETAIL_H

// Helpers shared by the themed files of TMapTools; not installed.

#include <climits>
#include <initializer_list>
#include <memory>
#include <vector>

#include "TMap.h"

namespace gridclip_detail {

// The extent of a map read from its edge axes; north and south are the larger and smaller
// of the first and last Y edge.
struct TExtent {
  double DblWest;
  double DblEast;
  double DblNorth;
  double DblSouth;
};

TExtent ExtentOf(const TMap& Map);

// True when `DblEdge` lies beyond `DblLimit` by more than rounding accounts for. Edges of maps
// on one lattice are each rounded once from the same exact lines, so one line may be held by
// doubles a step or two apart; four steps between doubles at their magnitude is still far
// below a cell, which spans at least 2^16 of them. A NaN is beyond nothing.
bool Beyond(double DblEdge, double DblLimit);

// What one column (or one row) contributes to the lookups that a per-cell loop makes for each
// of its cells. Its steps run in the order one cell's lookups run, numbered by that order; the
// first that throws is kept with its number. A loop that looks each column and row up once can
// then throw, at the first failing cell, what looking that cell up on its own would throw.
class TOrderedLookup {
 public:
  // Runs `Step`, which throws its message text on failure, as step `IntStep` of a cell's
  // lookups, unless an earlier step of this column or row has failed.
  template <typename TStep>
  void Run(int IntStep, TStep&& Step) {
    if (Failed()) return;
    try {
      Step();
    } catch (const char* ChrMessage) {
      MbrChrFailure = ChrMessage;
      MbrIntStep = IntStep;
    }
  }

  bool Failed() const { return MbrChrFailure != nullptr; }

  // Throws the failure whose step comes first among the lookups of one cell; the lookups that
  // did not fail are passed over. Does nothing when none failed.
  static void ThrowFirst(std::initializer_list<const TOrderedLookup*> Lookups);

 private:
  const char* MbrChrFailure = nullptr;
  int MbrIntStep = INT_MAX;
};

// Checks once per map that its rows may be read directly: throws what reading their cells
// with `TMap::GetPointVal` throws (`TMap::GetFullRow`).
void CheckRowsStored(const std::vector<TMap*>& VecMaps);

// A new map on copies of the map's centre axes: every cell and the marker -9999.
std::unique_ptr<TMap> MapOnGridOf(const TMap& Map);

// A new map (held until returned) on clones of the source's centre axes, each cell the
// transform of the source's cell, with the source's no-data value.
template <typename TTransform>
std::unique_ptr<TMap> TransformCells(const TMap& Source, TTransform Transform) {
  auto PtrResult = MapOnGridOf(Source);
  PtrResult->MbrDblNoDataValue = Source.MbrDblNoDataValue;
  const auto SizeColumns = static_cast<std::size_t>(Source.MbrLngXDim);
  for (long LngY = 0; LngY < Source.MbrLngYDim; ++LngY) {
    const std::vector<double>& VecSource = Source.GetFullRow(LngY);
    std::vector<double>& VecResult = PtrResult->MbrVecRows[static_cast<std::size_t>(LngY)];
    for (std::size_t SizeX = 0; SizeX < SizeColumns; ++SizeX) {
      VecResult[SizeX] = Transform(VecSource[SizeX]);
    }
  }
  return PtrResult;
}

// Hands the results over to the caller only once all of them exist.
std::vector<TMap*> ReleaseAll(std::vector<std::unique_ptr<TMap>>& VecOwned);

// Row `LngY` of every map in `VecMaps[SizeFirst .. SizeFirst + VecRows.size() - 1]`.
void PointAtRow(const std::vector<TMap*>& VecMaps, std::size_t SizeFirst, long LngY,
                std::vector<const double*>& VecRows);

// The no-data value of each map, in order.
std::vector<double> NoDataValues(const std::vector<TMap*>& VecMaps);

}  // namespace gridclip_detail

#endif
