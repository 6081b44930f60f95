// clip_bench_grids: writes the two test grids of the clip benchmark.
// Usage: clip_bench_grids N DIR [KIND [SEED]]
// Writes DIR/a.asc and DIR/b.asc, two N x N grids of 25 m cells on one lattice, the second
// moved N/4 cells east and N/5 cells south of the first. About 2 % of the cells hold the
// no-data value. KIND chooses the values:
//   six-digit (default)  elevations with up to six significant digits (-500.00 to 3999.99),
//                        shortest form, no-data -9999;
//   float32              Float32 numbers from -50 to 1000 with the lowest mantissa bit set, so
//                        that each one's exact decimal expansion has 17 or more significant
//                        digits; written in the shortest form of the double, no-data -9999;
//   int16                whole numbers from 0 to 4000, no-data -32768;
//   decimal3             -500.000 to 3999.999 with exactly three decimals, no-data -9999.
// Prints the common window as "ulx uly lrx lry" (the order of gdal_translate -projwin) and its
// size as "columns rows".

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
constexpr double CellSize = 25.0;
constexpr long XllA = 512400;
constexpr long YllA = 5276350;

enum class EKind { SixDigit, Float32, Int16, Decimal3 };

// SplitMix64: small, fast and the same on every platform.
class TRandom {
 public:
  explicit TRandom(std::uint64_t LngSeed) : MbrLngState(LngSeed) {}
  std::uint64_t Next() {
    std::uint64_t LngZ = (MbrLngState += 0x9E3779B97F4A7C15ULL);
    LngZ = (LngZ ^ (LngZ >> 30)) * 0xBF58476D1CE4E5B9ULL;
    LngZ = (LngZ ^ (LngZ >> 27)) * 0x94D049BB133111EBULL;
    return LngZ ^ (LngZ >> 31);
  }

 private:
  std::uint64_t MbrLngState;
};

const char* NoDataText(EKind Kind) {
  return Kind == EKind::Int16 ? "-32768" : "-9999";
}

// A Float32 number from -50 to 1000 whose last mantissa bit is one.
double LongFloat32(std::uint64_t LngDraw) {
  const double DblUnit = static_cast<double>(LngDraw >> 11) / 9007199254740992.0;
  float FltValue = static_cast<float>(-50.0 + 1050.0 * DblUnit);
  if (FltValue == 0.0f) FltValue = 1.0f;
  std::uint32_t IntBits = 0;
  std::memcpy(&IntBits, &FltValue, sizeof IntBits);
  IntBits |= 1U;
  std::memcpy(&FltValue, &IntBits, sizeof IntBits);
  return static_cast<double>(FltValue);
}

// Writes one cell value and a blank; ChrEnd leaves room for any of them.
char* WriteCell(char* ChrOut, char* ChrEnd, EKind Kind, std::uint64_t LngDraw) {
  const bool BlnNoData = LngDraw % 50 == 0;
  const std::uint64_t LngBits = LngDraw >> 8;
  switch (Kind) {
    case EKind::SixDigit: {
      double DblValue = -9999.0;
      if (!BlnNoData) {
        DblValue = static_cast<double>(static_cast<long>(LngBits % 450000) - 50000) / 100.0;
      }
      ChrOut = std::to_chars(ChrOut, ChrEnd, DblValue).ptr;
      break;
    }
    case EKind::Float32:
      ChrOut = std::to_chars(ChrOut, ChrEnd, BlnNoData ? -9999.0 : LongFloat32(LngDraw)).ptr;
      break;
    case EKind::Int16:
      ChrOut =
          std::to_chars(ChrOut, ChrEnd, BlnNoData ? -32768L : static_cast<long>(LngBits % 4001))
              .ptr;
      break;
    case EKind::Decimal3: {
      double DblValue = -9999.0;
      if (!BlnNoData) {
        DblValue = static_cast<double>(static_cast<long>(LngBits % 4500000) - 500000) / 1000.0;
      }
      ChrOut = std::to_chars(ChrOut, ChrEnd, DblValue, std::chars_format::fixed, 3).ptr;
      break;
    }
  }
  *ChrOut++ = ' ';
  return ChrOut;
}

bool WriteGrid(const std::string& StgPath, EKind Kind, long LngN, long LngXll, long LngYll,
               TRandom& Random) {
  std::FILE* PtrFile = std::fopen(StgPath.c_str(), "wb");
  if (PtrFile == nullptr) return false;
  std::string StgHeader = "ncols " + std::to_string(LngN) + "\nnrows " + std::to_string(LngN) +
                          "\nxllcorner " + std::to_string(LngXll) + "\nyllcorner " +
                          std::to_string(LngYll) + "\ncellsize 25\nNODATA_value " +
                          NoDataText(Kind) + "\n";
  bool BlnOk = std::fwrite(StgHeader.data(), 1, StgHeader.size(), PtrFile) == StgHeader.size();
  std::vector<char> VecLine(static_cast<std::size_t>(LngN) * 32 + 2);
  for (long LngY = 0; LngY < LngN && BlnOk; ++LngY) {
    char* ChrOut = VecLine.data();
    char* ChrEnd = VecLine.data() + VecLine.size();
    for (long LngX = 0; LngX < LngN; ++LngX) {
      ChrOut = WriteCell(ChrOut, ChrEnd, Kind, Random.Next());
    }
    *ChrOut++ = '\n';
    const auto SizeLine = static_cast<std::size_t>(ChrOut - VecLine.data());
    BlnOk = std::fwrite(VecLine.data(), 1, SizeLine, PtrFile) == SizeLine;
  }
  return std::fclose(PtrFile) == 0 && BlnOk;
}

bool ParseKind(const std::string& StgName, EKind& Kind) {
  if (StgName == "six-digit") {
    Kind = EKind::SixDigit;
  } else if (StgName == "float32") {
    Kind = EKind::Float32;
  } else if (StgName == "int16") {
    Kind = EKind::Int16;
  } else if (StgName == "decimal3") {
    Kind = EKind::Decimal3;
  } else {
    return false;
  }
  return true;
}
}  // namespace

int main(int IntArgs, char** ChrArgs) {
  if (IntArgs < 3) {
    std::fputs("Usage: clip_bench_grids N DIR [six-digit|float32|int16|decimal3 [SEED]]\n", stderr);
    return 2;
  }
  const long LngN = std::strtol(ChrArgs[1], nullptr, 10);
  if (LngN < 5) {
    std::fputs("N must be at least 5\n", stderr);
    return 2;
  }
  const std::string StgDir = ChrArgs[2];
  EKind Kind = EKind::SixDigit;
  if (IntArgs > 3 && !ParseKind(ChrArgs[3], Kind)) {
    std::fputs("KIND must be six-digit, float32, int16 or decimal3\n", stderr);
    return 2;
  }
  TRandom Random(IntArgs > 4 ? std::strtoull(ChrArgs[4], nullptr, 10) : 20240611ULL);
  const long LngShiftEast = LngN / 4;
  const long LngShiftSouth = LngN / 5;
  const auto LngCell = static_cast<long>(CellSize);
  const long LngXllB = XllA + LngShiftEast * LngCell;
  const long LngYllB = YllA - LngShiftSouth * LngCell;
  if (!WriteGrid(StgDir + "/a.asc", Kind, LngN, XllA, YllA, Random) ||
      !WriteGrid(StgDir + "/b.asc", Kind, LngN, LngXllB, LngYllB, Random)) {
    std::fputs("clip_bench_grids: cannot write the grids\n", stderr);
    return 1;
  }
  // Common window: west and south from the second grid, east and north from the first.
  const std::string StgOut =
      std::to_string(LngXllB) + " " + std::to_string(YllA + (LngN - LngShiftSouth) * LngCell) +
      " " + std::to_string(XllA + LngN * LngCell) + " " + std::to_string(YllA) + "\n" +
      std::to_string(LngN - LngShiftEast) + " " + std::to_string(LngN - LngShiftSouth) + "\n";
  std::fputs(StgOut.c_str(), stdout);
  return 0;
}
