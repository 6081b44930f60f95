/*
 * Tests the text grid reader and writer of TARCGISFileTools with fixed texts and small maps. Texts
 * go in through ReadGridText, the stream form of LoadARCGISFile or a TPipeBuffer stream. Maps
 * built with MakeGrid come out through WriteGridText or the file-name form of WriteARCGISFile.
 * Refusals are checked by their exact message, through EXPECT_THROW_MSG or by comparing the string
 * ThrownText returns. Tests that touch the disk each use their own TScratchFolder, so no state
 * passes from one test to another.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "BadGridFiles.h"
#include "ErrorText.h"
#include "FileFixtures.h"
#include "MapFixtures.h"
#include "PipeBuffer.h"
#include "ScratchFolder.h"
#include "gridclip/TARCGISFileTools.h"
#include "gridclip/TMapTools.h"

using gridclip_test::Inf;
using gridclip_test::MakeGrid;
using gridclip_test::NaN;
using gridclip_test::NoColumns;
using gridclip_test::NoRows;
using gridclip_test::Ordinates;
using gridclip_test::Own;
using gridclip_test::ReadGridText;
using gridclip_test::TPipeBuffer;
using gridclip_test::WriteGridText;
using gridclip_test::bad_grid_files::BadHeader;
using gridclip_test::bad_grid_files::EndOfFile;
using gridclip_test::bad_grid_files::Header32;

TEST(TARCGISFileTools, LoadBuildsGeometryAndRows) {
  auto PtrMap = ReadGridText(Header32 + "1 2 3\n4 5 6\n");
  EXPECT_EQ(PtrMap->MbrLngXDim, 3);
  EXPECT_EQ(PtrMap->MbrLngYDim, 2);
  EXPECT_EQ(PtrMap->MbrDblResolution, 10);
  EXPECT_EQ(PtrMap->MbrDblNoDataValue, -9999);
  // The X interval holds the ncols+1 cell edges 100 + 10·i for i = 0..3. The Y interval runs from
  // the northern edge 200 + 2·10 = 220 down to yllcorner, and the Y axis holds the row centres
  // halfway between those edges.
  EXPECT_EQ(Ordinates(*PtrMap->MbrPtrXAxisInterval, 'X'),
            (std::vector<double>{100, 110, 120, 130}));
  EXPECT_EQ(Ordinates(*PtrMap->MbrPtrYAxisInterval, 'Y'), (std::vector<double>{220, 210, 200}));
  EXPECT_EQ(Ordinates(*PtrMap->MbrPtrYAxis, 'Y'), (std::vector<double>{215, 205}));
  // Rows are stored top row first, in the order the text lists them.
  EXPECT_EQ(PtrMap->MbrVecRows, (std::vector<std::vector<double>>{{1, 2, 3}, {4, 5, 6}}));
}

TEST(TARCGISFileTools, LoadAcceptsLayoutsOtherToolsWrite) {
  const std::vector<std::vector<double>> Expected{{1, 2, 3}, {4, 5, 6}};
  const struct {
    const char* ChrName;
    std::string StgText;
  } Cases[] = {
      {"one line", Header32 + "1 2 3 4 5 6\n"},
      {"no final line end", Header32 + "1 2 3\n4 5 6"},
      {"CRLF and tabs",
       "ncols\t3\r\nnrows 2\r\nxllcorner 100\r\nyllcorner 200\r\ncellsize 10\r\n"
       "NODATA_value -9999\r\n1\t2 3\r\n4 5 6\r\n"},
      {"lower-case no-data tag",
       "ncols 3\nnrows 2\nxllcorner 100\nyllcorner 200\ncellsize 10\n"
       "nodata_value -9999\n1 2 3\n4 5 6\n"},
      {"trailing text ignored", Header32 + "1 2 3\n4 5 6\n7 8 9 junk\n"},
      {"plus signs", Header32 + "+1 2 3\n4 5 +6\n"},
      {"dimensions with a zero fraction",
       "ncols 3.0\nnrows 2e0\nxllcorner 100\nyllcorner 200\ncellsize 10\nNODATA_value -9999\n"
       "1 2 3\n4 5 6\n"},
  };
  // Every layout must give the same 2 by 3 rows. Line ends don't mark rows, text after the
  // nrows·ncols-th value is never read, and dimensions written as 3.0 or 2e0 count as whole
  // numbers.
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.ChrName);
    EXPECT_EQ(ReadGridText(Case.StgText)->MbrVecRows, Expected);
  }
}

// The forms other tools write: tags in any case, centres for corners, dx and dy for the cell
// size, and no NODATA line (no marker: NaN, and the token after the cell size is a cell).
TEST(TARCGISFileTools, LoadReadsTheHeaderFormsOtherToolsWrite) {
  const std::string Body = "1 2 3\n4 5 6\n";
  const struct {
    const char* ChrName;
    std::string StgHeader;
    double DblNoData;
  } Cases[] = {
      // name           header lines                                                    marker
      {"upper case",
       "NCOLS 3\nNROWS 2\nXLLCORNER 100\nYLLCORNER 200\nCELLSIZE 10\nNODATA_VALUE -9999\n", -9999},
      {"mixed case",
       "Ncols 3\nnRows 2\nXllCorner 100\nyllcorner 200\nCellSize 10\nNoData_Value -32768\n",
       -32768},
      {"centres",
       "ncols 3\nnrows 2\nxllcenter 105\nyllcenter 205\ncellsize 10\nNODATA_value -9999\n", -9999},
      {"upper-case centre and corner",
       "NCOLS 3\nNROWS 2\nXLLCENTER 105\nYLLCORNER 200\nCELLSIZE 10\nNODATA_VALUE 0\n", 0},
      {"dx and dy", "ncols 3\nnrows 2\nxllcorner 100\nyllcorner 200\ndx 10\ndy 10\n", NaN},
      {"no NODATA line", "ncols 3\nnrows 2\nxllcorner 100\nyllcorner 200\ncellsize 10\n", NaN},
      {"upper case, centres, no NODATA line",
       "NCOLS 3\r\nNROWS 2\r\nXLLCENTER 105\r\nYLLCENTER 205\r\nCELLSIZE 10\r\n", NaN},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.ChrName);
    const auto PtrMap = ReadGridText(Case.StgHeader + Body);
    EXPECT_EQ(PtrMap->MbrVecRows, (std::vector<std::vector<double>>{{1, 2, 3}, {4, 5, 6}}));
    // The centre forms give the same edges, because a centre of 105 with cells of 10 puts the
    // corner half a cell back at 100.
    EXPECT_EQ(Ordinates(*PtrMap->MbrPtrXAxisInterval, 'X'),
              (std::vector<double>{100, 110, 120, 130}));
    EXPECT_EQ(Ordinates(*PtrMap->MbrPtrYAxisInterval, 'Y'), (std::vector<double>{220, 210, 200}));
    EXPECT_EQ(PtrMap->MbrDblResolution, 10);
    // A grid without a marker holds NaN, and EXPECT_EQ can't match NaN with NaN, so this case is
    // tested with isnan.
    if (std::isnan(Case.DblNoData)) {
      EXPECT_TRUE(std::isnan(PtrMap->MbrDblNoDataValue));
    } else {
      EXPECT_EQ(PtrMap->MbrDblNoDataValue, Case.DblNoData);
    }
  }
  // Without a NODATA line the first cell may be the only one, or a NaN.
  const std::string StgNoMarker = "ncols 1\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 1\n";
  // With no NODATA line the token after the cell size is the first cell, here "7" with no line end
  // after it.
  EXPECT_EQ(ReadGridText(StgNoMarker + "7")->MbrVecRows, (std::vector<std::vector<double>>{{7}}));
  // "nan" is taken as a cell value, not as a missing tag.
  EXPECT_TRUE(std::isnan(ReadGridText(StgNoMarker + "nan\n")->GetPointVal(0, 0)));
  // An empty body gives the missing-tag message, because nothing follows the cell size.
  EXPECT_THROW_MSG(ReadGridText(StgNoMarker),
                   "File format error: expected to find NODATA_value tag");
  // Two cells are needed but only one is given, so the body runs out.
  EXPECT_THROW_MSG(ReadGridText("ncols 2\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 1\n7\n"),
                   EndOfFile);
}

// A map without a marker is written without a NODATA line and reads back without one; header
// numbers are written in plain decimal notation from 1e-5 to 1e17.
TEST(TARCGISFileTools, WriteLeavesOutTheNoDataLineOfAMapWithoutMarker) {
  auto PtrMap = MakeGrid(512099.9, 5276050, 0.000833333333, {{1, 2}}, NaN);
  const std::string StgText = WriteGridText(PtrMap.get());
  // Each corner follows a single blank, right-aligned in a field of 8 characters ("512099.9" fills
  // it, 5276050 gets one pad). The cell size is not padded, and each cell is followed by a blank.
  EXPECT_EQ(StgText,
            "ncols 2\nnrows 1\nxllcorner 512099.9\nyllcorner  5276050\ncellsize 0.000833333333\n"
            "1 2 \n");
  const auto PtrBack = ReadGridText(StgText);
  EXPECT_TRUE(std::isnan(PtrBack->MbrDblNoDataValue));
  // Writing the grid that was read back gives the same text again, still with no NODATA line.
  EXPECT_EQ(WriteGridText(PtrBack.get()), StgText);
}

TEST(TARCGISFileTools, LoadRefusesBadFiles) {
  for (const auto& File : gridclip_test::BadGridFiles()) {
    SCOPED_TRACE(File.ChrName);
    // Each bad-file fixture carries the exact message the reader must give for it.
    EXPECT_THROW_MSG(ReadGridText(File.StgText), File.ChrMessage);
  }
}

// The list of the reader's messages that the fuzz targets accept holds what the bad grid files
// give, each message once, and nothing more.
TEST(TARCGISFileTools, BadGridFilesGiveEachReaderMessageAndNoOther) {
  // Counts, for each message the reader may give, how many bad files produce it. A false second
  // from emplace means the list holds that message twice.
  std::map<std::string, int> Given;
  for (const char* ChrMessage : gridclip_test::bad_grid_files::ReaderMessages) {
    EXPECT_TRUE(Given.emplace(ChrMessage, 0).second) << ChrMessage << " listed twice";
  }
  for (const auto& File : gridclip_test::BadGridFiles()) {
    SCOPED_TRACE(File.ChrName);
    const auto It = Given.find(File.ChrMessage);
    // A bad file whose message is not listed stops the test, since the list must cover all of
    // them.
    ASSERT_NE(It, Given.end()) << File.ChrMessage << " is not in ReaderMessages";
    ++It->second;
  }
  // A listed message that no bad file produces would be a stale entry in the list.
  for (const auto& [StgMessage, IntFiles] : Given) {
    EXPECT_GT(IntFiles, 0) << "no bad grid file gives " << StgMessage;
  }
}

// Each bad grid file is a seed of the reader's fuzz target, byte for byte, and each seed named
// bad_<name> is one of the bad grid files.
TEST(TARCGISFileTools, BadGridFilesAreSeedsOfTheReaderFuzzTarget) {
  // Corpus is the folder of seeds for the reader's fuzz target, and StgRemedy is added to each
  // failure to tell how to rewrite them.
  const std::filesystem::path Corpus(GRIDCLIP_LOAD_GRID_CORPUS);
  const std::string StgRemedy = "; to write the seeds again: gridclip_bad_grid_seeds " +
                                Corpus.string() + " (built beside gridclip_tests)";
  std::set<std::string> Names;
  for (const auto& File : gridclip_test::BadGridFiles()) {
    SCOPED_TRACE(File.ChrName);
    const std::string StgName = std::string("bad_") + File.ChrName;
    EXPECT_TRUE(Names.insert(StgName).second) << "named twice";
    // Opened in binary mode so CR LF and other bytes compare unchanged. A missing seed leaves the
    // stream closed, and the is_open check catches it.
    std::ifstream Seed(Corpus / StgName, std::ios::binary);
    const std::string StgSeed{std::istreambuf_iterator<char>(Seed), {}};
    EXPECT_TRUE(Seed.is_open() && StgSeed == File.StgText) << StgName << StgRemedy;
  }
  for (const auto& Entry : std::filesystem::directory_iterator(Corpus)) {
    const std::string StgName = Entry.path().filename().string();
    // rfind with position 0 tests for the "bad_" prefix only. Seeds without that prefix are not
    // checked.
    if (StgName.rfind("bad_", 0) == 0) {
      EXPECT_EQ(Names.count(StgName), 1u)
          << StgName << " is no bad grid file: remove it, or add it to BadGridFiles.h";
    }
  }
}

// A grid without cells ("ncols 0" with "nrows 2000000000", say) is refused from its header,
// through a stream that seeks and one that does not, before any row or axis point is built.
TEST(TARCGISFileTools, LoadRefusesGridsWithoutCellsBeforeAllocating) {
  const std::string Tail = "xllcorner 0\nyllcorner 0\ncellsize 1\nNODATA_value -9999\n";
  // cheap cases first: the loop stops at the first one that is not refused
  const std::string Cases[] = {
      "ncols 0\nnrows 3\n" + Tail + "\n\n\n",
      "ncols 2\nnrows 0\n" + Tail,
      "ncols 0\nnrows 0\n" + Tail,
      "ncols 0\nnrows 2000000000\n" + Tail + " 2\n",
      "ncols 2147483647\nnrows 0\n" + Tail,
  };
  // Each case is read twice: once from a string, and once through TPipeBuffer, whose stream the
  // comment above this test describes as one that does not seek.
  for (const std::string& StgText : Cases) {
    SCOPED_TRACE(StgText.substr(0, 30));
    ASSERT_EQ(gridclip_test::ThrownText([&] { ReadGridText(StgText); }), BadHeader);
    TPipeBuffer Pipe(StgText);
    std::istream PipeStream(&Pipe);
    // The result is deleted so that a case the reader wrongly accepts leaves no map behind.
    ASSERT_EQ(
        gridclip_test::ThrownText([&] { delete TARCGISFileTools::LoadARCGISFile(PipeStream); }),
        BadHeader);
  }
}

// A grid whose far edges pass the largest double (a 3 by 3 grid with cellsize 1.5e+308 would
// have an infinite northern edge, and its clip NaN and infinite corners) is refused from its
// header; extents that reach just up to the largest double are read.
TEST(TARCGISFileTools, LoadRefusesGridWhoseExtentOverflows) {
  const struct {
    const char* ChrHeader;
    bool BlnRefused;
  } Cases[] = {
      // header values                                                   refused
      {"ncols 3\nnrows 3\nxllcorner 500000.5\nyllcorner 4512345.5\ncellsize 1.5e+308\n", true},
      {"ncols 3\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 1e+308\n", true},
      {"ncols 1\nnrows 3\nxllcorner 0\nyllcorner 0\ncellsize 1e+308\n", true},
      {"ncols 1\nnrows 1\nxllcorner 1.7e+308\nyllcorner 0\ncellsize 1e+308\n", true},
      {"ncols 1\nnrows 1\nxllcorner 0\nyllcorner -1.7e+308\ncellsize 1.7e+308\n", false},
      {"ncols 2\nnrows 1\nxllcorner -1.7e+308\nyllcorner 0\ncellsize 1.7e+308\n", false},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.ChrHeader);
    // One nine-cell body serves every header; cells beyond ncols·nrows are never read.
    const std::string StgText =
        std::string(Case.ChrHeader) + "NODATA_value -32768\n1 2 3\n4 5 6\n7 8 9\n";
    // Worked: three cells of 1e+308 from 0 reach 3e+308, past the largest double (about
    // 1.797e+308), so that header is refused. Two cells of 1.7e+308 from -1.7e+308 end at 1.7e+308
    // and are read.
    EXPECT_EQ(gridclip_test::ThrownText([&] { ReadGridText(StgText); }),
              Case.BlnRefused ? BadHeader : "<no error>");
  }
}

// A cell must span at least 2^16 steps between adjacent doubles at the grid's edge farthest
// from 0, so that every edge is placed to a tiny part of a cell.
TEST(TARCGISFileTools, LoadRefusesCellsTooFineForTheirCoordinates) {
  const struct {
    const char* ChrCorners;
    const char* ChrCellSize;
    bool BlnRefused;
  } Cases[] = {
      // xllcorner, yllcorner              cellsize  refused
      {"512000 9999990", "0.001", false},          // UTM metres, 1 mm cells
      {"179.9999998 -89.9999998", "1e-7", false},  // degrees, 1e-7-degree cells
      {"40000000000 -40000000000", "1", false},    // millimetres up to 4e10
      {"1e15 0", "10000", false},
      {"1e15 0", "1000", true},
      {"0 1e15", "0.1", true},
      {"1 0", "1e-12", true},
      {"0 0", "1e-319", true},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(std::string(Case.ChrCorners) + " " + Case.ChrCellSize);
    std::string StgCorners = Case.ChrCorners;
    // The corners text holds x and y split by its one blank.
    const std::size_t SizeBlank = StgCorners.find(' ');
    const std::string StgText = "ncols 2\nnrows 2\nxllcorner " + StgCorners.substr(0, SizeBlank) +
                                "\nyllcorner " + StgCorners.substr(SizeBlank + 1) + "\ncellsize " +
                                Case.ChrCellSize + "\nNODATA_value -9999\n1 2\n3 4\n";
    // Worked: near 1e15 adjacent doubles are 2^-3 = 0.125 apart, so 2^16 steps span 8192. A cell
    // of 10000 passes and a cell of 1000 is refused. Near 1 the steps are 2^-52, so 2^16 of them
    // span about 1.46e-11, more than the 1e-12 cell.
    EXPECT_EQ(gridclip_test::ThrownText([&] { ReadGridText(StgText); }),
              Case.BlnRefused ? BadHeader : "<no error>");
  }
}

TEST(TARCGISFileTools, LoadFromAPipeReadsTheSameAndRefusesShortBodies) {
  TPipeBuffer Good(Header32 + "1 2 3\n4 5 6\n" + Header32 + "7 8 9 10 11 12");
  std::istream GoodStream(&Good);
  // The first load has to stop right after its six cells. Otherwise the second header would not
  // start where the pipe now stands, since a pipe can't seek back.
  std::unique_ptr<TMap> PtrFirst(TARCGISFileTools::LoadARCGISFile(GoodStream));
  std::unique_ptr<TMap> PtrSecond(TARCGISFileTools::LoadARCGISFile(GoodStream));
  EXPECT_EQ(PtrFirst->GetPointVal(2, 1), 6);
  EXPECT_EQ(PtrSecond->GetPointVal(0, 0), 7);
  // The header claims 2e9 by 2e9 cells while the body gives three; only the end-of-file message is
  // checked.
  TPipeBuffer Short(
      "ncols 2000000000\nnrows 2000000000\nxllcorner 1\nyllcorner 1\ncellsize 1\n"
      "NODATA_value 0\n1 2 3\n");
  std::istream ShortStream(&Short);
  EXPECT_THROW_MSG(TARCGISFileTools::LoadARCGISFile(ShortStream), EndOfFile);
}

TEST(TARCGISFileTools, WriteLaysOutHeaderAndBody) {
  auto PtrMap = MakeGrid(100, 200, 10, {{1, 2, 3}, {4, 5, 6}});
  // Default map: the marker is -9999, and corners are padded to a field of 8 as in the test above.
  EXPECT_EQ(WriteGridText(PtrMap.get()),
            "ncols 3\nnrows 2\nxllcorner      100\nyllcorner      200\ncellsize 10\n"
            "NODATA_value -9999\n1 2 3 \n4 5 6 \n");
  auto PtrWide = MakeGrid(4512345.5, -0.25, 0.5, {{0.1}}, -32768);
  EXPECT_EQ(WriteGridText(PtrWide.get()),
            "ncols 1\nnrows 1\nxllcorner 4512345.5\nyllcorner    -0.25\ncellsize 0.5\n"
            "NODATA_value -32768\n0.1 \n");
  // Seven-digit northings in full; a marker beyond 1e17 keeps its exponent form.
  auto PtrUtm = MakeGrid(512400, 5276350, 25, {{5276350}}, -3.4028234663852886e+38);
  // The cell 5276350 fits in six significant digits and comes out as 5.27635e+06, which still
  // reads back as the same value.
  EXPECT_EQ(WriteGridText(PtrUtm.get()),
            "ncols 1\nnrows 1\nxllcorner   512400\nyllcorner  5276350\ncellsize 25\n"
            "NODATA_value -3.4028234663852886e+38\n5.27635e+06 \n");
}

TEST(TARCGISFileTools, NoDataTagIsWrittenInItsUsualCase) {
  auto PtrMap = ReadGridText(
      "ncols 1\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 1\nnodata_value -32768\n5\n");
  EXPECT_EQ(PtrMap->MbrDblNoDataValue, -32768);
  // The lower-case tag that was read is written back as NODATA_value.
  EXPECT_EQ(WriteGridText(PtrMap.get()),
            "ncols 1\nnrows 1\nxllcorner        0\nyllcorner        0\ncellsize 1\n"
            "NODATA_value -32768\n5 \n");
}

TEST(TARCGISFileTools, RoundTripIsExact) {
  auto PtrMap = MakeGrid(4512345.5, 5412345.25, 0.1,
                         {{0.1, 1234.5678, -32768, 1.0 / 3},
                          {5e-324, 1.7976931348623157e308, -0.0, 2},
                          {NaN, Inf, -Inf, 123456.789012345}},
                         -32768);
  const std::string StgText = WriteGridText(PtrMap.get());
  auto PtrBack = ReadGridText(StgText);
  ASSERT_EQ(PtrBack->MbrLngXDim, 4);
  ASSERT_EQ(PtrBack->MbrLngYDim, 3);
  for (long LngY = 0; LngY < 3; ++LngY) {
    for (long LngX = 0; LngX < 4; ++LngX) {
      const double DblIn = PtrMap->GetPointVal(LngX, LngY);
      const double DblOut = PtrBack->GetPointVal(LngX, LngY);
      // Only NaN-ness is compared for NaN cells.
      if (std::isnan(DblIn)) {
        EXPECT_TRUE(std::isnan(DblOut));
      } else {
        // signbit tells -0.0 from 0.0, which EXPECT_EQ treats as equal.
        EXPECT_EQ(std::signbit(DblIn), std::signbit(DblOut));
        EXPECT_EQ(DblIn, DblOut);
      }
    }
  }
  EXPECT_EQ(PtrBack->MbrPtrXAxisInterval->GetPoint(0)->MbrDblX, 4512345.5);
  // Point nrows of the Y interval is its southern edge, which is yllcorner, because the interval
  // runs north to south.
  EXPECT_EQ(PtrBack->MbrPtrYAxisInterval->GetPoint(3)->MbrDblY, 5412345.25);
  EXPECT_EQ(PtrBack->MbrDblResolution, 0.1);
  // The text is also checked to be stable: writing the read map gives the same characters.
  EXPECT_EQ(WriteGridText(PtrBack.get()), StgText);
}

TEST(TARCGISFileTools, StreamFormReadsGridsInTurn) {
  auto PtrA = MakeGrid(0, 0, 1, {{1, 2}});
  auto PtrB = MakeGrid(5, 5, 2, {{3}, {4}});
  std::stringstream Stream;
  TARCGISFileTools::WriteARCGISFile(PtrA.get(), Stream);
  TARCGISFileTools::WriteARCGISFile(PtrB.get(), Stream);
  // Both grids are read back in the order they were written, from one stream and with nothing
  // written between them.
  std::unique_ptr<TMap> PtrFirst(TARCGISFileTools::LoadARCGISFile(Stream));
  std::unique_ptr<TMap> PtrSecond(TARCGISFileTools::LoadARCGISFile(Stream));
  EXPECT_EQ(PtrFirst->MbrVecRows, PtrA->MbrVecRows);
  EXPECT_EQ(PtrSecond->MbrVecRows, PtrB->MbrVecRows);
  EXPECT_EQ(PtrSecond->MbrDblResolution, 2);
}

TEST(TARCGISFileTools, FileFormsReportOpenAndWriteFailures) {
  const gridclip_test::TScratchFolder Scratch;
  auto PtrMap = MakeGrid(0, 0, 1, {{1, 2}});
  const std::string StgMissing = Scratch.File("no/such/dir/x.asc");
  EXPECT_THROW_MSG(TARCGISFileTools::WriteARCGISFile(PtrMap.get(), StgMissing),
                   "Unable to open file " + StgMissing);
  EXPECT_THROW_MSG(TARCGISFileTools::LoadARCGISFile(StgMissing),
                   "Unable to open file " + StgMissing);
  // A folder can't be opened as a grid, and that gives the same message as a missing path.
  EXPECT_THROW_MSG(TARCGISFileTools::LoadARCGISFile(Scratch.Path().string()),
                   "Unable to open file " + Scratch.Path().string());
  // Writes to /dev/full fail for lack of space, so this checks that a failed write is reported.
  // The check is skipped where the device is absent.
  if (std::filesystem::exists("/dev/full")) {
    EXPECT_THROW_MSG(TARCGISFileTools::WriteARCGISFile(PtrMap.get(), std::string("/dev/full")),
                     "Unable to write file /dev/full");
  }
  const std::string StgFile = Scratch.File("map.asc");
  TARCGISFileTools::WriteARCGISFile(PtrMap.get(), StgFile);
  std::unique_ptr<TMap> PtrBack(TARCGISFileTools::LoadARCGISFile(StgFile));
  EXPECT_EQ(PtrBack->MbrVecRows, PtrMap->MbrVecRows);
}

// The file is replaced whole or not at all: a write that fails half-way (here a row shorter
// than the map, found after the first row is written) leaves the old file and no other.
TEST(TARCGISFileTools, FailedWriteLeavesTheFileAsItWas) {
  const gridclip_test::TScratchFolder Scratch;
  const std::string StgFile = Scratch.File("map.asc");
  std::ofstream(StgFile) << "the old content\n";
  auto PtrRagged = MakeGrid(0, 0, 1, {{1, 2}, {3, 4}});
  // The second row now holds one cell, so the writer fails only on reaching it, after the first
  // row is done.
  PtrRagged->MbrVecRows[1].pop_back();
  EXPECT_THROW_MSG(TARCGISFileTools::WriteARCGISFile(PtrRagged.get(), StgFile),
                   "X-ordinate is out of range in TMap::GetPointVal");
  std::ifstream File(StgFile);
  const std::string StgContent{std::istreambuf_iterator<char>(File), {}};
  EXPECT_EQ(StgContent, "the old content\n");
  // A single entry in the folder shows that the failed write left no extra file beside map.asc.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Scratch.Path()), {}), 1);
}

TEST(TARCGISFileTools, StreamsThatHoldNothingGiveTheFirstTagMessage) {
  // A stream with no buffer starts in a bad state, so the reader can't read even the first tag.
  std::istream NoBuffer(nullptr);
  EXPECT_THROW_MSG(std::unique_ptr<TMap>(TARCGISFileTools::LoadARCGISFile(NoBuffer)),
                   "File format error: expected to find ncols tag");
  std::istringstream Spent("ncols 1 nrows 1");
  std::string StgWord;
  // Reads every word, leaving the stream at its end with failbit set.
  while (Spent >> StgWord) {
  }
  EXPECT_THROW_MSG(std::unique_ptr<TMap>(TARCGISFileTools::LoadARCGISFile(Spent)),
                   "File format error: expected to find ncols tag");
  // An empty name gives the open message with nothing after its trailing blank.
  EXPECT_THROW_MSG(TARCGISFileTools::LoadARCGISFile(std::string()), "Unable to open file ");
  const auto PtrMap = MakeGrid(0, 0, 1, {{1, 2, 3}, {4, 5, 6}});
  // One map and no names is a size mismatch, checked before any write.
  EXPECT_THROW_MSG(TARCGISFileTools::WriteFileList({PtrMap.get()}, {}),
                   "Size of map list and filename list do not match in "
                   "TARCGISFileTools::WriteFileList");
  EXPECT_THROW_MSG(TARCGISFileTools::WriteARCGISFile(PtrMap.get(), std::string()),
                   "Unable to open file ");
}

TEST(TARCGISFileTools, ProjectionFilesAreNamedAfterTheirGrid) {
  const struct {
    const char* ChrGrid;
    const char* ChrProjection;
  } Cases[] = {
      {"dem.asc", "dem.prj"},           {"dem", "dem.prj"},
      {"dir.v2/dem", "dir.v2/dem.prj"}, {"a.b.asc", "a.b.prj"},
      {"/data/x.ASC", "/data/x.prj"},   {".hidden", ".hidden.prj"},
  };
  for (const auto& Case : Cases) {
    // The last extension of the file name is replaced whatever its case; dots in folder names
    // stay. A name with no extension, or one that starts with a dot, gets ".prj" added.
    EXPECT_EQ(TARCGISFileTools::ProjectionFileName(Case.ChrGrid), Case.ChrProjection);
  }
}

TEST(TARCGISFileTools, CopyProjectionCopiesTheBytesOrLeavesTheDestinationAlone) {
  const gridclip_test::TScratchFolder Scratch;
  // The explicit length 20 keeps the embedded NUL and CR LF in the string. The 70000 x's then
  // catch a copy that stops at a NUL, changes line ends or is cut short.
  const std::string StgWkt(std::string("GEOGCS[\"WGS 84\"]\0\r\n", 20) + std::string(70000, 'x'));
  std::ofstream(Scratch.File("src.prj"), std::ios::binary) << StgWkt;
  std::ofstream(Scratch.File("dst.prj"), std::ios::binary) << "old";
  const auto Read = [&Scratch](const char* ChrName) {
    return gridclip_test::ReadFile(Scratch.File(ChrName));
  };
  // none.asc has no none.prj, so the call returns false and leaves dst.prj as it was.
  EXPECT_FALSE(TARCGISFileTools::CopyProjection(Scratch.File("none.asc"), Scratch.File("dst.asc")));
  EXPECT_EQ(Read("dst.prj"), "old");
  EXPECT_TRUE(TARCGISFileTools::CopyProjection(Scratch.File("src.asc"), Scratch.File("dst.asc")));
  EXPECT_EQ(Read("dst.prj"), StgWkt);
  const std::string StgMissing = Scratch.File("no/dir/x.prj");
  // The open failure names the .prj path it tried to write, not the grid name passed in.
  EXPECT_THROW_MSG(
      TARCGISFileTools::CopyProjection(Scratch.File("src.asc"), Scratch.File("no/dir/x.asc")),
      "Unable to open file " + StgMissing);
}

TEST(TARCGISFileTools, FileListsGoInOrder) {
  const gridclip_test::TScratchFolder Scratch;
  auto PtrA = MakeGrid(0, 0, 1, {{1}});
  auto PtrB = MakeGrid(0, 0, 1, {{2}});
  auto PtrC = MakeGrid(0, 0, 1, {{3}});
  const std::vector<std::string> Names{Scratch.File("a.asc"), Scratch.File("b.asc"),
                                       Scratch.File("c.asc")};
  EXPECT_THROW_MSG(
      TARCGISFileTools::WriteFileList({PtrA.get(), PtrB.get()}, Names),
      "Size of map list and filename list do not match in TARCGISFileTools::WriteFileList");
  // A size mismatch throws before any file is written, so even the first name is never created.
  EXPECT_FALSE(std::filesystem::exists(Names[0]));
  TARCGISFileTools::WriteFileList({}, {});
  // Empty lists write nothing and don't throw.
  EXPECT_TRUE(std::filesystem::is_empty(Scratch.Path()));
  TARCGISFileTools::WriteFileList({PtrA.get(), PtrB.get(), PtrC.get()}, Names);
  // The returned maps are plain pointers that the caller must delete, as the loop below does.
  std::vector<TMap*> VecMaps = TARCGISFileTools::LoadFileList(Names);
  ASSERT_EQ(VecMaps.size(), 3u);
  for (std::size_t SizeI = 0; SizeI < 3; ++SizeI) {
    EXPECT_EQ(VecMaps[SizeI]->GetPointVal(0, 0), static_cast<double>(SizeI + 1));
    delete VecMaps[SizeI];
  }
  EXPECT_TRUE(TARCGISFileTools::LoadFileList({}).empty());
  // The maps read before the failing name are released (the sanitizer build checks it).
  const std::string StgMissing = Scratch.File("missing.asc");
  EXPECT_THROW_MSG(TARCGISFileTools::LoadFileList({Names[0], StgMissing, Names[2]}),
                   "Unable to open file " + StgMissing);
}

// Arguments that lie on no grid: NaN and infinite coordinates, values and cell sizes, and maps
// without cells or without axes. Each either gives its documented result or throws its
// documented message; the sanitizer build runs these too.

TEST(TARCGISFileTools, MapsWithoutCellsAreWrittenButNotReadBack) {
  const std::string StgHeader =
      "xllcorner        0\nyllcorner        0\ncellsize 1\nNODATA_value -9999\n";
  const struct {
    std::unique_ptr<TMap> PtrMap;
    std::string StgText;
  } Cases[] = {
      // map, text written
      {NoRows(), "ncols 0\nnrows 0\n" + StgHeader},
      {NoColumns(), "ncols 0\nnrows 2\n" + StgHeader + "\n\n"},
  };
  // Each map without cells is written with its header, plus one empty line per row, but the reader
  // refuses the text it wrote.
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.StgText);
    std::ostringstream Stream;
    TARCGISFileTools::WriteARCGISFile(Case.PtrMap.get(), Stream);
    EXPECT_EQ(Stream.str(), Case.StgText);
    std::istringstream Back(Stream.str());
    EXPECT_THROW_MSG(Own(TARCGISFileTools::LoadARCGISFile(Back)),
                     "File format error: invalid header value in TARCGISFileTools::LoadARCGISFile");
  }
  std::ostringstream Csv;
  // A map with rows but no columns gives an empty CSV text.
  TMapTools::WriteCSVFile(NoColumns().get(), Csv);
  EXPECT_EQ(Csv.str(), "");
}
