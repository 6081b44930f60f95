// clip_probe: the floor under any implementation of the clip, for comparison with gridclip.
// Usage: clip_probe source_file1 source_file2 dest_file1 dest_file2
// Does only what every clip of two grids must do: reads both files whole (one thread per
// file, in 1 MiB blocks), finds each token by a byte scan that checks its bytes are among
// those numbers are made of (0-9 + - . e E) without converting it, works out the common
// window of the two grids on one lattice from their headers (as clip_baseline does), and
// writes each grid's window through a 1 MiB block: a header as gridclip writes it (plain
// decimal numbers, the corners right-aligned in 8 characters), then the window's tokens
// verbatim, each followed by one blank, one line per row. It never holds a whole file, so
// its memory stays a few MiB.
// Its output is gridclip's, byte for byte, when the cell tokens are already in the shortest
// form gridclip writes; it does not rewrite others (+5, 0.10, -9999.000). It takes only the
// six-line header (ncols, nrows, xllcorner, yllcorner, cellsize, NODATA_value, in that order,
// any case), and refuses a grid whose cell count is not the header's. Prints nothing on
// success; on failure, a message on standard error, exit status 1 and no destination left.

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace {
constexpr std::size_t BlockSize = std::size_t{1} << 20;
// Longer tokens are refused: no number a writer produces comes near it.
constexpr std::size_t MaxTokenLength = 4096;

// Byte classes of the scan. The block's end is marked by a byte of class Other, so that
// neither inner loop needs a bound check.
constexpr unsigned char Blank = 0;
constexpr unsigned char Number = 1;
constexpr unsigned char Other = 2;

constexpr std::array<unsigned char, 256> MakeClasses() {
  std::array<unsigned char, 256> VecClasses{};
  for (unsigned char& ChrClass : VecClasses) ChrClass = Other;
  for (const char ChrBlank : {' ', '\t', '\n', '\r'}) {
    VecClasses[static_cast<unsigned char>(ChrBlank)] = Blank;
  }
  for (const char ChrNumber :
       {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '+', '-', '.', 'e', 'E'}) {
    VecClasses[static_cast<unsigned char>(ChrNumber)] = Number;
  }
  return VecClasses;
}
constexpr std::array<unsigned char, 256> Classes = MakeClasses();

unsigned char ClassOf(const char* ChrPos) {
  return Classes[static_cast<unsigned char>(*ChrPos)];
}

struct THeader {
  long LngCols = 0;
  long LngRows = 0;
  double DblXll = 0.0;
  double DblYll = 0.0;
  double DblCell = 0.0;
  double DblNoData = 0.0;
};

// The part of one grid that is written: its columns and rows, and the window's corner.
struct TWindow {
  long LngCol0 = 0;
  long LngRow0 = 0;
  long LngCols = 0;
  long LngRows = 0;
  double DblXll = 0.0;
  double DblYll = 0.0;
};

// Output through one 1 MiB block handed to the C library whole (the stream is unbuffered).
class TOutput {
 public:
  TOutput() : MbrVecBlock(BlockSize) {}
  TOutput(const TOutput&) = delete;
  TOutput& operator=(const TOutput&) = delete;
  ~TOutput() {
    if (MbrPtrFile != nullptr) std::fclose(MbrPtrFile);
  }

  bool Open(const char* ChrPath) {
    MbrPtrFile = std::fopen(ChrPath, "wb");
    if (MbrPtrFile == nullptr) return false;
    std::setvbuf(MbrPtrFile, nullptr, _IONBF, 0);
    return true;
  }
  // Room for at least SizeBytes (at most BlockSize) bytes at the returned position.
  char* Room(std::size_t SizeBytes) {
    if (MbrSizeUsed + SizeBytes > MbrVecBlock.size()) Drain();
    return MbrVecBlock.data() + MbrSizeUsed;
  }
  void Commit(const char* ChrEnd) {
    MbrSizeUsed = static_cast<std::size_t>(ChrEnd - MbrVecBlock.data());
  }
  void Text(std::string_view StgText) {
    char* ChrOut = Room(StgText.size());
    Commit(std::copy(StgText.begin(), StgText.end(), ChrOut));
  }
  bool Close() {
    Drain();
    const bool BlnClosed = std::fclose(MbrPtrFile) == 0;
    MbrPtrFile = nullptr;
    return MbrBlnOk && BlnClosed;
  }

 private:
  void Drain() {
    MbrBlnOk =
        MbrBlnOk && std::fwrite(MbrVecBlock.data(), 1, MbrSizeUsed, MbrPtrFile) == MbrSizeUsed;
    MbrSizeUsed = 0;
  }

  std::FILE* MbrPtrFile = nullptr;
  std::vector<char> MbrVecBlock;
  std::size_t MbrSizeUsed = 0;
  bool MbrBlnOk = true;
};

// One source grid: its file read in 1 MiB blocks, its header, and what went wrong.
class TSource {
 public:
  explicit TSource(const char* ChrPath) : MbrChrPath(ChrPath), MbrVecBlock(BlockSize + 1) {}
  TSource(const TSource&) = delete;
  TSource& operator=(const TSource&) = delete;
  ~TSource() {
    if (MbrPtrFile != nullptr) std::fclose(MbrPtrFile);
  }

  const char* Path() const { return MbrChrPath; }
  const THeader& Header() const { return MbrHeader; }
  const std::string& Error() const { return MbrStgError; }

  // Opens the file and reads its six header lines.
  bool ReadHeader() {
    MbrPtrFile = std::fopen(MbrChrPath, "rb");
    if (MbrPtrFile == nullptr) return Fail("cannot open the file");
    std::setvbuf(MbrPtrFile, nullptr, _IONBF, 0);
    if (!Refill()) return false;
    static constexpr const char* ChrTags[6] = {"ncols",     "nrows",    "xllcorner",
                                               "yllcorner", "cellsize", "nodata_value"};
    double DblValues[6] = {};
    for (int IntI = 0; IntI < 6; ++IntI) {
      std::string_view StgTag;
      std::string_view StgValue;
      if (!NextToken(StgTag) || !SameTag(StgTag, ChrTags[IntI]) || !NextToken(StgValue)) {
        return Fail(std::string("header line '") + ChrTags[IntI] + " value' expected");
      }
      const char* ChrEnd = StgValue.data() + StgValue.size();
      const auto Result = std::from_chars(StgValue.data(), ChrEnd, DblValues[IntI]);
      if (Result.ec != std::errc() || Result.ptr != ChrEnd || !std::isfinite(DblValues[IntI])) {
        return Fail(std::string("cannot read the ") + ChrTags[IntI] + " value");
      }
    }
    if (!(DblValues[0] >= 1 && DblValues[0] <= 1e9 && DblValues[1] >= 1 && DblValues[1] <= 1e9 &&
          DblValues[0] == std::floor(DblValues[0]) && DblValues[1] == std::floor(DblValues[1]) &&
          DblValues[4] > 0)) {
      return Fail("ncols and nrows must be whole numbers from 1 on, cellsize above 0");
    }
    MbrHeader.LngCols = static_cast<long>(DblValues[0]);
    MbrHeader.LngRows = static_cast<long>(DblValues[1]);
    MbrHeader.DblXll = DblValues[2];
    MbrHeader.DblYll = DblValues[3];
    MbrHeader.DblCell = DblValues[4];
    MbrHeader.DblNoData = DblValues[5];
    return true;
  }

  // Reads the cells and writes the window's to ChrDest behind its header.
  bool CopyWindow(const TWindow& Window, const char* ChrDest) {
    TOutput Output;
    if (!Output.Open(ChrDest)) return Fail(std::string("cannot write ") + ChrDest);
    Output.Text(HeaderText(Window));
    const long LngGridCols = MbrHeader.LngCols;
    const long LngGridRows = MbrHeader.LngRows;
    const auto SizeCol0 = static_cast<unsigned long>(Window.LngCol0);
    const auto SizeCols = static_cast<unsigned long>(Window.LngCols);
    long LngCol = 0;
    long LngRow = 0;
    bool BlnRowIn = Window.LngRow0 == 0;
    for (;;) {
      const char* ChrPos = MbrVecBlock.data() + MbrSizeBegin;
      const char* ChrEnd = MbrVecBlock.data() + MbrSizeEnd;
      for (;;) {
        while (ClassOf(ChrPos) == Blank) ++ChrPos;
        if (ClassOf(ChrPos) != Number) {
          if (ChrPos == ChrEnd) break;
          return Fail("a cell holds a character no number has");
        }
        const char* ChrToken = ChrPos;
        while (ClassOf(ChrPos) == Number) ++ChrPos;
        if (ClassOf(ChrPos) != Blank) {
          if (ChrPos != ChrEnd) return Fail("a cell holds a character no number has");
          if (!MbrBlnEof) {  // the token may go on in the next block
            ChrPos = ChrToken;
            break;
          }
        }
        const auto SizeLength = static_cast<std::size_t>(ChrPos - ChrToken);
        if (SizeLength > MaxTokenLength) return Fail("a cell's token is too long");
        if (LngRow == LngGridRows) return Fail("more cells than ncols x nrows");
        if (BlnRowIn && static_cast<unsigned long>(LngCol) - SizeCol0 < SizeCols) {
          char* ChrOut = Output.Room(SizeLength + 2);
          std::memcpy(ChrOut, ChrToken, SizeLength);
          ChrOut[SizeLength] = ' ';
          Output.Commit(ChrOut + SizeLength + 1);
        }
        if (++LngCol == LngGridCols) {
          if (BlnRowIn) Output.Text("\n");
          LngCol = 0;
          ++LngRow;
          BlnRowIn = LngRow >= Window.LngRow0 && LngRow < Window.LngRow0 + Window.LngRows;
        }
      }
      MbrSizeBegin = static_cast<std::size_t>(ChrPos - MbrVecBlock.data());
      if (MbrBlnEof) break;
      if (!Refill()) return false;
    }
    if (LngRow != LngGridRows) return Fail("fewer cells than ncols x nrows");
    if (!Output.Close()) return Fail(std::string("cannot write ") + ChrDest);
    return true;
  }

 private:
  bool Fail(std::string StgError) {
    MbrStgError = std::move(StgError);
    return false;
  }

  // Keeps the bytes from MbrSizeBegin on (a token cut by the block's end) at the block's
  // front and fills the rest of the block from the file.
  bool Refill() {
    const std::size_t SizeKept = MbrSizeEnd - MbrSizeBegin;
    if (SizeKept > MaxTokenLength) return Fail("a token is too long");
    std::memmove(MbrVecBlock.data(), MbrVecBlock.data() + MbrSizeBegin, SizeKept);
    const std::size_t SizeWanted = BlockSize - SizeKept;
    const std::size_t SizeRead =
        std::fread(MbrVecBlock.data() + SizeKept, 1, SizeWanted, MbrPtrFile);
    if (SizeRead < SizeWanted) {
      if (std::ferror(MbrPtrFile)) return Fail("cannot read the file");
      MbrBlnEof = true;
    }
    MbrSizeBegin = 0;
    MbrSizeEnd = SizeKept + SizeRead;
    MbrVecBlock[MbrSizeEnd] = '\0';  // of class Other: ends the scan
    return true;
  }

  // The next blank-separated token of the header; false at the end of the file.
  bool NextToken(std::string_view& StgToken) {
    for (;;) {
      const char* ChrBlock = MbrVecBlock.data();
      const char* ChrPos = ChrBlock + MbrSizeBegin;
      const char* ChrEnd = ChrBlock + MbrSizeEnd;
      while (ChrPos < ChrEnd && ClassOf(ChrPos) == Blank) ++ChrPos;
      const char* ChrToken = ChrPos;
      while (ChrPos < ChrEnd && ClassOf(ChrPos) != Blank) ++ChrPos;
      if (ChrPos < ChrEnd || (MbrBlnEof && ChrToken < ChrEnd)) {
        StgToken = std::string_view(ChrToken, static_cast<std::size_t>(ChrPos - ChrToken));
        MbrSizeBegin = static_cast<std::size_t>(ChrPos - ChrBlock);
        return true;
      }
      if (MbrBlnEof) return false;
      MbrSizeBegin = static_cast<std::size_t>(ChrToken - ChrBlock);
      if (!Refill()) return false;
    }
  }

  static bool SameTag(std::string_view StgToken, std::string_view StgTag) {
    if (StgToken.size() != StgTag.size()) return false;
    for (std::size_t SizeI = 0; SizeI < StgTag.size(); ++SizeI) {
      const char ChrLetter = StgToken[SizeI];
      const char ChrLower = ChrLetter >= 'A' && ChrLetter <= 'Z'
                                ? static_cast<char>(ChrLetter - 'A' + 'a')
                                : ChrLetter;
      if (ChrLower != StgTag[SizeI]) return false;
    }
    return true;
  }

  // A number in plain decimal notation, the fewest digits that read back as it,
  // right-aligned in SizeWidth characters.
  static std::string Plain(double DblValue, std::size_t SizeWidth) {
    char ChrText[400];
    const auto Result =
        std::to_chars(ChrText, ChrText + sizeof ChrText, DblValue, std::chars_format::fixed);
    std::string StgText(ChrText, Result.ptr);
    if (StgText.size() < SizeWidth) StgText.insert(0, SizeWidth - StgText.size(), ' ');
    return StgText;
  }

  std::string HeaderText(const TWindow& Window) const {
    return "ncols " + std::to_string(Window.LngCols) + "\nnrows " + std::to_string(Window.LngRows) +
           "\nxllcorner " + Plain(Window.DblXll, 8) + "\nyllcorner " + Plain(Window.DblYll, 8) +
           "\ncellsize " + Plain(MbrHeader.DblCell, 0) + "\nNODATA_value " +
           Plain(MbrHeader.DblNoData, 0) + "\n";
  }

  const char* MbrChrPath;
  std::FILE* MbrPtrFile = nullptr;
  std::vector<char> MbrVecBlock;  // BlockSize bytes and the end mark
  std::size_t MbrSizeBegin = 0;
  std::size_t MbrSizeEnd = 0;
  bool MbrBlnEof = false;
  THeader MbrHeader;
  std::string MbrStgError;
};

// Runs First here and Second on a thread of its own; true when both succeed.
template <typename TFirst, typename TSecond>
bool BothOf(TFirst First, TSecond Second) {
  bool BlnSecond = false;
  std::thread Thread([&] { BlnSecond = Second(); });
  const bool BlnFirst = First();
  Thread.join();
  return BlnFirst && BlnSecond;
}

long CellsBetween(double DblFrom, double DblTo, double DblCell) {
  return std::lround((DblTo - DblFrom) / DblCell);
}

// The common window of the two grids, in each grid's columns and rows; false when they do
// not overlap or lie on different lattices.
bool CommonWindow(const THeader& Header1, const THeader& Header2, TWindow& Window1,
                  TWindow& Window2) {
  const double DblCell = Header1.DblCell;
  if (Header2.DblCell != DblCell) return false;
  const double DblWest = std::max(Header1.DblXll, Header2.DblXll);
  const double DblSouth = std::max(Header1.DblYll, Header2.DblYll);
  const double DblEast = std::min(Header1.DblXll + static_cast<double>(Header1.LngCols) * DblCell,
                                  Header2.DblXll + static_cast<double>(Header2.LngCols) * DblCell);
  const double DblNorth = std::min(Header1.DblYll + static_cast<double>(Header1.LngRows) * DblCell,
                                   Header2.DblYll + static_cast<double>(Header2.LngRows) * DblCell);
  const long LngCols = CellsBetween(DblWest, DblEast, DblCell);
  const long LngRows = CellsBetween(DblSouth, DblNorth, DblCell);
  if (LngCols <= 0 || LngRows <= 0) return false;
  const THeader* PtrHeaders[2] = {&Header1, &Header2};
  TWindow* PtrWindows[2] = {&Window1, &Window2};
  for (int IntI = 0; IntI < 2; ++IntI) {
    const THeader& Header = *PtrHeaders[IntI];
    TWindow& Window = *PtrWindows[IntI];
    const double DblGridNorth = Header.DblYll + static_cast<double>(Header.LngRows) * DblCell;
    Window.LngCol0 = CellsBetween(Header.DblXll, DblWest, DblCell);
    Window.LngRow0 = CellsBetween(DblNorth, DblGridNorth, DblCell);
    Window.LngCols = LngCols;
    Window.LngRows = LngRows;
    if (Window.LngCol0 < 0 || Window.LngRow0 < 0 || Window.LngCol0 + LngCols > Header.LngCols ||
        Window.LngRow0 + LngRows > Header.LngRows) {
      return false;
    }
    Window.DblXll = Header.DblXll + static_cast<double>(Window.LngCol0) * DblCell;
    Window.DblYll =
        Header.DblYll + static_cast<double>(Header.LngRows - Window.LngRow0 - LngRows) * DblCell;
  }
  return true;
}

int Failure(const TSource& Source1, const TSource& Source2) {
  for (const TSource* PtrSource : {&Source1, &Source2}) {
    if (!PtrSource->Error().empty()) {
      std::fprintf(stderr, "clip_probe: %s: %s\n", PtrSource->Path(), PtrSource->Error().c_str());
    }
  }
  return 1;
}
}  // namespace

int main(int IntArgs, char** ChrArgs) {
  if (IntArgs != 5) {
    std::fputs("Usage: clip_probe source_file1 source_file2 dest_file1 dest_file2\n", stderr);
    return 2;
  }
  TSource Source1(ChrArgs[1]);
  TSource Source2(ChrArgs[2]);
  if (!BothOf([&] { return Source1.ReadHeader(); }, [&] { return Source2.ReadHeader(); })) {
    return Failure(Source1, Source2);
  }
  TWindow Window1;
  TWindow Window2;
  if (!CommonWindow(Source1.Header(), Source2.Header(), Window1, Window2)) {
    std::fputs("clip_probe: the grids do not overlap on one lattice\n", stderr);
    return 1;
  }
  if (!BothOf([&] { return Source1.CopyWindow(Window1, ChrArgs[3]); },
              [&] { return Source2.CopyWindow(Window2, ChrArgs[4]); })) {
    std::remove(ChrArgs[3]);
    std::remove(ChrArgs[4]);
    return Failure(Source1, Source2);
  }
  return 0;
}
