// TMapTools' plain text forms of a map: a flat file of rows, and CSV column by column.
#include <gtest/gtest.h>

#include <sstream>

#include "ErrorText.h"
#include "MapFixtures.h"
#include "gridclip/TMap.h"
#include "gridclip/TMapTools.h"

using gridclip_test::MakeGrid;

TEST(TMapTools, WriteFlatFileUsesTheSeparator) {
  // Each value is followed by the separator, the last one too, and each row ends with a newline.
  auto PtrMap = MakeGrid(0, 0, 1, {{1.5, -9999}, {3, 4}});
  std::ostringstream Stream;
  TMapTools::WriteFlatFile(PtrMap.get(), Stream, ';');
  EXPECT_EQ(Stream.str(), "1.5;-9999;\n3;4;\n");
  TMap NoColumns(1.0, 0, 2);
  std::ostringstream Empty;
  TMapTools::WriteFlatFile(&NoColumns, Empty, ' ');
  EXPECT_EQ(Empty.str(), "\n\n");
  // Row 1 is shorter than row 0, so GetPointVal throws at its second column; the text already
  // written stays in the stream.
  TMap Ragged(1.0);
  Ragged.AddRow({1, 2});
  Ragged.AddRow({3});
  std::ostringstream Partial;
  EXPECT_THROW_MSG(TMapTools::WriteFlatFile(&Ragged, Partial, ' '),
                   "X-ordinate is out of range in TMap::GetPointVal");
  EXPECT_EQ(Partial.str(), "1 2 \n3 ");
}

TEST(TMapTools, WriteCSVFileGoesColumnByColumn) {
  // The seven-digit x origin checks that coordinates are written in full, not cut to six
  // significant digits. Each line holds x centre, y centre and value, and row 0 sits at the larger
  // y.
  auto PtrMap = MakeGrid(4512345, 0, 1, {{1, 2}, {3, 4}});
  std::ostringstream Stream;
  TMapTools::WriteCSVFile(PtrMap.get(), Stream);
  EXPECT_EQ(Stream.str(), "4512345.5,1.5,1\n4512345.5,0.5,3\n4512346.5,1.5,2\n4512346.5,0.5,4\n");
}
