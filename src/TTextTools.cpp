#include "TTextTools.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "TTextToolsDetail.h"

using gridclip_text_detail::IsBlank;
using gridclip_text_detail::ParseDigits;
using gridclip_text_detail::ParsePlainDecimal;

namespace {
// The fuzz build shrinks the blocks, so that tokens cut by the end of a block are common.
#ifdef GRIDCLIP_FUZZ_BLOCK_SIZE
constexpr std::size_t BlockSize = GRIDCLIP_FUZZ_BLOCK_SIZE;
#else
constexpr std::size_t BlockSize = std::size_t{1} << 20;
#endif
constexpr std::size_t FirstBlockSize = std::min(std::size_t{1} << 12, BlockSize);
// Bytes kept after the data read: a NUL that ends every scan (it is neither a blank nor part
// of a number), and room to copy a token of up to 32 characters in one fixed move.
constexpr std::size_t Slack = 32;

}  // namespace

// ---- TTokenReader ----

TTextTools::TTokenReader::TTokenReader(std::istream& Stream)
    : MbrPtrBuffer(Stream.rdbuf()), MbrBlnSeekable(false) {
  if (MbrPtrBuffer == nullptr) {
    MbrBlnEnd = true;
    return;
  }
  const auto PosHere = MbrPtrBuffer->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
  if (PosHere == std::streampos(-1)) return;
  const auto PosEnd = MbrPtrBuffer->pubseekoff(0, std::ios_base::end, std::ios_base::in);
  if (PosEnd == std::streampos(-1) ||
      MbrPtrBuffer->pubseekpos(PosHere, std::ios_base::in) != PosHere) {
    return;
  }
  MbrBlnSeekable = true;
  MbrLngStreamLeft = static_cast<long long>(PosEnd - PosHere);
}

TTextTools::TTokenReader::~TTokenReader() {
  Close();
}

long long TTextTools::TTokenReader::RemainingBytes() const {
  if (!MbrBlnSeekable) return -1;
  return MbrLngStreamLeft + static_cast<long long>(MbrSizeEnd - MbrSizePos);
}

bool TTextTools::TTokenReader::Refill() {
  if (MbrBlnEnd) return false;
  // Keep the unread tail (a token cut by the block boundary) at the front.
  if (MbrSizePos > 0) {
    std::memmove(MbrVecData.data(), MbrVecData.data() + MbrSizePos, MbrSizeEnd - MbrSizePos);
    MbrSizeEnd -= MbrSizePos;
    MbrSizePos = 0;
  }
  if (MbrBlnSeekable) {
    // A stream shorter than a block gets a buffer of its own size (one byte more, to see its
    // end), so reading many small grids does not clear a megabyte for each.
    std::size_t SizeWant = BlockSize;
    if (MbrLngStreamLeft >= 0 && MbrLngStreamLeft < static_cast<long long>(BlockSize)) {
      SizeWant = static_cast<std::size_t>(MbrLngStreamLeft) + 1;
    }
    if (MbrVecData.size() < MbrSizeEnd + SizeWant + Slack) {
      MbrVecData.resize(MbrSizeEnd + SizeWant + Slack);
    }
    const auto LngRead =
        MbrPtrBuffer->sgetn(MbrVecData.data() + MbrSizeEnd, static_cast<std::streamsize>(SizeWant));
    if (LngRead <= 0) {
      MbrBlnEnd = true;
      return false;
    }
    MbrSizeEnd += static_cast<std::size_t>(LngRead);
    MbrLngStreamLeft -= LngRead;
    return true;
  }
  // A stream that cannot seek back is read one token at a time, stopping before the blank
  // that ends it.
  using Traits = std::char_traits<char>;
  auto IntChar = MbrPtrBuffer->sgetc();
  while (!Traits::eq_int_type(IntChar, Traits::eof()) && IsBlank(Traits::to_char_type(IntChar))) {
    IntChar = MbrPtrBuffer->snextc();
  }
  const std::size_t SizeBefore = MbrSizeEnd;
  // A token's characters beyond the cut are never read: `Next` ends the data there.
  const std::size_t SizeLimit = SizeBefore + MaxTokenLength + 1;
  while (!Traits::eq_int_type(IntChar, Traits::eof()) && !IsBlank(Traits::to_char_type(IntChar)) &&
         MbrSizeEnd < SizeLimit) {
    if (MbrVecData.size() <= MbrSizeEnd) MbrVecData.resize(MbrVecData.size() * 2 + 64);
    MbrVecData[MbrSizeEnd++] = Traits::to_char_type(IntChar);
    IntChar = MbrPtrBuffer->snextc();
  }
  if (Traits::eq_int_type(IntChar, Traits::eof())) MbrBlnEnd = true;
  if (MbrSizeEnd == SizeBefore) return false;
  if (MbrVecData.size() <= MbrSizeEnd) MbrVecData.resize(MbrVecData.size() * 2 + 64);
  MbrVecData[MbrSizeEnd++] = ' ';  // the token is complete
  return true;
}

bool TTextTools::TTokenReader::Next(std::string_view& StgToken) {
  for (;;) {
    while (MbrSizePos < MbrSizeEnd && IsBlank(MbrVecData[MbrSizePos])) ++MbrSizePos;
    if (MbrSizePos < MbrSizeEnd) break;
    if (!Refill()) return false;
  }
  std::size_t SizeStop = MbrSizePos;
  for (;;) {
    const std::size_t SizeLimit = std::min(MbrSizeEnd, MbrSizePos + MaxTokenLength + 1);
    while (SizeStop < SizeLimit && !IsBlank(MbrVecData[SizeStop])) ++SizeStop;
    if (SizeStop < MbrSizeEnd) break;
    // The token reaches the end of the block: it may go on in the next one.
    const std::size_t SizeLength = SizeStop - MbrSizePos;
    const bool BlnMore = Refill();  // moves the token to the front of the block
    SizeStop = MbrSizePos + SizeLength;
    if (!BlnMore) break;
  }
  if (SizeStop - MbrSizePos > MaxTokenLength) {
    // Too long for any number or tag: cut, and the data ends with it.
    MbrSizeEnd = SizeStop;
    MbrBlnEnd = true;
  }
  StgToken = std::string_view(MbrVecData.data() + MbrSizePos, SizeStop - MbrSizePos);
  MbrSizePos = SizeStop;
  return true;
}

namespace {
// Where a plain decimal ("-12.5", "7", ".25", "3.") lies that a blank follows before the
// block's end: its sign, the ends of its whole part and of its decimals. `ChrEnd` is null for
// anything else.
struct TPlainScan {
  const char* ChrDigits = nullptr;  // after the sign
  const char* ChrPoint = nullptr;   // the point, or the end when there is none
  const char* ChrEnd = nullptr;
};

// The block's data ends with a NUL (`MarkEnd`), which stops every loop here.
TPlainScan ScanPlain(const char* ChrPos) {
  TPlainScan Scan;
  const char* ChrStart = ChrPos;
  if (*ChrPos == '-') ++ChrPos;
  Scan.ChrDigits = ChrPos;
  while (static_cast<unsigned char>(*ChrPos - '0') < 10) ++ChrPos;
  Scan.ChrPoint = ChrPos;
  if (*ChrPos == '.') {
    ++ChrPos;
    while (static_cast<unsigned char>(*ChrPos - '0') < 10) ++ChrPos;
  }
  const bool BlnDigits = ChrPos - Scan.ChrDigits > (ChrPos > Scan.ChrPoint ? 1 : 0);
  if (BlnDigits && IsBlank(*ChrPos) &&
      static_cast<std::size_t>(ChrPos - ChrStart) <= TTextTools::MaxTokenLength) {
    Scan.ChrEnd = ChrPos;
  }
  return Scan;
}

const char* ScanPlainDecimal(const char* ChrPos, const char* /*ChrEnd*/) {
  return ScanPlain(ChrPos).ChrEnd;
}

// True when the writer writes the plain decimal's value as its own text: at most 15 digits,
// none superfluous (no leading zero but a single one before the point, no point without
// decimals after it, no zero ending the decimals), and the first significant one at a decimal
// exponent from -4 to below the larger of 6 and the count of significant digits, where the
// writer keeps to fixed notation. `FormatToken` gives the reasons; this is its test for the
// shapes grid values mostly have, made in the scan the copy needs anyway.
bool IsWrittenAsItIs(const TPlainScan& Scan) {
  const std::ptrdiff_t LngWhole = Scan.ChrPoint - Scan.ChrDigits;
  const bool BlnPoint = Scan.ChrEnd > Scan.ChrPoint;
  if (LngWhole == 0 || Scan.ChrEnd - Scan.ChrDigits > 15 + (BlnPoint ? 1 : 0)) return false;
  if (BlnPoint && (Scan.ChrEnd == Scan.ChrPoint + 1 || Scan.ChrEnd[-1] == '0')) return false;
  if (*Scan.ChrDigits != '0') return BlnPoint || LngWhole <= 6 || Scan.ChrPoint[-1] != '0';
  if (LngWhole > 1) return false;
  if (!BlnPoint) return true;  // "0" and "-0"
  // 0.000d at the least: the first significant digit within the first four decimals
  const char* ChrDecimal = Scan.ChrPoint + 1;
  for (int IntZero = 0; IntZero < 4 && ChrDecimal < Scan.ChrEnd && *ChrDecimal == '0'; ++IntZero) {
    ++ChrDecimal;
  }
  return ChrDecimal - Scan.ChrPoint <= 4;
}
}  // namespace

// Takes numbers from the block as long as `InBlock` can (it returns the end of the token it
// took, or null for one it leaves), and any other token, or one the block boundary may cut,
// by the general road: `Next` and `Token`, which is false for a token that is no number.
template <typename TInBlock, typename TToken>
TTextTools::TTokenReader::TNumbersRead TTextTools::TTokenReader::EachNumber(std::size_t SizeCount,
                                                                            std::size_t& SizeDone,
                                                                            TInBlock InBlock,
                                                                            TToken Token) {
  std::size_t SizeTaken = 0;  // kept in a register, told once
  TNumbersRead Ending = TNumbersRead::All;
  while (SizeTaken < SizeCount) {
    MarkEnd();
    const char* ChrData = MbrVecData.data();
    const char* ChrEnd = ChrData + MbrSizeEnd;
    const char* ChrPos = ChrData + MbrSizePos;
    for (; SizeTaken < SizeCount; ++SizeTaken) {
      while (IsBlank(*ChrPos)) ++ChrPos;  // the NUL after the data stops it
      const char* ChrStop = InBlock(ChrPos, ChrEnd);
      if (ChrStop == nullptr) break;
      ChrPos = ChrStop;
    }
    MbrSizePos = static_cast<std::size_t>(ChrPos - ChrData);
    if (SizeTaken == SizeCount) break;
    std::string_view StgToken;
    if (!Next(StgToken)) {
      Ending = TNumbersRead::End;
      break;
    }
    if (!Token(StgToken)) {
      Ending = TNumbersRead::NotANumber;
      break;
    }
    ++SizeTaken;
  }
  SizeDone = SizeTaken;
  return Ending;
}

TTextTools::TTokenReader::TNumbersRead TTextTools::TTokenReader::ReadNumbers(
    double* PtrValues, std::size_t SizeCount, std::size_t& SizeDone) {
  return EachNumber(
      SizeCount, SizeDone,
      [&PtrValues](const char* ChrPos, const char* ChrEnd) {
        double DblValue = 0.0;
        const char* ChrStop = ParsePlainDecimal(ChrPos, ChrEnd, DblValue);
        if (ChrStop != nullptr) *PtrValues++ = DblValue;
        return ChrStop;
      },
      [&PtrValues](std::string_view StgToken) { return ParseNumber(StgToken, *PtrValues++); });
}

TTextTools::TTokenReader::TNumbersRead TTextTools::TTokenReader::SkipNumbers(
    std::size_t SizeCount, std::size_t& SizeDone) {
  return EachNumber(SizeCount, SizeDone, ScanPlainDecimal, IsNumber);
}

TTextTools::TTokenReader::TNumbersRead TTextTools::TTokenReader::CopyNumbers(
    std::size_t SizeCount, TBlockWriter& Writer, char ChrSeparator, std::size_t& SizeDone) {
  const auto Copy = [&Writer, ChrSeparator](std::string_view StgToken) {
    char* ChrOut = Writer.Reserve(MaxNumberLength + 1);
    char* ChrText = FormatToken(ChrOut, StgToken);
    if (ChrText == nullptr) return false;
    *ChrText++ = ChrSeparator;
    Writer.Advance(ChrText);
    return true;
  };
  return EachNumber(
      SizeCount, SizeDone,
      [&](const char* ChrPos, const char* ChrEnd) -> const char* {
        const TPlainScan Scan = ScanPlain(ChrPos);
        double DblMagnitude = 0.0;
        if (Scan.ChrEnd != nullptr && Scan.ChrEnd - Scan.ChrDigits > 16 &&
            ParseDigits(Scan.ChrDigits, Scan.ChrPoint, Scan.ChrEnd, DblMagnitude)) {
          // More digits than any text the writer writes has: read, as the reader reads it.
          char* ChrOut = Writer.Reserve(MaxNumberLength + 1);
          char* ChrText = gridclip_text_detail::FormatByShortestDigits(
              ChrOut, *ChrPos == '-' ? -DblMagnitude : DblMagnitude);
          *ChrText++ = ChrSeparator;
          Writer.Advance(ChrText);
          return Scan.ChrEnd;
        }
        if (Scan.ChrEnd != nullptr && IsWrittenAsItIs(Scan)) {
          const auto SizeLength = static_cast<std::size_t>(Scan.ChrEnd - ChrPos);
          char* ChrOut = Writer.Reserve(MaxNumberLength + 1);
          // At most 17 characters; both blocks have room for 32 from any token.
          static_assert(Slack <= TTextTools::MaxNumberLength, "the writer's room");
          std::memcpy(ChrOut, ChrPos, Slack);
          ChrOut[SizeLength] = ChrSeparator;
          Writer.Advance(ChrOut + SizeLength + 1);
          return Scan.ChrEnd;
        }
        const char* ChrStop = ChrPos;
        while (ChrStop < ChrEnd && !IsBlank(*ChrStop)) ++ChrStop;
        // A token the block's end may cut, or one too long for a number, takes the general
        // road, as does one that is no number, so that it is found there.
        if (ChrStop == ChrEnd || static_cast<std::size_t>(ChrStop - ChrPos) > MaxTokenLength ||
            !Copy({ChrPos, static_cast<std::size_t>(ChrStop - ChrPos)})) {
          return nullptr;
        }
        return ChrStop;
      },
      Copy);
}

void TTextTools::TTokenReader::MarkEnd() {
  if (MbrVecData.size() < MbrSizeEnd + Slack) MbrVecData.resize(MbrSizeEnd + Slack);
  MbrVecData[MbrSizeEnd] = '\0';
}

void TTextTools::TTokenReader::Close() {
  if (MbrBlnSeekable && MbrSizeEnd > MbrSizePos) {
    MbrPtrBuffer->pubseekoff(-static_cast<std::streamoff>(MbrSizeEnd - MbrSizePos),
                             std::ios_base::cur, std::ios_base::in);
    MbrLngStreamLeft += static_cast<long long>(MbrSizeEnd - MbrSizePos);
  }
  MbrSizePos = MbrSizeEnd = 0;
}

// ---- TBlockWriter ----

TTextTools::TBlockWriter::TBlockWriter(std::ostream& Stream) : MbrStream(Stream) {}

TTextTools::TBlockWriter::~TBlockWriter() {
  try {
    Drain();
  } catch (...) {
    // A stream set to throw on failure must not throw out of a destructor.
  }
}

char* TTextTools::TBlockWriter::MakeRoom(std::size_t SizeBytes) {
  const std::size_t SizeNeeded = MbrSizeUsed + SizeBytes;
  if (SizeNeeded > MbrVecBlock.size() && MbrVecBlock.size() < BlockSize) {
    // The block grows to full size only for output that fills it, so writing a small grid
    // does not clear a megabyte.
    const std::size_t SizeGrown = std::max({SizeNeeded, MbrVecBlock.size() * 2, FirstBlockSize});
    MbrVecBlock.resize(std::min(SizeGrown, BlockSize));
  }
  if (SizeNeeded > MbrVecBlock.size()) {
    Drain();
    if (SizeBytes > MbrVecBlock.size()) MbrVecBlock.resize(SizeBytes);
  }
  return MbrVecBlock.data() + MbrSizeUsed;
}

void TTextTools::TBlockWriter::Advance(const char* ChrEnd) {
  MbrSizeUsed = static_cast<std::size_t>(ChrEnd - MbrVecBlock.data());
}

void TTextTools::TBlockWriter::Drain() {
  const std::size_t SizeUsed = MbrSizeUsed;
  MbrSizeUsed = 0;
  if (SizeUsed == 0 || !MbrStream.good()) return;
  std::streambuf* PtrBuffer = MbrStream.rdbuf();
  const auto LngWritten =
      PtrBuffer == nullptr
          ? 0
          : PtrBuffer->sputn(MbrVecBlock.data(), static_cast<std::streamsize>(SizeUsed));
  if (LngWritten != static_cast<std::streamsize>(SizeUsed))
    MbrStream.setstate(std::ios_base::badbit);
}

void TTextTools::TBlockWriter::Text(std::string_view StgText) {
  char* ChrOut = Reserve(StgText.size());
  std::memcpy(ChrOut, StgText.data(), StgText.size());
  MbrSizeUsed += StgText.size();
}

void TTextTools::TBlockWriter::Char(char ChrValue) {
  *Reserve(1) = ChrValue;
  ++MbrSizeUsed;
}

void TTextTools::TBlockWriter::Number(double DblValue) {
  char* ChrOut = Reserve(MaxNumberLength);
  MbrSizeUsed += static_cast<std::size_t>(FormatNumber(ChrOut, DblValue) - ChrOut);
}

void TTextTools::TBlockWriter::PlainNumber(double DblValue, std::size_t SizeWidth) {
  char ChrText[MaxNumberLength];
  const auto SizeLength = static_cast<std::size_t>(FormatPlainNumber(ChrText, DblValue) - ChrText);
  for (std::size_t SizeI = SizeLength; SizeI < SizeWidth; ++SizeI) Char(' ');
  Text({ChrText, SizeLength});
}

void TTextTools::TBlockWriter::Integer(long LngValue) {
  char* ChrOut = Reserve(24);
  MbrSizeUsed +=
      static_cast<std::size_t>(std::to_chars(ChrOut, ChrOut + 24, LngValue).ptr - ChrOut);
}

void TTextTools::TBlockWriter::Numbers(const double* PtrValues, std::size_t SizeCount,
                                       char ChrSeparator) {
  for (std::size_t SizeI = 0; SizeI < SizeCount; ++SizeI) {
    char* ChrOut = Reserve(MaxNumberLength + 1);
    ChrOut = FormatNumber(ChrOut, PtrValues[SizeI]);
    *ChrOut++ = ChrSeparator;
    MbrSizeUsed = static_cast<std::size_t>(ChrOut - MbrVecBlock.data());
  }
}

void TTextTools::TBlockWriter::Flush() {
  Drain();
  if (MbrStream.good()) MbrStream.flush();
}
