/*
 * Times TAxis::GetIndex on axes of 25000 and 100000 points whose values run up or down by 30 from
 * a fixed start. Each iteration looks up one cell centre, and successive lookups jump by 7919
 * cells so that they scatter across the axis.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "gridclip/TAxis.h"

namespace {
// An edge axis of `LngSize` points built as the grid reader builds it: running sums.
std::unique_ptr<TAxis> MakeEdgeAxis(long LngSize, bool BlnIncreasing) {
  auto PtrAxis = std::make_unique<TAxis>(30.0);
  double DblValue = BlnIncreasing ? 500000.0 : 4512345.0;
  for (long LngI = 0; LngI < LngSize; ++LngI) {
    PtrAxis->AddPoint(new TPoint(DblValue, DblValue));
    DblValue += BlnIncreasing ? 30.0 : -30.0;
  }
  return PtrAxis;
}

void LookupsOnAxis(benchmark::State& State, bool BlnIncreasing) {
  const long LngSize = State.range(0);
  auto PtrAxis = MakeEdgeAxis(LngSize, BlnIncreasing);
  const double DblFirst = PtrAxis->GetPoint(0)->MbrDblX;
  const double DblStep = BlnIncreasing ? 30.0 : -30.0;
  long LngI = 0;
  for (auto _ : State) {
    // This is halfway between point LngI and the next one. For LngI 1 on the increasing axis it is
    // 500000 + 1.5 × 30 = 500045.
    const double DblOrdinate = DblFirst + (static_cast<double>(LngI) + 0.5) * DblStep;
    benchmark::DoNotOptimize(PtrAxis->GetIndex(DblOrdinate, 'X'));
    // Taking the remainder by LngSize − 1 keeps LngI at most LngSize − 2, so the centre always
    // lies before the last point. With 25000 points the sequence runs 0, 7919, 15838, 23757, 6677.
    LngI = (LngI + 7919) % (LngSize - 1);
  }
  State.SetItemsProcessed(State.iterations());
}

void BM_AxisGetIndexIncreasing(benchmark::State& State) {
  LookupsOnAxis(State, true);
}
void BM_AxisGetIndexDecreasing(benchmark::State& State) {
  LookupsOnAxis(State, false);
}
}  // namespace

BENCHMARK(BM_AxisGetIndexIncreasing)->Arg(25000)->Arg(100000);
BENCHMARK(BM_AxisGetIndexDecreasing)->Arg(25000)->Arg(100000);
