/*
 * Builds axes of points for a grid and converts between cell centres and the cell edges, which
 * number one more than the centres. PointsToIntervals derives its edges through RegularAxis, and
 * IntervalsToPoints takes midpoints; each returns a new axis that the caller owns.
 */
#include "gridclip/TAxisTools.h"

#include <cmath>
#include <memory>

#include "TAxisDetail.h"

TAxis* TAxisTools::RegularAxis(double DblResolution, long LngCount, long LngAnchor,
                               double DblAnchor, double DblStep, double DblOther, char ChrAxis) {
  // The unique_ptr frees the axis if a point throws partway through the loop, and release then
  // hands ownership to the caller.
  auto PtrAxis = std::make_unique<TAxis>(DblResolution, LngCount);
  for (long LngI = 0; LngI < LngCount; ++LngI) {
    const double DblOrdinate =
        gridclip_axis_detail::RegularOrdinate(LngI, LngAnchor, DblAnchor, DblStep);
    PtrAxis->SetPoint(LngI, ChrAxis == 'X' ? new TPoint(DblOrdinate, DblOther)
                                           : new TPoint(DblOther, DblOrdinate));
  }
  return PtrAxis.release();
}

TAxis* TAxisTools::PointsToIntervals(const TAxis* PtrCentres, char ChrAxis) {
  const long LngCount = PtrCentres->GetSize();
  const TPoint* PtrFirst = PtrCentres->GetPoint(0);
  const TPoint* PtrLast = PtrCentres->GetPoint(LngCount - 1);
  const double DblRes = PtrCentres->MbrDblResolution;
  const double DblHalf = DblRes * 0.5;

  const double DblX = PtrFirst->MbrDblX - DblHalf;
  const bool BlnAlongX = ChrAxis == 'X';
  // A single Y centre has no direction of its own: a map's Y axis runs north to south.
  const bool BlnDownward = PtrFirst->MbrDblY > PtrLast->MbrDblY || (LngCount == 1 && !BlnAlongX);
  // Edges start half a cell outside the first centre. Y centres 10, 9, 8 at resolution 1 run
  // downward, so they give 4 edges anchored at 10.5 with step -1.
  const double DblY = BlnDownward ? PtrFirst->MbrDblY + DblHalf : PtrFirst->MbrDblY - DblHalf;
  if (BlnAlongX) return RegularAxis(DblRes, LngCount + 1, 0, DblX, DblRes, DblY, 'X');
  return RegularAxis(DblRes, LngCount + 1, 0, DblY, BlnDownward ? -DblRes : DblRes, DblX, 'Y');
}

TAxis* TAxisTools::IntervalsToPoints(const TAxis* PtrEdges, char /*ChrAxis*/) {
  const long LngCount = PtrEdges->GetSize();
  PtrEdges->GetPoint(0);  // an axis without points is refused here
  auto PtrCentres = std::make_unique<TAxis>(PtrEdges->MbrDblResolution);
  for (long LngK = 0; LngK + 1 < LngCount; ++LngK) {
    const TPoint* PtrA = PtrEdges->GetPoint(LngK);
    const TPoint* PtrB = PtrEdges->GetPoint(LngK + 1);
    // X midpoints are taken to the right of A and Y midpoints below it, as for edges running west
    // to east and north to south. Edges 10.5 then 9.5 give the centre 10.
    PtrCentres->AddPoint(new TPoint(PtrA->MbrDblX + std::fabs(PtrB->MbrDblX - PtrA->MbrDblX) / 2,
                                    PtrA->MbrDblY - std::fabs(PtrB->MbrDblY - PtrA->MbrDblY) / 2));
  }
  return PtrCentres.release();
}
