#include "gridclip/TARCGISReader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <new>
#include <string_view>
#include <system_error>

#include "TARCGISWriterState.h"
#include "TTextTools.h"
#include "gridclip/TARCGISWriter.h"

namespace {
constexpr const char* InvalidHeaderValue =
    "File format error: invalid header value in TARCGISFileTools::LoadARCGISFile";
constexpr const char* InvalidCellValue =
    "File format error: invalid cell value in TARCGISFileTools::LoadARCGISFile";
constexpr const char* UnexpectedEnd =
    "Unexpected end of file found in TARCGISFileTools::LoadARCGISFile";
constexpr const char* NoDataTag = "File format error: expected to find NODATA_value tag";
constexpr const char* StreamReadFailure =
    "Unable to read stream in TARCGISFileTools::LoadARCGISFile";

using TTokenReader = TTextTools::TTokenReader;
using TNumbersRead = TTokenReader::TNumbersRead;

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

THeaderLine ReadHeaderLine(TTokenReader& Tokens) {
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
double ReadTagged(TTokenReader& Tokens, const char* ChrTag, const char* ChrMessage) {
  const THeaderLine Line = ReadHeaderLine(Tokens);
  if (!IsTag(Line.StgTag, ChrTag)) throw ChrMessage;
  return HeaderNumber(Line.StgValue);
}

// A corner of the next line: `<axis>llcorner`, or `<axis>llcenter` for the centre of the
// lower-left cell, which `BlnCentre` reports.
double ReadCorner(TTokenReader& Tokens, const char* ChrCorner, const char* ChrCentre,
                  const char* ChrMessage, bool& BlnCentre) {
  const THeaderLine Line = ReadHeaderLine(Tokens);
  BlnCentre = IsTag(Line.StgTag, ChrCentre);
  if (!BlnCentre && !IsTag(Line.StgTag, ChrCorner)) throw ChrMessage;
  return HeaderNumber(Line.StgValue);
}

// The cell size: a `cellsize` line, or a `dx` line and a `dy` line of equal values.
double ReadCellSize(TTokenReader& Tokens) {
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
void CheckCellsArePlacedExactly(const TARCGISHeader& Header) {
  const double DblEast =
      std::fma(static_cast<double>(Header.MbrLngCols), Header.MbrDblCellSize, Header.MbrDblXll);
  const double DblNorth =
      std::fma(static_cast<double>(Header.MbrLngRows), Header.MbrDblCellSize, Header.MbrDblYll);
  if (!std::isfinite(DblEast) || !std::isfinite(DblNorth)) throw InvalidHeaderValue;
  const double DblFarthest = std::max({std::fabs(Header.MbrDblXll), std::fabs(DblEast),
                                       std::fabs(Header.MbrDblYll), std::fabs(DblNorth)});
  const double DblSpacing = DblFarthest - std::nextafter(DblFarthest, 0.0);
  if (!(Header.MbrDblCellSize >= 65536.0 * DblSpacing)) throw InvalidHeaderValue;
}

// The optional NODATA line: absent when the token after the cell size is a number, which is
// then the first cell; its text is kept in `StgFirstCell`.
double ReadNoData(TTokenReader& Tokens, std::string& StgFirstCell) {
  std::string_view StgToken;
  if (!Tokens.Next(StgToken)) throw NoDataTag;
  if (TTextTools::IsNumber(StgToken)) {
    StgFirstCell = StgToken;
    return std::numeric_limits<double>::quiet_NaN();
  }
  if (!IsTag(StgToken, "nodata_value")) throw NoDataTag;
  if (!Tokens.Next(StgToken)) throw InvalidHeaderValue;
  return CheckedFinite(HeaderNumber(std::string(StgToken)));
}

TARCGISHeader ReadHeader(TTokenReader& Tokens, std::string& StgFirstCell) {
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
  TARCGISHeader Header;
  Header.MbrDblNoDataValue = ReadNoData(Tokens, StgFirstCell);
  Header.MbrLngCols = CheckedDimension(DblCols);
  Header.MbrLngRows = CheckedDimension(DblRows);
  Header.MbrDblCellSize = CheckedFinite(DblCellSize);
  if (!(Header.MbrDblCellSize > 0.0)) throw InvalidHeaderValue;
  // A centre lies half a cell inside the corner.
  Header.MbrDblXll = CheckedFinite(BlnXCentre ? DblX - DblCellSize / 2 : DblX);
  Header.MbrDblYll = CheckedFinite(BlnYCentre ? DblY - DblCellSize / 2 : DblY);
  CheckCellsArePlacedExactly(Header);
  return Header;
}

// Refuses at once a header that promises more values than the remaining bytes can hold:
// n values need at least 2n - 1 bytes.
void CheckBodyCanFit(const TARCGISHeader& Header, bool BlnFirstCellRead,
                     long long LngRemainingBytes) {
  if (LngRemainingBytes < 0) return;
  const double DblCells =
      static_cast<double>(Header.MbrLngCols) * static_cast<double>(Header.MbrLngRows) -
      (BlnFirstCellRead ? 1.0 : 0.0);
  if (DblCells > 0.0 && 2.0 * DblCells - 1.0 > static_cast<double>(LngRemainingBytes)) {
    throw UnexpectedEnd;
  }
}
}  // namespace

struct TARCGISReader::TState {
  std::string StgFileName;                 // empty for the stream form
  std::unique_ptr<std::ifstream> PtrFile;  // the file-name form's stream
  std::unique_ptr<TTokenReader> PtrTokens;
  TARCGISHeader Header;
  std::string StgFirstCell;  // the first cell when the header has no NODATA line, until read
  long LngRow = 0;
  long LngColumn = 0;
  bool BlnStopped = false;
};

TARCGISReader::TARCGISReader(std::istream& Stream) : MbrPtrState(std::make_unique<TState>()) {
  Start(Stream);
}

TARCGISReader::TARCGISReader(const std::string& StgFileName)
    : MbrPtrState(std::make_unique<TState>()) {
  MbrPtrState->StgFileName = StgFileName;
  std::error_code Error;
  if (std::filesystem::is_directory(StgFileName, Error)) throw "Unable to open file " + StgFileName;
  MbrPtrState->PtrFile = std::make_unique<std::ifstream>(StgFileName, std::ios_base::in);
  if (!MbrPtrState->PtrFile->is_open()) throw "Unable to open file " + StgFileName;
  Start(*MbrPtrState->PtrFile);
}

void TARCGISReader::Start(std::istream& Stream) {
  try {
    MbrPtrState->PtrTokens = std::make_unique<TTokenReader>(Stream);
    MbrPtrState->Header = ReadHeader(*MbrPtrState->PtrTokens, MbrPtrState->StgFirstCell);
    CheckBodyCanFit(MbrPtrState->Header, !MbrPtrState->StgFirstCell.empty(),
                    MbrPtrState->PtrTokens->RemainingBytes());
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception&) {
    ThrowReadFailure();
  }
}

TARCGISReader::~TARCGISReader() = default;

const TARCGISHeader& TARCGISReader::Header() const {
  return MbrPtrState->Header;
}

long TARCGISReader::Row() const {
  return MbrPtrState->LngRow;
}

long TARCGISReader::Column() const {
  return MbrPtrState->LngColumn;
}

// What the stream's buffer throws for a failed read (std::ios_base::failure) is the C++
// library's text, not the reader's.
void TARCGISReader::ThrowReadFailure() const {
  MbrPtrState->BlnStopped = true;
  if (!MbrPtrState->StgFileName.empty()) throw "Unable to read file " + MbrPtrState->StgFileName;
  throw StreamReadFailure;
}

// Runs `Cells(SizeWanted, SizeDone)`, which takes up to `SizeWanted` number tokens, for the
// next cells of the current row, and keeps the place; turns its ending into the reader's
// messages.
template <typename TCells>
std::size_t TARCGISReader::NextCells(std::size_t SizeCount, TCells Cells) {
  TState& State = *MbrPtrState;
  if (State.BlnStopped || State.LngRow >= State.Header.MbrLngRows) return 0;
  const auto SizeRowLeft = static_cast<std::size_t>(State.Header.MbrLngCols - State.LngColumn);
  const std::size_t SizeWanted = std::min(SizeCount, SizeRowLeft);
  std::size_t SizeDone = 0;
  TNumbersRead Ending = TNumbersRead::All;
  try {
    Ending = Cells(SizeWanted, SizeDone);
  } catch (const std::bad_alloc&) {
    State.BlnStopped = true;
    throw;
  } catch (const std::exception&) {
    ThrowReadFailure();
  }
  State.LngColumn += static_cast<long>(SizeDone);
  if (Ending != TNumbersRead::All) {
    State.BlnStopped = true;
    throw Ending == TNumbersRead::End ? UnexpectedEnd : InvalidCellValue;
  }
  if (State.LngColumn == State.Header.MbrLngCols) {
    State.LngColumn = 0;
    ++State.LngRow;
  }
  return SizeDone;
}

std::size_t TARCGISReader::ReadCells(double* PtrValues, std::size_t SizeCount) {
  TState& State = *MbrPtrState;
  return NextCells(SizeCount, [&](std::size_t SizeWanted, std::size_t& SizeDone) {
    if (SizeWanted > 0 && !State.StgFirstCell.empty()) {
      TTextTools::ParseNumber(State.StgFirstCell, *PtrValues);
      State.StgFirstCell.clear();
      const TNumbersRead Ending =
          State.PtrTokens->ReadNumbers(PtrValues + 1, SizeWanted - 1, SizeDone);
      ++SizeDone;
      return Ending;
    }
    return State.PtrTokens->ReadNumbers(PtrValues, SizeWanted, SizeDone);
  });
}

std::size_t TARCGISReader::SkipCells(std::size_t SizeCount) {
  TState& State = *MbrPtrState;
  return NextCells(SizeCount, [&](std::size_t SizeWanted, std::size_t& SizeDone) {
    if (SizeWanted > 0 && !State.StgFirstCell.empty()) {
      State.StgFirstCell.clear();
      const TNumbersRead Ending = State.PtrTokens->SkipNumbers(SizeWanted - 1, SizeDone);
      ++SizeDone;
      return Ending;
    }
    return State.PtrTokens->SkipNumbers(SizeWanted, SizeDone);
  });
}

std::size_t TARCGISReader::CopyCells(std::size_t SizeCount, TARCGISWriter& Writer) {
  TState& State = *MbrPtrState;
  TARCGISWriter::TState& Out = *Writer.MbrPtrState;
  return NextCells(SizeCount, [&](std::size_t SizeWanted, std::size_t& SizeDone) {
    std::size_t SizeFirst = 0;
    if (SizeWanted > 0 && (!State.StgFirstCell.empty() || Out.BlnBodyStart)) {
      // The first cell of a body: perhaps read with the header, perhaps written as a word.
      char ChrText[TTextTools::MaxNumberLength];
      std::string_view StgToken = State.StgFirstCell;
      if (StgToken.empty() && !State.PtrTokens->Next(StgToken)) return TNumbersRead::End;
      const char* ChrEnd = TTextTools::FormatToken(ChrText, StgToken);
      if (ChrEnd == nullptr) return TNumbersRead::NotANumber;
      State.StgFirstCell.clear();
      Out.Cell({ChrText, static_cast<std::size_t>(ChrEnd - ChrText)});
      SizeFirst = 1;
    }
    const TNumbersRead Ending =
        State.PtrTokens->CopyNumbers(SizeWanted - SizeFirst, Out.Block, Out.ChrSeparator, SizeDone);
    SizeDone += SizeFirst;
    return Ending;
  });
}

void TARCGISReader::Close() {
  MbrPtrState->BlnStopped = true;
  try {
    MbrPtrState->PtrTokens->Close();
  } catch (const std::exception&) {
    // Giving bytes back is a courtesy to the stream's next reader; a stream that cannot is
    // left where it is.
  }
}
