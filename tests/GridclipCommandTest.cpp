// Runs the built gridclip command end to end, each test in a scratch folder of its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "BadGridFiles.h"
#include "FileFixtures.h"
#include "MapFixtures.h"
#include "ScratchFolder.h"

using gridclip_test::Body5x5;
using gridclip_test::GridText;
using gridclip_test::ReadFile;
using gridclip_test::Snapshot;

namespace {
namespace fs = std::filesystem;

struct TRun {
  std::string StgOut;
  std::string StgErr;
  int IntStatus;
  long LngMaxRssKib;
};

// Runs a shell command and waits for it, with its status and its peak memory.
int RunShell(const std::string& StgCommand, long& LngMaxRssKib) {
  const pid_t Pid = fork();
  if (Pid == 0) {
    execl("/bin/sh", "sh", "-c", StgCommand.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int IntRaw = 0;
  rusage Usage{};
  wait4(Pid, &IntRaw, 0, &Usage);
  LngMaxRssKib = Usage.ru_maxrss;
  return WIFEXITED(IntRaw) ? WEXITSTATUS(IntRaw) : -1;
}

class GridclipCommand : public ::testing::Test {
 protected:
  void TearDown() override { ExpectNoTemporaries(); }

  std::string Path(const std::string& StgName) const { return MbrScratch.File(StgName); }

  void WriteText(const std::string& StgName, const std::string& StgText) const {
    gridclip_test::WriteFile(Path(StgName), StgText);
  }

  // Runs gridclip with the arguments (already quoted as needed) from the scratch folder,
  // behind the words in GRIDCLIP_COMMAND_WRAPPER when set (for instance a valgrind command
  // with -q and --error-exitcode, so that a memory error shows as output and a bad status).
  // `StgBefore` is shell text run first in the same shell (a umask, a background reader).
  // `StgPrefix` goes before the command itself (setpriv, prlimit).
  TRun Run(const std::string& StgArgs, const std::string& StgBefore = "",
           const std::string& StgPrefix = "") const {
    const std::string StgCommand = "cd '" + MbrScratch.Path().string() + "' && " + StgBefore +
                                   " exec " + StgPrefix + Command() + " " + StgArgs +
                                   " >.stdout.txt 2>.stderr.txt";
    TRun Result{"", "", 0, 0};
    Result.IntStatus = RunShell(StgCommand, Result.LngMaxRssKib);
    Result.StgOut = ReadFile(Path(".stdout.txt"));
    Result.StgErr = ReadFile(Path(".stderr.txt"));
    fs::remove(Path(".stdout.txt"));
    fs::remove(Path(".stderr.txt"));
    ExpectNoTemporaries();
    return Result;
  }

  std::string Command() const {
    const char* ChrWrapper = std::getenv("GRIDCLIP_COMMAND_WRAPPER");
    return std::string(ChrWrapper != nullptr ? ChrWrapper : "") + " '" + MbrStgCommand + "'";
  }

  // The words that run the command as the ordinary user nobody, with the given supplementary
  // groups, when the tests run as root; none otherwise. The runs then take a copy of the
  // command in the scratch folder (which the test opens to that user), as a checkout may lie
  // in a folder only root may enter.
  std::string AsOrdinaryUser(const std::string& StgGroups = "") {
    if (geteuid() != 0) return "";
    if (MbrStgCommand == GRIDCLIP_COMMAND) {
      fs::copy_file(GRIDCLIP_COMMAND, Path("gridclip"), fs::copy_options::overwrite_existing);
      fs::permissions(Path("gridclip"), fs::perms(0755));
      MbrStgCommand = Path("gridclip");
    }
    return "setpriv --reuid=65534 --regid=65534 " +
           (StgGroups.empty() ? std::string("--clear-groups ") : "--groups=" + StgGroups + " ");
  }

  // Writes `StgScript` to `ChrScript` in the scratch folder and runs it there with sh, in a
  // mount namespace of its own (a user namespace too when not root). False when the namespace
  // cannot be had or the script ends with status 99 (its mount failed): the caller skips.
  // A status other than 0 fails the test.
  bool RanInMountNamespace(const char* ChrScript, const std::string& StgScript) {
    WriteText(ChrScript, StgScript);
    const std::string StgUnshare = geteuid() == 0 ? "unshare -m" : "unshare -rm";
    long LngRss = 0;
    const int IntStatus = RunShell("cd '" + MbrScratch.Path().string() + "' && " + StgUnshare +
                                       " sh " + ChrScript + " 2>/dev/null",
                                   LngRss);
    if (IntStatus == 99 || IntStatus == 127 || IntStatus == 1) return false;
    EXPECT_EQ(IntStatus, 0);
    return true;
  }

  // A run leaves no spool or kept old file behind (hidden files beside the destinations).
  void ExpectNoTemporaries() const {
    std::error_code Error;
    for (auto It = fs::recursive_directory_iterator(MbrScratch.Path());
         It != fs::recursive_directory_iterator(); It.increment(Error)) {
      const std::string StgName = It->path().filename().string();
      EXPECT_FALSE(StgName.front() == '.' && StgName.find(".gridclip-") != std::string::npos)
          << "left behind: " << It->path();
    }
  }

  // Expects the run to print exactly `StgMessage` and nothing else, with status 0.
  static void ExpectMessage(const TRun& Result, const std::string& StgMessage) {
    EXPECT_EQ(Result.StgOut, StgMessage);
    EXPECT_EQ(Result.StgErr, "");
    EXPECT_EQ(Result.IntStatus, 0);
  }

  gridclip_test::TScratchFolder MbrScratch;
  std::string MbrStgCommand = GRIDCLIP_COMMAND;
};

const std::string Usage = "Usage: gridclip source_file1 source_file2 dest_file1 dest_file2";
}  // namespace

TEST_F(GridclipCommand, WrongArgumentCountPrintsUsage) {
  WriteText("a.asc", GridText(5, 5, "0", "0", "1", "-9999", Body5x5));
  ExpectMessage(Run("a.asc a.asc c.asc"), Usage);
  ExpectMessage(Run("a.asc a.asc c.asc d.asc e.asc"), Usage);
  ExpectMessage(Run(""), Usage);
  EXPECT_FALSE(fs::exists(Path("c.asc")));
}

TEST_F(GridclipCommand, MissingSourceWritesNothing) {
  WriteText("a.asc", GridText(5, 5, "0", "0", "1", "-9999", Body5x5));
  ExpectMessage(Run("a.asc missing.asc c.asc d.asc"), "Unable to open file missing.asc");
  EXPECT_FALSE(fs::exists(Path("c.asc")));
  EXPECT_FALSE(fs::exists(Path("d.asc")));
}

TEST_F(GridclipCommand, BadInputWritesNothing) {
  WriteText("a.asc", GridText(5, 5, "0", "0", "1", "-9999", Body5x5));
  WriteText("bad.asc", GridText(5, 5, "0", "0", "1", "-9999", "1 2 3\n"));
  ExpectMessage(Run("a.asc bad.asc c.asc d.asc"),
                "Unexpected end of file found in TARCGISFileTools::LoadARCGISFile");
  EXPECT_FALSE(fs::exists(Path("c.asc")));
}

TEST_F(GridclipCommand, MapsThatDoNotOverlap) {
  WriteText("a.asc", GridText(5, 5, "0", "0", "1", "-9999", Body5x5));
  WriteText("b.asc", GridText(5, 5, "5", "0", "1", "-9999", Body5x5));
  ExpectMessage(Run("a.asc b.asc c.asc d.asc"), "Maps do not intersect in TMapTools::Intersection");
  EXPECT_FALSE(fs::exists(Path("c.asc")));
  EXPECT_FALSE(fs::exists(Path("d.asc")));
}

// Two 5 by 5 grids of cell size 10 at (100, 200), the second moved: each clip is written with
// the common extent's header and its own source's cells.
TEST_F(GridclipCommand, OverlappingGridsAreClipped) {
  const struct {
    const char* ChrName;
    const char* ChrXll2;
    const char* ChrYll2;
    std::string StgHeader;  // of both clips
    std::string StgBody1;
    std::string StgBody2;
  } Cases[] = {
      // name, corner of the second grid, header, cells of the first and the second clip
      {"two cells apart", "120", "200",
       "ncols 3\nnrows 5\nxllcorner      120\nyllcorner      200\ncellsize 10\nNODATA_value "
       "-9999\n",
       "3 4 5 \n8 9 10 \n13 14 15 \n18 19 20 \n23 24 25 \n",
       "1 2 3 \n6 7 8 \n11 12 13 \n16 17 18 \n21 22 23 \n"},
      {"overlapping in one cell", "140", "160",
       "ncols 1\nnrows 1\nxllcorner      140\nyllcorner      200\ncellsize 10\nNODATA_value "
       "-9999\n",
       "25 \n", "1 \n"},
  };
  WriteText("a.asc", GridText(5, 5, "100", "200", "10", "-9999", Body5x5));
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.ChrName);
    WriteText("b.asc", GridText(5, 5, Case.ChrXll2, Case.ChrYll2, "10", "-9999", Body5x5));
    ExpectMessage(Run("a.asc b.asc c.asc d.asc"), "");
    EXPECT_EQ(ReadFile(Path("c.asc")), Case.StgHeader + Case.StgBody1);
    EXPECT_EQ(ReadFile(Path("d.asc")), Case.StgHeader + Case.StgBody2);
  }
}

TEST_F(GridclipCommand, SevenDigitCoordinatesAndNoDataComeBackExact) {
  const std::string Body = "1.25 -32768 3\n4 5 6.125\n-32768 8 9\n";
  WriteText("a.asc", GridText(3, 3, "500000.5", "4512345.5", "0.5", "-32768", Body));
  WriteText("b.asc", GridText(3, 3, "500000.5", "4512345.5", "0.5", "-32768", Body));
  ExpectMessage(Run("a.asc b.asc c.asc d.asc"), "");
  const std::string Expected =
      "ncols 3\nnrows 3\nxllcorner 500000.5\nyllcorner 4512345.5\ncellsize 0.5\n"
      "NODATA_value -32768\n1.25 -32768 3 \n4 5 6.125 \n-32768 8 9 \n";
  EXPECT_EQ(ReadFile(Path("c.asc")), Expected);
  EXPECT_EQ(ReadFile(Path("d.asc")), Expected);
}

TEST_F(GridclipCommand, FirstDestinationInMissingFolder) {
  WriteText("a.asc", GridText(5, 5, "0", "0", "1", "-9999", Body5x5));
  ExpectMessage(Run("a.asc a.asc nodir/c.asc d.asc"), "Unable to open file nodir/c.asc");
  EXPECT_FALSE(fs::exists(Path("d.asc")));
}

TEST_F(GridclipCommand, SourceNamedAsDestination) {
  WriteText("a.asc", GridText(5, 5, "0", "0", "1", "-9999", Body5x5));
  WriteText("b.asc", GridText(5, 5, "2", "0", "1", "-9999", Body5x5));
  ExpectMessage(Run("a.asc b.asc c.asc d.asc"), "");
  const std::string StgHeader =
      "ncols 3\nnrows 5\nxllcorner        2\nyllcorner        0\ncellsize 1\nNODATA_value -9999\n";
  EXPECT_EQ(ReadFile(Path("c.asc")),
            StgHeader + "3 4 5 \n8 9 10 \n13 14 15 \n18 19 20 \n23 24 25 \n");
  EXPECT_EQ(ReadFile(Path("d.asc")),
            StgHeader + "1 2 3 \n6 7 8 \n11 12 13 \n16 17 18 \n21 22 23 \n");
  ExpectMessage(Run("a.asc b.asc b.asc a.asc"), "");
  EXPECT_EQ(ReadFile(Path("b.asc")), ReadFile(Path("c.asc")));
  EXPECT_EQ(ReadFile(Path("a.asc")), ReadFile(Path("d.asc")));
}

TEST_F(GridclipCommand, FullDiskIsReported) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  WriteText("a.asc", GridText(5, 5, "0", "0", "1", "-9999", Body5x5));
  ExpectMessage(Run("a.asc a.asc /dev/full out.asc"), "Unable to write file /dev/full");
  EXPECT_FALSE(fs::exists(Path("out.asc")));
}

namespace {
using gridclip_test::bad_grid_files::BadCell;
using gridclip_test::bad_grid_files::BadHeader;
using gridclip_test::bad_grid_files::EndOfFile;
using gridclip_test::bad_grid_files::Grid32With;
using gridclip_test::bad_grid_files::NcolsTag;
}  // namespace

// Hostile sources, each run as the first and as the second source beside a good grid: the
// run prints the expected message and writes nothing; the few inputs that are good grids
// after all (expected message empty) are clipped. The sources are the bad grid files of
// BadGridFiles.h and, here, those too long to be fuzz seeds and the good ones.
TEST_F(GridclipCommand, HostileSourcesGetTheirMessageAndWriteNothing) {
  const std::string StgLongWord(1 << 20, 'a');
  std::string StgLongRow =
      "ncols 200000\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 1\n"
      "NODATA_value -9999\n";
  for (int IntI = 0; IntI < 200000; ++IntI) StgLongRow += "1.5 ";
  struct TSource {
    std::string StgName;
    std::string StgText;
    std::string StgMessage;
  };
  std::vector<TSource> Sources = {
      // name                    file text                                   message printed
      {"header value longer than any number",
       Grid32With("cellsize 1", "cellsize 1." + std::string(5000, '0')), BadHeader},
      {"cell longer than any number", Grid32With("4 5 6", "4 5." + std::string(5000, '0') + " 6"),
       BadCell},
      {"one-megabyte header word", StgLongWord + " 3\n", NcolsTag},
      // good grids after all
      {"ncols with a zero fraction", Grid32With("ncols 3", "ncols 3.0"), ""},
      {"upper-case tags",
       "NCOLS 3\nNROWS 2\nXLLCORNER 0\nYLLCORNER 0\nCELLSIZE 1\nNODATA_VALUE -9999\n1 2 3\n4 5 6\n",
       ""},
      {"centre of the lower-left cell",
       Grid32With("xllcorner 0\nyllcorner 0", "xllcenter 0.5\nYLLCENTER 0.5"), ""},
      {"no NODATA line", Grid32With("NODATA_value -9999\n", ""), ""},
      {"dx and dy", Grid32With("cellsize 1", "DX 1\ndy 1"), ""},
      {"CRLF line ends",
       "ncols 3\r\nnrows 2\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 1\r\n"
       "NODATA_value -9999\r\n1 2 3\r\n4 5 6\r\n",
       ""},
      {"200000 values on one line", StgLongRow, ""},
  };
  for (const auto& File : gridclip_test::BadGridFiles()) {
    Sources.push_back({File.ChrName, File.StgText, File.ChrMessage});
  }
  WriteText("good.asc", GridText(5, 5, "0", "0", "1", "-9999", Body5x5));
  for (const auto& Source : Sources) {
    SCOPED_TRACE(Source.StgName);
    WriteText("source.asc", Source.StgText);
    for (const char* ChrArgs :
         {"source.asc good.asc c.asc d.asc", "good.asc source.asc c.asc d.asc"}) {
      SCOPED_TRACE(ChrArgs);
      ExpectMessage(Run(ChrArgs), Source.StgMessage);
      const bool BlnWritten = Source.StgMessage.empty();
      EXPECT_EQ(fs::exists(Path("c.asc")), BlnWritten);
      EXPECT_EQ(fs::exists(Path("d.asc")), BlnWritten);
      fs::remove(Path("c.asc"));
      fs::remove(Path("d.asc"));
    }
  }
}

TEST_F(GridclipCommand, DirectoryGivenAsSourceCannotBeOpened) {
  WriteText("good.asc", GridText(5, 5, "0", "0", "1", "-9999", Body5x5));
  fs::create_directory(Path("folder.asc"));
  ExpectMessage(Run("folder.asc good.asc c.asc d.asc"), "Unable to open file folder.asc");
  ExpectMessage(Run("good.asc folder.asc c.asc d.asc"), "Unable to open file folder.asc");
  EXPECT_FALSE(fs::exists(Path("c.asc")));
  EXPECT_FALSE(fs::exists(Path("d.asc")));
  // a directory as destination cannot be created as a file either
  ExpectMessage(Run("good.asc good.asc folder.asc d.asc"), "Unable to open file folder.asc");
  EXPECT_FALSE(fs::exists(Path("d.asc")));
}

// As root, the runs are made as the ordinary user nobody, whom the file's mode keeps out.
TEST_F(GridclipCommand, UnreadableSourceCannotBeOpened) {
  fs::permissions(MbrScratch.Path(), fs::perms(0777));
  WriteText("good.asc", GridText(5, 5, "0", "0", "1", "-9999", Body5x5));
  WriteText("locked.asc", GridText(5, 5, "0", "0", "1", "-9999", Body5x5));
  fs::permissions(Path("locked.asc"), fs::perms::none);
  if (geteuid() != 0 && std::ifstream(Path("locked.asc")).is_open()) {
    GTEST_SKIP() << "this user reads files whatever their mode";
  }
  const std::string StgUser = AsOrdinaryUser();
  ExpectMessage(Run("locked.asc good.asc c.asc d.asc", "", StgUser),
                "Unable to open file locked.asc");
  ExpectMessage(Run("good.asc locked.asc c.asc d.asc", "", StgUser),
                "Unable to open file locked.asc");
  EXPECT_FALSE(fs::exists(Path("c.asc")));
  EXPECT_FALSE(fs::exists(Path("d.asc")));
}

namespace {
const std::string Differ = "Destination files must differ in gridclip";
}  // namespace

// A failed run leaves every source and every destination byte for byte as it was, also when a
// source is named as the destination written first.
TEST_F(GridclipCommand, FailedRunChangesNoFile) {
  WriteText("a.asc", GridText(5, 5, "0", "0", "1", "-9999", Body5x5));
  WriteText("b.asc", GridText(5, 5, "2", "0", "1", "-9999", Body5x5));
  WriteText("old.asc", "an older file\n");
  fs::create_directory(Path("folder"));
  const bool BlnFull = fs::exists("/dev/full");
  const struct {
    const char* ChrArgs;
    const char* ChrMessage;
    bool BlnNeedsFull;
  } Cases[] = {
      // arguments                          message                                 /dev/full
      {"a.asc b.asc a.asc nodir/d.asc", "Unable to open file nodir/d.asc", false},
      {"a.asc b.asc b.asc nodir/x.asc", "Unable to open file nodir/x.asc", false},
      {"a.asc b.asc nodir/c.asc a.asc", "Unable to open file nodir/c.asc", false},
      {"a.asc b.asc old.asc folder", "Unable to open file folder", false},
      {"a.asc b.asc a.asc /dev/full", "Unable to write file /dev/full", true},
      {"a.asc b.asc old.asc /dev/full", "Unable to write file /dev/full", true},
      {"a.asc b.asc a.asc a.asc", Differ.c_str(), false},
      {"a.asc b.asc old.asc loop.asc", "Unable to open file loop.asc", false},
      {"a.asc b.asc self.asc old.asc", "Unable to open file self.asc", false},
  };
  fs::create_symlink("loop2.asc", Path("loop.asc"));
  fs::create_symlink("loop.asc", Path("loop2.asc"));
  fs::create_symlink("self.asc", Path("self.asc"));
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.ChrArgs);
    if (Case.BlnNeedsFull && !BlnFull) continue;
    const auto Before = Snapshot(MbrScratch.Path());
    ExpectMessage(Run(Case.ChrArgs), Case.ChrMessage);
    EXPECT_EQ(Snapshot(MbrScratch.Path()), Before);
  }
}

// Two names of one file are refused before anything is read or written: the same name, the
// name through ".", "..", a symbolic link (also one that leads to a file not yet made) or a
// hard link, and an absolute name beside a relative one.
TEST_F(GridclipCommand, DestinationsNamingOneFileAreRefused) {
  WriteText("a.asc", GridText(5, 5, "0", "0", "1", "-9999", Body5x5));
  WriteText("old.asc", "an older file\n");
  fs::create_directory(Path("sub"));
  fs::create_symlink("old.asc", Path("link.asc"));
  fs::create_symlink("sub/new.asc", Path("dangling.asc"));
  fs::create_hard_link(Path("old.asc"), Path("hard.asc"));
  const std::string Cases[] = {
      "out.asc out.asc",
      "out.asc ./out.asc",
      "out.asc sub/../out.asc",
      "link.asc old.asc",
      "dangling.asc sub/new.asc",
      "hard.asc old.asc",
      "'" + Path("out.asc") + "' out.asc",
  };
  for (const std::string& StgDests : Cases) {
    SCOPED_TRACE(StgDests);
    const auto Before = Snapshot(MbrScratch.Path());
    ExpectMessage(Run("a.asc a.asc " + StgDests), Differ);
    EXPECT_EQ(Snapshot(MbrScratch.Path()), Before);
  }
}

TEST_F(GridclipCommand, LinkedDestinationIsWrittenThroughAndStaysALink) {
  WriteText("a.asc", GridText(5, 5, "0", "0", "1", "-9999", Body5x5));
  WriteText("b.asc", GridText(5, 5, "2", "0", "1", "-9999", Body5x5));
  ExpectMessage(Run("a.asc b.asc clip1.asc clip2.asc"), "");
  fs::create_directory(Path("data"));
  WriteText("data/real.asc", "an older file\n");
  fs::create_symlink("data/real.asc", Path("link.asc"));
  fs::create_symlink("data/made.asc", Path("dangling.asc"));
  ExpectMessage(Run("a.asc b.asc link.asc dangling.asc"), "");
  EXPECT_TRUE(fs::is_symlink(Path("link.asc")));
  EXPECT_TRUE(fs::is_symlink(Path("dangling.asc")));
  EXPECT_EQ(ReadFile(Path("data/real.asc")), ReadFile(Path("clip1.asc")));
  EXPECT_EQ(ReadFile(Path("data/made.asc")), ReadFile(Path("clip2.asc")));
}

TEST_F(GridclipCommand, DestinationsKeepOrGetTheirPermissions) {
  WriteText("a.asc", GridText(5, 5, "0", "0", "1", "-9999", Body5x5));
  WriteText("kept.asc", "an older file\n");
  fs::permissions(Path("kept.asc"), fs::perms(0604));
  const auto Mode = [this](const std::string& StgName) {
    return fs::status(Path(StgName)).permissions() & fs::perms::all;
  };
  ExpectMessage(Run("a.asc a.asc kept.asc new022.asc", "umask 022;"), "");
  EXPECT_EQ(Mode("kept.asc"), fs::perms(0604));
  EXPECT_EQ(Mode("new022.asc"), fs::perms(0644));
  ExpectMessage(Run("a.asc a.asc new027.asc new077.asc", "umask 027;"), "");
  EXPECT_EQ(Mode("new027.asc"), fs::perms(0640));
}

// A destination that is not a regular file cannot be replaced: it is written directly.
TEST_F(GridclipCommand, DevicesAndPipesAreWrittenDirectly) {
  WriteText("a.asc", GridText(5, 5, "0", "0", "1", "-9999", Body5x5));
  ExpectMessage(Run("a.asc a.asc clip.asc /dev/null"), "");
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  fs::create_symlink("/dev/null", Path("null.asc"));
  ExpectMessage(Run("a.asc a.asc null.asc d.asc"), "");
  EXPECT_TRUE(fs::is_symlink(Path("null.asc")));
  ASSERT_EQ(mkfifo(Path("pipe.asc").c_str(), 0600), 0);
  ExpectMessage(Run("a.asc a.asc pipe.asc e.asc", "(cat pipe.asc > piped.txt &);"), "");
  EXPECT_TRUE(fs::is_fifo(Path("pipe.asc")));
  // The reader in the background finishes on its own time.
  for (int IntWait = 0; IntWait < 100 && ReadFile(Path("piped.txt")) != ReadFile(Path("clip.asc"));
       ++IntWait) {
    usleep(50000);
  }
  EXPECT_EQ(ReadFile(Path("piped.txt")), ReadFile(Path("clip.asc")));
  EXPECT_EQ(ReadFile(Path("e.asc")), ReadFile(Path("clip.asc")));
}

// A device of zeros, and NUL bytes from a pipe, hold one endless token: refused in seconds
// and in bounded memory.
TEST_F(GridclipCommand, EndlessSourcesAreRefusedInBoundedMemory) {
  WriteText("good.asc", GridText(5, 5, "0", "0", "1", "-9999", Body5x5));
  ASSERT_EQ(mkfifo(Path("zeros.asc").c_str(), 0600), 0);
  const struct {
    const char* ChrArgs;
    const char* ChrBefore;
  } Cases[] = {
      {"/dev/zero good.asc c.asc d.asc", ""},
      {"good.asc zeros.asc c.asc d.asc", "(head -c 4000000000 /dev/zero > zeros.asc &);"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.ChrArgs);
    const auto Start = std::chrono::steady_clock::now();
    const TRun Result = Run(Case.ChrArgs, Case.ChrBefore);
    ExpectMessage(Result, "File format error: expected to find ncols tag");
    EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::seconds(20));
    // A memory checker in front of the command has a footprint of its own.
    if (std::getenv("GRIDCLIP_COMMAND_WRAPPER") == nullptr) {
      EXPECT_LT(Result.LngMaxRssKib, 100L * 1024);
    }
    EXPECT_FALSE(fs::exists(Path("c.asc")));
  }
}

namespace {
// The six-digit cell of grid `IntGrid` at (`LngRow`, `LngCol`), "ddd.ddd" without a trailing
// zero: the text the writer gives its value.
std::string SixDigitCell(int IntGrid, long LngRow, long LngCol) {
  long LngValue = (LngRow * 7919 + LngCol * 104729 + IntGrid * 15485863) % 900000 + 100000;
  if (LngValue % 10 == 0) ++LngValue;
  const std::string StgDigits = std::to_string(LngValue);
  return StgDigits.substr(0, 3) + "." + StgDigits.substr(3);
}

// Writes a square grid of six-digit cells with cell size 25, row by row.
void WriteSixDigitGrid(const std::string& StgPath, int IntGrid, long LngSize, long LngXll,
                       long LngYll) {
  std::ofstream File(StgPath, std::ios::binary);
  File << "ncols " << LngSize << "\nnrows " << LngSize << "\nxllcorner " << LngXll << "\nyllcorner "
       << LngYll << "\ncellsize 25\nNODATA_value -9999\n";
  std::string StgRow;
  for (long LngRow = 0; LngRow < LngSize; ++LngRow) {
    StgRow.clear();
    for (long LngCol = 0; LngCol < LngSize; ++LngCol) {
      StgRow += SixDigitCell(IntGrid, LngRow, LngCol);
      StgRow += LngCol + 1 < LngSize ? ' ' : '\n';
    }
    File << StgRow;
  }
}

// A row of a clip as the writer writes it: the source's cells from `LngCol`, each followed by
// a blank.
std::string ClipRow(int IntGrid, long LngRow, long LngCol, long LngCount) {
  std::string StgRow;
  for (long LngI = 0; LngI < LngCount; ++LngI) {
    StgRow += SixDigitCell(IntGrid, LngRow, LngCol + LngI) + " ";
  }
  return StgRow;
}
}  // namespace

// Two 2000 by 2000 grids of six-digit cells, the second 500 cells east and 400 south of the
// first, are clipped in memory that does not grow with them.
TEST_F(GridclipCommand, LargeGridsAreClippedInBoundedMemory) {
  const long LngSize = 2000;
  WriteSixDigitGrid(Path("a.asc"), 1, LngSize, 512000, 5276000);
  WriteSixDigitGrid(Path("b.asc"), 2, LngSize, 512000 + 500 * 25, 5276000 - 400 * 25);
  const TRun Result = Run("a.asc b.asc c.asc d.asc");
  ExpectMessage(Result, "");
  const std::string StgHeader =
      "ncols 1500\nnrows 1600\nxllcorner   524500\nyllcorner  5276000\ncellsize 25\n"
      "NODATA_value -9999\n";
  // clip row -> the source's row and first column, for each clip
  const struct {
    const char* ChrClip;
    int IntGrid;
    long LngFirstRow;
    long LngFirstCol;
  } Clips[] = {{"c.asc", 1, 400, 500}, {"d.asc", 2, 0, 0}};
  for (const auto& Clip : Clips) {
    SCOPED_TRACE(Clip.ChrClip);
    std::ifstream File(Path(Clip.ChrClip), std::ios::binary);
    std::string StgHead;
    for (int IntLine = 0; IntLine < 6 && File; ++IntLine) {
      std::string StgLine;
      std::getline(File, StgLine);
      StgHead += StgLine + "\n";
    }
    EXPECT_EQ(StgHead, StgHeader);
    long LngRows = 0;
    for (std::string StgLine; std::getline(File, StgLine); ++LngRows) {
      if (LngRows == 0 || LngRows == 799 || LngRows == 1599) {
        EXPECT_EQ(StgLine,
                  ClipRow(Clip.IntGrid, Clip.LngFirstRow + LngRows, Clip.LngFirstCol, 1500))
            << "row " << LngRows;
      }
    }
    EXPECT_EQ(LngRows, 1600);
  }
  // A memory checker in front of the command, or sanitizers in it, have a footprint of their
  // own.
#ifndef GRIDCLIP_SANITIZED
  if (std::getenv("GRIDCLIP_COMMAND_WRAPPER") == nullptr) {
    EXPECT_LT(Result.LngMaxRssKib, 48L * 1024);
  }
#endif
}

namespace {
// Runs a shell command with its standard output on a pipe whose reader is gone before it
// starts, and SIGPIPE at its default action whatever the test runner's is: a write to standard
// output fails, or ends the writer by SIGPIPE unless it ignores the signal itself.
void RunShellIntoClosedPipe(const std::string& StgCommand) {
  int IntPipe[2];
  ASSERT_EQ(pipe(IntPipe), 0);
  close(IntPipe[0]);
  const pid_t Pid = fork();
  if (Pid == 0) {
    signal(SIGPIPE, SIG_DFL);
    dup2(IntPipe[1], STDOUT_FILENO);
    close(IntPipe[1]);
    execl("/bin/sh", "sh", "-c", StgCommand.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(IntPipe[1]);
  int IntStatus = 0;
  ASSERT_EQ(waitpid(Pid, &IntStatus, 0), Pid);
}
}  // namespace

// With standard output closed, the message cannot be printed, and the status stays 0: the run
// neither dies of SIGPIPE (status 141) nor reports the failed print.
TEST_F(GridclipCommand, ClosedOutputKeepsTheStatus) {
  WriteText("a.asc", GridText(5, 5, "0", "0", "1", "-9999", Body5x5));
  RunShellIntoClosedPipe("cd '" + MbrScratch.Path().string() + "' && " + Command() +
                         " a.asc missing.asc c.asc d.asc; echo $? > status");
  EXPECT_EQ(ReadFile(Path("status")), "0\n");
}

// On a full disk, a destination is written completely or not at all; a source named as a
// destination stays readable. Runs in a mount namespace of its own with a small tmpfs.
TEST_F(GridclipCommand, FullDiskChangesNoFile) {
  std::string StgRow;
  for (int IntI = 0; IntI < 30; ++IntI) StgRow += "424.48 ";
  std::string StgBody;
  for (int IntI = 0; IntI < 30; ++IntI) StgBody += StgRow + "\n";
  WriteText("a.asc", GridText(30, 30, "0", "0", "1", "-9999", StgBody));  // 6.3 kB: two pages
  WriteText("old.asc", "an older file\n");
  const std::string StgScript =
      "mount -t tmpfs -o size=12k tmpfs small || exit 99\n"
      "cp a.asc small/a.asc && cp old.asc small/old.asc || exit 98\n" +
      Command() + " small/a.asc a.asc small/a.asc d1.asc > out1.txt\n" + Command() +
      " a.asc a.asc small/old.asc d2.asc > out2.txt\n" + "rm small/old.asc\n" + Command() +
      " a.asc a.asc small/new.asc d3.asc > out3.txt\n" + "cp -a small/. after/\n";
  fs::create_directory(Path("small"));
  fs::create_directory(Path("after"));
  if (!RanInMountNamespace("full.sh", StgScript)) {
    GTEST_SKIP() << "no tmpfs can be mounted here (needs root or user namespaces)";
  }
  EXPECT_EQ(ReadFile(Path("out1.txt")), "Unable to write file small/a.asc");
  EXPECT_EQ(ReadFile(Path("out2.txt")), "Unable to write file small/old.asc");
  EXPECT_EQ(ReadFile(Path("out3.txt")), "Unable to write file small/new.asc");
  const std::map<std::string, std::string> Expected = {{"a.asc", ReadFile(Path("a.asc"))}};
  EXPECT_EQ(Snapshot(Path("after")), Expected);
  for (const char* ChrName : {"d1.asc", "d2.asc", "d3.asc"})
    EXPECT_FALSE(fs::exists(Path(ChrName)));
}

// A source's projection file is copied byte for byte beside its clip, in the same all or
// nothing write as the grids; a source without one leaves the destination's alone.
TEST_F(GridclipCommand, ProjectionFilesFollowTheirGrids) {
  const std::string StgWkt =
      "PROJCS[\"WGS 84 / UTM zone 32N\",GEOGCS[\"WGS 84\"]]\r\n\xC3\xA9\n";  // any bytes
  WriteText("a.asc", GridText(5, 5, "0", "0", "1", "-9999", Body5x5));
  WriteText("a.prj", StgWkt);
  WriteText("b", GridText(5, 5, "2", "0", "1", "-9999", Body5x5));
  WriteText("b.prj", "other projection");
  WriteText("plain.asc", GridText(5, 5, "2", "0", "1", "-9999", Body5x5));
  ExpectMessage(Run("a.asc b c.asc d"), "");
  EXPECT_EQ(ReadFile(Path("c.prj")), StgWkt);
  EXPECT_EQ(ReadFile(Path("d.prj")), "other projection");
  // no projection beside the second source: the destination's own is left as it was
  WriteText("e.prj", "kept");
  ExpectMessage(Run("a.asc plain.asc c2.asc e.asc"), "");
  EXPECT_EQ(ReadFile(Path("c2.prj")), StgWkt);
  EXPECT_EQ(ReadFile(Path("e.prj")), "kept");
  // a failed run leaves no new projection file either
  const auto Before = Snapshot(MbrScratch.Path());
  ExpectMessage(Run("a.asc b new.asc nodir/x.asc"), "Unable to open file nodir/x.asc");
  EXPECT_EQ(Snapshot(MbrScratch.Path()), Before);
  // two projection files, or a projection file and a grid, that would be one file
  ExpectMessage(Run("a.asc b out.asc out.txt"), Differ);
  ExpectMessage(Run("a.asc plain.asc out.asc out.prj"), Differ);
  EXPECT_EQ(Snapshot(MbrScratch.Path()), Before);
  ExpectMessage(Run("plain.asc plain.asc out.asc out.txt"), "");
  EXPECT_FALSE(fs::exists(Path("out.prj")));
}

// The sources are read, and the clips written, at once where they can be: when both fail, the
// first one's message is printed, as when they run in turn.
TEST_F(GridclipCommand, WhenBothFailTheFirstOnesMessageIsPrinted) {
  WriteText("a.asc", GridText(5, 5, "0", "0", "1", "-9999", Body5x5));
  WriteText("short.asc", GridText(5, 5, "0", "0", "1", "-9999", "1 2 3\n"));
  WriteText("untagged.asc", "nothing but words\n");
  for (int IntRun = 0; IntRun < 5; ++IntRun) {
    ExpectMessage(Run("short.asc untagged.asc c.asc d.asc"), EndOfFile);
    ExpectMessage(Run("untagged.asc short.asc c.asc d.asc"), NcolsTag);
    ExpectMessage(Run("a.asc a.asc nodir1/c.asc nodir2/d.asc"), "Unable to open file nodir1/c.asc");
  }
  EXPECT_FALSE(fs::exists(Path("c.asc")));
  EXPECT_FALSE(fs::exists(Path("d.asc")));
}

namespace {
struct TIdentity {
  uid_t IntUid;
  gid_t IntGid;
  mode_t IntMode;
  ino_t IntInode;
};

TIdentity IdentityOf(const std::string& StgPath) {
  struct stat Status {};
  EXPECT_EQ(stat(StgPath.c_str(), &Status), 0) << StgPath;
  return {Status.st_uid, Status.st_gid, Status.st_mode, Status.st_ino};
}
}  // namespace

// When any rename of the final step fails (here on a file a bind mount covers), the
// destinations already replaced get their old content back, new ones are removed again, and the
// run prints its message. Runs in a mount namespace of its own.
TEST_F(GridclipCommand, FailedRenameRestoresEveryDestination) {
  WriteText("a.asc", GridText(5, 5, "0", "0", "1", "-9999", Body5x5));
  WriteText("a.prj", "projection of a");
  WriteText("b.asc", GridText(5, 5, "2", "0", "1", "-9999", Body5x5));
  WriteText("d1.asc", "old first destination\n");
  WriteText("d2.asc", "old second destination\n");
  WriteText("c.prj", "old projection\n");
  WriteText("mounted.txt", "mounted over\n");
  const auto Before = Snapshot(MbrScratch.Path());
  const std::string StgScript =
      "mount --bind mounted.txt d2.asc && mount --bind mounted.txt c.prj || exit 99\n" + Command() +
      " a.asc b.asc d1.asc d2.asc > out1.txt\n" + Command() +
      " a.asc b.asc new.asc d2.asc > out2.txt\n" + Command() +
      " a.asc b.asc c.asc new2.asc > out3.txt\n";
  if (!RanInMountNamespace("rename.sh", StgScript)) {
    GTEST_SKIP() << "no bind mount can be made here (needs root or user namespaces)";
  }
  EXPECT_EQ(ReadFile(Path("out1.txt")), "Unable to write file d2.asc");
  EXPECT_EQ(ReadFile(Path("out2.txt")), "Unable to write file d2.asc");
  EXPECT_EQ(ReadFile(Path("out3.txt")), "Unable to write file c.prj");
  for (const char* ChrRun : {"out1.txt", "out2.txt", "out3.txt", "rename.sh"}) {
    fs::remove(Path(ChrRun));
  }
  EXPECT_EQ(Snapshot(MbrScratch.Path()), Before);
}

// In a folder that everyone may write, with the sticky bit, an ordinary user's run replaces
// their own file and writes another user's file in place: both end all new, and the other
// user's file stays theirs.
TEST_F(GridclipCommand, StickyFolderOfOthersEndsAllNew) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give files to other users";
  fs::permissions(MbrScratch.Path(), fs::perms(0755));
  fs::create_directory(Path("shared"));
  fs::permissions(Path("shared"), fs::perms(01777));
  WriteText("a.asc", GridText(5, 5, "0", "0", "1", "-9999", Body5x5));
  WriteText("b.asc", GridText(5, 5, "2", "0", "1", "-9999", Body5x5));
  WriteText("shared/mine.asc", "the user's old file\n");
  WriteText("shared/theirs.asc", "another user's old file\n");
  ASSERT_EQ(chown(Path("shared/mine.asc").c_str(), 65534, 65534), 0);
  ASSERT_EQ(chown(Path("shared/theirs.asc").c_str(), 65533, 65533), 0);
  fs::permissions(Path("shared/theirs.asc"), fs::perms(0666));
  const TIdentity Theirs = IdentityOf(Path("shared/theirs.asc"));
  ExpectMessage(Run("a.asc b.asc shared/mine.asc shared/theirs.asc", "", AsOrdinaryUser()), "");
  ExpectMessage(Run("a.asc b.asc c.asc d.asc"), "");
  EXPECT_EQ(ReadFile(Path("shared/mine.asc")), ReadFile(Path("c.asc")));
  EXPECT_EQ(ReadFile(Path("shared/theirs.asc")), ReadFile(Path("d.asc")));
  EXPECT_EQ(IdentityOf(Path("shared/mine.asc")).IntUid, 65534U);
  const TIdentity After = IdentityOf(Path("shared/theirs.asc"));
  EXPECT_EQ(After.IntUid, Theirs.IntUid);
  EXPECT_EQ(After.IntInode, Theirs.IntInode);
}

// A destination keeps its owner, group and mode, and a hard-linked one its other names: as
// root always; as an ordinary user the group too where the user belongs to it, and a file of
// a group they do not belong to is written in place.
TEST_F(GridclipCommand, DestinationsKeepTheirIdentity) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give files to other users and groups";
  fs::permissions(MbrScratch.Path(), fs::perms(0777));
  WriteText("a.asc", GridText(5, 5, "0", "0", "1", "-9999", Body5x5));
  for (const char* ChrName : {"owned.asc", "linked.asc", "member.asc", "stranger.asc"}) {
    WriteText(ChrName, "an old file\n");
  }
  fs::create_hard_link(Path("linked.asc"), Path("other name.asc"));
  ASSERT_EQ(chown(Path("owned.asc").c_str(), 1000, 100), 0);
  fs::permissions(Path("owned.asc"), fs::perms(0640));
  ASSERT_EQ(chown(Path("member.asc").c_str(), 65534, 100), 0);
  ASSERT_EQ(chown(Path("stranger.asc").c_str(), 65534, 0), 0);
  fs::permissions(Path("stranger.asc"), fs::perms(0666));
  const TIdentity Owned = IdentityOf(Path("owned.asc"));
  const TIdentity Member = IdentityOf(Path("member.asc"));
  const TIdentity Stranger = IdentityOf(Path("stranger.asc"));
  ExpectMessage(Run("a.asc a.asc owned.asc linked.asc"), "");
  ExpectMessage(Run("a.asc a.asc member.asc stranger.asc", "", AsOrdinaryUser("100")), "");
  const std::string StgClip = ReadFile(Path("owned.asc"));
  EXPECT_EQ(StgClip.rfind("ncols 5\n", 0), 0U);
  for (const char* ChrName : {"linked.asc", "other name.asc", "member.asc", "stranger.asc"}) {
    EXPECT_EQ(ReadFile(Path(ChrName)), StgClip) << ChrName;
  }
  const TIdentity OwnedAfter = IdentityOf(Path("owned.asc"));
  EXPECT_EQ(OwnedAfter.IntUid, Owned.IntUid);
  EXPECT_EQ(OwnedAfter.IntGid, Owned.IntGid);
  EXPECT_EQ(OwnedAfter.IntMode, Owned.IntMode);
  const TIdentity MemberAfter = IdentityOf(Path("member.asc"));
  EXPECT_EQ(MemberAfter.IntGid, Member.IntGid);
  EXPECT_NE(MemberAfter.IntInode, Member.IntInode);  // replaced
  const TIdentity StrangerAfter = IdentityOf(Path("stranger.asc"));
  EXPECT_EQ(StrangerAfter.IntGid, Stranger.IntGid);
  EXPECT_EQ(StrangerAfter.IntInode, Stranger.IntInode);  // written in place
}

namespace {
// Starts the command in the folder without waiting for it, with `IntIgnored` ignored (0 for
// none) and the other ending signals at their default action.
pid_t StartCommand(const fs::path& Folder, const std::string& StgCommand, int IntIgnored) {
  const std::string StgScript =
      "cd '" + Folder.string() + "' && exec " + StgCommand + " >.stdout.txt 2>.stderr.txt";
  const pid_t Pid = fork();
  if (Pid == 0) {
    for (const int IntSignal : {SIGINT, SIGTERM, SIGHUP}) {
      signal(IntSignal, IntSignal == IntIgnored ? SIG_IGN : SIG_DFL);
    }
    execl("/bin/sh", "sh", "-c", StgScript.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return Pid;
}

// Waits until a spool file of `StgDest` lies in the folder; false after a minute.
bool WaitForSpool(const fs::path& Folder, const std::string& StgDest) {
  for (int IntWait = 0; IntWait < 1200; ++IntWait) {
    for (const auto& Entry : fs::directory_iterator(Folder)) {
      if (Entry.path().filename().string().rfind("." + StgDest + ".gridclip-", 0) == 0) {
        return true;
      }
    }
    usleep(50000);
  }
  return false;
}
}  // namespace

// SIGINT, SIGTERM and SIGHUP remove the run's spool files and end it by the same signal. The
// run is held while it opens its second destination, a FIFO nobody reads.
TEST_F(GridclipCommand, EndingSignalsRemoveTheSpools) {
  WriteText("a.asc", GridText(5, 5, "0", "0", "1", "-9999", Body5x5));
  ASSERT_EQ(mkfifo(Path("fifo.asc").c_str(), 0600), 0);
  for (const int IntSignal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(IntSignal);
    const pid_t Pid =
        StartCommand(MbrScratch.Path(), Command() + " a.asc a.asc d1.asc fifo.asc", 0);
    ASSERT_TRUE(WaitForSpool(MbrScratch.Path(), "d1.asc"));
    kill(Pid, IntSignal);
    int IntStatus = 0;
    ASSERT_EQ(waitpid(Pid, &IntStatus, 0), Pid);
    EXPECT_TRUE(WIFSIGNALED(IntStatus) && WTERMSIG(IntStatus) == IntSignal) << IntStatus;
    EXPECT_EQ(ReadFile(Path(".stdout.txt")), "");
    EXPECT_FALSE(fs::exists(Path("d1.asc")));
    ExpectNoTemporaries();
  }
}

// A signal that was ignored when the run started (SIGHUP under nohup) stays ignored.
TEST_F(GridclipCommand, IgnoredHangupStaysIgnored) {
  WriteText("a.asc", GridText(5, 5, "0", "0", "1", "-9999", Body5x5));
  ASSERT_EQ(mkfifo(Path("fifo.asc").c_str(), 0600), 0);
  const pid_t Pid =
      StartCommand(MbrScratch.Path(), Command() + " a.asc a.asc d1.asc fifo.asc", SIGHUP);
  ASSERT_TRUE(WaitForSpool(MbrScratch.Path(), "d1.asc"));
  kill(Pid, SIGHUP);
  usleep(300000);
  int IntStatus = 0;
  EXPECT_EQ(waitpid(Pid, &IntStatus, WNOHANG), 0);  // still running
  const int IntFifo = open(Path("fifo.asc").c_str(), O_RDONLY);
  ASSERT_GE(IntFifo, 0);
  std::string StgPiped;
  char ChrBuffer[4096];
  ssize_t LngRead = 0;
  while ((LngRead = read(IntFifo, ChrBuffer, sizeof ChrBuffer)) > 0) {
    StgPiped.append(ChrBuffer, static_cast<std::size_t>(LngRead));
  }
  close(IntFifo);
  ASSERT_EQ(waitpid(Pid, &IntStatus, 0), Pid);
  EXPECT_TRUE(WIFEXITED(IntStatus) && WEXITSTATUS(IntStatus) == 0) << IntStatus;
  EXPECT_EQ(ReadFile(Path(".stdout.txt")), "");
  EXPECT_EQ(StgPiped, ReadFile(Path("d1.asc")));
}

// A grid whose own name ends in .prj (any case) has no projection file: it is not copied over
// a projection file beside its clip. A destination named so, whose source has a projection,
// would be that projection's file too, and is refused.
TEST_F(GridclipCommand, GridNamedAsAProjectionFileHasNone) {
  WriteText("dem.PRJ", GridText(5, 5, "0", "0", "1", "-9999", Body5x5));
  WriteText("other.asc", GridText(5, 5, "2", "0", "1", "-9999", Body5x5));
  WriteText("dclip.prj", "an unrelated projection\n");
  ExpectMessage(Run("dem.PRJ other.asc dclip.asc oclip.asc"), "");
  EXPECT_EQ(ReadFile(Path("dclip.prj")), "an unrelated projection\n");
  WriteText("a.asc", GridText(5, 5, "0", "0", "1", "-9999", Body5x5));
  WriteText("a.prj", "projection of a");
  const auto Before = Snapshot(MbrScratch.Path());
  ExpectMessage(Run("a.asc other.asc out.prj o2.asc"), Differ);
  EXPECT_EQ(Snapshot(MbrScratch.Path()), Before);
}

// When no second thread can be had (a process limit), the sources are read, and the clips
// written, one after the other.
TEST_F(GridclipCommand, OneThreadWhenNoSecondCanBeHad) {
  fs::permissions(MbrScratch.Path(), fs::perms(0777));
  WriteText("a.asc", GridText(5, 5, "0", "0", "1", "-9999", Body5x5));
  WriteText("b.asc", GridText(5, 5, "2", "0", "1", "-9999", Body5x5));
  // LeakSanitizer's final check needs a thread of its own, which the limit denies too. The
  // limit is set before the switch to the ordinary user, whose exec of a command in a folder
  // only root may enter would otherwise be refused.
  ExpectMessage(
      Run("a.asc b.asc c.asc d.asc", "export ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\";",
          "prlimit --nproc=1 " + AsOrdinaryUser()),
      "");
  EXPECT_EQ(ReadFile(Path("c.asc")).substr(0, 8), "ncols 3\n");
  EXPECT_EQ(ReadFile(Path("d.asc")).substr(0, 8), "ncols 3\n");
}

// A source, or a source's projection file, that opens but cannot be read is named as such.
TEST_F(GridclipCommand, ReadErrorsNameTheFile) {
  WriteText("b.asc", GridText(5, 5, "0", "0", "1", "-9999", Body5x5));
  WriteText("x.asc", GridText(5, 5, "0", "0", "1", "-9999", Body5x5));
  fs::create_symlink("/proc/self/mem", Path("x.prj"));
  const auto Before = Snapshot(MbrScratch.Path());
  ExpectMessage(Run("/proc/self/mem b.asc c.asc d.asc"), "Unable to read file /proc/self/mem");
  ExpectMessage(Run("b.asc /proc/self/mem c.asc d.asc"), "Unable to read file /proc/self/mem");
  ExpectMessage(Run("x.asc b.asc c.asc d.asc"), "Unable to read file x.prj");
  EXPECT_EQ(Snapshot(MbrScratch.Path()), Before);
}

// /dev/stdout and /dev/fd/N are written through the descriptor, whatever it is: a pipe, a file.
TEST_F(GridclipCommand, StandardOutputAsDestination) {
  WriteText("a.asc", GridText(5, 5, "0", "0", "1", "-9999", Body5x5));
  long LngRss = 0;
  ASSERT_EQ(RunShell("cd '" + MbrScratch.Path().string() + "' && " + Command() +
                         " a.asc a.asc /dev/stdout d.asc | cat > piped.txt && " + Command() +
                         " a.asc a.asc /dev/fd/3 e.asc 3> fd3.txt",
                     LngRss),
            0);
  EXPECT_EQ(ReadFile(Path("piped.txt")), ReadFile(Path("d.asc")));
  EXPECT_EQ(ReadFile(Path("fd3.txt")), ReadFile(Path("e.asc")));
}
