#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "ScratchFolder.h"
#include "gridclip/TARCGISFileTools.h"

namespace {
namespace fs = std::filesystem;

// Writes an N x N grid of DEM-like values (up to 6 significant digits, 2 % no-data) with
// seven-digit northings; the second grid lies a quarter of the grid east and south.
std::string WriteGrid(const fs::path& Folder, long LngSize, int IntShift, unsigned IntSeed) {
  const fs::path Path =
      Folder / ("grid" + std::to_string(LngSize) + "_" + std::to_string(IntShift) + ".asc");
  if (fs::exists(Path)) return Path.string();
  std::mt19937 Random(IntSeed);
  std::uniform_int_distribution<int> Value(0, 999999);
  std::ofstream File(Path);
  const long LngOffset = IntShift * LngSize / 4;
  File << "ncols " << LngSize << "\nnrows " << LngSize << "\nxllcorner " << 500000 + 30 * LngOffset
       << "\nyllcorner " << 4500000 - 30 * LngOffset << "\ncellsize 30\nNODATA_value -32768\n";
  for (long LngY = 0; LngY < LngSize; ++LngY) {
    for (long LngX = 0; LngX < LngSize; ++LngX) {
      const int IntValue = Value(Random);
      if (IntValue % 50 == 0) {
        File << "-32768 ";
      } else {
        File << IntValue / 100 << '.' << IntValue % 100 << ' ';
      }
    }
    File << '\n';
  }
  return Path.string();
}

// The command's own road, file to file: TARCGISFileTools::IntersectFiles on one thread.
void BM_ClipTwoGrids(benchmark::State& State) {
  const long LngSize = State.range(0);
  // One scratch folder of this run's own, kept for all sizes and removed at exit.
  static const gridclip_test::TScratchFolder Scratch;
  const fs::path& Folder = Scratch.Path();
  const std::string StgFirst = WriteGrid(Folder, LngSize, 0, 1);
  const std::string StgSecond = WriteGrid(Folder, LngSize, 1, 2);
  const std::string StgOut1 = (Folder / "out1.asc").string();
  const std::string StgOut2 = (Folder / "out2.asc").string();
  for (auto _ : State) {
    TARCGISFileTools::IntersectFiles(StgFirst, StgSecond, StgOut1, StgOut2);
  }
  State.SetItemsProcessed(State.iterations() * 2 * LngSize * LngSize);
}
}  // namespace

BENCHMARK(BM_ClipTwoGrids)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
