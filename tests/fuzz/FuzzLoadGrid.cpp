// Fuzz target: the grid reader on arbitrary bytes, through a seekable stream and through one
// that cannot seek. Both must agree: the same map, or both refuse, and both leave the stream
// at the same place. A map read must be well formed and write back to text that reads back
// to the same map.

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzCommon.h"

using namespace gridclip_fuzz;

namespace {
bool IsBlank(char ChrValue) {
  return ChrValue == ' ' || ChrValue == '\t' || ChrValue == '\n' || ChrValue == '\v' ||
         ChrValue == '\f' || ChrValue == '\r';
}

// True when the C library reads the whole token as a number.
bool ReadByStrtod(const std::string& StgToken, double& DblValue) {
  char* ChrStop = nullptr;
  DblValue = std::strtod(StgToken.c_str(), &ChrStop);
  return !StgToken.empty() && ChrStop == StgToken.c_str() + StgToken.size();
}

bool IsTagInAnyCase(const std::string& StgToken, const char* ChrTag) {
  if (StgToken.size() != std::strlen(ChrTag)) return false;
  for (std::size_t SizeI = 0; SizeI < StgToken.size(); ++SizeI) {
    if (std::tolower(static_cast<unsigned char>(StgToken[SizeI])) != ChrTag[SizeI]) return false;
  }
  return true;
}

// An independent reading of the cells of a grid the reader accepted: the header is ten
// tokens, two more for `dx` and `dy` in place of `cellsize`, and two more for a NODATA line
// (absent when the token after the cell size reads as a number); the next tokens read with
// strtod are the cells, row by row, bit for bit (every NaN alike).
void CheckCellsAgainstStrtod(const std::string& StgText, const TMap& Map) {
  std::vector<std::string> VecTokens;
  const std::size_t SizeCells = static_cast<std::size_t>(Map.MbrLngXDim * Map.MbrLngYDim);
  std::size_t SizePos = 0;
  while (VecTokens.size() < 14 + SizeCells) {
    while (SizePos < StgText.size() && IsBlank(StgText[SizePos])) ++SizePos;
    if (SizePos == StgText.size()) break;
    const std::size_t SizeStart = SizePos;
    while (SizePos < StgText.size() && !IsBlank(StgText[SizePos])) ++SizePos;
    VecTokens.push_back(StgText.substr(SizeStart, SizePos - SizeStart));
  }
  Check(VecTokens.size() >= 10, "a grid read has fewer than ten header tokens");
  std::size_t SizeToken = IsTagInAnyCase(VecTokens[8], "dx") ? 12 : 10;
  double DblValue = 0.0;
  Check(SizeToken < VecTokens.size(), "a grid read has no token after its cell size");
  if (!ReadByStrtod(VecTokens[SizeToken], DblValue)) SizeToken += 2;
  Check(VecTokens.size() >= SizeToken + SizeCells, "a grid read has fewer cell tokens than cells");
  for (const auto& VecRow : Map.MbrVecRows) {
    for (double DblCell : VecRow) {
      Check(ReadByStrtod(VecTokens[SizeToken++], DblValue), "a cell strtod cannot read");
      Check(SameValue(DblValue, DblCell), "a cell differs from what strtod reads");
    }
  }
}

std::string Rest(std::istream& Stream) {
  Stream.clear();
  return {std::istreambuf_iterator<char>(Stream), std::istreambuf_iterator<char>()};
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* PtrData, std::size_t SizeData) {
  const std::string StgText(reinterpret_cast<const char*>(PtrData), SizeData);

  std::istringstream Seekable(StgText);
  const char* ChrSeekMessage = nullptr;
  const std::unique_ptr<TMap> PtrMap = LoadOrMessage(Seekable, ChrSeekMessage);

  TPipeBuffer PipeBuffer(StgText);
  std::istream Piped(&PipeBuffer);
  const char* ChrPipeMessage = nullptr;
  const std::unique_ptr<TMap> PtrPiped = LoadOrMessage(Piped, ChrPipeMessage);

  Check((PtrMap == nullptr) == (PtrPiped == nullptr), "a pipe and a file read differently");
  if (PtrMap == nullptr) return 0;
  Check(SameMap(*PtrMap, *PtrPiped), "a pipe and a file give different maps");
  Check(Rest(Seekable) == Rest(Piped), "a pipe and a file stop at different places");
  CheckWellFormed(*PtrMap);
  CheckCellsAgainstStrtod(StgText, *PtrMap);
  CheckReadsBack(PtrMap.get(), true);
  return 0;
}
