#ifndef GRIDCLIP_TMAPTOOLSDETAIL_H
#define GRIDCLIP_TMAPTOOLSDETAIL_H

// Helpers shared by the themed files of TMapTools; not installed.

#include <climits>
#include <initializer_list>
#include <memory>
#include <vector>

#include "gridclip/TARCGISWriter.h"
#include "gridclip/TMap.h"
#include "gridclip/TPoint.h"

namespace gridclip_detail {

// The edges of one map along one direction, read as ordinates: the points of its edge axis,
// or a lattice through an anchor (`RegularOrdinate`: the anchor plus a whole number of cells,
// rounded once) that is never built as an axis. A grid file's lines are those of the axes its
// reader builds, bit for bit, so the window of two grid files can be found from their headers
// alone with the very arithmetic that the maps read from them would give.
class TEdgeLine {
 public:
  // The first `LngCount` points of the axis (lent), read along `ChrAxis`.
  TEdgeLine(const TAxis& Edges, char ChrAxis, long LngCount);
  // `LngCount` edges, edge i at `RegularOrdinate(i, LngAnchor, DblAnchor, DblStep)`.
  TEdgeLine(long LngCount, long LngAnchor, double DblAnchor, double DblStep);

  long Count() const { return MbrLngCount; }
  // Edge `LngIndex`; an axis passes on "Index is out of range in TAxis::GetPoint".
  double Edge(long LngIndex) const;
  // The segment holding the ordinate, as `TAxis::GetIndex` finds it on the whole axis.
  long IndexOf(double DblOrdinate) const;
  // The `LngCount` edges from edge `LngFirst` on, of a regular line.
  TEdgeLine Stretch(long LngFirst, long LngCount) const;

 private:
  const TAxis* MbrPtrAxis = nullptr;
  char MbrChrAxis = 'X';
  long MbrLngCount = 0;
  long MbrLngAnchor = 0;
  double MbrDblAnchor = 0.0;
  double MbrDblStep = 0.0;
};

// A map's edges along both directions and its cell size.
struct TGridLines {
  TEdgeLine X;
  TEdgeLine Y;
  double DblResolution;
};

// The lines of a map's edge axes (throws "Axes are not set in TMap::GetAxis" without them).
TGridLines LinesOf(const TMap& Map);

// The extent of a map: west and east are its first and last X edge, north and south the
// larger and smaller of its first and last Y edge.
struct TExtent {
  double DblWest;
  double DblEast;
  double DblNorth;
  double DblSouth;
};

TExtent ExtentOf(const TGridLines& Lines);

// How far apart two edges of one lattice may lie and still be taken for one: a millionth of
// the cell, or 4 steps between doubles at their magnitude where that is more (only for cells
// near the finest the reader places). Edges of grids on one lattice, each placed from its own
// corner, or from corners that other tools rounded to a dozen decimals, lie far closer; a cell
// spans at least 2^16 steps.
double EdgeTolerance(double DblEdge, double DblOther, double DblCell);

// True when `DblEdge` lies beyond `DblLimit` by more than `EdgeTolerance`. A NaN is beyond
// nothing.
bool Beyond(double DblEdge, double DblLimit, double DblCell);

// The common extent of two maps and the two points that pick its corner cells.
struct TCommonExtent {
  // The south-western corner: each of its ordinates is one of the two maps' own.
  double DblWest;
  double DblSouth;
  // Half of the finer cell inside the north-western and south-eastern corners.
  TPoint NorthWest;
  TPoint SouthEast;
};

// The common extent of two maps of the given extents and cell sizes. Throws "Maps do not
// intersect in TMapTools::Intersection" unless they share at least one cell.
TCommonExtent CommonExtent(const TExtent& Extent1, double DblRes1, const TExtent& Extent2,
                           double DblRes2);

// The block of cells of a map that the common extent covers: the cells holding its two points,
// looked up as `TMapTools::Extract` looks them up.
struct TBlock {
  long LngX1;
  long LngY1;
  long LngX2;
  long LngY2;
};

TBlock BlockOf(const TGridLines& Lines, const TCommonExtent& Common);

// The edges of a clip along one direction placed from the common corner (`DblCorner` at the
// smaller end, then a whole number of cells away from it, rounded once) when every one of
// `Own` lies within `EdgeTolerance` of that place: then `Placed` holds them and the result is
// true. Clips of grids on one lattice so share their corners to the last digit.
bool PlacedFromCorner(const TEdgeLine& Own, double DblCorner, double DblCell, TEdgeLine& Placed);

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

// Writes the map's rows with the writer and flushes it; a row shorter than the map is written up
// to its end, and then reading its next cell throws what `TMap::GetPointVal` throws.
void WriteRows(const TMap& Map, TARCGISWriter& Writer);

}  // namespace gridclip_detail

#endif
