#include "TARCGISFileTools.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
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

constexpr const char* NoDataTag = "File format error: expected to find NODATA_value tag";

// True when the token is the tag in any letter case ("NCOLS", "Ncols" and "ncols" alike).
bool IsTag(std::string_view StgToken, std::string_view StgTag) {
  return StgToken.size() == StgTag.size() &&
         std::equal(StgToken.begin(), StgToken.end(), StgTag.begin(), [](char ChrA, char ChrB) {
           return (ChrA >= 'A' && ChrA <= 'Z' ? static_cast<char>(ChrA - 'A' + 'a') : ChrA) == ChrB;
         });
}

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

// The value of the next line, whose tag must be `ChrTag` (else `ChrMessage` is thrown).
double ReadTagged(TTextTools::TTokenReader& Tokens, const char* ChrTag, const char* ChrMessage) {
  const THeaderLine Line = ReadHeaderLine(Tokens);
  if (!IsTag(Line.StgTag, ChrTag)) throw ChrMessage;
  return HeaderNumber(Line.StgValue);
}

// A corner of the next line: `<axis>llcorner`, or `<axis>llcenter` for the centre of the
// lower-left cell, which `BlnCentre` reports.
double ReadCorner(TTextTools::TTokenReader& Tokens, const char* ChrCorner, const char* ChrCentre,
                  const char* ChrMessage, bool& BlnCentre) {
  const THeaderLine Line = ReadHeaderLine(Tokens);
  BlnCentre = IsTag(Line.StgTag, ChrCentre);
  if (!BlnCentre && !IsTag(Line.StgTag, ChrCorner)) throw ChrMessage;
  return HeaderNumber(Line.StgValue);
}

// The cell size: a `cellsize` line, or a `dx` line and a `dy` line of equal values.
double ReadCellSize(TTextTools::TTokenReader& Tokens) {
  constexpr const char* CellSizeTag = "File format error: expected to find cellsize tag";
  const THeaderLine Line = ReadHeaderLine(Tokens);
  if (IsTag(Line.StgTag, "cellsize")) return HeaderNumber(Line.StgValue);
  if (!IsTag(Line.StgTag, "dx")) throw CellSizeTag;
  const double DblDx = HeaderNumber(Line.StgValue);
  const double DblDy = ReadTagged(Tokens, "dy", CellSizeTag);
  if (!(DblDx == DblDy)) {
    throw "File format error: cells are not square in TARCGISFileTools::LoadARCGISFile";
  }
  return DblDx;
}

struct THeader {
  long LngCols = 0;
  long LngRows = 0;
  double DblXll = 0.0;
  double DblYll = 0.0;
  double DblCellSize = 0.0;
  // NaN when the header has no NODATA line: the grid has no no-data marker.
  double DblNoData = std::numeric_limits<double>::quiet_NaN();
  // Without a NODATA line, the token after the cell size is the first cell, read here.
  bool BlnFirstCellRead = false;
  double DblFirstCell = 0.0;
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

// The optional NODATA line: absent when the token after the cell size is a number, which is
// then the first cell.
void ReadNoData(TTextTools::TTokenReader& Tokens, THeader& Header) {
  std::string_view StgToken;
  if (!Tokens.Next(StgToken)) throw NoDataTag;
  if (TTextTools::ParseNumber(StgToken, Header.DblFirstCell)) {
    Header.BlnFirstCellRead = true;
    return;
  }
  if (!IsTag(StgToken, "nodata_value")) throw NoDataTag;
  if (!Tokens.Next(StgToken)) throw InvalidHeaderValue;
  Header.DblNoData = CheckedFinite(HeaderNumber(std::string(StgToken)));
}

THeader ReadHeader(TTextTools::TTokenReader& Tokens) {
  const double DblCols =
      ReadTagged(Tokens, "ncols", "File format error: expected to find ncols tag");
  const double DblRows =
      ReadTagged(Tokens, "nrows", "File format error: expectd to find nrows tag");
  bool BlnXCentre = false;
  bool BlnYCentre = false;
  const double DblX = ReadCorner(Tokens, "xllcorner", "xllcenter",
                                 "File format error: expected to find xllcorner tag", BlnXCentre);
  const double DblY = ReadCorner(Tokens, "yllcorner", "yllcenter",
                                 "File format error: expected to find yllcorner tag", BlnYCentre);
  const double DblCellSize = ReadCellSize(Tokens);
  THeader Header;
  ReadNoData(Tokens, Header);
  Header.LngCols = CheckedDimension(DblCols);
  Header.LngRows = CheckedDimension(DblRows);
  Header.DblCellSize = CheckedFinite(DblCellSize);
  if (!(Header.DblCellSize > 0.0)) throw InvalidHeaderValue;
  // A centre lies half a cell inside the corner.
  Header.DblXll = CheckedFinite(BlnXCentre ? DblX - DblCellSize / 2 : DblX);
  Header.DblYll = CheckedFinite(BlnYCentre ? DblY - DblCellSize / 2 : DblY);
  CheckCellsArePlacedExactly(Header);
  return Header;
}

// Refuses at once a header that promises more values than the remaining bytes can hold:
// n values need at least 2n - 1 bytes.
void CheckBodyCanFit(const THeader& Header, long long LngRemainingBytes) {
  if (LngRemainingBytes < 0) return;
  const double DblCells =
      static_cast<double>(Header.LngCols) * static_cast<double>(Header.LngRows) -
      (Header.BlnFirstCellRead ? 1.0 : 0.0);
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
    if (SizeY == 0 && Header.BlnFirstCellRead) VecRow.push_back(Header.DblFirstCell);
    switch (Tokens.ReadNumbers(VecRow, SizeCols - VecRow.size())) {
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

std::string ReadFailure(const std::string& StgFileName) {
  return "Unable to read file " + StgFileName;
}

constexpr const char* StreamReadFailure =
    "Unable to read stream in TARCGISFileTools::LoadARCGISFile";

// True when the value is written as a word ("nan", "inf") rather than a number.
bool BeginsWithLetter(double DblValue) {
  return !std::signbit(DblValue) && (std::isnan(DblValue) || std::isinf(DblValue));
}

// True when the name ends in ".prj" in any letter case: such a file is a projection file.
bool IsProjectionName(const std::string& StgFileName) {
  const std::string StgExtension = std::filesystem::path(StgFileName).extension().string();
  return IsTag(StgExtension, ".prj");
}
TMap* ReadGrid(std::istream& Stream) {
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

}  // namespace

TMap* TARCGISFileTools::LoadARCGISFile(std::istream& Stream) {
  try {
    return ReadGrid(Stream);
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception&) {
    // What the stream's buffer throws for a failed read (std::ios_base::failure) is the C++
    // library's text, not the reader's.
    throw StreamReadFailure;
  }
}

TMap* TARCGISFileTools::LoadARCGISFile(const std::string& StgFileName) {
  std::error_code Error;
  if (std::filesystem::is_directory(StgFileName, Error)) throw OpenFailure(StgFileName);
  std::ifstream File(StgFileName, std::ios_base::in);
  if (!File.is_open()) throw OpenFailure(StgFileName);
  try {
    return LoadARCGISFile(File);
  } catch (const char* ChrMessage) {
    if (ChrMessage == StreamReadFailure) throw ReadFailure(StgFileName);
    throw;
  }
}

void TARCGISFileTools::WriteARCGISFile(const TMap* PtrMap, std::ostream& Stream) {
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
    Writer.PlainNumber(DblWest, 8);
    Writer.Text("\nyllcorner ");
    Writer.PlainNumber(DblSouth, 8);
    Writer.Text("\ncellsize ");
    Writer.PlainNumber(PtrMap->MbrDblResolution);
    // A map without a no-data marker is written without a NODATA line, as such grids are.
    if (!std::isnan(PtrMap->MbrDblNoDataValue)) {
      Writer.Text("\nNODATA_value ");
      Writer.PlainNumber(PtrMap->MbrDblNoDataValue);
    }
    Writer.Char('\n');
    // GDAL takes the body to start at the first line that does not begin with a letter.
    if (PtrMap->MbrLngXDim > 0 && PtrMap->MbrLngYDim > 0 && !PtrMap->MbrVecRows.empty() &&
        !PtrMap->MbrVecRows[0].empty() && BeginsWithLetter(PtrMap->MbrVecRows[0][0])) {
      Writer.Char(' ');
    }
  }
  TMapTools::WriteFlatFile(PtrMap, Stream, ' ');
}

void TARCGISFileTools::WriteARCGISFile(const TMap* PtrMap, const std::string& StgFileName) {
  TFileReplacement File(StgFileName);
  WriteARCGISFile(PtrMap, File.Stream());
  File.Commit();
}

std::string TARCGISFileTools::ProjectionFileName(const std::string& StgGridFile) {
  return std::filesystem::path(StgGridFile).replace_extension(".prj").string();
}

bool TARCGISFileTools::HasProjection(const std::string& StgGridFile) {
  std::error_code Error;
  return !IsProjectionName(StgGridFile) &&
         std::filesystem::is_regular_file(ProjectionFileName(StgGridFile), Error);
}

std::unique_ptr<TFileReplacement> TARCGISFileTools::StageProjection(
    const std::string& StgSourceGrid, const std::string& StgDestGrid) {
  if (!HasProjection(StgSourceGrid)) return nullptr;
  const std::string StgSource = ProjectionFileName(StgSourceGrid);
  std::ifstream Source(StgSource, std::ios_base::in | std::ios_base::binary);
  if (!Source.is_open()) throw OpenFailure(StgSource);
  auto PtrDest = std::make_unique<TFileReplacement>(ProjectionFileName(StgDestGrid));
  std::vector<char> VecChunk(std::size_t{1} << 16);
  while (Source) {
    Source.read(VecChunk.data(), static_cast<std::streamsize>(VecChunk.size()));
    PtrDest->Stream().write(VecChunk.data(), Source.gcount());
  }
  if (Source.bad()) throw ReadFailure(StgSource);
  PtrDest->Close();
  return PtrDest;
}

bool TARCGISFileTools::CopyProjection(const std::string& StgSourceGrid,
                                      const std::string& StgDestGrid) {
  const std::unique_ptr<TFileReplacement> PtrCopy = StageProjection(StgSourceGrid, StgDestGrid);
  if (PtrCopy == nullptr) return false;
  PtrCopy->Commit();
  return true;
}

std::vector<TMap*> TARCGISFileTools::LoadFileList(const std::vector<std::string>& VecFileNames) {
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

void TARCGISFileTools::WriteFileList(const std::vector<TMap*>& VecMaps,
                                     const std::vector<std::string>& VecFileNames) {
  if (VecMaps.size() != VecFileNames.size()) {
    throw "Size of map list and filename list do not match in TARCGISFileTools::WriteFileList";
  }
  for (std::size_t SizeI = 0; SizeI < VecMaps.size(); ++SizeI) {
    WriteARCGISFile(VecMaps[SizeI], VecFileNames[SizeI]);
  }
}

// ---- The grid body and CSV writers of TMapTools, beside the grid writer they serve ----

void TMapTools::WriteFlatFile(const TMap* PtrMap, std::ostream& Stream, char ChrSeparator) {
  TTextTools::TBlockWriter Writer(Stream);
  const auto SizeCols = static_cast<std::size_t>(PtrMap->MbrLngXDim);
  for (long LngY = 0; LngY < PtrMap->MbrLngYDim; ++LngY) {
    const std::vector<double>& VecRow = PtrMap->MbrVecRows[static_cast<std::size_t>(LngY)];
    const std::size_t SizeWritten = std::min(SizeCols, VecRow.size());
    Writer.Numbers(VecRow.data(), SizeWritten, ChrSeparator);
    if (SizeWritten < SizeCols) {
      Writer.Flush();
      PtrMap->GetPointVal(static_cast<long>(SizeWritten), LngY);  // throws for the short row
    }
    Writer.Char('\n');
  }
  Writer.Flush();
}

void TMapTools::WriteCSVFile(const TMap* PtrMap, std::ostream& Stream) {
  TTextTools::TBlockWriter Writer(Stream);
  for (long LngX = 0; LngX < PtrMap->MbrLngXDim; ++LngX) {
    const double DblX = PtrMap->GetXAxis().GetPoint(LngX)->MbrDblX;
    for (long LngY = 0; LngY < PtrMap->MbrLngYDim; ++LngY) {
      Writer.Number(DblX);
      Writer.Char(',');
      Writer.Number(PtrMap->GetYAxis().GetPoint(LngY)->MbrDblY);
      Writer.Char(',');
      Writer.Number(PtrMap->GetPointVal(LngX, LngY));
      Writer.Char('\n');
    }
  }
  Writer.Flush();
}
