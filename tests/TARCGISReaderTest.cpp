// The grid reader row by row: cells in pieces, the place of the next cell, the three cell
// functions in one pass, the refused files, and a stream given back its unread bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "BadGridFiles.h"
#include "ErrorText.h"
#include "MapFixtures.h"
#include "PipeBuffer.h"
#include "ScratchFolder.h"
#include "TTextTools.h"
#include "gridclip/TARCGISReader.h"
#include "gridclip/TARCGISWriter.h"

using gridclip_test::CellTokens;
using gridclip_test::TPipeBuffer;
using gridclip_test::bad_grid_files::Header32;

namespace {

// The header of a grid of cell size 10 at (100, 200), with the NODATA line -9999 or none.
std::string Header(long LngCols, long LngRows, bool BlnNoData = true) {
  return "ncols " + std::to_string(LngCols) + "\nnrows " + std::to_string(LngRows) +
         "\nxllcorner 100\nyllcorner 200\ncellsize 10\n" +
         (BlnNoData ? "NODATA_value -9999\n" : "");
}

// That header as the writer writes it.
std::string WrittenHeader(long LngCols, long LngRows, bool BlnNoData = true) {
  return "ncols " + std::to_string(LngCols) + "\nnrows " + std::to_string(LngRows) +
         "\nxllcorner      100\nyllcorner      200\ncellsize 10\n" +
         (BlnNoData ? "NODATA_value -9999\n" : "");
}

std::vector<std::uint64_t> Bits(const std::vector<double>& VecValues) {
  std::vector<std::uint64_t> VecBits(VecValues.size());
  std::memcpy(VecBits.data(), VecValues.data(), VecValues.size() * sizeof(double));
  return VecBits;
}

// Takes up to `SizeCount` cells by the function named 'R' (ReadCells, values appended to
// `PtrValues` when given), 'S' (SkipCells) or 'C' (CopyCells into `PtrWriter`).
std::size_t Take(TARCGISReader& Reader, char ChrFunction, std::size_t SizeCount,
                 std::vector<double>* PtrValues = nullptr, TARCGISWriter* PtrWriter = nullptr) {
  if (ChrFunction == 'S') return Reader.SkipCells(SizeCount);
  if (ChrFunction == 'C') return Reader.CopyCells(SizeCount, *PtrWriter);
  std::vector<double> VecRead(SizeCount + 1);
  const std::size_t SizeTaken = Reader.ReadCells(VecRead.data(), SizeCount);
  if (PtrValues != nullptr)
    PtrValues->insert(PtrValues->end(), VecRead.begin(),
                      VecRead.begin() + static_cast<std::ptrdiff_t>(SizeTaken));
  return SizeTaken;
}

// The message of reading the grid text through to its end by one cell function in pieces of
// two, or "<no error>"; a reader that failed must then read nothing more.
std::string PassThrough(const std::string& StgText, char ChrFunction, bool BlnPipe) {
  TPipeBuffer Pipe(StgText);
  std::istringstream File(StgText);
  std::istream PipeStream(&Pipe);
  std::istream& Stream = BlnPipe ? PipeStream : static_cast<std::istream&>(File);
  std::unique_ptr<TARCGISReader> PtrReader;
  const std::string StgHeader =
      gridclip_test::ThrownText([&] { PtrReader = std::make_unique<TARCGISReader>(Stream); });
  if (PtrReader == nullptr) return StgHeader;
  std::ostringstream Copied;
  TARCGISWriter Writer(Copied);
  const std::string StgBody = gridclip_test::ThrownText([&] {
    while (Take(*PtrReader, ChrFunction, 2, nullptr, &Writer) > 0) {
    }
  });
  if (Take(*PtrReader, ChrFunction, 2, nullptr, &Writer) != 0) return "read on after a failure";
  return StgBody;
}

}  // namespace

// A row longer than the reader's block of text, read in pieces of every size from one cell to
// more than the row, gives each token's value, bit for bit; a piece never crosses the row end.
TEST(TARCGISReader, LongRowReadInPiecesGivesTheValuesOfItsTokens) {
  const long LngCols = 70000;
  const long LngRows = 2;
  std::string StgText = Header(LngCols, LngRows);
  std::vector<double> VecExpected;
  for (long LngI = 0; LngI < LngCols * LngRows; ++LngI) {
    const char* ChrToken =
        CellTokens()[static_cast<std::size_t>(LngI * 7) % CellTokens().size()].ChrToken;
    StgText += ChrToken;
    StgText += LngI % LngCols == LngCols - 1 ? '\n' : ' ';
    VecExpected.push_back(0.0);
    ASSERT_TRUE(TTextTools::ParseNumber(ChrToken, VecExpected.back()));
  }
  ASSERT_GT(StgText.size(), std::size_t{1} << 20);
  for (const std::size_t SizePiece : {1, 3, 4096, 69999, 70000, 1000000}) {
    SCOPED_TRACE(SizePiece);
    std::istringstream Stream(StgText);
    TARCGISReader Reader(Stream);
    std::vector<double> VecValues;
    while (Reader.Row() < LngRows) {
      const auto SizeRowLeft = static_cast<std::size_t>(LngCols - Reader.Column());
      ASSERT_EQ(Take(Reader, 'R', SizePiece, &VecValues), std::min(SizePiece, SizeRowLeft));
    }
    EXPECT_EQ(Bits(VecValues), Bits(VecExpected));
  }
}

// Row() and Column() name the next cell; once every row is read, the row is the number of
// rows and every cell function takes nothing.
TEST(TARCGISReader, RowAndColumnNameTheNextCellUntilEveryRowIsRead) {
  std::istringstream Stream(Header32 + "1 2 3\n4 5 6\n");
  TARCGISReader Reader(Stream);
  std::ostringstream Copied;
  TARCGISWriter Writer(Copied);
  EXPECT_EQ(Reader.Row(), 0);
  EXPECT_EQ(Reader.Column(), 0);
  const struct {
    char ChrFunction;
    std::size_t SizeAsked;
    std::size_t SizeTaken;
    long LngRow;
    long LngColumn;
  } Steps[] = {
      // function  asked  taken  row  column (after)
      {'R', 0, 0, 0, 0}, {'R', 2, 2, 0, 2}, {'S', 5, 1, 1, 0},  // not beyond the row's end
      {'C', 1, 1, 1, 1}, {'R', 9, 2, 2, 0}, {'R', 1, 0, 2, 0}, {'S', 1, 0, 2, 0}, {'C', 1, 0, 2, 0},
  };
  int IntStep = 0;
  for (const auto& Step : Steps) {
    SCOPED_TRACE(testing::Message() << "step " << IntStep++);
    EXPECT_EQ(Take(Reader, Step.ChrFunction, Step.SizeAsked, nullptr, &Writer), Step.SizeTaken);
    EXPECT_EQ(Reader.Row(), Step.LngRow);
    EXPECT_EQ(Reader.Column(), Step.LngColumn);
  }
}

// Reading, skipping and copying take the cells in turn from one pass through the body.
TEST(TARCGISReader, CellFunctionsMixedInOnePassTakeTheCellsInTurn) {
  std::istringstream Stream(Header(5, 3) + "1.5 +2 3 007 .5\n6 7.0 8 nan 10\n11 12 13 -0 1e5\n");
  TARCGISReader Reader(Stream);
  std::ostringstream Copied;
  std::vector<double> VecValues;
  {
    TARCGISWriter Writer(Copied);
    EXPECT_EQ(Take(Reader, 'R', 2, &VecValues), 2U);
    EXPECT_EQ(Take(Reader, 'S', 1), 1U);
    EXPECT_EQ(Take(Reader, 'C', 2, nullptr, &Writer), 2U);
    Writer.EndRow();
    EXPECT_EQ(Take(Reader, 'C', 5, nullptr, &Writer), 5U);
    Writer.EndRow();
    EXPECT_EQ(Take(Reader, 'S', 2), 2U);
    EXPECT_EQ(Take(Reader, 'R', 3, &VecValues), 3U);
  }
  EXPECT_EQ(Copied.str(), "7 0.5 \n6 7 8 nan 10 \n");
  EXPECT_EQ(Bits(VecValues), Bits({1.5, 2, 13, -0.0, 1e5}));
  EXPECT_EQ(Reader.Row(), 3);
}

// Without a NODATA line the first cell is read with the header: each cell function takes it
// first, a request for no cells leaves it, and a copy gives a word there its blank.
TEST(TARCGISReader, FirstCellReadWithTheHeaderComesFirstThroughEachFunction) {
  const struct {
    const char* ChrBody;
    double DblFirst;
    const char* ChrCopied;  // the first row copied after the header
  } Bodies[] = {
      // body                 first value  first row copied
      {"7.50 8\n9 10\n", 7.5, "7.5 8 \n"},
      {"nan 8\n9 10\n", gridclip_test::NaN, " nan 8 \n"},
  };
  for (const auto& Body : Bodies) {
    for (const char ChrFunction : {'R', 'S', 'C'}) {
      SCOPED_TRACE(std::string(Body.ChrBody) + " through " + ChrFunction);
      std::istringstream Stream(Header(2, 2, false) + Body.ChrBody);
      TARCGISReader Reader(Stream);
      EXPECT_TRUE(std::isnan(Reader.Header().MbrDblNoDataValue));
      std::ostringstream Copied;
      std::vector<double> VecValues;
      {
        TARCGISWriter Writer(Copied);
        Writer.WriteHeader(Reader.Header());
        EXPECT_EQ(Take(Reader, ChrFunction, 0, &VecValues, &Writer), 0U);
        EXPECT_EQ(Take(Reader, ChrFunction, 3, &VecValues, &Writer), 2U);
        Writer.EndRow();
      }
      EXPECT_EQ(Take(Reader, 'R', 2, &VecValues), 2U);
      std::vector<double> VecExpected = {9, 10};
      if (ChrFunction == 'R') VecExpected.insert(VecExpected.begin(), {Body.DblFirst, 8});
      EXPECT_EQ(Bits(VecValues), Bits(VecExpected));
      EXPECT_EQ(Copied.str(),
                WrittenHeader(2, 2, false) + (ChrFunction == 'C' ? Body.ChrCopied : "\n"));
    }
  }
  // a grid of one cell: the first cell is the whole body
  for (const char ChrFunction : {'R', 'S', 'C'}) {
    SCOPED_TRACE(ChrFunction);
    std::istringstream Stream(Header(1, 1, false) + "-inf");
    TARCGISReader Reader(Stream);
    std::ostringstream Copied;
    std::vector<double> VecValues;
    {
      TARCGISWriter Writer(Copied);
      EXPECT_EQ(Take(Reader, ChrFunction, 1, &VecValues, &Writer), 1U);
    }
    EXPECT_EQ(Reader.Row(), 1);
    EXPECT_EQ(Copied.str(), ChrFunction == 'C' ? "-inf " : "");
    EXPECT_EQ(VecValues, ChrFunction == 'R' ? std::vector<double>{-gridclip_test::Inf}
                                            : std::vector<double>{});
  }
}

// Every bad grid file is refused with its message by each cell function, from a stream that
// seeks and one that does not; after a failure the reader reads nothing more.
TEST(TARCGISReader, RefusesEveryBadGridFileWithItsMessage) {
  for (const auto& File : gridclip_test::BadGridFiles()) {
    for (const char ChrFunction : {'R', 'S', 'C'}) {
      for (const bool BlnPipe : {false, true}) {
        SCOPED_TRACE(testing::Message() << File.ChrName << " through " << ChrFunction
                                        << (BlnPipe ? " from a pipe" : ""));
        EXPECT_EQ(PassThrough(File.StgText, ChrFunction, BlnPipe), File.ChrMessage);
      }
    }
  }
}

// Close() gives a seekable stream back what the reader read beyond its last cell: the stream
// stands just after that cell, in the middle of a grid or at the end of one, and grids
// written one after another are read in turn.
TEST(TARCGISReader, CloseLeavesTheStreamJustAfterTheLastCellRead) {
  const std::string StgFirst = Header32 + "1 2 3\n4 5 6\n";
  const std::string StgSecond = Header(1, 1, false) + "7\n";
  std::stringstream Stream(StgFirst + StgSecond + "after\n");
  std::vector<double> VecValues;
  {
    TARCGISReader Reader(Stream);
    EXPECT_EQ(Take(Reader, 'R', 3, &VecValues), 3U);
    EXPECT_EQ(Take(Reader, 'S', 3), 3U);
    Reader.Close();
    EXPECT_EQ(static_cast<std::streamoff>(Stream.tellg()),
              static_cast<std::streamoff>(StgFirst.size() - 1));
    EXPECT_EQ(Take(Reader, 'R', 3, &VecValues), 0U);  // nothing more after Close
  }
  {
    TARCGISReader Reader(Stream);
    EXPECT_EQ(Take(Reader, 'R', 1, &VecValues), 1U);
    Reader.Close();
    EXPECT_EQ(static_cast<std::streamoff>(Stream.tellg()),
              static_cast<std::streamoff>(StgFirst.size() + StgSecond.size() - 1));
  }
  EXPECT_EQ(VecValues, (std::vector<double>{1, 2, 3, 7}));
  std::string StgWord;
  Stream >> StgWord;
  EXPECT_EQ(StgWord, "after");
  // in the middle of a row
  std::istringstream Middle(StgFirst);
  {
    TARCGISReader Reader(Middle);
    EXPECT_EQ(Take(Reader, 'S', 2), 2U);
    Reader.Close();
    EXPECT_EQ(static_cast<std::streamoff>(Middle.tellg()),
              static_cast<std::streamoff>(Header32.size() + 3));
  }
}

TEST(TARCGISReader, FileNameFormNamesFilesItCannotOpen) {
  const gridclip_test::TScratchFolder Scratch;
  const std::string StgMissing = Scratch.File("missing.asc");
  EXPECT_THROW_MSG(TARCGISReader{StgMissing}, "Unable to open file " + StgMissing);
  const std::string StgFolder = Scratch.File("folder.asc");
  std::filesystem::create_directory(StgFolder);
  EXPECT_THROW_MSG(TARCGISReader{StgFolder}, "Unable to open file " + StgFolder);
  const std::string StgGood = Scratch.File("good.asc");
  std::ofstream(StgGood) << Header32 << "1 2 3\n4 5 6\n";
  TARCGISReader Reader(StgGood);
  EXPECT_EQ(Reader.Header().MbrLngCols, 3);
  EXPECT_EQ(Reader.Header().MbrDblYll, 200);
  std::vector<double> VecValues;
  EXPECT_EQ(Take(Reader, 'R', 3, &VecValues), 3U);
  EXPECT_EQ(Take(Reader, 'R', 3, &VecValues), 3U);
  EXPECT_EQ(VecValues, (std::vector<double>{1, 2, 3, 4, 5, 6}));
}

// A copied cell is the text the writer gives the value read from it, for a token of every
// form, first in its body (read with the header when there is no NODATA line), within a row,
// and last in a file without a final line end.
TEST(TARCGISReader, CopyCellsWritesWhatWriteCellsWritesForTheValuesRead) {
  const auto& Tokens = CellTokens();
  const long LngCols = static_cast<long>(Tokens.size());
  for (std::size_t SizeFirst = 0; SizeFirst < Tokens.size(); ++SizeFirst) {
    for (const bool BlnNoData : {true, false}) {
      SCOPED_TRACE(testing::Message() << Tokens[SizeFirst].ChrToken << " first"
                                      << (BlnNoData ? "" : ", no NODATA line"));
      std::string StgText = Header(LngCols, 2, BlnNoData);
      std::string StgExpected = WrittenHeader(LngCols, 2, BlnNoData);
      for (std::size_t SizeI = 0; SizeI < 2 * Tokens.size(); ++SizeI) {
        const auto& Token = Tokens[(SizeFirst + SizeI) % Tokens.size()];
        StgText += std::string(SizeI == 0 ? "" : " ") + Token.ChrToken;
        if (SizeI == 0 && std::isalpha(static_cast<unsigned char>(Token.ChrText[0]))) {
          StgExpected += ' ';
        }
        StgExpected += std::string(Token.ChrText) + " ";
        if (SizeI % Tokens.size() == Tokens.size() - 1) StgExpected += '\n';
      }
      std::istringstream ReadStream(StgText);
      std::istringstream CopyStream(StgText);
      TARCGISReader ReadReader(ReadStream);
      TARCGISReader CopyReader(CopyStream);
      std::ostringstream Written;
      std::ostringstream Copied;
      {
        TARCGISWriter ValueWriter(Written);
        TARCGISWriter CopyWriter(Copied);
        ValueWriter.WriteHeader(ReadReader.Header());
        CopyWriter.WriteHeader(CopyReader.Header());
        for (long LngRow = 0; LngRow < 2; ++LngRow) {
          std::vector<double> VecRow(Tokens.size());
          ASSERT_EQ(ReadReader.ReadCells(VecRow.data(), VecRow.size()), VecRow.size());
          ValueWriter.WriteCells(VecRow.data(), VecRow.size());
          ValueWriter.EndRow();
          while (CopyReader.Row() == LngRow) ASSERT_GT(CopyReader.CopyCells(2, CopyWriter), 0U);
          CopyWriter.EndRow();
        }
      }
      EXPECT_EQ(Copied.str(), Written.str());
      EXPECT_EQ(Copied.str(), StgExpected);
    }
  }
}
