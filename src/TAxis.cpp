/*
 * Keeps an ordered run of owned points, each with an X and a Y, and finds which segment between
 * neighbouring points holds a given ordinate. GetIndex checks the ordinate against the first and
 * last points, then bisects when the run is monotonic on that axis and scans each segment
 * otherwise. Order caches per axis whether the run is increasing, decreasing or neither, and
 * SetPoint and AddPoint clear that cache when they change the points. GetSegment and Clone return
 * a new axis of cloned points that the caller owns.
 */
#include "gridclip/TAxis.h"

#include <cmath>

#include "TAxisDetail.h"

using gridclip_axis_detail::OrdinateOutOfRange;

TAxis::TAxis(double DblResolution) : MbrDblResolution(DblResolution) {}

// A negative size gives an empty axis, and the slots stay empty until SetPoint fills them.
TAxis::TAxis(double DblResolution, long LngSize)
    : MbrDblResolution(DblResolution),
      MbrVecPoints(static_cast<std::size_t>(LngSize < 0 ? 0 : LngSize)) {}

TAxis::~TAxis() = default;

TPoint* TAxis::GetPoint(long LngIndex) const {
  if (LngIndex < 0 || LngIndex >= GetSize()) throw "Index is out of range in TAxis::GetPoint";
  return MbrVecPoints[static_cast<std::size_t>(LngIndex)].get();
}

void TAxis::SetPoint(long LngIndex, TPoint* PtrPoint) {
  if (LngIndex < 0 || LngIndex >= GetSize()) throw "Index is out of range in TAxis::SetPoint";
  auto& PtrSlot = MbrVecPoints[static_cast<std::size_t>(LngIndex)];
  // Resetting a slot to the pointer it already owns would delete the point it keeps.
  if (PtrSlot.get() == PtrPoint) return;
  PtrSlot.reset(PtrPoint);
  ForgetOrder();
}

void TAxis::AddPoint(TPoint* PtrPoint) {
  // The point is owned before push_back, so a push_back that throws still deletes it.
  std::unique_ptr<TPoint> PtrOwned(PtrPoint);
  MbrVecPoints.push_back(std::move(PtrOwned));
  ForgetOrder();
}

void TAxis::ForgetOrder() {
  MbrOrderX = TOrder::Unknown;
  MbrOrderY = TOrder::Unknown;
}

double TAxis::Ordinate(long LngIndex, char ChrAxis) const {
  const TPoint& Point = *MbrVecPoints[static_cast<std::size_t>(LngIndex)];
  return ChrAxis == 'X' ? Point.MbrDblX : Point.MbrDblY;
}

TAxis::TOrder TAxis::Order(char ChrAxis) const {
  // This is a reference, so the order found below is stored back in the cache.
  TOrder& Cached = ChrAxis == 'X' ? MbrOrderX : MbrOrderY;
  if (Cached != TOrder::Unknown) return Cached;
  bool BlnIncreasing = true;
  bool BlnDecreasing = true;
  // With fewer than two points, or with all ordinates equal, both flags stay true and the axis
  // counts as increasing.
  for (long LngI = 0; LngI + 1 < GetSize(); ++LngI) {
    const double DblA = Ordinate(LngI, ChrAxis);
    const double DblB = Ordinate(LngI + 1, ChrAxis);
    // A NaN ordinate fails both tests and leaves the axis to the linear scan.
    if (!(DblA <= DblB)) BlnIncreasing = false;
    if (!(DblA >= DblB)) BlnDecreasing = false;
  }
  Cached = BlnIncreasing   ? TOrder::Increasing
           : BlnDecreasing ? TOrder::Decreasing
                           : TOrder::Unordered;
  return Cached;
}

long TAxis::GetIndex(double DblOrdinate, char ChrAxis) const {
  const long LngSize = GetSize();
  if (LngSize == 0) throw OrdinateOutOfRange;
  const double DblFirst = Ordinate(0, ChrAxis);
  const double DblLast = Ordinate(LngSize - 1, ChrAxis);
  gridclip_axis_detail::CheckWithinEnds(DblOrdinate, DblFirst, DblLast);
  // A single point bounds only its own ordinate, which maps to index 0.
  if (LngSize == 1) return 0;
  const TOrder Sense = Order(ChrAxis);
  if (Sense == TOrder::Increasing || Sense == TOrder::Decreasing) {
    return gridclip_axis_detail::BisectIndex(
        LngSize, DblOrdinate, Sense == TOrder::Increasing,
        [this, ChrAxis](long LngIndex) { return Ordinate(LngIndex, ChrAxis); });
  }
  // For points 0, 4, 1, 3 and ordinate 2, segments 0, 1 and 2 all hold it, and the scan returns 0,
  // the first.
  const long LngFound = ScanIndex(DblOrdinate, ChrAxis);
  if (LngFound >= 0) return LngFound;
  // Only the larger end of the range lies in no segment: it belongs to the segment at that end.
  return DblLast >= DblFirst ? LngSize - 2 : 0;
}

// Each segment is half-open from its lower end, so a segment whose two ends are equal holds
// nothing.
long TAxis::ScanIndex(double DblOrdinate, char ChrAxis) const {
  for (long LngI = 0; LngI + 1 < GetSize(); ++LngI) {
    const double DblA = Ordinate(LngI, ChrAxis);
    const double DblB = Ordinate(LngI + 1, ChrAxis);
    const double DblLo = DblA < DblB ? DblA : DblB;
    const double DblHi = DblA < DblB ? DblB : DblA;
    if (DblLo <= DblOrdinate && DblOrdinate < DblHi) return LngI;
  }
  return -1;
}

TAxis* TAxis::GetSegment(long LngStart, long LngEnd) const {
  if (LngStart < 0 || LngStart >= GetSize())
    throw "Start index is out of range in TAxis::GetSegment";
  if (LngEnd < 0 || LngEnd >= GetSize()) throw "End index is out of range in TAxis::GetSegment";
  if (LngStart > LngEnd) throw "Start index is greater than end index in TAxis::GetSegment";
  auto PtrSegment = std::make_unique<TAxis>(MbrDblResolution, LngEnd - LngStart + 1);
  for (long LngK = 0; LngK <= LngEnd - LngStart; ++LngK) {
    PtrSegment->MbrVecPoints[static_cast<std::size_t>(LngK)].reset(
        MbrVecPoints[static_cast<std::size_t>(LngStart + LngK)]->Clone());
  }
  return PtrSegment.release();
}

TAxis* TAxis::GetSegment(const TPoint* PtrFirst, const TPoint* PtrSecond, char ChrAxis) const {
  const double DblFirst = ChrAxis == 'X' ? PtrFirst->MbrDblX : PtrFirst->MbrDblY;
  const double DblSecond = ChrAxis == 'X' ? PtrSecond->MbrDblX : PtrSecond->MbrDblY;
  // On a decreasing axis the first point must carry the larger ordinate, or GetSegment throws
  // because start exceeds end.
  const long LngStart = GetIndex(DblFirst, ChrAxis);
  const long LngEnd = GetIndex(DblSecond, ChrAxis);
  return GetSegment(LngStart, LngEnd);
}

TAxis* TAxis::Clone() const {
  // GetSegment(0, -1) would throw on an empty axis.
  if (MbrVecPoints.empty()) return new TAxis(MbrDblResolution, 0);
  return GetSegment(0, GetSize() - 1);
}
