// TARCGISFileTools::IntersectFiles against the clip through whole maps (LoadARCGISFile,
// TMapTools::Intersection, WriteARCGISFile): the same files byte for byte, the same message
// chosen by the same priority, and the same clips from a FIFO source.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BadGridFiles.h"
#include "ClipFixtures.h"
#include "ErrorText.h"
#include "FileFixtures.h"
#include "MapFixtures.h"
#include "ScratchFolder.h"
#include "gridclip/TARCGISFileTools.h"
#include "gridclip/TMapTools.h"

using gridclip_test::Body5x5;
using gridclip_test::Own;
using gridclip_test::ReadFile;
using gridclip_test::ShortestText;
using gridclip_test::Snapshot;
using gridclip_test::ThrownText;
using gridclip_test::WriteFile;
using gridclip_test::WriteGridText;

namespace {
namespace fs = std::filesystem;

constexpr const char* NoFile = "<no file>";

// The file's text, or NoFile when there is none.
std::string ReadIfAny(const std::string& StgName) {
  return fs::exists(StgName) ? ReadFile(StgName) : NoFile;
}

// What a clip gave: the message (empty when none) and the two clips' texts.
struct TClipResult {
  std::string StgMessage;
  std::string StgClip1 = NoFile;
  std::string StgClip2 = NoFile;
};

// The clip through whole maps in memory.
TClipResult ClipThroughMaps(const std::string& StgSource1, const std::string& StgSource2) {
  TClipResult Result;
  const std::string StgMessage = ThrownText([&] {
    const auto PtrMap1 = Own(TARCGISFileTools::LoadARCGISFile(StgSource1));
    const auto PtrMap2 = Own(TARCGISFileTools::LoadARCGISFile(StgSource2));
    const gridclip_test::TClip Clips = gridclip_test::Clip(PtrMap1.get(), PtrMap2.get());
    Result.StgClip1 = WriteGridText(Clips.PtrFirst.get());
    Result.StgClip2 = WriteGridText(Clips.PtrSecond.get());
  });
  if (StgMessage != "<no error>") Result = {StgMessage};
  return Result;
}

// The clip file to file, into the destinations (removed first).
TClipResult ClipFiles(const std::string& StgSource1, const std::string& StgSource2,
                      const std::string& StgDest1, const std::string& StgDest2,
                      bool BlnReadAtOnce) {
  fs::remove(StgDest1);
  fs::remove(StgDest2);
  TClipResult Result;
  Result.StgMessage = ThrownText([&] {
    TARCGISFileTools::IntersectFiles(StgSource1, StgSource2, StgDest1, StgDest2, BlnReadAtOnce);
  });
  if (Result.StgMessage == "<no error>") Result.StgMessage.clear();
  Result.StgClip1 = ReadIfAny(StgDest1);
  Result.StgClip2 = ReadIfAny(StgDest2);
  return Result;
}

struct TGrid {
  long LngCols;
  long LngRows;
  double DblXll;
  double DblYll;
  double DblCell;
  std::vector<std::string> VecCells;  // row by row, the northern row first
};

// The layouts other tools write.
struct TLayout {
  bool BlnCrlf = false;
  bool BlnTabs = false;
  int IntPerLine = 0;  // values spread over lines of this many values; 0: a line per row
  bool BlnNoFinalEnd = false;
  bool BlnUpper = false;
  bool BlnXCentre = false;
  bool BlnYCentre = false;
  bool BlnDxDy = false;
  bool BlnNoNoData = false;
  bool BlnPadded = false;
  int IntCornerDecimals = -1;  // corners rounded to this many decimals; -1: in full
};

std::string GridText(const TGrid& Grid, const TLayout& Layout) {
  const std::string StgEnd = Layout.BlnCrlf ? "\r\n" : "\n";
  const std::string StgGap = Layout.BlnTabs ? "\t" : " ";
  const std::string StgPad = Layout.BlnPadded ? "  \t " : "";
  std::string StgText;
  const auto Line = [&](std::string StgTag, const std::string& StgValue) {
    if (Layout.BlnUpper) {
      for (char& ChrLetter : StgTag) ChrLetter = static_cast<char>(std::toupper(ChrLetter));
    }
    StgText += StgPad + StgTag + StgGap + StgPad + StgValue + StgPad + StgEnd;
  };
  Line("ncols", std::to_string(Grid.LngCols));
  Line("nrows", std::to_string(Grid.LngRows));
  const auto Corner = [&Layout](double DblValue) {
    if (Layout.IntCornerDecimals < 0) return ShortestText(DblValue);
    char ChrText[400];
    std::snprintf(ChrText, sizeof ChrText, "%.*f", Layout.IntCornerDecimals, DblValue);
    return std::string(ChrText);
  };
  const double DblHalf = Grid.DblCell / 2;
  Layout.BlnXCentre ? Line("xllcenter", Corner(Grid.DblXll + DblHalf))
                    : Line("xllcorner", Corner(Grid.DblXll));
  Layout.BlnYCentre ? Line("yllcenter", Corner(Grid.DblYll + DblHalf))
                    : Line("yllcorner", Corner(Grid.DblYll));
  if (Layout.BlnDxDy) {
    Line("dx", ShortestText(Grid.DblCell));
    Line("dy", ShortestText(Grid.DblCell));
  } else {
    Line("cellsize", ShortestText(Grid.DblCell));
  }
  if (!Layout.BlnNoNoData) Line("NODATA_value", "-9999");
  const std::size_t SizePerLine = Layout.IntPerLine > 0
                                      ? static_cast<std::size_t>(Layout.IntPerLine)
                                      : static_cast<std::size_t>(Grid.LngCols);
  for (std::size_t SizeI = 0; SizeI < Grid.VecCells.size(); ++SizeI) {
    StgText += Grid.VecCells[SizeI];
    const bool BlnLast = SizeI + 1 == Grid.VecCells.size();
    StgText += (SizeI + 1) % SizePerLine == 0 || BlnLast
                   ? (BlnLast && Layout.BlnNoFinalEnd ? "" : StgEnd)
                   : StgGap;
  }
  return StgText;
}

// Random pairs of grids, their values and their layouts, some of them broken.
class TPairSource {
 public:
  explicit TPairSource(std::uint64_t IntSeed) : MbrRandom(IntSeed) {}

  // Two grids on one lattice, or shifted by a part of a cell, or of another cell size; the
  // second anywhere from beyond the first's west and south edges to beyond its east and north.
  std::pair<TGrid, TGrid> Grids() {
    const double Cells[] = {1, 0.5, 0.1, 25, 0.008333333333, 30.70932052048};
    const double DblCell = Cells[Pick(std::size(Cells))];
    TGrid First = Grid(DblCell);
    First.DblXll = static_cast<double>(Between(-100000, 100000)) * DblCell;
    First.DblYll = static_cast<double>(Between(-100000, 100000)) * DblCell;
    double DblCell2 = DblCell;
    double DblFraction = 0.0;
    switch (Pick(4)) {
      case 2:  // off the lattice
        DblFraction = static_cast<double>(Between(1, 9)) / 10.0;
        break;
      case 3: {  // another cell size
        const double Factors[] = {0.5, 2, 3, 0.3};
        DblCell2 = DblCell * Factors[Pick(std::size(Factors))];
        break;
      }
      default:  // on one lattice
        break;
    }
    TGrid Second = Grid(DblCell2);
    const long LngBeyond = Pick(4) == 0 ? 2 : 0;  // now and then apart or touching
    const long LngShiftX = Between(-Second.LngCols + 1 - LngBeyond, First.LngCols - 1 + LngBeyond);
    const long LngShiftY = Between(-Second.LngRows + 1 - LngBeyond, First.LngRows - 1 + LngBeyond);
    Second.DblXll = First.DblXll + (static_cast<double>(LngShiftX) + DblFraction) * DblCell;
    Second.DblYll = First.DblYll + (static_cast<double>(LngShiftY) + DblFraction) * DblCell;
    return {First, Second};
  }

  TLayout Layout() {
    TLayout Result;
    Result.BlnCrlf = Pick(4) == 0;
    Result.BlnTabs = Pick(4) == 0;
    Result.IntPerLine = Pick(4) == 0 ? static_cast<int>(Between(1, 7)) : 0;
    Result.BlnNoFinalEnd = Pick(4) == 0;
    Result.BlnUpper = Pick(4) == 0;
    Result.BlnXCentre = Pick(4) == 0;
    Result.BlnYCentre = Pick(4) == 0;
    Result.BlnDxDy = Pick(4) == 0;
    Result.BlnNoNoData = Pick(4) == 0;
    Result.BlnPadded = Pick(4) == 0;
    const int Decimals[] = {-1, -1, 3, 9, 12};
    Result.IntCornerDecimals = Decimals[Pick(std::size(Decimals))];
    return Result;
  }

  // One grid's text in some layout, now and then broken: a cell that is no number, a body one
  // cell short, or a header tag misspelt.
  std::string Text(TGrid Grid) {
    std::string StgPrefix;
    switch (Pick(40)) {
      case 0:
        Grid.VecCells[Pick(Grid.VecCells.size())] = "4five";
        break;
      case 1:
        Grid.VecCells.pop_back();
        break;
      case 2:
        StgPrefix = "x";
        break;
      default:
        break;
    }
    return StgPrefix + GridText(Grid, Layout());
  }

  bool Coin() { return Pick(2) == 0; }

 private:
  TGrid Grid(double DblCell) {
    TGrid Result{Between(1, 9), Between(1, 9), 0.0, 0.0, DblCell, {}};
    for (long LngI = 0; LngI < Result.LngCols * Result.LngRows; ++LngI) {
      Result.VecCells.push_back(
          gridclip_test::CellTokens()[Pick(gridclip_test::CellTokens().size())].ChrToken);
    }
    return Result;
  }
  std::size_t Pick(std::size_t SizeCount) {
    return static_cast<std::size_t>(MbrRandom() % SizeCount);
  }
  long Between(long LngLow, long LngHigh) {
    return LngLow + static_cast<long>(Pick(static_cast<std::size_t>(LngHigh - LngLow + 1)));
  }

  std::mt19937_64 MbrRandom;
};

std::string Grid5x5(const std::string& StgXll, const std::string& StgYll,
                    const std::string& StgBody = Body5x5) {
  return gridclip_test::GridText(5, 5, StgXll, StgYll, "1", "-9999", StgBody);
}

}  // namespace

// Random pairs of grids in every layout, on one lattice and off it, overlapping or apart,
// some broken: the clip file to file writes what the clip through whole maps writes, byte
// for byte, or fails with its message and writes nothing.
TEST(TARCGISFileTools, IntersectFilesWritesWhatWholeMapsGive) {
  const gridclip_test::TScratchFolder Scratch;
  const std::string StgSource1 = Scratch.File("source1.asc");
  const std::string StgSource2 = Scratch.File("source2.asc");
  const std::string StgDest1 = Scratch.File("clip1.asc");
  const std::string StgDest2 = Scratch.File("clip2.asc");
  TPairSource Pairs(20261213);
  std::map<std::string, int> Outcomes;
  for (int IntPair = 0; IntPair < 600; ++IntPair) {
    const auto Grids = Pairs.Grids();
    const std::string StgText1 = Pairs.Text(Grids.first);
    const std::string StgText2 = Pairs.Text(Grids.second);
    const bool BlnReadAtOnce = Pairs.Coin();
    SCOPED_TRACE(testing::Message()
                 << "pair " << IntPair << (BlnReadAtOnce ? ", at once" : "") << "\nfirst:\n"
                 << StgText1 << "\nsecond:\n"
                 << StgText2);
    WriteFile(StgSource1, StgText1);
    WriteFile(StgSource2, StgText2);
    const TClipResult Expected = ClipThroughMaps(StgSource1, StgSource2);
    const TClipResult Actual = ClipFiles(StgSource1, StgSource2, StgDest1, StgDest2, BlnReadAtOnce);
    ++Outcomes[Expected.StgMessage];
    EXPECT_EQ(Actual.StgMessage, Expected.StgMessage);
    EXPECT_EQ(Actual.StgClip1, Expected.StgClip1);
    EXPECT_EQ(Actual.StgClip2, Expected.StgClip2);
    if (HasFailure()) break;
  }
  // no spool file is left behind
  for (const auto& Entry : Snapshot(Scratch.Path())) {
    EXPECT_TRUE(Entry.first == "source1.asc" || Entry.first == "source2.asc" ||
                Entry.first == "clip1.asc" || Entry.first == "clip2.asc")
        << Entry.first;
  }
  // the pairs reach every outcome
  EXPECT_GT(Outcomes[""], 250);
  EXPECT_GT(Outcomes["Maps do not intersect in TMapTools::Intersection"], 50);
  EXPECT_GT(Outcomes[gridclip_test::bad_grid_files::BadCell], 10);
  EXPECT_GT(Outcomes[gridclip_test::bad_grid_files::EndOfFile], 10);
  EXPECT_GT(Outcomes[gridclip_test::bad_grid_files::NcolsTag], 10);
}

// Which failure is reported when several are met: the destinations naming one file before
// anything is read; every failure of the first source, down to its last cell, before any of
// the second's; both bodies read to their end before the maps are found not to intersect; the
// first clip's destination before the second's; the destinations before the projection files.
// Nothing is written, whether the sources are read in turn or at once.
TEST(TARCGISFileTools, IntersectFilesReportsTheFirstFailureInOrder) {
  using namespace gridclip_test::bad_grid_files;
  const gridclip_test::TScratchFolder Scratch;
  std::string StgBadLast = Body5x5;
  StgBadLast.replace(StgBadLast.rfind("25"), 2, "2x5");
  const std::string StgShortAtEnd =
      Body5x5.substr(0, Body5x5.rfind(" 25")) + std::string(100, ' ') + "\n";
  WriteFile(Scratch.File("good1.asc"), Grid5x5("0", "0"));
  WriteFile(Scratch.File("good2.asc"), Grid5x5("2", "1"));
  WriteFile(Scratch.File("far.asc"), Grid5x5("100", "100"));
  WriteFile(Scratch.File("bad_last_cell.asc"), Grid5x5("0", "0", StgBadLast));
  WriteFile(Scratch.File("far_bad_last_cell.asc"), Grid5x5("100", "100", StgBadLast));
  WriteFile(Scratch.File("bad_first_cell.asc"), Grid5x5("2", "1", "x" + Body5x5));
  WriteFile(Scratch.File("short_by_size.asc"), Grid5x5("0", "0", "1 2 3\n"));
  WriteFile(Scratch.File("short_at_end.asc"), Grid5x5("0", "0", StgShortAtEnd));
  WriteFile(Scratch.File("nrows_misspelt.asc"), "ncols 5\nnrow 5\n" + Grid5x5("0", "0").substr(16));
  WriteFile(Scratch.File("ncols_misspelt.asc"), "ncol 5\n" + Grid5x5("0", "0").substr(8));
  WriteFile(Scratch.File("unread_projection.asc"), Grid5x5("2", "1"));
  fs::create_symlink("/proc/self/mem", Scratch.File("unread_projection.prj"));
  fs::create_directory(Scratch.File("folder.asc"));
  const std::string Open = "Unable to open file ";
  const std::string NotIntersecting = "Maps do not intersect in TMapTools::Intersection";
  const struct {
    const char* ChrSource1;
    const char* ChrSource2;
    const char* ChrDest1;
    const char* ChrDest2;
    std::string StgMessage;
    const char* ChrFileNamed;  // appended to the message as a path in the scratch folder
  } Cases[] = {
      // first source          second source            first dest         second dest
      //   message, file named
      {"missing.asc", "good1.asc", "clip.asc", "clip.asc",
       "Destination files must differ in gridclip", ""},
      {"bad_last_cell.asc", "missing.asc", "clip1.asc", "clip2.asc", BadCell, ""},
      {"short_by_size.asc", "ncols_misspelt.asc", "clip1.asc", "clip2.asc", EndOfFile, ""},
      {"short_at_end.asc", "ncols_misspelt.asc", "clip1.asc", "clip2.asc", EndOfFile, ""},
      {"short_at_end.asc", "bad_first_cell.asc", "clip1.asc", "clip2.asc", EndOfFile, ""},
      {"nrows_misspelt.asc", "ncols_misspelt.asc", "clip1.asc", "clip2.asc", NrowsTag, ""},
      {"missing.asc", "ncols_misspelt.asc", "clip1.asc", "clip2.asc", Open, "missing.asc"},
      {"folder.asc", "missing.asc", "clip1.asc", "clip2.asc", Open, "folder.asc"},
      {"good1.asc", "folder.asc", "nodir/clip1.asc", "clip2.asc", Open, "folder.asc"},
      {"good1.asc", "far_bad_last_cell.asc", "clip1.asc", "clip2.asc", BadCell, ""},
      {"good1.asc", "bad_first_cell.asc", "nodir/clip1.asc", "clip2.asc", BadCell, ""},
      {"good2.asc", "bad_last_cell.asc", "nodir/clip1.asc", "nodir/clip2.asc", BadCell, ""},
      {"good1.asc", "far.asc", "nodir/clip1.asc", "nodir/clip2.asc", NotIntersecting, ""},
      {"good1.asc", "good2.asc", "nodir1/clip1.asc", "nodir2/clip2.asc", Open, "nodir1/clip1.asc"},
      {"good1.asc", "good2.asc", "folder.asc", "nodir/clip2.asc", Open, "folder.asc"},
      {"good1.asc", "good2.asc", "clip1.asc", "nodir/clip2.asc", Open, "nodir/clip2.asc"},
      {"unread_projection.asc", "good1.asc", "clip1.asc", "nodir/clip2.asc", Open,
       "nodir/clip2.asc"},
      {"unread_projection.asc", "good1.asc", "clip1.asc", "clip2.asc", "Unable to read file ",
       "unread_projection.prj"},
  };
  const auto Before = Snapshot(Scratch.Path());
  for (const auto& Case : Cases) {
    const std::string StgExpected =
        Case.StgMessage + (*Case.ChrFileNamed != '\0' ? Scratch.File(Case.ChrFileNamed) : "");
    for (const bool BlnReadAtOnce : {false, true}) {
      SCOPED_TRACE(testing::Message()
                   << Case.ChrSource1 << " " << Case.ChrSource2 << " " << Case.ChrDest1 << " "
                   << Case.ChrDest2 << (BlnReadAtOnce ? ", at once" : ", in turn"));
      EXPECT_THROW_MSG(TARCGISFileTools::IntersectFiles(
                           Scratch.File(Case.ChrSource1), Scratch.File(Case.ChrSource2),
                           Scratch.File(Case.ChrDest1), Scratch.File(Case.ChrDest2), BlnReadAtOnce),
                       StgExpected);
      EXPECT_EQ(Snapshot(Scratch.Path()), Before);
    }
  }
}

// A FIFO source, written by a child process, gives the clips its regular file gives, as the
// first source and as the second; its text is longer than a pipe holds.
TEST(TARCGISFileTools, IntersectFilesClipsAFifoSourceAsItsRegularFile) {
  const gridclip_test::TScratchFolder Scratch;
  TPairSource Pairs(7);
  TGrid First{300, 40, 512000, 5276000, 25, {}};
  TGrid Second{200, 50, 512000 + 120 * 25, 5276000 - 10 * 25, 25, {}};
  for (TGrid* PtrGrid : {&First, &Second}) {
    for (long LngI = 0; LngI < PtrGrid->LngCols * PtrGrid->LngRows; ++LngI) {
      const auto& Tokens = gridclip_test::CellTokens();
      PtrGrid->VecCells.push_back(
          Tokens[static_cast<std::size_t>(LngI * 11) % Tokens.size()].ChrToken);
    }
  }
  const std::string StgTexts[] = {GridText(First, Pairs.Layout()),
                                  GridText(Second, Pairs.Layout())};
  ASSERT_GT(StgTexts[0].size(), 65536U);
  const std::string StgRegular[] = {Scratch.File("first.asc"), Scratch.File("second.asc")};
  WriteFile(StgRegular[0], StgTexts[0]);
  WriteFile(StgRegular[1], StgTexts[1]);
  const std::string StgDest1 = Scratch.File("clip1.asc");
  const std::string StgDest2 = Scratch.File("clip2.asc");
  const TClipResult Expected = ClipFiles(StgRegular[0], StgRegular[1], StgDest1, StgDest2, false);
  ASSERT_EQ(Expected.StgMessage, "");
  const std::string StgFifo = Scratch.File("fifo.asc");
  for (const std::size_t SizeFifo : {0, 1}) {
    for (const bool BlnReadAtOnce : {false, true}) {
      SCOPED_TRACE(testing::Message() << "FIFO as source " << SizeFifo + 1
                                      << (BlnReadAtOnce ? ", at once" : ", in turn"));
      ASSERT_EQ(mkfifo(StgFifo.c_str(), 0600), 0);
      const pid_t Pid = fork();
      if (Pid == 0) {
        const int IntFifo = open(StgFifo.c_str(), O_WRONLY);
        const std::string& StgText = StgTexts[SizeFifo];
        for (std::size_t SizeAt = 0; IntFifo >= 0 && SizeAt < StgText.size();) {
          const ssize_t LngWritten =
              write(IntFifo, StgText.data() + SizeAt, StgText.size() - SizeAt);
          if (LngWritten <= 0) break;
          SizeAt += static_cast<std::size_t>(LngWritten);
        }
        _exit(0);
      }
      ASSERT_GT(Pid, 0);
      const TClipResult Actual =
          ClipFiles(SizeFifo == 0 ? StgFifo : StgRegular[0],
                    SizeFifo == 1 ? StgFifo : StgRegular[1], StgDest1, StgDest2, BlnReadAtOnce);
      // a writer still waiting for its reader is let go
      const int IntRelease = open(StgFifo.c_str(), O_RDONLY | O_NONBLOCK);
      int IntStatus = 0;
      waitpid(Pid, &IntStatus, 0);
      close(IntRelease);
      fs::remove(StgFifo);
      EXPECT_EQ(Actual.StgMessage, "");
      EXPECT_EQ(Actual.StgClip1, Expected.StgClip1);
      EXPECT_EQ(Actual.StgClip2, Expected.StgClip2);
    }
  }
}
