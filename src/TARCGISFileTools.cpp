#include "TARCGISFileTools.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string_view>

#include "TFileReplacement.h"
#include "TMapTools.h"
#include "TTextTools.h"

namespace {
constexpr const char* InvalidHeaderValue =
    "File format error: invalid header value in TARCGISFileTools::LoadARCGISFile";
constexpr const char* InvalidCellValue =
    "File format error: invalid cell value in TARCGISFileTools::LoadARCGISFile";
constexpr const char* UnexpectedEnd =
    "Unexpected end of file found in TARCGISFileTools::LoadARCGISFile";
// Rows are allocated as their values arrive, never on the header's word alone.
constexpr std::size_t ReserveLimit = std::size_t{1} << 16;

// One header line: its tag and the text of its value, each one whole token (empty when the
// data ended before it).
struct THeaderLine {
  std::string StgTag;
  std::string StgValue;
};

THeaderLine ReadHeaderLine(TTextTools::TTokenReader& Tokens) {
  THeaderLine Line;
  std::string_view StgToken;
  if (Tokens.Next(StgToken)) Line.StgTag = StgToken;
  if (Tokens.Next(StgToken)) Line.StgValue = StgToken;
  return Line;
}

// A header value is one whole token that reads as a number.
double HeaderNumber(const std::string& StgValue) {
  double DblValue = 0.0;
  if (!TTextTools::ParseNumber(StgValue, DblValue)) throw InvalidHeaderValue;
  return DblValue;
}

struct THeader {
  long LngCols = 0;
  long LngRows = 0;
  double DblXll = 0.0;
  double DblYll = 0.0;
  double DblCellSize = 0.0;
  double DblNoData = -9999.0;
};

// A grid has at least one cell: a zero dimension would still cost the other dimension's rows
// or axis points, up to billions of them, with nothing in the file to pay for them. A
// dimension is a whole number ("3" or "3.0"), of at most 32 bits.
long CheckedDimension(double DblValue) {
  if (!(DblValue >= 1.0 && DblValue <= static_cast<double>(INT32_MAX)) ||
      DblValue != std::floor(DblValue)) {
    throw InvalidHeaderValue;
  }
  return static_cast<long>(DblValue);
}

double CheckedFinite(double DblValue) {
  if (!std::isfinite(DblValue)) throw InvalidHeaderValue;
  return DblValue;
}

// Every edge of the grid lies at a corner plus a whole number of cells, rounded once. The
// spacing of doubles at the edge farthest from 0 must leave a cell at least 2^16 steps wide,
// so that rounding an edge never moves it by more than a tiny part of a cell: UTM metres with
// 1 mm cells, degrees with 1e-7-degree cells and millimetre coordinates up to 4e10 pass;
// coordinates near 1e15 with 0.1-unit cells do not. The edges must also be finite.
void CheckCellsArePlacedExactly(const THeader& Header) {
  const double DblEast =
      std::fma(static_cast<double>(Header.LngCols), Header.DblCellSize, Header.DblXll);
  const double DblNorth =
      std::fma(static_cast<double>(Header.LngRows), Header.DblCellSize, Header.DblYll);
  if (!std::isfinite(DblEast) || !std::isfinite(DblNorth)) throw InvalidHeaderValue;
  const double DblFarthest = std::max({std::fabs(Header.DblXll), std::fabs(DblEast),
                                       std::fabs(Header.DblYll), std::fabs(DblNorth)});
  const double DblSpacing = DblFarthest - std::nextafter(DblFarthest, 0.0);
  if (!(Header.DblCellSize >= 65536.0 * DblSpacing)) throw InvalidHeaderValue;
}

THeader ReadHeader(TTextTools::TTokenReader& Tokens) {
  struct TLine {
    const char* ChrTag;
    const char* ChrMessage;
  };
  static constexpr TLine Lines[] = {
      {"ncols", "File format error: expected to find ncols tag"},
      {"nrows", "File format error: expectd to find nrows tag"},
      {"xllcorner", "File format error: expected to find xllcorner tag"},
      {"yllcorner", "File format error: expected to find yllcorner tag"},
      {"cellsize", "File format error: expected to find cellsize tag"},
  };
  double DblValues[5] = {};
  for (std::size_t SizeI = 0; SizeI < 5; ++SizeI) {
    const THeaderLine Line = ReadHeaderLine(Tokens);
    if (Line.StgTag != Lines[SizeI].ChrTag) throw Lines[SizeI].ChrMessage;
    DblValues[SizeI] = HeaderNumber(Line.StgValue);
  }
  const THeaderLine NoData = ReadHeaderLine(Tokens);
  if (NoData.StgTag != "NODATA_value" && NoData.StgTag != "nodata_value") {
    throw "File format error: expected to find NODATA_value tag";
  }
  THeader Header;
  Header.DblNoData = HeaderNumber(NoData.StgValue);
  Header.LngCols = CheckedDimension(DblValues[0]);
  Header.LngRows = CheckedDimension(DblValues[1]);
  Header.DblXll = CheckedFinite(DblValues[2]);
  Header.DblYll = CheckedFinite(DblValues[3]);
  Header.DblCellSize = CheckedFinite(DblValues[4]);
  if (!(Header.DblCellSize > 0.0)) throw InvalidHeaderValue;
  CheckedFinite(Header.DblNoData);
  CheckCellsArePlacedExactly(Header);
  return Header;
}

// Refuses at once a header that promises more values than the remaining bytes can hold:
// n values need at least 2n - 1 bytes.
void CheckBodyCanFit(const THeader& Header, long long LngRemainingBytes) {
  if (LngRemainingBytes < 0) return;
  const double DblCells = static_cast<double>(Header.LngCols) * static_cast<double>(Header.LngRows);
  if (DblCells > 0.0 && 2.0 * DblCells - 1.0 > static_cast<double>(LngRemainingBytes)) {
    throw UnexpectedEnd;
  }
}

// Rows are reserved in full when the body is known to hold their values, and otherwise up
// to `ReserveLimit` values ahead of what has arrived.
std::vector<std::vector<double>> ReadBody(const THeader& Header, TTextTools::TTokenReader& Tokens,
                                          bool BlnBodyChecked) {
  using TNumbersRead = TTextTools::TTokenReader::TNumbersRead;
  const auto SizeCols = static_cast<std::size_t>(Header.LngCols);
  const auto SizeRows = static_cast<std::size_t>(Header.LngRows);
  const std::size_t SizeRowReserve = BlnBodyChecked ? SizeCols : std::min(SizeCols, ReserveLimit);
  std::vector<std::vector<double>> VecRows;
  VecRows.reserve(std::min(SizeRows, ReserveLimit));
  for (std::size_t SizeY = 0; SizeY < SizeRows; ++SizeY) {
    std::vector<double> VecRow;
    VecRow.reserve(SizeRowReserve);
    switch (Tokens.ReadNumbers(VecRow, SizeCols)) {
      case TNumbersRead::End:
        throw UnexpectedEnd;
      case TNumbersRead::NotANumber:
        throw InvalidCellValue;
      case TNumbersRead::All:
        break;
    }
    if (VecRow.capacity() > VecRow.size()) VecRow.shrink_to_fit();
    VecRows.push_back(std::move(VecRow));
  }
  return VecRows;
}

std::string OpenFailure(const std::string& StgFileName) {
  return "Unable to open file " + StgFileName;
}
}  // namespace

TMap* TARCGISFileTools::LoadARCGISFile(std::istream& Stream) {
  TTextTools::TTokenReader Tokens(Stream);
  const THeader Header = ReadHeader(Tokens);
  const long long LngRemaining = Tokens.RemainingBytes();
  CheckBodyCanFit(Header, LngRemaining);
  auto PtrMap = std::make_unique<TMap>(Header.DblCellSize);
  PtrMap->MbrVecRows = ReadBody(Header, Tokens, LngRemaining >= 0);
  Tokens.Close();
  PtrMap->MbrLngXDim = Header.LngCols;
  PtrMap->MbrLngYDim = Header.LngRows;
  PtrMap->MbrDblNoDataValue = Header.DblNoData;
  PtrMap->PlaceAtCorner(Header.DblXll, Header.DblYll);
  return PtrMap.release();
}

TMap* TARCGISFileTools::LoadARCGISFile(std::string StgFileName) {
  std::error_code Error;
  if (std::filesystem::is_directory(StgFileName, Error)) throw OpenFailure(StgFileName);
  std::ifstream File(StgFileName, std::ios_base::in);
  if (!File.is_open()) throw OpenFailure(StgFileName);
  return LoadARCGISFile(File);
}

void TARCGISFileTools::WriteARCGISFile(TMap* PtrMap, std::ostream& Stream) {
  // The corner is read before anything is written: a map without edge axes writes nothing.
  const double DblWest = PtrMap->GetXAxisInterval().GetPoint(0)->MbrDblX;
  const double DblSouth = PtrMap->GetYAxisInterval().GetPoint(PtrMap->MbrLngYDim)->MbrDblY;
  {
    TTextTools::TBlockWriter Writer(Stream);
    Writer.Text("ncols ");
    Writer.Integer(PtrMap->MbrLngXDim);
    Writer.Text("\nnrows ");
    Writer.Integer(PtrMap->MbrLngYDim);
    Writer.Text("\nxllcorner ");
    Writer.Number(DblWest, 8);
    Writer.Text("\nyllcorner ");
    Writer.Number(DblSouth, 8);
    Writer.Text("\ncellsize ");
    Writer.Number(PtrMap->MbrDblResolution);
    Writer.Text("\nNODATA_value ");
    Writer.Number(PtrMap->MbrDblNoDataValue);
    Writer.Char('\n');
  }
  TMapTools::WriteFlatFile(PtrMap, Stream, ' ');
}

void TARCGISFileTools::WriteARCGISFile(TMap* PtrMap, std::string StgFileName) {
  TFileReplacement File(std::move(StgFileName));
  WriteARCGISFile(PtrMap, File.Stream());
  File.Commit();
}

std::vector<TMap*> TARCGISFileTools::LoadFileList(std::vector<std::string> VecFileNames) {
  std::vector<std::unique_ptr<TMap>> VecLoaded;
  VecLoaded.reserve(VecFileNames.size());
  for (const std::string& StgFileName : VecFileNames) {
    VecLoaded.emplace_back(LoadARCGISFile(StgFileName));
  }
  std::vector<TMap*> VecMaps;
  VecMaps.reserve(VecLoaded.size());
  for (auto& PtrMap : VecLoaded) VecMaps.push_back(PtrMap.release());
  return VecMaps;
}

void TARCGISFileTools::WriteFileList(std::vector<TMap*> VecMaps,
                                     std::vector<std::string> VecFileNames) {
  if (VecMaps.size() != VecFileNames.size()) {
    throw "Size of map list and filename list do not match in TARCGISFileTools::WriteFileList";
  }
  for (std::size_t SizeI = 0; SizeI < VecMaps.size(); ++SizeI) {
    WriteARCGISFile(VecMaps[SizeI], VecFileNames[SizeI]);
  }
}
