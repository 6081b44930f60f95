#ifndef GRIDCLIP_TAXISDETAIL_H
#define GRIDCLIP_TAXISDETAIL_H

// The arithmetic of axes, shared by TAxis, TAxisTools and the lookups on edges that are never
// built as an axis (the clip window of two grid files); not installed.

#include <cmath>

namespace gridclip_axis_detail {

constexpr const char* OrdinateOutOfRange = "Ordinate is out of range in TAxis::GetIndex";

// Point `LngIndex` of a lattice through point `LngAnchor` at `DblAnchor`: the anchor plus a
// whole number of steps, rounded once. The anchor keeps its own value, the sign of a zero
// included.
inline double RegularOrdinate(long LngIndex, long LngAnchor, double DblAnchor, double DblStep) {
  if (LngIndex == LngAnchor) return DblAnchor;
  return std::fma(static_cast<double>(LngIndex) - static_cast<double>(LngAnchor), DblStep,
                  DblAnchor);
}

// Throws unless the ordinate lies within the range that the first and last points bound (an
// end at NaN bounds none).
inline void CheckWithinEnds(double DblOrdinate, double DblFirst, double DblLast) {
  if (std::isnan(DblOrdinate) || std::isnan(DblFirst) || std::isnan(DblLast)) {
    throw OrdinateOutOfRange;
  }
  const double DblLo = DblFirst < DblLast ? DblFirst : DblLast;
  const double DblHi = DblFirst < DblLast ? DblLast : DblFirst;
  if (DblOrdinate < DblLo || DblOrdinate > DblHi) throw OrdinateOutOfRange;
}

// The segment (points i and i + 1) of a monotonic run of `LngSize` >= 2 ordinates that holds
// `DblOrdinate`, which lies within its ends. On a monotonic axis the segments are disjoint and
// ordered, so the first segment holding the ordinate is the only one: the last point on the
// near side of it starts it; an ordinate at the far end belongs to the last segment.
template <typename TOrdinateAt>
long BisectIndex(long LngSize, double DblOrdinate, bool BlnIncreasing, TOrdinateAt OrdinateAt) {
  // Find the first point beyond the ordinate: above it on an increasing axis, at or below it
  // on a decreasing one.
  long LngLow = 0;
  long LngHigh = LngSize;
  while (LngLow < LngHigh) {
    const long LngMid = LngLow + (LngHigh - LngLow) / 2;
    const double DblMid = OrdinateAt(LngMid);
    const bool BlnBeyond = BlnIncreasing ? DblMid > DblOrdinate : DblMid <= DblOrdinate;
    if (BlnBeyond) {
      LngHigh = LngMid;
    } else {
      LngLow = LngMid + 1;
    }
  }
  if (BlnIncreasing) {
    // LngLow - 1 is the last point at or below the ordinate; the top end has no segment above.
    const long LngIndex = LngLow - 1;
    return LngIndex >= LngSize - 1 ? LngSize - 2 : LngIndex;
  }
  // LngLow is the first point at or below the ordinate; the one before it lies above.
  return LngLow == 0 ? 0 : LngLow - 1;
}

}  // namespace gridclip_axis_detail

#endif
