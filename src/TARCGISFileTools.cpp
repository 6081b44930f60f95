/*
 * Reads ASCII grids into new maps and writes maps back as grids, and copies the projection file
 * that sits beside a grid. When loading, a `TARCGISReader` parses the header, `ReadRows` pulls the
 * body into rows, and `ReadGrid` sets the map's size, no-data value and corner. When writing, a
 * header is built from the map's edge axes and `gridclip_detail::WriteRows` streams the rows.
 * Writes to named files go through `TFileReplacement` and are committed only once all the writing
 * has returned.
 */
#include "gridclip/TARCGISFileTools.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>

#include "TMapToolsDetail.h"
#include "gridclip/TARCGISReader.h"
#include "gridclip/TARCGISWriter.h"
#include "gridclip/TFileReplacement.h"
#include "gridclip/TMapTools.h"

namespace {
// Rows are allocated as their values arrive, never on the header's word alone.
constexpr std::size_t ReserveLimit = std::size_t{1} << 16;

// Reads the reader's cells row by row into the rows of a map.
std::vector<std::vector<double>> ReadRows(TARCGISReader& Reader) {
  const auto SizeCols = static_cast<std::size_t>(Reader.Header().MbrLngCols);
  const auto SizeRows = static_cast<std::size_t>(Reader.Header().MbrLngRows);
  std::vector<std::vector<double>> VecRows;
  // The reservation is capped at `ReserveLimit`, so a header claiming a huge row count allocates
  // nothing up front; the rows are only added as they are read.
  VecRows.reserve(std::min(SizeRows, ReserveLimit));
  // Cells come through a small piece that stays in the cache, then go to their row, which
  // grows with them: memory is touched once, never cleared first.
  std::vector<double> VecPiece(std::min(SizeCols, std::size_t{4096}));
  for (std::size_t SizeY = 0; SizeY < SizeRows; ++SizeY) {
    std::vector<double> VecRow;
    VecRow.reserve(std::min(SizeCols, ReserveLimit));
    // `ReadCells` may hand back fewer cells than asked for, so reading repeats until the row holds
    // exactly `SizeCols` values.
    while (VecRow.size() < SizeCols) {
      const std::size_t SizeRead = Reader.ReadCells(VecPiece.data(), VecPiece.size());
      VecRow.insert(VecRow.end(), VecPiece.data(), VecPiece.data() + SizeRead);
    }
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

// True when the name ends in ".prj" in any letter case: such a file is a projection file.
bool IsProjectionName(const std::string& StgFileName) {
  std::string StgExtension = std::filesystem::path(StgFileName).extension().string();
  for (char& ChrLetter : StgExtension) {
    ChrLetter = static_cast<char>(std::tolower(static_cast<unsigned char>(ChrLetter)));
  }
  return StgExtension == ".prj";
}
TMap* ReadGrid(TARCGISReader& Reader) {
  const TARCGISHeader& Header = Reader.Header();
  auto PtrMap = std::make_unique<TMap>(Header.MbrDblCellSize);
  PtrMap->MbrVecRows = ReadRows(Reader);
  // The reader is closed once the body has been read, before the map's size and corner are filled
  // in.
  Reader.Close();
  PtrMap->MbrLngXDim = Header.MbrLngCols;
  PtrMap->MbrLngYDim = Header.MbrLngRows;
  PtrMap->MbrDblNoDataValue = Header.MbrDblNoDataValue;
  PtrMap->PlaceAtCorner(Header.MbrDblXll, Header.MbrDblYll);
  // Ownership is released only after every step has succeeded; an exception at any earlier step
  // frees the map through the `unique_ptr`.
  return PtrMap.release();
}

}  // namespace

TMap* TARCGISFileTools::LoadARCGISFile(std::istream& Stream) {
  TARCGISReader Reader(Stream);
  return ReadGrid(Reader);
}

TMap* TARCGISFileTools::LoadARCGISFile(const std::string& StgFileName) {
  TARCGISReader Reader(StgFileName);
  return ReadGrid(Reader);
}

void TARCGISFileTools::WriteARCGISFile(const TMap* PtrMap, std::ostream& Stream) {
  // The corner is read before anything is written: a map without edge axes writes nothing.
  TARCGISHeader Header;
  Header.MbrDblXll = PtrMap->GetXAxisInterval().GetPoint(0)->MbrDblX;
  // The Y edges run north to south, so edge `MbrLngYDim` is the southern one and gives
  // `yllcorner`.
  Header.MbrDblYll = PtrMap->GetYAxisInterval().GetPoint(PtrMap->MbrLngYDim)->MbrDblY;
  Header.MbrLngCols = PtrMap->MbrLngXDim;
  Header.MbrLngRows = PtrMap->MbrLngYDim;
  Header.MbrDblCellSize = PtrMap->MbrDblResolution;
  Header.MbrDblNoDataValue = PtrMap->MbrDblNoDataValue;
  TARCGISWriter Writer(Stream);
  Writer.WriteHeader(Header);
  gridclip_detail::WriteRows(*PtrMap, Writer);
}

void TARCGISFileTools::WriteARCGISFile(const TMap* PtrMap, const std::string& StgFileName) {
  TFileReplacement File(StgFileName);
  WriteARCGISFile(PtrMap, File.Stream());
  // This is reached only when writing did not throw, so a failed write leaves the old file in
  // place.
  File.Commit();
}

std::string TARCGISFileTools::ProjectionFileName(const std::string& StgGridFile) {
  // For example, "data/grid.asc" becomes "data/grid.prj".
  return std::filesystem::path(StgGridFile).replace_extension(".prj").string();
}

bool TARCGISFileTools::HasProjection(const std::string& StgGridFile) {
  std::error_code Error;
  // A name ending in ".prj" would map onto itself, so it never counts as having a projection. The
  // `error_code` overload makes a failed check give false instead of throwing.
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
  // The file is copied in 64 KiB chunks, and the last, partial chunk writes only `gcount` bytes.
  // End of file stops the loop; only the bad state counts as a read failure.
  while (Source) {
    Source.read(VecChunk.data(), static_cast<std::streamsize>(VecChunk.size()));
    PtrDest->Stream().write(VecChunk.data(), Source.gcount());
  }
  if (Source.bad()) throw ReadFailure(StgSource);
  // The copy is closed but not committed; the caller decides when, or whether, it replaces the
  // destination.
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
  // The maps are held in `unique_ptr`s so that an exception from a later file frees the maps
  // already loaded.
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
  // The lengths are checked before anything is written, so a mismatch leaves every file untouched.
  if (VecMaps.size() != VecFileNames.size()) {
    throw "Size of map list and filename list do not match in TARCGISFileTools::WriteFileList";
  }
  for (std::size_t SizeI = 0; SizeI < VecMaps.size(); ++SizeI) {
    WriteARCGISFile(VecMaps[SizeI], VecFileNames[SizeI]);
  }
}
