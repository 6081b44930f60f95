#ifndef GRIDCLIP_TARCGISWRITERSTATE_H
#define GRIDCLIP_TARCGISWRITERSTATE_H

// The inside of TARCGISWriter, shared with TARCGISReader, which copies cell text into it; not
// installed.

#include <cctype>
#include <ostream>
#include <string_view>

#include "TTextTools.h"
#include "gridclip/TARCGISWriter.h"

struct TARCGISWriter::TState {
  TState(std::ostream& Stream, char ChrSeparatorGiven)
      : Block(Stream), ChrSeparator(ChrSeparatorGiven) {}

  // Appends a cell's text and the separator; the first cell of a grid's body gets a blank
  // before it when it begins with a letter.
  void Cell(std::string_view StgText) {
    if (BlnBodyStart && !StgText.empty() && std::isalpha(static_cast<unsigned char>(StgText[0]))) {
      Block.Char(' ');
    }
    BlnBodyStart = false;
    Block.Text(StgText);
    Block.Char(ChrSeparator);
  }

  TTextTools::TBlockWriter Block;
  char ChrSeparator;
  bool BlnBodyStart = false;  // a header was written and no cell yet
};

#endif
