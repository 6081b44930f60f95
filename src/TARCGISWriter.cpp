/*
 * Writes a grid as text through the block writer in the shared TState. WriteHeader writes the
 * header lines and marks the body's start, each row then takes WriteCells calls and an EndRow, and
 * Flush passes the buffered text on to the stream.
 */
#include "gridclip/TARCGISWriter.h"

#include <cmath>

#include "TARCGISWriterState.h"

TARCGISWriter::TARCGISWriter(std::ostream& Stream, char ChrSeparator)
    : MbrPtrState(std::make_unique<TState>(Stream, ChrSeparator)) {}

TARCGISWriter::~TARCGISWriter() = default;

void TARCGISWriter::WriteHeader(const TARCGISHeader& Header) {
  TTextTools::TBlockWriter& Block = MbrPtrState->Block;
  Block.Text("ncols ");
  Block.Integer(Header.MbrLngCols);
  Block.Text("\nnrows ");
  Block.Integer(Header.MbrLngRows);
  Block.Text("\nxllcorner ");
  Block.PlainNumber(Header.MbrDblXll, 8);
  Block.Text("\nyllcorner ");
  Block.PlainNumber(Header.MbrDblYll, 8);
  Block.Text("\ncellsize ");
  Block.PlainNumber(Header.MbrDblCellSize);
  // A grid without a no-data marker is written without a NODATA line, as such grids are.
  if (!std::isnan(Header.MbrDblNoDataValue)) {
    Block.Text("\nNODATA_value ");
    Block.PlainNumber(Header.MbrDblNoDataValue);
  }
  Block.Char('\n');
  // Routes the body's first cell, whether written here or by TARCGISReader::CopyCells, through
  // TState::Cell, which puts a blank before text that begins with a letter.
  MbrPtrState->BlnBodyStart = true;
}

void TARCGISWriter::WriteCells(const double* PtrValues, std::size_t SizeCount) {
  // Returns before touching PtrValues, so an empty call leaves the body's start pending for the
  // next call.
  if (SizeCount == 0) return;
  if (MbrPtrState->BlnBodyStart) {
    char ChrText[TTextTools::MaxNumberLength];
    const char* ChrEnd = TTextTools::FormatNumber(ChrText, *PtrValues);
    MbrPtrState->Cell({ChrText, static_cast<std::size_t>(ChrEnd - ChrText)});
    ++PtrValues;
    --SizeCount;
  }
  MbrPtrState->Block.Numbers(PtrValues, SizeCount, MbrPtrState->ChrSeparator);
}

void TARCGISWriter::EndRow() {
  MbrPtrState->BlnBodyStart = false;
  MbrPtrState->Block.Char('\n');
}

void TARCGISWriter::Flush() {
  MbrPtrState->Block.Flush();
}
