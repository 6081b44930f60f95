// TMapTools: cutting maps by coordinates and pasting them together.

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "TAxisDetail.h"
#include "TMapToolsDetail.h"
#include "gridclip/TMapTools.h"
#include "gridclip/TPointTools.h"

using gridclip_detail::BlockOf;
using gridclip_detail::CommonExtent;
using gridclip_detail::ExtentOf;
using gridclip_detail::LinesOf;
using gridclip_detail::PlacedFromCorner;
using gridclip_detail::TBlock;
using gridclip_detail::TCommonExtent;
using gridclip_detail::TEdgeLine;
using gridclip_detail::TExtent;
using gridclip_detail::TGridLines;
using gridclip_detail::TOrderedLookup;

namespace gridclip_detail {

// Wraps an existing edge axis: `Edge` reads the axis's points on the named axis, and `LngCount` is
// passed in separately; `LinesOf` passes one more than the cell count.
TEdgeLine::TEdgeLine(const TAxis& Edges, char ChrAxis, long LngCount)
    : MbrPtrAxis(&Edges), MbrChrAxis(ChrAxis), MbrLngCount(LngCount) {}

// A regular line that holds no axis: `Edge` computes each ordinate from the anchor index, the
// anchor ordinate and the step, through `RegularOrdinate`.
TEdgeLine::TEdgeLine(long LngCount, long LngAnchor, double DblAnchor, double DblStep)
    : MbrLngCount(LngCount),
      MbrLngAnchor(LngAnchor),
      MbrDblAnchor(DblAnchor),
      MbrDblStep(DblStep) {}

double TEdgeLine::Edge(long LngIndex) const {
  // With no axis held, the ordinate is computed, not read.
  if (MbrPtrAxis == nullptr) {
    return gridclip_axis_detail::RegularOrdinate(LngIndex, MbrLngAnchor, MbrDblAnchor, MbrDblStep);
  }
  const TPoint* PtrPoint = MbrPtrAxis->GetPoint(LngIndex);
  return MbrChrAxis == 'X' ? PtrPoint->MbrDblX : PtrPoint->MbrDblY;
}

// A regular line built as an axis is monotonic, so the axis would bisect it as done here.
long TEdgeLine::IndexOf(double DblOrdinate) const {
  if (MbrPtrAxis != nullptr) return MbrPtrAxis->GetIndex(DblOrdinate, MbrChrAxis);
  // An empty line has no ends to check against, so it throws the out-of-range value before any
  // edge is read.
  if (MbrLngCount == 0) throw gridclip_axis_detail::OrdinateOutOfRange;
  // The ordinate must lie between the first and last edges, whichever way the line runs.
  gridclip_axis_detail::CheckWithinEnds(DblOrdinate, Edge(0), Edge(MbrLngCount - 1));
  // A single edge that passed the end check can only be index 0; bisecting needs at least two
  // edges.
  if (MbrLngCount == 1) return 0;
  // A zero or positive step is treated as ascending; only a negative step makes the bisection
  // search a descending line.
  return gridclip_axis_detail::BisectIndex(MbrLngCount, DblOrdinate, !(MbrDblStep < 0.0),
                                           [this](long LngIndex) { return Edge(LngIndex); });
}

TEdgeLine TEdgeLine::Stretch(long LngFirst, long LngCount) const {
  // The result never holds an axis, even when this line does: it keeps the anchor ordinate and
  // step, moves the anchor index back by `LngFirst`, and takes `LngCount` as its own count.
  return TEdgeLine(LngCount, MbrLngAnchor - LngFirst, MbrDblAnchor, MbrDblStep);
}

TGridLines LinesOf(const TMap& Map) {
  // Both lines wrap the interval (edge) axes, not the centre axes, so each has one more entry than
  // the map has cells along it.
  return {TEdgeLine(Map.GetXAxisInterval(), 'X', Map.MbrLngXDim + 1),
          TEdgeLine(Map.GetYAxisInterval(), 'Y', Map.MbrLngYDim + 1), Map.MbrDblResolution};
}

TExtent ExtentOf(const TGridLines& Lines) {
  // The y ends are compared because rows may run either way; x is taken as it stands, first edge
  // west and last edge east.
  const double DblFirstY = Lines.Y.Edge(0);
  const double DblLastY = Lines.Y.Edge(Lines.Y.Count() - 1);
  return {Lines.X.Edge(0), Lines.X.Edge(Lines.X.Count() - 1),
          DblFirstY > DblLastY ? DblFirstY : DblLastY, DblFirstY > DblLastY ? DblLastY : DblFirstY};
}

double EdgeTolerance(double DblEdge, double DblOther, double DblCell) {
  // The tolerance is four gaps between the larger magnitude and the next double below it, but
  // never less than a millionth of the finer cell. For example, with a cell of 10 and edges near
  // 1e6, four gaps are about 4.7e-10, so the floor of 1e-5 applies.
  const double DblMagnitude = std::max(std::fabs(DblEdge), std::fabs(DblOther));
  const double DblSteps = 4.0 * (DblMagnitude - std::nextafter(DblMagnitude, 0.0));
  return std::max(DblSteps, 1e-6 * DblCell);
}

bool Beyond(double DblEdge, double DblLimit, double DblCell) {
  // The edge must pass the limit by more than the tolerance; touching or crossing within rounding
  // does not count.
  return DblEdge - DblLimit > EdgeTolerance(DblEdge, DblLimit, DblCell);
}

TCommonExtent CommonExtent(const TExtent& Extent1, double DblRes1, const TExtent& Extent2,
                           double DblRes2) {
  const double DblFiner = DblRes1 < DblRes2 ? DblRes1 : DblRes2;
  // Throws when the first cell of either map, west to east or south to north, ends past the far
  // edge of the other map by more than the tolerance.
  if (Beyond(Extent2.DblWest + DblRes2, Extent1.DblEast, DblFiner) ||
      Beyond(Extent1.DblWest + DblRes1, Extent2.DblEast, DblFiner) ||
      Beyond(Extent2.DblSouth + DblRes2, Extent1.DblNorth, DblFiner) ||
      Beyond(Extent1.DblSouth + DblRes1, Extent2.DblNorth, DblFiner)) {
    throw "Maps do not intersect in TMapTools::Intersection";
  }
  const TPoint SouthWest1(Extent1.DblWest, Extent1.DblSouth);
  const TPoint SouthWest2(Extent2.DblWest, Extent2.DblSouth);
  const TPoint NorthEast1(Extent1.DblEast, Extent1.DblNorth);
  const TPoint NorthEast2(Extent2.DblEast, Extent2.DblNorth);
  // The common extent's south-west corner comes from `TPointTools::Max` of the two south-west
  // corners, and its north-east corner from `Min` of the two north-east corners; both returned
  // points are owned here.
  const std::unique_ptr<TPoint> PtrSouthWest(TPointTools::Max(&SouthWest1, &SouthWest2));
  const std::unique_ptr<TPoint> PtrNorthEast(TPointTools::Min(&NorthEast1, &NorthEast2));
  // Half of the finer cell inside the corners of the common extent: the centres of its corner
  // cells on a shared lattice, far from any edge that rounding may have moved.
  const double DblInset = DblFiner * 0.5;
  // The first two fields are the common south-west corner itself, which `PlacedFromCorner` later
  // uses as the lattice origin; only the two corner points are inset.
  return {PtrSouthWest->MbrDblX, PtrSouthWest->MbrDblY,
          TPoint(PtrSouthWest->MbrDblX + DblInset, PtrNorthEast->MbrDblY - DblInset),
          TPoint(PtrNorthEast->MbrDblX - DblInset, PtrSouthWest->MbrDblY + DblInset)};
}

TBlock BlockOf(const TGridLines& Lines, const TCommonExtent& Common) {
  // The inset corner points are located on this map's edge lines, so each index names the cell
  // holding a corner centre.
  TBlock Block{Lines.X.IndexOf(Common.NorthWest.MbrDblX), Lines.Y.IndexOf(Common.NorthWest.MbrDblY),
               Lines.X.IndexOf(Common.SouthEast.MbrDblX),
               Lines.Y.IndexOf(Common.SouthEast.MbrDblY)};
  // Descending rows, or a descending x line, give the corner indices in reverse, so they are
  // swapped into ascending order for `CopyBlock`.
  if (Block.LngX1 > Block.LngX2) std::swap(Block.LngX1, Block.LngX2);
  if (Block.LngY1 > Block.LngY2) std::swap(Block.LngY1, Block.LngY2);
  return Block;
}

bool PlacedFromCorner(const TEdgeLine& Own, double DblCorner, double DblCell, TEdgeLine& Placed) {
  // The candidate starts at `DblCorner` from its low end, which is index 0 when the edges rise and
  // the last index when they fall, and steps one cell towards the other end.
  const long LngLast = Own.Count() - 1;
  const bool BlnRising = Own.Edge(0) <= Own.Edge(LngLast);
  const TEdgeLine Candidate(Own.Count(), BlnRising ? 0 : LngLast, DblCorner,
                            BlnRising ? DblCell : -DblCell);
  // Every edge must agree with the candidate within the tolerance; the first mismatch returns
  // false and leaves `Placed` untouched.
  for (long LngK = 0; LngK <= LngLast; ++LngK) {
    const double DblOwn = Own.Edge(LngK);
    const double DblAt = Candidate.Edge(LngK);
    if (!(std::fabs(DblOwn - DblAt) <= EdgeTolerance(DblOwn, DblAt, DblCell))) return false;
  }
  Placed = Candidate;
  return true;
}

}  // namespace gridclip_detail

namespace {
// The edge axis of `Own` with the ordinates of `Placed` and the other coordinates of `Own`.
std::unique_ptr<TAxis> AxisOfLine(const TAxis& Own, const TEdgeLine& Placed, char ChrAxis) {
  // The new axis keeps the size and resolution of `Own`; only the ordinate on `ChrAxis` is
  // replaced with the placed edge.
  auto PtrAxis = std::make_unique<TAxis>(Own.MbrDblResolution, Own.GetSize());
  for (long LngK = 0; LngK < Own.GetSize(); ++LngK) {
    const TPoint* PtrOwn = Own.GetPoint(LngK);
    const double DblAt = Placed.Edge(LngK);
    PtrAxis->SetPoint(LngK, ChrAxis == 'X' ? new TPoint(DblAt, PtrOwn->MbrDblY)
                                           : new TPoint(PtrOwn->MbrDblX, DblAt));
  }
  return PtrAxis;
}

// The map's block under the common extent, its edges placed from the common corner where they
// lie on its lattice (see `PlacedFromCorner`); the centres then follow from the edges.
std::unique_ptr<TMap> ClipToCommonExtent(const TMap& Map, const TCommonExtent& Common) {
  // The block is found on the uncut map's edge lines, then copied.
  const TBlock Block = BlockOf(LinesOf(Map), Common);
  std::unique_ptr<TMap> PtrCut(Map.CopyBlock(Block.LngX1, Block.LngY1, Block.LngX2, Block.LngY2));
  const TGridLines Cut = LinesOf(*PtrCut);
  // `Placed` is only given a starting value here and is overwritten on each success. It is reused
  // for Y, which is sound because each setter runs only after its own call has succeeded.
  TEdgeLine Placed = Cut.X;
  if (PlacedFromCorner(Cut.X, Common.DblWest, Cut.DblResolution, Placed)) {
    PtrCut->SetXAxisInterval(AxisOfLine(PtrCut->GetXAxisInterval(), Placed, 'X').get());
  }
  if (PlacedFromCorner(Cut.Y, Common.DblSouth, Cut.DblResolution, Placed)) {
    PtrCut->SetYAxisInterval(AxisOfLine(PtrCut->GetYAxisInterval(), Placed, 'Y').get());
  }
  return PtrCut;
}
}  // namespace

TMap* TMapTools::Extract(const TMap* PtrMap, const TPoint* PtrFirst, const TPoint* PtrSecond) {
  // Either pair of opposite corners works, since the swaps below order the indices.
  long LngX1 = PtrMap->GetIndex(PtrFirst->MbrDblX, 'X');
  long LngY1 = PtrMap->GetIndex(PtrFirst->MbrDblY, 'Y');
  long LngX2 = PtrMap->GetIndex(PtrSecond->MbrDblX, 'X');
  long LngY2 = PtrMap->GetIndex(PtrSecond->MbrDblY, 'Y');
  if (LngX1 > LngX2) std::swap(LngX1, LngX2);
  if (LngY1 > LngY2) std::swap(LngY1, LngY2);
  return PtrMap->CopyBlock(LngX1, LngY1, LngX2, LngY2);
}

void TMapTools::Intersection(const TMap* PtrMap1, const TMap* PtrMap2, TMap*& PtrResult1,
                             TMap*& PtrResult2) {
  // Each map's axes are read in turn, the first map's failures first.
  const TExtent Extent1 = ExtentOf(LinesOf(*PtrMap1));
  // Both out-parameters are set only after both cuts succeed, so a throw leaves them untouched and
  // frees any cut already made.
  const TExtent Extent2 = ExtentOf(LinesOf(*PtrMap2));
  const TCommonExtent Common =
      CommonExtent(Extent1, PtrMap1->MbrDblResolution, Extent2, PtrMap2->MbrDblResolution);
  std::unique_ptr<TMap> PtrCut1 = ClipToCommonExtent(*PtrMap1, Common);
  std::unique_ptr<TMap> PtrCut2 = ClipToCommonExtent(*PtrMap2, Common);
  PtrResult1 = PtrCut1.release();
  PtrResult2 = PtrCut2.release();
}

namespace {
// The steps of one cell's write by `Insert`, in their order: reading the source centre's x and
// y, reading the source cell, finding the destination column and row, checking them.
enum TInsertStep : int {
  StepCentreX = 1,
  StepCentreY,
  StepSourceCell,
  StepDestColumn,
  StepDestRow,
  StepCheckColumn,
  StepCheckRow
};

// Where the centre of one source column (row) falls in the destination.
struct TInsertLookup {
  TOrderedLookup Lookup;
  long LngIndex = 0;
};

std::vector<TInsertLookup> LookUpCentres(const TMap& Dest, const TMap& Source, char ChrAxis) {
  const bool BlnX = ChrAxis == 'X';
  // Steps run in enum order per centre, and `StepSourceCell` is left to `Insert`, which runs it
  // per cell so that its order among the steps is kept.
  const long LngCount = BlnX ? Source.MbrLngXDim : Source.MbrLngYDim;
  // A negative count is clamped to zero, giving an empty vector and no lookups.
  std::vector<TInsertLookup> VecLookups(static_cast<std::size_t>(std::max(LngCount, 0L)));
  for (long LngI = 0; LngI < LngCount; ++LngI) {
    TInsertLookup& Centre = VecLookups[static_cast<std::size_t>(LngI)];
    double DblOrdinate = 0.0;
    Centre.Lookup.Run(BlnX ? StepCentreX : StepCentreY, [&] {
      const TPoint* PtrCentre = (BlnX ? Source.GetXAxis() : Source.GetYAxis()).GetPoint(LngI);
      DblOrdinate = BlnX ? PtrCentre->MbrDblX : PtrCentre->MbrDblY;
    });
    Centre.Lookup.Run(BlnX ? StepDestColumn : StepDestRow,
                      [&] { Centre.LngIndex = Dest.GetIndex(DblOrdinate, ChrAxis); });
    Centre.Lookup.Run(BlnX ? StepCheckColumn : StepCheckRow,
                      [&] { Dest.CheckCellIndex(Centre.LngIndex, ChrAxis); });
  }
  return VecLookups;
}
}  // namespace

// One lookup per source column and per source row serves every cell; a cell whose write would
// fail throws that failure, after the cells before it are written, as writing cell by cell does.
void TMapTools::Insert(TMap* PtrDest, const TMap* PtrSource) {
  const TExtent Dest = ExtentOf(LinesOf(*PtrDest));
  const TExtent Source = ExtentOf(LinesOf(*PtrSource));
  const double DblFiner = std::min(PtrDest->MbrDblResolution, PtrSource->MbrDblResolution);
  const auto Beyond = [DblFiner](double DblEdge, double DblLimit) {
    return gridclip_detail::Beyond(DblEdge, DblLimit, DblFiner);
  };
  // The source must not reach west of or north of the destination by more than the tolerance.
  if (Beyond(Dest.DblWest, Source.DblWest) || Beyond(Source.DblNorth, Dest.DblNorth)) {
    throw "Insert map's NW corner is outside of the destination map in TMapTools::Insert";
  }
  // Likewise for east and south; both checks use the edge extents, not the centres.
  if (Beyond(Source.DblEast, Dest.DblEast) || Beyond(Dest.DblSouth, Source.DblSouth)) {
    throw "Insert map's SE corner is outside of the destination map in TMapTools::Insert";
  }
  const std::vector<TInsertLookup> VecColumns = LookUpCentres(*PtrDest, *PtrSource, 'X');
  const std::vector<TInsertLookup> VecRows = LookUpCentres(*PtrDest, *PtrSource, 'Y');
  // This empty row is used when the source stores fewer rows than `MbrLngYDim`, so each cell of a
  // missing row counts as short.
  const std::vector<double> VecNoRow;
  for (long LngY = 0; LngY < PtrSource->MbrLngYDim; ++LngY) {
    const TInsertLookup& Row = VecRows[static_cast<std::size_t>(LngY)];
    const auto SizeY = static_cast<std::size_t>(LngY);
    const std::vector<double>& VecSource =
        SizeY < PtrSource->MbrVecRows.size() ? PtrSource->MbrVecRows[SizeY] : VecNoRow;
    for (long LngX = 0; LngX < PtrSource->MbrLngXDim; ++LngX) {
      const TInsertLookup& Column = VecColumns[static_cast<std::size_t>(LngX)];
      const bool BlnShortRow = static_cast<std::size_t>(LngX) >= VecSource.size();
      // Only on this path is the source cell read run as its own step, so `ThrowFirst` throws, in
      // step order, whichever of the column lookup, row lookup or cell read fails first, as a
      // cell-by-cell write would.
      if (Column.Lookup.Failed() || Row.Lookup.Failed() || BlnShortRow) {
        TOrderedLookup SourceCell;
        SourceCell.Run(StepSourceCell, [&] { PtrSource->GetPointVal(LngX, LngY); });
        TOrderedLookup::ThrowFirst({&Column.Lookup, &Row.Lookup, &SourceCell});
      }
      // Reached only when both lookups succeeded and the source row holds this column, so the
      // direct read is in range.
      PtrDest->SetLocatedPoint(Column.LngIndex, Row.LngIndex,
                               VecSource[static_cast<std::size_t>(LngX)]);
    }
  }
}
