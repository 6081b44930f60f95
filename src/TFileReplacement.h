#ifndef GRIDCLIP_TFILEREPLACEMENT_H
#define GRIDCLIP_TFILEREPLACEMENT_H

#include <memory>
#include <ostream>
#include <string>

/// A file replaced whole or not at all. What is written goes to a new temporary file beside
/// the destination; `Commit` renames it over the destination, and a replacement dropped
/// without `Commit` removes it, so the destination stays byte for byte as it was.
///
/// - A symbolic link is written through: the temporary file lies beside the file the link
///   leads to, which gets the new content, and the link stays.
/// - A new destination gets the permissions a plain create gives (0666 less the umask); an
///   existing one keeps its permission bits.
/// - A destination that exists and is not a regular file (a device such as /dev/null, a FIFO)
///   cannot be replaced: it is written directly, and `Commit` only closes it.
///
/// Every failure names the destination as the caller gave it, never the temporary file.
class TFileReplacement {
 public:
  /// Opens the temporary file (or the destination itself, see above). Throws the string
  /// "Unable to open file " + name when the destination is a directory or its folder does
  /// not exist or cannot be written.
  explicit TFileReplacement(std::string StgFileName);
  /// Removes the temporary file unless the replacement was committed.
  ~TFileReplacement();
  TFileReplacement(const TFileReplacement&) = delete;
  TFileReplacement& operator=(const TFileReplacement&) = delete;

  /// The stream to write the new content to, until `Close`.
  std::ostream& Stream();

  /// Writes out and closes the file. Throws the string "Unable to write file " + name when not
  /// everything could be written (a full disk, an I/O error) or the stream is in a failed
  /// state.
  void Close();

  /// Closes the file if it is still open, then renames it over the destination. Throws
  /// "Unable to write file " + name as `Close` does, and when the rename fails (the temporary
  /// file is then removed).
  void Commit();

  /// True when the two names lead to the same file, after resolving ".", ".." and symbolic
  /// links, whether or not the file exists yet.
  static bool SameFile(const std::string& StgFirst, const std::string& StgSecond);

 private:
  class TFileBuffer;

  std::string MbrStgName;
  std::string MbrStgTarget;     // the file replaced: the destination, or what its links lead to
  std::string MbrStgTemporary;  // empty when the destination is written directly
  std::unique_ptr<TFileBuffer> MbrPtrBuffer;
  std::unique_ptr<std::ostream> MbrPtrStream;
  bool MbrBlnClosed = false;
  bool MbrBlnWritten = false;
  bool MbrBlnCommitted = false;
};

#endif
