// TMapTools: new grids over a map's area, empty (Downscale) or with its cells split (Subdivide).

#include <cmath>
#include <memory>
#include <vector>

#include "gridclip/TAxisTools.h"
#include "gridclip/TMapTools.h"

namespace {
// 2^31: the smallest count that no longer fits in a 32-bit signed index.
constexpr double DblCountLimit = 2147483648.0;
constexpr long LngCountMax = 2147483647;

// The edges of an axis split `LngFactor` ways: edge j lies (j mod k) sub-cells of `DblStep`
// (signed) beyond source edge j / k, rounded once, so every k-th edge is a source edge.
std::unique_ptr<TAxis> SplitEdges(const TAxis& SourceEdges, long LngFactor, double DblStep,
                                  double DblOther, char ChrAxis) {
  const long LngCount = (SourceEdges.GetSize() - 1) * LngFactor + 1;
  auto PtrAxis = std::make_unique<TAxis>(std::fabs(DblStep), LngCount);
  for (long LngJ = 0; LngJ < LngCount; ++LngJ) {
    const TPoint* PtrSource = SourceEdges.GetPoint(LngJ / LngFactor);
    const double DblSource = ChrAxis == 'X' ? PtrSource->MbrDblX : PtrSource->MbrDblY;
    const double DblOrdinate = std::fma(static_cast<double>(LngJ % LngFactor), DblStep, DblSource);
    PtrAxis->SetPoint(LngJ, ChrAxis == 'X' ? new TPoint(DblOrdinate, DblOther)
                                           : new TPoint(DblOther, DblOrdinate));
  }
  return PtrAxis;
}

// A grid without a column or a row cannot be placed: building it on its empty centre axes
// throws what building any map without cells throws, as their edges cannot be derived.
void PlaceGridWithoutCells(double DblResolution) {
  const TAxis NoCentres(DblResolution);
  const TMap Grid(&NoCentres, &NoCentres);
}
}  // namespace

TMap* TMapTools::Downscale(const TMap* PtrMap, double DblResolution) {
  if (!(DblResolution > 0.0)) throw "New resolution must be > 0.0 in TMapTools::Downscale";
  const double DblColumns =
      PtrMap->MbrDblResolution * static_cast<double>(PtrMap->MbrLngXDim) / DblResolution;
  const double DblRows =
      PtrMap->MbrDblResolution * static_cast<double>(PtrMap->MbrLngYDim) / DblResolution;
  // Both counts are cut toward zero; NaN fits no count.
  if (!(DblColumns < DblCountLimit) || !(DblRows < DblCountLimit) ||
      std::floor(DblColumns) * std::floor(DblRows) > static_cast<double>(MaxResultCells)) {
    throw "Result grid is too large in TMapTools::Downscale";
  }
  if (!(DblColumns >= 1.0) || !(DblRows >= 1.0)) PlaceGridWithoutCells(DblResolution);
  const long LngColumns = static_cast<long>(DblColumns);
  const long LngRows = static_cast<long>(DblRows);

  const TAxis& XEdges = PtrMap->GetXAxisInterval();
  const TAxis& YEdges = PtrMap->GetYAxisInterval();
  const double DblWest = XEdges.GetPoint(0)->MbrDblX;
  const double DblNorth = YEdges.GetPoint(0)->MbrDblY;
  const double DblSouth = YEdges.GetPoint(PtrMap->MbrLngYDim)->MbrDblY;
  const double DblYStep = DblSouth > DblNorth ? DblResolution : -DblResolution;

  // Edges a whole number of new cells from the corner (W, N), each rounded once; the centres
  // lie between them. Y edges that run upward are given by their centres instead, half a
  // cell beyond each edge, since centres derived from upward edges lie half a cell before.
  const std::unique_ptr<TAxis> PtrXEdges(TAxisTools::RegularAxis(
      DblResolution, LngColumns + 1, 0, DblWest, DblResolution, DblNorth, 'X'));
  auto PtrResult = std::make_unique<TMap>(DblResolution, LngColumns, LngRows);
  PtrResult->SetXAxisInterval(PtrXEdges.get());
  if (DblYStep < 0.0) {
    const std::unique_ptr<TAxis> PtrYEdges(
        TAxisTools::RegularAxis(DblResolution, LngRows + 1, 0, DblNorth, DblYStep, DblWest, 'Y'));
    PtrResult->SetYAxisInterval(PtrYEdges.get());
  } else {
    const std::unique_ptr<TAxis> PtrYCentres(TAxisTools::RegularAxis(
        DblResolution, LngRows, 0, DblNorth + DblYStep / 2.0, DblYStep, DblWest, 'Y'));
    PtrResult->SetYAxis(PtrYCentres.get());
  }
  return PtrResult.release();
}

TMap* TMapTools::Subdivide(const TMap* PtrMap, int IntFactor) {
  if (IntFactor <= 0) throw "Subdivision factor must be > 0 in TMapTools::Subdivide";
  const long LngFactor = IntFactor;
  const long LngSourceColumns = PtrMap->MbrLngXDim;
  const long LngSourceRows = PtrMap->MbrLngYDim;
  if (LngSourceColumns > LngCountMax / LngFactor || LngSourceRows > LngCountMax / LngFactor ||
      static_cast<double>(LngFactor * LngSourceColumns) *
              static_cast<double>(LngFactor * LngSourceRows) >
          static_cast<double>(MaxResultCells)) {
    throw "Result grid is too large in TMapTools::Subdivide";
  }
  const long LngColumns = LngFactor * LngSourceColumns;
  const long LngRows = LngFactor * LngSourceRows;
  const double DblCell = PtrMap->MbrDblResolution / static_cast<double>(IntFactor);

  auto PtrResult = std::make_unique<TMap>(DblCell, LngColumns, LngRows);
  // The copied cells include the source's no-data cells, so the marker goes with them.
  PtrResult->MbrDblNoDataValue = PtrMap->MbrDblNoDataValue;
  const auto SizeFactor = static_cast<std::size_t>(LngFactor);
  for (long LngY = 0; LngY < LngSourceRows; ++LngY) {
    const std::size_t SizeFirstRow = SizeFactor * static_cast<std::size_t>(LngY);
    std::vector<double>& VecFirstRow = PtrResult->MbrVecRows[SizeFirstRow];
    std::size_t SizeColumn = 0;
    for (long LngX = 0; LngX < LngSourceColumns; ++LngX) {
      const double DblValue = PtrMap->GetPointVal(LngX, LngY);
      for (std::size_t SizeK = 0; SizeK < SizeFactor; ++SizeK) VecFirstRow[SizeColumn++] = DblValue;
    }
    // Rows of equal length: assignment copies without allocating.
    for (std::size_t SizeK = 1; SizeK < SizeFactor; ++SizeK) {
      PtrResult->MbrVecRows[SizeFirstRow + SizeK] = VecFirstRow;
    }
  }

  const TAxis& XEdges = PtrMap->GetXAxisInterval();
  const TAxis& YEdges = PtrMap->GetYAxisInterval();
  const double DblWest = XEdges.GetPoint(0)->MbrDblX;
  const double DblNorth = YEdges.GetPoint(0)->MbrDblY;
  const double DblSouth = YEdges.GetPoint(LngSourceRows)->MbrDblY;
  const double DblYStep = DblSouth <= DblNorth ? -DblCell : DblCell;
  const auto PtrXEdges = SplitEdges(XEdges, LngFactor, DblCell, DblNorth, 'X');
  const auto PtrYEdges = SplitEdges(YEdges, LngFactor, DblYStep, DblWest, 'Y');
  PtrResult->SetXAxisInterval(PtrXEdges.get());
  PtrResult->SetYAxisInterval(PtrYEdges.get());
  return PtrResult.release();
}
