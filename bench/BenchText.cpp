#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "TTextTools.h"

namespace {
// A block of cell tokens of one kind, as grid files hold them.
struct TTokenBlock {
  std::string StgName;
  std::vector<std::string> VecTokens;
};

// A token of a kind: six-digit values ("424.48"), whole numbers with some no-data ("-9999",
// "1250"), three decimals written in full ("412.380"), and Float32 values written in full
// ("300.84698486328125").
std::string MakeToken(const std::string& StgKind, std::mt19937& Random) {
  char ChrText[64];
  if (StgKind == "six_digit") {
    const double DblValue = static_cast<double>(Random() % 1000000) / 100;
    return {ChrText, TTextTools::FormatNumber(ChrText, DblValue)};
  }
  if (StgKind == "integer") {
    return Random() % 10 == 0 ? "-9999" : std::to_string(Random() % 4000);
  }
  if (StgKind == "three_decimal") {
    std::snprintf(ChrText, sizeof ChrText, "%u.%03u", static_cast<unsigned>(Random() % 1000),
                  static_cast<unsigned>(Random() % 1000));
    return ChrText;
  }
  std::uniform_real_distribution<float> Float(200.0f, 500.0f);
  const double DblValue = Float(Random);
  return {ChrText, std::to_chars(ChrText, ChrText + sizeof ChrText, DblValue).ptr};
}

// 4096 tokens of each kind, and a block of the four kinds in turn.
const std::vector<TTokenBlock>& TokenBlocks() {
  static const std::vector<TTokenBlock> VecBlocks = [] {
    std::vector<TTokenBlock> VecMade = {
        {"six_digit", {}}, {"integer", {}}, {"three_decimal", {}}, {"float32_in_full", {}}};
    TTokenBlock Mixed = {"mixed", {}};
    std::mt19937 Random(20261213);
    for (std::size_t SizeI = 0; SizeI < 4096; ++SizeI) {
      for (TTokenBlock& Block : VecMade) {
        Block.VecTokens.push_back(MakeToken(Block.StgName, Random));
      }
      Mixed.VecTokens.push_back(VecMade[SizeI % VecMade.size()].VecTokens.back());
    }
    VecMade.push_back(Mixed);
    return VecMade;
  }();
  return VecBlocks;
}

void ReportTimePerToken(benchmark::State& State, std::size_t SizeTokens) {
  State.SetItemsProcessed(State.iterations() * static_cast<long long>(SizeTokens));
  State.counters["per_token"] = benchmark::Counter(
      static_cast<double>(SizeTokens),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Writes every token of the block, each followed by a blank, into one output buffer, as a
// clip writes a row: `Write` returns the end of the text it wrote at its first argument.
template <typename TWrite>
void TimeWriting(benchmark::State& State, const TTokenBlock& Block, TWrite Write) {
  std::vector<char> VecOut(Block.VecTokens.size() * (TTextTools::MaxNumberLength + 1));
  for (auto _ : State) {
    char* ChrOut = VecOut.data();
    for (const std::string& StgToken : Block.VecTokens) {
      ChrOut = Write(ChrOut, StgToken);
      *ChrOut++ = ' ';
    }
    benchmark::DoNotOptimize(ChrOut);
    benchmark::ClobberMemory();
  }
  ReportTimePerToken(State, Block.VecTokens.size());
}

// Judges every token of the block and counts the numbers.
template <typename TJudge>
void TimeJudging(benchmark::State& State, const TTokenBlock& Block, TJudge Judge) {
  for (auto _ : State) {
    long LngNumbers = 0;
    for (const std::string& StgToken : Block.VecTokens) LngNumbers += Judge(StgToken) ? 1 : 0;
    benchmark::DoNotOptimize(LngNumbers);
  }
  ReportTimePerToken(State, Block.VecTokens.size());
}

// What any copy of a token costs: its characters scanned for a blank, as the reader scans
// them, and copied.
char* CopyCharacters(char* ChrOut, std::string_view StgToken) {
  std::size_t SizeLength = 0;
  while (SizeLength < StgToken.size() && StgToken[SizeLength] != ' ') ++SizeLength;
  std::memcpy(ChrOut, StgToken.data(), SizeLength);
  return ChrOut + SizeLength;
}

char* FormatByConversion(char* ChrOut, std::string_view StgToken) {
  double DblValue = 0.0;
  return TTextTools::ParseNumber(StgToken, DblValue) ? TTextTools::FormatNumber(ChrOut, DblValue)
                                                     : nullptr;
}

bool ParsesAsNumber(std::string_view StgToken) {
  double DblValue = 0.0;
  const bool BlnNumber = TTextTools::ParseNumber(StgToken, DblValue);
  benchmark::DoNotOptimize(DblValue);
  return BlnNumber;
}

// FormatToken against the conversion it saves and against a plain copy, IsNumber against
// ParseNumber, on each block.
const bool Registered = [] {
  using TRun = void (*)(benchmark::State&, const TTokenBlock&);
  const std::pair<const char*, TRun> Runs[] = {
      {"BM_TokenFormat/",
       [](benchmark::State& State, const TTokenBlock& Block) {
         TimeWriting(State, Block, TTextTools::FormatToken);
       }},
      {"BM_TokenFormatByConversion/",
       [](benchmark::State& State, const TTokenBlock& Block) {
         TimeWriting(State, Block, FormatByConversion);
       }},
      {"BM_TokenCopyCharacters/",
       [](benchmark::State& State, const TTokenBlock& Block) {
         TimeWriting(State, Block, CopyCharacters);
       }},
      {"BM_TokenIsNumber/",
       [](benchmark::State& State, const TTokenBlock& Block) {
         TimeJudging(State, Block, TTextTools::IsNumber);
       }},
      {"BM_TokenParseNumber/",
       [](benchmark::State& State, const TTokenBlock& Block) {
         TimeJudging(State, Block, ParsesAsNumber);
       }},
  };
  for (const TTokenBlock& Block : TokenBlocks()) {
    for (const auto& Run : Runs) {
      const TRun PtrRun = Run.second;
      const TTokenBlock* PtrBlock = &Block;
      benchmark::RegisterBenchmark(
          (Run.first + Block.StgName).c_str(),
          [PtrRun, PtrBlock](benchmark::State& State) { PtrRun(State, *PtrBlock); });
    }
  }
  return true;
}();
}  // namespace
