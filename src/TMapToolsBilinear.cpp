// TMapTools: bilinear interpolation, of four values and of a whole map onto a finer grid.

#include <algorithm>
#include <memory>
#include <vector>

#include "TMapToolsDetail.h"
#include "gridclip/TMapTools.h"

using gridclip_detail::TOrderedLookup;

namespace {
// The steps of one sample's lookups, in their order: the result column and row holding the
// sample (`TMap::GetPoint(const TPoint*)`), the source column and row holding it, their
// centres (`TMap::GetCoordinates`), and the pairs of source columns and rows around it.
enum TSampleStep : int {
  StepResultX = 1,
  StepResultY,
  StepResultColumn,
  StepResultRow,
  StepSourceX,
  StepSourceY,
  StepCentreColumn,
  StepCentreRow,
  StepGetX1,
  StepGetX2,
  StepGetY1,
  StepGetY2
};

// Everything about a sample that depends on its x alone (or on its y alone).
struct TOrdinateSample {
  TOrderedLookup Lookup;
  double DblOrdinate = 0.0;
  long LngResultIndex = 0;  // the result column (row) holding the ordinate
  long LngGet1 = 0;         // the source columns (rows) whose centres enclose it
  long LngGet2 = 0;
  double DblCentre1 = 0.0;  // and those centres
  double DblCentre2 = 0.0;
};

// The pair of indices from `LngFirst` checked against the source's `LngDim` columns (rows),
// each with its own message.
void CheckPair(TOrdinateSample& Sample, long LngDim, bool BlnX) {
  Sample.Lookup.Run(BlnX ? StepGetX1 : StepGetY1, [&] {
    if (Sample.LngGet1 < 0 || Sample.LngGet1 >= LngDim) {
      throw BlnX ? "LngGetX1 is out of range in TMapTools::BilinearInterpolate"
                 : "LngGetY1 is out of range in TMapTools::BilinearInterpolate";
    }
  });
  Sample.Lookup.Run(BlnX ? StepGetX2 : StepGetY2, [&] {
    if (Sample.LngGet2 < 0 || Sample.LngGet2 >= LngDim) {
      throw BlnX ? "LngGetX2 is out of range in TMapTools::BilinearInterpolate"
                 : "LngGetY2 is out of range in TMapTools::BilinearInterpolate";
    }
  });
}

// Locates one ordinate of a sample in the result and in the source and picks the enclosing
// pair of source centres: along X the pair below when the ordinate is at most the centre of
// its cell; along Y the same on ascending rows, and the pair towards row 0 when the ordinate
// is above the centre on descending rows.
TOrdinateSample SampleOrdinate(const TMap& Source, const TMap& Result, double DblOrdinate,
                               bool BlnX, bool BlnDescending) {
  const char ChrAxis = BlnX ? 'X' : 'Y';
  TOrdinateSample Sample;
  Sample.DblOrdinate = DblOrdinate;
  TOrderedLookup& Lookup = Sample.Lookup;
  Lookup.Run(BlnX ? StepResultX : StepResultY,
             [&] { Sample.LngResultIndex = Result.GetIndex(DblOrdinate, ChrAxis); });
  Lookup.Run(BlnX ? StepResultColumn : StepResultRow, [&] {
    Result.CheckCellIndex(Sample.LngResultIndex, ChrAxis, TMap::TPointLookup::Point);
  });
  long LngIndex = 0;
  Lookup.Run(BlnX ? StepSourceX : StepSourceY,
             [&] { LngIndex = Source.GetIndex(DblOrdinate, ChrAxis); });
  double DblCentre = 0.0;
  Lookup.Run(BlnX ? StepCentreColumn : StepCentreRow,
             [&] { DblCentre = Source.GetCentre(LngIndex, ChrAxis); });
  if (Lookup.Failed()) return Sample;
  const bool BlnPairBefore =
      (BlnX || !BlnDescending) ? DblOrdinate <= DblCentre : DblOrdinate > DblCentre;
  Sample.LngGet1 = BlnPairBefore ? LngIndex - 1 : LngIndex;
  Sample.LngGet2 = BlnPairBefore ? LngIndex : LngIndex + 1;
  CheckPair(Sample, BlnX ? Source.MbrLngXDim : Source.MbrLngYDim, BlnX);
  if (Lookup.Failed()) return Sample;
  Sample.DblCentre1 = Source.GetCentre(Sample.LngGet1, ChrAxis);
  Sample.DblCentre2 = Source.GetCentre(Sample.LngGet2, ChrAxis);
  return Sample;
}

// The samples along one direction: from `DblFirst` while within `DblEnd` (in the direction of
// `DblStep`), each locating its ordinate once for every sample that shares it. The ordinates
// are gathered before any sample is taken: a step too small to move the ordinate ends the
// list, since every further sample would repeat this one.
std::vector<TOrdinateSample> SampleOrdinates(const TMap& Source, const TMap& Result,
                                             double DblFirst, double DblStep, double DblEnd,
                                             bool BlnX, bool BlnDescending) {
  std::vector<TOrdinateSample> VecSamples;
  double DblOrdinate = DblFirst;
  while (true) {
    VecSamples.push_back(SampleOrdinate(Source, Result, DblOrdinate, BlnX, BlnDescending));
    const double DblNext = DblOrdinate + DblStep;
    if (DblNext == DblOrdinate) break;
    DblOrdinate = DblNext;
    if (DblStep < 0 ? !(DblOrdinate >= DblEnd) : !(DblOrdinate <= DblEnd)) break;
  }
  return VecSamples;
}

// The sample of one result cell from its column's and its row's lookups, through the checked
// cell reads; a failed lookup throws the first failure of the two.
void SampleCell(const TMap& Source, TMap& Result, const TOrdinateSample& Column,
                const TOrdinateSample& Row) {
  TOrderedLookup::ThrowFirst({&Column.Lookup, &Row.Lookup});
  const double DblQ11 = Source.GetPointVal(Column.LngGet1, Row.LngGet1);
  const double DblQ21 = Source.GetPointVal(Column.LngGet2, Row.LngGet1);
  const double DblQ12 = Source.GetPointVal(Column.LngGet1, Row.LngGet2);
  const double DblQ22 = Source.GetPointVal(Column.LngGet2, Row.LngGet2);
  Result.SetPoint(Column.LngResultIndex, Row.LngResultIndex,
                  TMapTools::BilinearInterpolate(DblQ11, DblQ21, DblQ12, DblQ22, Column.DblOrdinate,
                                                 Column.DblCentre1, Column.DblCentre2,
                                                 Row.DblOrdinate, Row.DblCentre1, Row.DblCentre2));
}

// The road every grid can take: samples column by column, each through the checked reads, so
// the first sample that fails throws, after the ones before it are written.
void SampleColumnByColumn(const TMap& Source, TMap& Result,
                          const std::vector<TOrdinateSample>& VecColumns,
                          const std::vector<TOrdinateSample>& VecRows) {
  for (const TOrdinateSample& Column : VecColumns) {
    for (const TOrdinateSample& Row : VecRows) SampleCell(Source, Result, Column, Row);
  }
}

// The road of grids where no sample can fail: row by row, reading and writing the rows
// directly. It leaves every cell as the other road does: the samples that fall in one result
// cell are the pairs of some columns and some rows, and the last pair written is the last
// column with the last row in either order.
void SampleRowByRow(const TMap& Source, TMap& Result,
                    const std::vector<TOrdinateSample>& VecColumns,
                    const std::vector<TOrdinateSample>& VecRows) {
  for (const TOrdinateSample& Row : VecRows) {
    const std::vector<double>& VecRow1 = Source.MbrVecRows[static_cast<std::size_t>(Row.LngGet1)];
    const std::vector<double>& VecRow2 = Source.MbrVecRows[static_cast<std::size_t>(Row.LngGet2)];
    std::vector<double>& VecResult =
        Result.MbrVecRows[static_cast<std::size_t>(Row.LngResultIndex)];
    for (const TOrdinateSample& Column : VecColumns) {
      const auto SizeX1 = static_cast<std::size_t>(Column.LngGet1);
      const auto SizeX2 = static_cast<std::size_t>(Column.LngGet2);
      VecResult[static_cast<std::size_t>(Column.LngResultIndex)] = TMapTools::BilinearInterpolate(
          VecRow1[SizeX1], VecRow1[SizeX2], VecRow2[SizeX1], VecRow2[SizeX2], Column.DblOrdinate,
          Column.DblCentre1, Column.DblCentre2, Row.DblOrdinate, Row.DblCentre1, Row.DblCentre2);
    }
  }
}

// True when no sample can fail: every lookup succeeded and every stored source row is complete.
bool NoSampleCanFail(const TMap& Source, const std::vector<TOrdinateSample>& VecColumns,
                     const std::vector<TOrdinateSample>& VecRows) {
  const auto Fails = [](const TOrdinateSample& Sample) { return Sample.Lookup.Failed(); };
  return std::none_of(VecColumns.begin(), VecColumns.end(), Fails) &&
         std::none_of(VecRows.begin(), VecRows.end(), Fails) &&
         std::all_of(Source.MbrVecRows.begin(), Source.MbrVecRows.end(),
                     [&Source](const auto& VecRow) {
                       return VecRow.size() >= static_cast<std::size_t>(Source.MbrLngXDim);
                     });
}
}  // namespace

double TMapTools::BilinearInterpolate(double DblQ11, double DblQ21, double DblQ12, double DblQ22,
                                      double DblX, double DblX1, double DblX2, double DblY,
                                      double DblY1, double DblY2) {
  const double DblArea = (DblX2 - DblX1) * (DblY2 - DblY1);
  return DblQ11 / DblArea * (DblX2 - DblX) * (DblY2 - DblY) +
         DblQ21 / DblArea * (DblX - DblX1) * (DblY2 - DblY) +
         DblQ12 / DblArea * (DblX2 - DblX) * (DblY - DblY1) +
         DblQ22 / DblArea * (DblX - DblX1) * (DblY - DblY1);
}

void TMapTools::BilinearInterpolate(const TMapPoint* PtrP1, const TMapPoint* PtrP2,
                                    const TMapPoint* PtrP3, const TMapPoint* PtrP4,
                                    TMapPoint* PtrP5) {
  PtrP5->MbrDblValue =
      BilinearInterpolate(PtrP1->MbrDblValue, PtrP2->MbrDblValue, PtrP3->MbrDblValue,
                          PtrP4->MbrDblValue, PtrP5->MbrDblX, PtrP1->MbrDblX, PtrP2->MbrDblX,
                          PtrP5->MbrDblY, PtrP1->MbrDblY, PtrP3->MbrDblY);
}

TMap* TMapTools::BilinearInterpolate(const TMap* PtrMap, double DblResolution) {
  if (!(DblResolution > 0.0)) {
    throw "New resolution cannot be <= 0.0 in TMapTools::BilinearInterpolate";
  }
  const TMap& Source = *PtrMap;
  std::unique_ptr<TMap> PtrResult(Downscale(PtrMap, DblResolution));
  // The unsampled band keeps the source's marker, so the result declares it. The new grid
  // already holds the default marker in every cell.
  if (!(Source.MbrDblNoDataValue == TMap::DefaultNoDataValue)) {
    PtrResult->InitValues(Source.MbrDblNoDataValue);
  }
  PtrResult->MbrDblNoDataValue = Source.MbrDblNoDataValue;

  const TAxis& XEdges = PtrResult->GetXAxisInterval();
  const TAxis& YEdges = PtrResult->GetYAxisInterval();
  const double DblWest = XEdges.GetPoint(0)->MbrDblX;
  const double DblEast = XEdges.GetPoint(XEdges.GetSize() - 1)->MbrDblX;
  const double DblNorth = YEdges.GetPoint(0)->MbrDblY;
  const double DblSouth = YEdges.GetPoint(YEdges.GetSize() - 1)->MbrDblY;
  const double DblCell = Source.MbrDblResolution;
  const bool BlnDescending = DblNorth > DblSouth;

  const double DblXFirst = DblWest + DblCell;
  const double DblXEnd = DblEast - DblCell - DblResolution;
  if (!(DblXFirst <= DblXEnd)) return PtrResult.release();
  // Every column of samples visits the same y values, so their lookups are made once.
  const std::vector<TOrdinateSample> VecRows =
      BlnDescending ? SampleOrdinates(Source, *PtrResult, DblNorth - DblCell - DblResolution,
                                      -DblResolution, DblSouth + DblCell, false, true)
                    : SampleOrdinates(Source, *PtrResult, DblNorth + DblCell, DblResolution,
                                      DblSouth - DblCell, false, false);
  const std::vector<TOrdinateSample> VecColumns =
      SampleOrdinates(Source, *PtrResult, DblXFirst, DblResolution, DblXEnd, true, BlnDescending);
  if (NoSampleCanFail(Source, VecColumns, VecRows)) {
    SampleRowByRow(Source, *PtrResult, VecColumns, VecRows);
  } else {
    SampleColumnByColumn(Source, *PtrResult, VecColumns, VecRows);
  }
  return PtrResult.release();
}
