#ifndef GRIDCLIP_TAXISTOOLS_H
#define GRIDCLIP_TAXISTOOLS_H

#include "TAxis.h"

/// Conversions between an axis of cell centres and the axis of the cell edges around them.
/// The given axis stays the caller's; the returned axis is new, owned by the caller, has the
/// given axis's resolution and holds plain `TPoint`s.
class TAxisTools {
 public:
  TAxisTools() = delete;

  /// A new axis (caller owns) of `LngCount` points with resolution `DblResolution`, laid on
  /// a lattice through point `LngAnchor` at `DblAnchor`: along `ChrAxis`, point i lies at
  /// `DblAnchor` + (i - `LngAnchor`) x `DblStep`, rounded once (never a running sum, so every
  /// point is as exact as the anchor, which is `DblAnchor` itself), and every point has
  /// `DblOther` as its other coordinate. No points for a count below 1.
  static TAxis* RegularAxis(double DblResolution, long LngCount, long LngAnchor, double DblAnchor,
                            double DblStep, double DblOther, char ChrAxis);

  /// The n + 1 cell edges around n >= 1 centres, spaced by the resolution r (not by the
  /// centres): edge k lies at the first centre - r/2 + k x r, rounded once. 'X' edges always
  /// increase. 'Y' edges run downward from the first centre + r/2 when the centres run
  /// downward or there is only one centre (a map's Y axis runs north to south), and upward
  /// from the first centre - r/2 otherwise.
  /// Throws "Index is out of range in TAxis::GetPoint" for an axis without points.
  static TAxis* PointsToIntervals(const TAxis* PtrCentres, char ChrAxis);

  /// The n - 1 centres between n >= 1 neighbouring edges: x = a.x + |b.x - a.x| / 2 and
  /// y = a.y - |b.y - a.y| / 2 for edges a, b. The letter is not used.
  /// Throws "Index is out of range in TAxis::GetPoint" for an axis without points.
  static TAxis* IntervalsToPoints(const TAxis* PtrEdges, char ChrAxis);
};

#endif
