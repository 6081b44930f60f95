/*
 * Holds a grid of double values stored as rows, with its dimensions, resolution and no-data value,
 * and two axes per direction: cell centres and cell edges. Setting either axis of a direction
 * derives the other through TAxisTools, while CopyBlock takes both segments as they are. Point
 * lookups find the cell through the edge axes, check it, then read or write. Errors are thrown as
 * C string literals, and broken axis invariants abort the process.
 */
#include "gridclip/TMap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "gridclip/TAxisTools.h"

// Internal consistency checks of the axis setters. They stay active in release builds:
// they cost two comparisons per axis change and guard every later lookup.
#define GRIDCLIP_INVARIANT(Expr)                                                      \
  do {                                                                                \
    if (!(Expr)) {                                                                    \
      std::fprintf(stderr, "%s:%d: invariant failed: %s\n", "TMap", __LINE__, #Expr); \
      std::abort();                                                                   \
    }                                                                                 \
  } while (false)

// Makes a map with only a resolution, holding no rows and no axes; rows can then be appended with
// AddRow.
TMap::TMap(double DblResolution) : MbrDblResolution(DblResolution) {}

TMap::TMap(double DblResolution, long LngXDim, long LngYDim) : MbrDblResolution(DblResolution) {
  // Every cell starts at DefaultNoDataValue, and no axes are set here.
  Init(DblResolution, LngXDim, LngYDim, DefaultNoDataValue);
}

TMap::TMap(const TAxis* PtrXAxis, const TAxis* PtrYAxis) : MbrDblResolution(0.0) {
  const double DblXRes = PtrXAxis->MbrDblResolution;
  const double DblYRes = PtrYAxis->MbrDblResolution;
  // Written as a negated equality so that a NaN resolution, which equals nothing, is refused as
  // well.
  if (!(DblXRes == DblYRes)) throw "Axes resolutions do not match in TMap::TMap";
  // The dimensions come from the axis sizes, so the length checks in SetXAxis and SetYAxis hold by
  // construction, and each setter derives the matching edge axis.
  Init(DblXRes, PtrXAxis->GetSize(), PtrYAxis->GetSize(), DefaultNoDataValue);
  SetXAxis(PtrXAxis);
  SetYAxis(PtrYAxis);
}

TMap::~TMap() = default;

void TMap::Init(double DblResolution, long LngXDim, long LngYDim, double DblNoDataValue) {
  MbrPtrXAxis.reset();
  MbrPtrYAxis.reset();
  MbrPtrXAxisInterval.reset();
  MbrPtrYAxisInterval.reset();
  MbrLngXDim = LngXDim;
  MbrDblResolution = DblResolution;
  MbrDblNoDataValue = DblNoDataValue;
  MbrLngYDim = LngYDim;
  // Negative dimensions are clamped to zero before the size_t cast, which would otherwise wrap to
  // a huge count.
  const auto SizeColumns = static_cast<std::size_t>(LngXDim < 0 ? 0 : LngXDim);
  const auto SizeRows = static_cast<std::size_t>(LngYDim < 0 ? 0 : LngYDim);
  MbrVecRows.reserve(MbrVecRows.size() + SizeRows);
  for (std::size_t SizeI = 0; SizeI < SizeRows; ++SizeI) {
    MbrVecRows.emplace_back(SizeColumns, DblNoDataValue);
  }
}

void TMap::InitValues(double DblValue) {
  for (auto& VecRow : MbrVecRows) {
    // The loop stops at the shorter of MbrLngXDim and the row length, so a short row from AddRow
    // is not overrun and columns past the dimension keep their values.
    for (long LngX = 0; LngX < MbrLngXDim && static_cast<std::size_t>(LngX) < VecRow.size();
         ++LngX) {
      VecRow[static_cast<std::size_t>(LngX)] = DblValue;
    }
  }
}

std::vector<double> TMap::GetRow(long LngIndex) const {
  // The bounds come from the stored rows, not from MbrLngYDim, and the row is returned as a copy.
  if (LngIndex < 0 || static_cast<std::size_t>(LngIndex) >= MbrVecRows.size()) {
    throw "Index is out of bounds in TMap::GetRow";
  }
  return MbrVecRows[static_cast<std::size_t>(LngIndex)];
}

void TMap::AddRow(std::vector<double> VecRow) {
  // The first row added to a map without columns sets the column count. Later rows of another
  // length are stored as they are, and no axis is updated.
  if (MbrLngXDim == 0) MbrLngXDim = static_cast<long>(VecRow.size());
  MbrVecRows.push_back(std::move(VecRow));
  ++MbrLngYDim;
}

const std::vector<double>& TMap::GetFullRow(long LngY) const {
  const std::vector<double>& VecRow = StoredRow(LngY);
  // A row shorter than the column count is refused, and a negative count is treated as zero.
  if (VecRow.size() < static_cast<std::size_t>(std::max(MbrLngXDim, 0L))) {
    throw "X-ordinate is out of range in TMap::GetPointVal";
  }
  return VecRow;
}

std::vector<double>& TMap::GetFullRow(long LngY) {
  // Shares the const version's checks; the cast only drops the const that the delegation added.
  return const_cast<std::vector<double>&>(static_cast<const TMap&>(*this).GetFullRow(LngY));
}

double TMap::GetCentre(long LngIndex, char ChrAxis) const {
  // Any ChrAxis other than 'X' is treated as Y, and the index is checked against the axis's own
  // size rather than the map dimension.
  if (ChrAxis == 'X') {
    const TAxis& XAxis = GetXAxis();
    if (LngIndex < 0 || LngIndex >= XAxis.GetSize()) {
      throw "LngX is out of range for the X-axis in TMap::GetCoordinates";
    }
    return XAxis.GetPoint(LngIndex)->MbrDblX;
  }
  const TAxis& YAxis = GetYAxis();
  if (LngIndex < 0 || LngIndex >= YAxis.GetSize()) {
    throw "LngY is out of range for the Y-axis in TMap::GetCoordinates";
  }
  return YAxis.GetPoint(LngIndex)->MbrDblY;
}

TPoint* TMap::GetCoordinates(long LngX, long LngY) const {
  // The returned point is newly allocated and owned by the caller.
  const double DblX = GetCentre(LngX, 'X');
  return new TPoint(DblX, GetCentre(LngY, 'Y'));
}

TMapPoint* TMap::GetPoint(long LngX, long LngY) const {
  if (LngX < 0 || LngX >= MbrLngXDim) throw "LngX is out of range in TMap::GetPoint (long,long)";
  if (LngY < 0 || LngY >= MbrLngYDim) throw "LngY is out of range in TMap::GetPoint (long,long)";
  // The coordinates are the cell centres, and the unique_ptr frees the point if reading the value
  // throws.
  auto PtrPoint = std::make_unique<TMapPoint>(GetXAxis().GetPoint(LngX)->MbrDblX,
                                              GetYAxis().GetPoint(LngY)->MbrDblY);
  PtrPoint->MbrDblValue = GetPointVal(LngX, LngY);
  return PtrPoint.release();
}

void TMap::SetAxisPair(const TAxis* PtrGiven, long LngLength, const char* ChrLengthMessage,
                       TAxis* (*Derive)(const TAxis*, char), char ChrAxis,
                       std::unique_ptr<TAxis>& PtrGivenSlot,
                       std::unique_ptr<TAxis>& PtrDerivedSlot) {
  // The given axis must have LngLength points: one per cell for a centre axis, or one more than
  // the cells for an edge axis.
  if (PtrGiven->GetSize() != LngLength) throw ChrLengthMessage;
  // Both axes are made before either is stored: a failure leaves the map as it was.
  std::unique_ptr<TAxis> PtrDerived(Derive(PtrGiven, ChrAxis));
  // The map stores its own copy, and the caller keeps ownership of PtrGiven.
  std::unique_ptr<TAxis> PtrClone(PtrGiven->Clone());
  PtrGivenSlot = std::move(PtrClone);
  PtrDerivedSlot = std::move(PtrDerived);
  const long LngCells = ChrAxis == 'X' ? MbrLngXDim : MbrLngYDim;
  const TAxis& Centres = ChrAxis == 'X' ? *MbrPtrXAxis : *MbrPtrYAxis;
  const TAxis& Edges = ChrAxis == 'X' ? *MbrPtrXAxisInterval : *MbrPtrYAxisInterval;
  // With 3 columns, 3 centres give 4 edges and 4 edges give 3 centres; any other count from a
  // derivation aborts the process.
  GRIDCLIP_INVARIANT(Centres.GetSize() == LngCells);
  GRIDCLIP_INVARIANT(Edges.GetSize() == LngCells + 1);
}

void TMap::SetXAxis(const TAxis* PtrAxis) {
  SetAxisPair(PtrAxis, MbrLngXDim, "Length of new X axis does not match the X dimension of the map",
              TAxisTools::PointsToIntervals, 'X', MbrPtrXAxis, MbrPtrXAxisInterval);
}

void TMap::SetYAxis(const TAxis* PtrAxis) {
  SetAxisPair(PtrAxis, MbrLngYDim, "Length of new Y axis does not match the Y dimension of the map",
              TAxisTools::PointsToIntervals, 'Y', MbrPtrYAxis, MbrPtrYAxisInterval);
}

void TMap::SetXAxisInterval(const TAxis* PtrAxis) {
  // Given edges, the centres are derived as midpoints by IntervalsToPoints.
  SetAxisPair(PtrAxis, MbrLngXDim + 1,
              "Length of new X interval axis does not fit the X dimension of the map",
              TAxisTools::IntervalsToPoints, 'X', MbrPtrXAxisInterval, MbrPtrXAxis);
}

void TMap::SetYAxisInterval(const TAxis* PtrAxis) {
  SetAxisPair(PtrAxis, MbrLngYDim + 1,
              "Length of new Y interval axis does not fit the Y dimension of the map",
              TAxisTools::IntervalsToPoints, 'Y', MbrPtrYAxisInterval, MbrPtrYAxis);
}

void TMap::PlaceAtCorner(double DblXll, double DblYll) {
  const double DblCell = MbrDblResolution;
  // The Y edges are built first because the X edges take their top ordinate. They are anchored at
  // the last index, MbrLngYDim, to the lower-left DblYll and step by -DblCell.
  const std::unique_ptr<TAxis> PtrYEdges(
      TAxisTools::RegularAxis(DblCell, MbrLngYDim + 1, MbrLngYDim, DblYll, -DblCell, DblXll, 'Y'));
  const double DblNorth = PtrYEdges->GetPoint(0)->MbrDblY;
  // The X edges are anchored at index 0 to DblXll and step east by DblCell, giving the MbrLngXDim
  // + 1 edges that SetXAxisInterval requires.
  const std::unique_ptr<TAxis> PtrXEdges(
      TAxisTools::RegularAxis(DblCell, MbrLngXDim + 1, 0, DblXll, DblCell, DblNorth, 'X'));
  // Each interval setter clones its axis and derives the centres, so the edge axes built here are
  // freed on return.
  SetXAxisInterval(PtrXEdges.get());
  SetYAxisInterval(PtrYEdges.get());
}

TMap* TMap::CopyBlock(long LngX1, long LngY1, long LngX2, long LngY2) const {
  // The corners are inclusive, since the block spans LngX2 - LngX1 + 1 columns, so the edge
  // segments run one index further.
  std::unique_ptr<TAxis> PtrXAxis(GetXAxis().GetSegment(LngX1, LngX2));
  std::unique_ptr<TAxis> PtrYAxis(GetYAxis().GetSegment(LngY1, LngY2));
  if (!(PtrXAxis->MbrDblResolution == PtrYAxis->MbrDblResolution)) {
    throw "Axes resolutions do not match in TMap::TMap";
  }
  std::unique_ptr<TAxis> PtrXEdges(GetXAxisInterval().GetSegment(LngX1, LngX2 + 1));
  std::unique_ptr<TAxis> PtrYEdges(GetYAxisInterval().GetSegment(LngY1, LngY2 + 1));
  auto PtrBlock = std::make_unique<TMap>(PtrXAxis->MbrDblResolution);
  // The block is filled field by field rather than through Init; with LngX1 2 and LngX2 4 it has 3
  // columns.
  PtrBlock->MbrLngXDim = LngX2 - LngX1 + 1;
  PtrBlock->MbrLngYDim = LngY2 - LngY1 + 1;
  PtrBlock->MbrDblNoDataValue = MbrDblNoDataValue;
  PtrBlock->MbrVecRows.reserve(static_cast<std::size_t>(PtrBlock->MbrLngYDim));
  for (long LngY = LngY1; LngY <= LngY2; ++LngY) {
    // One checked read per row covers the whole run of columns copied from it.
    GetPointVal(LngX2, LngY);
    const auto& VecSource = MbrVecRows[static_cast<std::size_t>(LngY)];
    PtrBlock->MbrVecRows.emplace_back(VecSource.begin() + LngX1, VecSource.begin() + LngX2 + 1);
  }
  // Both axes of each direction are taken as they are, neither derived from the other.
  PtrBlock->MbrPtrXAxis = std::move(PtrXAxis);
  PtrBlock->MbrPtrYAxis = std::move(PtrYAxis);
  PtrBlock->MbrPtrXAxisInterval = std::move(PtrXEdges);
  PtrBlock->MbrPtrYAxisInterval = std::move(PtrYEdges);
  return PtrBlock.release();
}

long TMap::GetIndex(double DblOrdinate, char ChrAxis) const {
  // Positions resolve through the edge axes: 'X' goes to the X edges, and any other character goes
  // to the Y edges and is passed on unchanged.
  if (ChrAxis == 'X') return GetXAxisInterval().GetIndex(DblOrdinate, 'X');
  return GetYAxisInterval().GetIndex(DblOrdinate, ChrAxis);
}

TMap::TCell TMap::LocateCell(const TPoint* PtrPoint) const {
  // No range check is made here; each caller checks the indices before use.
  const long LngX = GetXAxisInterval().GetIndex(PtrPoint->MbrDblX, 'X');
  const long LngY = GetYAxisInterval().GetIndex(PtrPoint->MbrDblY, 'Y');
  return {LngX, LngY};
}

namespace {
const char* ColumnMessage(TMap::TPointLookup Lookup) {
  // The messages name the public method the lookup came from, so callers see GetPointVal or
  // GetPoint in the error.
  return Lookup == TMap::TPointLookup::PointVal
             ? "LngX is out of range in TMap::GetPointVal"
             : "LngX is out of range in TMap::GetPoint (TPoint*)";
}

const char* RowMessage(TMap::TPointLookup Lookup) {
  return Lookup == TMap::TPointLookup::PointVal
             ? "LngY is out of range in TMap::GetPointVal"
             : "LngY is out of range in TMap::GetPoint (TPoint*)";
}
}  // namespace

void TMap::CheckCellIndex(long LngIndex, char ChrAxis, TPointLookup Lookup) const {
  const bool BlnX = ChrAxis == 'X';
  if (LngIndex < 0 || LngIndex >= (BlnX ? MbrLngXDim : MbrLngYDim)) {
    throw BlnX ? ColumnMessage(Lookup) : RowMessage(Lookup);
  }
}

void TMap::CheckCell(TCell Cell, TPointLookup Lookup) const {
  CheckCellIndex(Cell.LngX, 'X', Lookup);
  CheckCellIndex(Cell.LngY, 'Y', Lookup);
  // Never read or write past the rows stored, nor past a short row added by `AddRow`.
  const auto SizeY = static_cast<std::size_t>(Cell.LngY);
  if (SizeY >= MbrVecRows.size()) throw RowMessage(Lookup);
  if (static_cast<std::size_t>(Cell.LngX) >= MbrVecRows[SizeY].size()) {
    throw ColumnMessage(Lookup);
  }
}

double TMap::GetPointVal(const TPoint* PtrPoint) const {
  const TCell Cell = LocateCell(PtrPoint);
  CheckCell(Cell, TPointLookup::PointVal);
  return GetPointVal(Cell.LngX, Cell.LngY);
}

TMapPoint* TMap::GetPoint(const TPoint* PtrPoint) const {
  const TCell Cell = LocateCell(PtrPoint);
  CheckCellIndex(Cell.LngX, 'X', TPointLookup::Point);
  CheckCellIndex(Cell.LngY, 'Y', TPointLookup::Point);
  // Unlike GetPoint(long, long), the result keeps the caller's coordinates rather than the cell
  // centre.
  auto PtrResult = std::make_unique<TMapPoint>(PtrPoint->MbrDblX, PtrPoint->MbrDblY);
  PtrResult->MbrDblValue = GetPointVal(Cell.LngX, Cell.LngY);
  return PtrResult.release();
}

void TMap::SetPoint(const TPoint* PtrPoint, double DblValue) {
  const TCell Cell = LocateCell(PtrPoint);
  SetLocatedPoint(Cell.LngX, Cell.LngY, DblValue);
}

void TMap::SetLocatedPoint(long LngX, long LngY, double DblValue) {
  // Errors raised while setting a value name GetPointVal, because the same set of messages is
  // used.
  CheckCell({LngX, LngY}, TPointLookup::PointVal);
  SetPoint(LngX, LngY, DblValue);
}

std::vector<double> TMap::GetPointValues(const std::vector<TPoint*>& VecPoints) const {
  std::vector<double> VecValues;
  VecValues.reserve(VecPoints.size());
  // Values follow the order of VecPoints. The first point outside the map throws, and the values
  // gathered so far are discarded.
  for (const TPoint* PtrPoint : VecPoints) VecValues.push_back(GetPointVal(PtrPoint));
  return VecValues;
}
