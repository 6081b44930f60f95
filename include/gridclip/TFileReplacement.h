#ifndef GRIDCLIP_TFILEREPLACEMENT_H
#define GRIDCLIP_TFILEREPLACEMENT_H

#include <memory>
#include <ostream>
#include <string>
#include <vector>

/// A file replaced whole or not at all, alone or together with others. What is written goes
/// to a spool first; `Commit` (or `CommitAll` for a group) puts it in place, and a replacement
/// dropped without a commit changes nothing. Each destination takes one of three roads, chosen
/// when it is opened:
///
/// - Replaced (a new file, or a regular file with one link whose owner, group and extended
///   attributes the process can give a new file): the spool is a hidden file beside the
///   destination, `.NAME.gridclip-<16 hex digits>.new`, created exclusively, never through a
///   link, with the destination's owner, group, extended attributes (POSIX ACLs included) and
///   permission bits set on its descriptor. The commit renames it over the destination. A new
///   destination gets the permissions a plain create gives (0666 less the umask).
/// - Written in place (a regular file with more than one hard link, or whose owner, group or
///   attributes a new file could not keep, or beside which no file can be made): the spool is
///   an unlinked temporary file, and the commit copies it into the destination, opened without
///   being created, after reserving its space. This road is weaker: a crash, an I/O error or a
///   full copy-on-write file system during that copy can leave the destination partly
///   written.
/// - Written directly (a destination that leads to something neither a regular file nor a
///   directory: a device, a FIFO; and /dev/stdin, /dev/stdout, /dev/stderr, /dev/fd/N and
///   /proc/self/fd/N, which are written through the descriptor itself): the spool is an
///   unlinked temporary file, copied out by the commit.
///
/// A symbolic link is written through: the file it leads to gets the new content and the link
/// stays. Every failure names the destination as the caller gave it, never a spool. A commit
/// is atomic but not durable: nothing is synced to disk, so a power cut may lose it.
class TFileReplacement {
 public:
  /// Opens the spool, and the destination itself when it is written in place or directly.
  /// Throws the string "Unable to open file " + name when the destination is a directory, its
  /// folder does not exist or cannot be written, it exists and cannot be opened for writing,
  /// or it is a symbolic link whose chain does not end (a loop, or more than 40 links).
  explicit TFileReplacement(std::string StgFileName);
  /// Removes the spool unless the replacement was committed.
  ~TFileReplacement();
  TFileReplacement(const TFileReplacement&) = delete;
  TFileReplacement& operator=(const TFileReplacement&) = delete;

  /// The stream to write the new content to, until `Close`.
  std::ostream& Stream();

  /// Writes out and closes the stream. Throws the string "Unable to write file " + name when
  /// not everything could be written (a full disk, an I/O error) or the stream is in a failed
  /// state.
  void Close();

  /// `CommitAll` of this replacement alone.
  void Commit();

  /// Puts every file of the group in place, or none: closes each (throwing as `Close`), copies
  /// out the ones written directly (which cannot be taken back, so they go first; a FIFO is
  /// opened here, waiting for its reader), then renames the replaced ones over their
  /// destinations, keeping the old files (a hard link to each, or the file moved aside) until
  /// every step has succeeded, and last copies the ones written in place. When any step fails,
  /// the destinations already replaced get their old content back and the string
  /// "Unable to write file " + name of the failing file is thrown ("Unable to open file " +
  /// name for a FIFO that can no longer be opened). Should undoing itself fail, the old file is
  /// left beside its destination as `.NAME.gridclip-<16 hex digits>.old`. From the first
  /// rename on, SIGINT, SIGTERM and SIGHUP are blocked in the calling thread; a program with
  /// other threads blocks them there too. Files committed before are passed over, so a second
  /// commit does nothing.
  static void CommitAll(const std::vector<TFileReplacement*>& VecFiles);

  /// True when the two names lead to the same file, after resolving ".", ".." and symbolic
  /// links, whether or not the file exists yet.
  static bool SameFile(const std::string& StgFirst, const std::string& StgSecond);

  /// Removes the spool files beside the destinations of every replacement not yet committed
  /// or dropped (the first 64 at any time). Async-signal-safe: meant for a signal handler that
  /// then ends the process. Installs no handler itself.
  static void RemovePendingFiles() noexcept;

 private:
  enum class TRoad { Replace, InPlace, Direct };
  class TSpoolBuffer;

  void OpenExisting(const std::string& StgTarget);
  void OpenNew(const std::string& StgTarget);
  void OpenDirect(int IntDescriptor);
  void OpenFifo();
  bool CreateSpoolBeside(const std::string& StgTarget, unsigned IntMode);
  void CreateAnonymousSpool(const std::string& StgTarget);
  void KeepBackup();
  void RenameIntoPlace();
  void CopyOut();
  void Undo();
  void DropSpool();

  std::string MbrStgName;       // as the caller gave it
  std::string MbrStgTarget;     // the file replaced: the destination, or what its links lead to
  std::string MbrStgSpoolName;  // the named spool of a replaced file; empty otherwise
  std::string MbrStgBackup;     // the old file kept while a group is committed
  TRoad MbrRoad = TRoad::Replace;
  int MbrIntPendingSlot = -1;  // the spool's entry in the list `RemovePendingFiles` reads
  int MbrIntSpool = -1;
  int MbrIntTarget = -1;  // the destination, open for writing (in place and direct roads)
  std::unique_ptr<TSpoolBuffer> MbrPtrBuffer;
  std::unique_ptr<std::ostream> MbrPtrStream;
  bool MbrBlnClosed = false;
  bool MbrBlnWritten = false;
  bool MbrBlnMovedAside = false;  // the old file was renamed to the backup name
  bool MbrBlnRenamed = false;     // the spool was renamed over the destination
  bool MbrBlnCommitted = false;
};

#endif
