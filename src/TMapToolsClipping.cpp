// TMapTools: cutting maps by coordinates and pasting them together.

#include <memory>
#include <utility>

#include "TMapTools.h"
#include "TMapToolsDetail.h"
#include "TPointTools.h"

using gridclip_detail::Beyond;
using gridclip_detail::ExtentOf;
using gridclip_detail::TExtent;
using gridclip_detail::TOrderedLookup;

TMap* TMapTools::Extract(const TMap* PtrMap, const TPoint* PtrFirst, const TPoint* PtrSecond) {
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
  const TExtent Extent1 = ExtentOf(*PtrMap1);
  const TExtent Extent2 = ExtentOf(*PtrMap2);
  const double DblRes1 = PtrMap1->MbrDblResolution;
  const double DblRes2 = PtrMap2->MbrDblResolution;
  if (Beyond(Extent2.DblWest + DblRes2, Extent1.DblEast) ||
      Beyond(Extent1.DblWest + DblRes1, Extent2.DblEast) ||
      Beyond(Extent2.DblSouth + DblRes2, Extent1.DblNorth) ||
      Beyond(Extent1.DblSouth + DblRes1, Extent2.DblNorth)) {
    throw "Maps do not intersect in TMapTools::Intersection";
  }
  const TPoint SouthWest1(Extent1.DblWest, Extent1.DblSouth);
  const TPoint SouthWest2(Extent2.DblWest, Extent2.DblSouth);
  const TPoint NorthEast1(Extent1.DblEast, Extent1.DblNorth);
  const TPoint NorthEast2(Extent2.DblEast, Extent2.DblNorth);
  const std::unique_ptr<TPoint> PtrSouthWest(TPointTools::Max(&SouthWest1, &SouthWest2));
  const std::unique_ptr<TPoint> PtrNorthEast(TPointTools::Min(&NorthEast1, &NorthEast2));
  // Half of the finer cell inside the corners of the common extent: the centres of its corner
  // cells on a shared lattice, far from any edge that rounding may have moved.
  const double DblInset = (DblRes1 < DblRes2 ? DblRes1 : DblRes2) * 0.5;
  const TPoint NorthWest(PtrSouthWest->MbrDblX + DblInset, PtrNorthEast->MbrDblY - DblInset);
  const TPoint SouthEast(PtrNorthEast->MbrDblX - DblInset, PtrSouthWest->MbrDblY + DblInset);
  std::unique_ptr<TMap> PtrCut1(Extract(PtrMap1, &NorthWest, &SouthEast));
  std::unique_ptr<TMap> PtrCut2(Extract(PtrMap2, &NorthWest, &SouthEast));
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
  const long LngCount = BlnX ? Source.MbrLngXDim : Source.MbrLngYDim;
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
  const TExtent Dest = ExtentOf(*PtrDest);
  const TExtent Source = ExtentOf(*PtrSource);
  if (Beyond(Dest.DblWest, Source.DblWest) || Beyond(Source.DblNorth, Dest.DblNorth)) {
    throw "Insert map's NW corner is outside of the destination map in TMapTools::Insert";
  }
  if (Beyond(Source.DblEast, Dest.DblEast) || Beyond(Dest.DblSouth, Source.DblSouth)) {
    throw "Insert map's SE corner is outside of the destination map in TMapTools::Insert";
  }
  const std::vector<TInsertLookup> VecColumns = LookUpCentres(*PtrDest, *PtrSource, 'X');
  const std::vector<TInsertLookup> VecRows = LookUpCentres(*PtrDest, *PtrSource, 'Y');
  const std::vector<double> VecNoRow;
  for (long LngY = 0; LngY < PtrSource->MbrLngYDim; ++LngY) {
    const TInsertLookup& Row = VecRows[static_cast<std::size_t>(LngY)];
    const auto SizeY = static_cast<std::size_t>(LngY);
    const std::vector<double>& VecSource =
        SizeY < PtrSource->MbrVecRows.size() ? PtrSource->MbrVecRows[SizeY] : VecNoRow;
    for (long LngX = 0; LngX < PtrSource->MbrLngXDim; ++LngX) {
      const TInsertLookup& Column = VecColumns[static_cast<std::size_t>(LngX)];
      const bool BlnShortRow = static_cast<std::size_t>(LngX) >= VecSource.size();
      if (Column.Lookup.Failed() || Row.Lookup.Failed() || BlnShortRow) {
        TOrderedLookup SourceCell;
        SourceCell.Run(StepSourceCell, [&] { PtrSource->GetPointVal(LngX, LngY); });
        TOrderedLookup::ThrowFirst({&Column.Lookup, &Row.Lookup, &SourceCell});
      }
      PtrDest->SetLocatedPoint(Column.LngIndex, Row.LngIndex,
                               VecSource[static_cast<std::size_t>(LngX)]);
    }
  }
}
