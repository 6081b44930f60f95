#ifndef GRIDCLIP_TTEXTTOOLS_H
#define GRIDCLIP_TTEXTTOOLS_H

#include <cstddef>
#include <istream>
#include <ostream>
#include <string_view>
#include <vector>

/// Fast, lossless number text for the grid and CSV files: block-wise reading of
/// blank-separated tokens from a stream and block-wise writing into one.
class TTextTools {
 public:
  TTextTools() = delete;

  /// The longest text `FormatNumber` writes.
  static constexpr std::size_t MaxNumberLength = 32;

  /// Writes `DblValue` at `ChrOut` (at least `MaxNumberLength` bytes) and returns the end.
  /// The text is what the general format with 6 significant digits gives when that reads back
  /// as the same double; otherwise the general format with the fewest significant digits (up
  /// to 17) that do. So 0.25, -9999 and 1e-05 stay short while 4512345.5 is written in full.
  /// NaN and infinities are written "nan", "-nan", "inf" and "-inf".
  static char* FormatNumber(char* ChrOut, double DblValue);

  /// The longest token the reader takes whole. It is far above any number a writer produces
  /// (the exact decimal of every double, in scientific notation, has fewer than 800
  /// characters), so a longer token is never a number or a tag.
  static constexpr std::size_t MaxTokenLength = 4096;

  /// Writes `DblValue` at `ChrOut` (at least `MaxNumberLength` bytes) and returns the end, in
  /// plain decimal notation with the fewest digits that read back as the same double when its
  /// magnitude lies from 1e-5 to below 1e17 or it is 0 (5276350, 0.000833333333, 0.00001);
  /// as `FormatNumber` writes it otherwise (-3.4028234663852886e+38).
  static char* FormatPlainNumber(char* ChrOut, double DblValue);

  /// Reads a whole token as a double: an optional sign, then a decimal number, "inf",
  /// "infinity" or "nan" (any case). Values beyond the double range read as a correctly
  /// signed infinity or zero. Returns false when the token is not entirely a number, or is
  /// longer than `MaxTokenLength`.
  static bool ParseNumber(std::string_view StgToken, double& DblValue);

  /// True when `ParseNumber` accepts the token. A plain decimal (an optional sign, then digits
  /// with at most one point) is judged from its characters, without reading its value.
  static bool IsNumber(std::string_view StgToken);

  /// Writes at `ChrOut` (at least `MaxNumberLength` bytes) the text `FormatNumber` writes for
  /// the double `ParseNumber` reads from the token, and returns its end; returns null, having
  /// written nothing, when `ParseNumber` refuses the token. A plain decimal whose text follows
  /// from its characters alone is copied, or rewritten (a plus sign, leading zeros and zeros
  /// after the last decimal digit dropped), without reading its value; any other token is read
  /// and written.
  static char* FormatToken(char* ChrOut, std::string_view StgToken);

  class TBlockWriter;

  /// Reads blank-separated tokens from a stream in large blocks. On a seekable stream the
  /// bytes read beyond the last token taken are given back when the reader is closed, so
  /// the stream ends just after that token; a stream that cannot seek is read a token at a
  /// time for the same reason. A token longer than `MaxTokenLength` is cut, unread beyond its
  /// first `MaxTokenLength` + 1 characters, and ends the data: endless input without blanks
  /// (a device of zeros) costs no more than that.
  class TTokenReader {
   public:
    /// Reads from the stream's buffer, which must outlive the reader; a stream without a
    /// buffer gives no tokens.
    explicit TTokenReader(std::istream& Stream);
    /// Closes the reader (see `Close`).
    ~TTokenReader();
    TTokenReader(const TTokenReader&) = delete;
    TTokenReader& operator=(const TTokenReader&) = delete;

    /// The next token; false at the end of the data. The view lives until the next call. A
    /// token longer than `MaxTokenLength` comes back cut to `MaxTokenLength` + 1 characters,
    /// and is the last.
    bool Next(std::string_view& StgToken);

    /// How a run over number tokens ended: every token asked for was taken, the data ended
    /// (`End`), or a token was not a number (`NotANumber`, a cut token included). `SizeDone`
    /// tells how many numbers were taken before.
    enum class TNumbersRead { All, End, NotANumber };

    /// Reads the next `SizeCount` tokens into `PtrValues`, each as `ParseNumber` reads it.
    TNumbersRead ReadNumbers(double* PtrValues, std::size_t SizeCount, std::size_t& SizeDone);

    /// Checks that the next `SizeCount` tokens are numbers, as `IsNumber` does.
    TNumbersRead SkipNumbers(std::size_t SizeCount, std::size_t& SizeDone);

    /// Writes the next `SizeCount` tokens, each as `FormatToken` writes it and followed by
    /// `ChrSeparator`.
    TNumbersRead CopyNumbers(std::size_t SizeCount, TBlockWriter& Writer, char ChrSeparator,
                             std::size_t& SizeDone);

    /// Bytes the stream still holds beyond what was taken, when it can tell; -1 otherwise.
    long long RemainingBytes() const;

    /// Gives back the bytes read beyond the last token taken (seekable streams only).
    void Close();

   private:
    bool Refill();
    // Ends the data with a NUL, which stops the scans of the block without a bounds test.
    void MarkEnd();
    template <typename TInBlock, typename TToken>
    TNumbersRead EachNumber(std::size_t SizeCount, std::size_t& SizeDone, TInBlock InBlock,
                            TToken Token);

    std::streambuf* MbrPtrBuffer;
    bool MbrBlnSeekable;
    bool MbrBlnEnd = false;
    long long MbrLngStreamLeft = -1;
    std::vector<char> MbrVecData;
    std::size_t MbrSizePos = 0;
    std::size_t MbrSizeEnd = 0;
  };

  /// Collects text in a large block and hands it to the stream's buffer in one piece.
  /// A short write puts the stream in the bad state; later writes are dropped.
  class TBlockWriter {
   public:
    /// Writes into the stream, which must outlive the writer. Nothing is written while the
    /// stream is not good.
    explicit TBlockWriter(std::ostream& Stream);
    /// Hands what is left to the stream (without flushing it); never throws.
    ~TBlockWriter();
    TBlockWriter(const TBlockWriter&) = delete;
    TBlockWriter& operator=(const TBlockWriter&) = delete;

    /// Appends the text or the character as it is.
    void Text(std::string_view StgText);
    void Char(char ChrValue);
    /// Appends the number as `FormatNumber` writes it.
    void Number(double DblValue);
    /// Appends the number as `FormatPlainNumber` writes it, right-aligned in a field of
    /// `SizeWidth` characters (wider ones in full).
    void PlainNumber(double DblValue, std::size_t SizeWidth = 0);
    /// Appends the whole number in plain decimal, with a leading minus when negative.
    void Integer(long LngValue);
    /// Each of the `SizeCount` values at `PtrValues`, each followed by `ChrSeparator`.
    void Numbers(const double* PtrValues, std::size_t SizeCount, char ChrSeparator);
    /// Hands everything collected to the stream and flushes it.
    void Flush();
    /// Room for `SizeBytes` more bytes at the end of the block, to be written and then taken
    /// into the block with `Advance`.
    char* Reserve(std::size_t SizeBytes) {
      if (MbrSizeUsed + SizeBytes <= MbrVecBlock.size()) return MbrVecBlock.data() + MbrSizeUsed;
      return MakeRoom(SizeBytes);
    }
    /// Takes the bytes up to `ChrEnd`, within the room `Reserve` gave, into the block.
    void Advance(const char* ChrEnd);

   private:
    char* MakeRoom(std::size_t SizeBytes);
    void Drain();

    std::ostream& MbrStream;
    std::vector<char> MbrVecBlock;
    std::size_t MbrSizeUsed = 0;
  };
};

#endif
