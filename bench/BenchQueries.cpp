/*
 * Times three TMapTools queries, GetValuesOverlay, GetFirstValues and FindPatchExtent, on 1000 ×
 * 1000 maps of unit cells built through TMap's axis constructor. The zone maps come from
 * BandedZone, whose long runs of one class contrast with the noisy map that GetFirstValues also
 * runs on, where neighbouring cells differ. The first two queries skip the same list of values.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "gridclip/TAxis.h"
#include "gridclip/TMap.h"
#include "gridclip/TMapTools.h"

namespace {
// A square map on unit cells whose cells hold `ClassOf(column, row)`.
template <typename TClassOf>
std::unique_ptr<TMap> MakeClassMap(long LngSize, TClassOf ClassOf) {
  TAxis XAxis(1.0);
  TAxis YAxis(1.0);
  for (long LngI = 0; LngI < LngSize; ++LngI) {
    XAxis.AddPoint(new TPoint(static_cast<double>(LngI) + 0.5, 0.0));
    // The Y points run from LngSize − 0.5 down to 0.5, so row 0 is the northern row, while the X
    // points sit at the column centres 0.5, 1.5 and so on.
    YAxis.AddPoint(new TPoint(0.0, static_cast<double>(LngSize - LngI) - 0.5));
  }
  auto PtrMap = std::make_unique<TMap>(&XAxis, &YAxis);
  for (long LngY = 0; LngY < LngSize; ++LngY) {
    for (long LngX = 0; LngX < LngSize; ++LngX) PtrMap->SetPoint(LngX, LngY, ClassOf(LngX, LngY));
  }
  return PtrMap;
}

// 64 zones in horizontal bands of 16 rows each cut into 4 blocks of columns: long runs down
// each column, as in land-use or catchment maps.
double BandedZone(long LngX, long LngY) {
  // The column term assumes 1000 columns and gives blocks 0 to 3 of 250 columns each; the row term
  // cycles through 16 bands every 256 rows. For column 600, row 40: 40 / 16 = 2, so the class is 2
  // × 4 + 600 × 4 / 1000 = 8 + 2 = 10.
  return static_cast<double>((LngY / 16) % 16 * 4 + LngX * 4 / 1000);
}

void BM_GetValuesOverlay(benchmark::State& State) {
  auto PtrZones = MakeClassMap(1000, BandedZone);
  auto PtrValues =
      MakeClassMap(1000, [](long LngX, long LngY) { return static_cast<double>(LngX * 7 + LngY); });
  const std::vector<double> VecExcluded = {-9999, 3, 17, 40, 41};
  for (auto _ : State) {
    benchmark::DoNotOptimize(
        TMapTools::GetValuesOverlay(PtrValues.get(), PtrZones.get(), VecExcluded));
  }
  State.SetItemsProcessed(State.iterations() * 1000 * 1000);
}

void BM_GetFirstValues(benchmark::State& State) {
  const bool BlnNoisy = State.range(0) != 0;
  // The noisy formula changes class from each cell to its neighbours, so it has no long runs to
  // exploit.
  auto PtrMap = BlnNoisy ? MakeClassMap(1000,
                                        [](long LngX, long LngY) {
                                          return static_cast<double>((LngX * 31 + LngY * 17) % 256);
                                        })
                         : MakeClassMap(1000, BandedZone);
  const std::vector<double> VecExcluded = {-9999, 3, 17, 40, 41};
  for (auto _ : State) {
    auto MapPoints = TMapTools::GetFirstValues(PtrMap.get(), VecExcluded);
    benchmark::DoNotOptimize(MapPoints);
    // Handing the points to DeletePoints is part of every timed iteration.
    TMapTools::DeletePoints(MapPoints);
  }
  State.SetItemsProcessed(State.iterations() * 1000 * 1000);
}

void BM_FindPatchExtent(benchmark::State& State) {
  auto PtrMap = MakeClassMap(1000, BandedZone);
  long LngNorth = 0, LngSouth = 0, LngWest = 0, LngEast = 0;
  for (auto _ : State) {
    // Class 21 = 5 × 4 + 1, which fills columns 250 to 499 in rows 80–95, 336–351, 592–607 and
    // 848–863.
    TMapTools::FindPatchExtent(PtrMap.get(), 21, LngNorth, LngSouth, LngWest, LngEast);
    benchmark::DoNotOptimize(LngSouth);
  }
  State.SetItemsProcessed(State.iterations() * 1000 * 1000);
}
}  // namespace

BENCHMARK(BM_GetValuesOverlay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetFirstValues)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindPatchExtent)->Unit(benchmark::kMillisecond);
