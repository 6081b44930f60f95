#include "gridclip/TFileReplacement.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <streambuf>
#include <system_error>

#include "TFileReplacementDetail.h"

namespace fs = std::filesystem;

namespace gridclip_file_detail {
int (*RenameFile)(const char* ChrFrom, const char* ChrTo) = std::rename;
}  // namespace gridclip_file_detail

using gridclip_file_detail::RenameFile;

namespace {
// As many links as the system follows before it gives up on a chain.
constexpr int MaxLinks = 40;

std::string OpenFailure(const std::string& StgName) {
  return "Unable to open file " + StgName;
}

std::string WriteFailure(const std::string& StgName) {
  return "Unable to write file " + StgName;
}

// ---- The list of pending spool names that a signal handler removes ----

// A slot is free, being written, or holds the name of a spool that exists or is about to.
enum TSlotState : int { SlotFree, SlotWriting, SlotActive };

struct TPendingSlot {
  std::atomic<int> IntState{SlotFree};
  char ChrPath[4096];
};
static_assert(std::atomic<int>::is_always_lock_free, "the handler reads the slots lock-free");

constexpr unsigned PendingSlotCount = 64;
TPendingSlot PendingSlots[PendingSlotCount];
// Slots are handed out in turn, so that a slot just freed is the last to be taken again.
std::atomic<unsigned> NextPendingSlot{0};

// Enters the path (made absolute) before its file is created; -1 when every slot is taken or
// the path is too long, and the file is then not removed on a signal.
int RegisterPending(const std::string& StgPath) {
  std::error_code Error;
  const std::string StgAbsolute = fs::absolute(StgPath, Error).string();
  const std::string& StgEntered = Error ? StgPath : StgAbsolute;
  if (StgEntered.size() >= sizeof PendingSlots[0].ChrPath) return -1;
  for (unsigned IntTry = 0; IntTry < PendingSlotCount; ++IntTry) {
    const unsigned IntSlot = NextPendingSlot.fetch_add(1) % PendingSlotCount;
    TPendingSlot& Slot = PendingSlots[IntSlot];
    int IntExpected = SlotFree;
    if (Slot.IntState.compare_exchange_strong(IntExpected, SlotWriting)) {
      std::memcpy(Slot.ChrPath, StgEntered.c_str(), StgEntered.size() + 1);
      Slot.IntState.store(SlotActive);
      return static_cast<int>(IntSlot);
    }
  }
  return -1;
}

void UnregisterPending(int& IntSlot) {
  if (IntSlot >= 0) PendingSlots[IntSlot].IntState.store(SlotFree);
  IntSlot = -1;
}

// ---- Descriptors ----

// Writes every byte, waiting while a non-blocking descriptor is full; false on an error.
bool WriteAll(int IntFd, const char* ChrData, std::size_t SizeCount) {
  while (SizeCount > 0) {
    const ssize_t LngDone = ::write(IntFd, ChrData, SizeCount);
    if (LngDone >= 0) {
      ChrData += LngDone;
      SizeCount -= static_cast<std::size_t>(LngDone);
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      pollfd Poll{IntFd, POLLOUT, 0};
      if (::poll(&Poll, 1, -1) < 0 && errno != EINTR) return false;
    } else if (errno != EINTR) {
      return false;
    }
  }
  return true;
}

// Copies the spool, from its start, to the descriptor at its current offset.
bool CopySpool(int IntSpool, int IntOut) {
  if (::lseek(IntSpool, 0, SEEK_SET) != 0) return false;
  std::vector<char> VecChunk(std::size_t{1} << 16);
  for (;;) {
    const ssize_t LngRead = ::read(IntSpool, VecChunk.data(), VecChunk.size());
    if (LngRead == 0) return true;
    if (LngRead < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (!WriteAll(IntOut, VecChunk.data(), static_cast<std::size_t>(LngRead))) return false;
  }
}

void TruncateBack(int IntFd, off_t LngLength) {
  const int IntResult = ::ftruncate(IntFd, LngLength);
  static_cast<void>(IntResult);  // the copy has failed already; this only tidies up
}

// Copies the spool into the destination in place. The new length is reserved first, so that
// a full disk is found before the old content is touched; a failed copy truncates back.
bool CopyInPlace(int IntSpool, int IntTarget) {
  struct stat Spool {};
  struct stat Target {};
  if (::fstat(IntSpool, &Spool) != 0 || ::fstat(IntTarget, &Target) != 0) return false;
  const off_t LngOld = Target.st_size;
  const off_t LngNew = Spool.st_size;
  if (LngNew > LngOld) {
    const int IntError = ::posix_fallocate(IntTarget, LngOld, LngNew - LngOld);
    if (IntError != 0 && IntError != EOPNOTSUPP && IntError != EINVAL) {
      TruncateBack(IntTarget, LngOld);
      return false;
    }
  }
  if (::lseek(IntTarget, 0, SEEK_SET) == 0 && CopySpool(IntSpool, IntTarget) &&
      ::ftruncate(IntTarget, LngNew) == 0) {
    return true;
  }
  if (LngNew > LngOld) TruncateBack(IntTarget, LngOld);
  return false;
}

void CloseDescriptor(int& IntFd) {
  if (IntFd >= 0) ::close(IntFd);
  IntFd = -1;
}

// ---- Names ----

// The descriptor a name stands for (/dev/stdin, /dev/stdout, /dev/stderr, /dev/fd/N,
// /proc/self/fd/N); -1 for any other name.
int DescriptorOfName(const std::string& StgName) {
  if (StgName == "/dev/stdin") return 0;
  if (StgName == "/dev/stdout") return 1;
  if (StgName == "/dev/stderr") return 2;
  for (const char* ChrPrefix : {"/dev/fd/", "/proc/self/fd/"}) {
    const std::size_t SizePrefix = std::strlen(ChrPrefix);
    if (StgName.compare(0, SizePrefix, ChrPrefix) != 0 || StgName.size() == SizePrefix) continue;
    int IntFd = -1;
    const char* ChrEnd = StgName.data() + StgName.size();
    const auto Result = std::from_chars(StgName.data() + SizePrefix, ChrEnd, IntFd);
    if (Result.ec == std::errc() && Result.ptr == ChrEnd) return IntFd;
  }
  return -1;
}

// Follows the symbolic links from `StgPath` to the file they lead to, which need not exist.
// A descriptor name on the way ends the walk there, in `IntDescriptor` (else -1). False for a
// chain that does not end within `MaxLinks` links.
bool FollowLinks(std::string& StgPath, int& IntDescriptor) {
  for (int IntHop = 0;; ++IntHop) {
    IntDescriptor = DescriptorOfName(StgPath);
    if (IntDescriptor >= 0) return true;
    struct stat Status {};
    if (::lstat(StgPath.c_str(), &Status) != 0 || !S_ISLNK(Status.st_mode)) return true;
    if (IntHop == MaxLinks) return false;
    std::error_code Error;
    const fs::path Link = fs::read_symlink(StgPath, Error);
    if (Error) return true;
    StgPath = (Link.is_absolute() ? Link : fs::path(StgPath).parent_path() / Link).string();
  }
}

std::uint64_t RandomNumber() {
  thread_local std::mt19937_64 Random = [] {
    std::uint64_t LngSeed = reinterpret_cast<std::uintptr_t>(&LngSeed);
    try {
      LngSeed ^=
          (static_cast<std::uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}();
    } catch (...) {
      // No entropy source: the address and the retries of the callers still give new names.
    }
    return std::mt19937_64(LngSeed ^ static_cast<std::uint64_t>(::getpid()));
  }();
  return Random();
}

// `.NAME.gridclip-<16 hex digits>.SUFFIX` beside the file: hidden, and telling a person
// whose it is and what it holds.
std::string NameBeside(const fs::path& File, const char* ChrSuffix) {
  char ChrHex[24];
  std::snprintf(ChrHex, sizeof ChrHex, "%016llx", static_cast<unsigned long long>(RandomNumber()));
  const std::string StgBase = File.filename().string().substr(0, 64);
  return (File.parent_path() / ("." + StgBase + ".gridclip-" + ChrHex + "." + ChrSuffix)).string();
}

// Creates a new file beside `File` that did not exist before, never through a link, its name
// entered in the pending list before it exists. Returns the descriptor, or -1.
int CreateExclusive(const fs::path& File, unsigned IntMode, std::string& StgName, int& IntSlot) {
  for (int IntTry = 0; IntTry < 64; ++IntTry) {
    StgName = NameBeside(File, "new");
    IntSlot = RegisterPending(StgName);
    const int IntFd = ::open(StgName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                             static_cast<mode_t>(IntMode));
    if (IntFd >= 0) return IntFd;
    const int IntError = errno;
    UnregisterPending(IntSlot);
    if (IntError != EEXIST) break;
  }
  StgName.clear();
  return -1;
}

// An unlinked file in the folder, open for reading and writing; -1 when none can be made.
int CreateAnonymous(const fs::path& Folder) {
#ifdef O_TMPFILE
  const int IntUnnamed = ::open(Folder.empty() ? "." : Folder.c_str(),
                                O_TMPFILE | O_RDWR | O_CLOEXEC, static_cast<mode_t>(0600));
  if (IntUnnamed >= 0) return IntUnnamed;
#endif
  std::string StgName;
  int IntSlot = -1;
  const int IntWriteFd = CreateExclusive(Folder / "spool", 0600, StgName, IntSlot);
  if (IntWriteFd < 0) return -1;
  const int IntFd = ::open(StgName.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  ::unlink(StgName.c_str());
  UnregisterPending(IntSlot);
  ::close(IntWriteFd);
  return IntFd;
}

// ---- Identity ----

// The names of a file's extended attributes; a file system without them has none.
bool AttributeNames(int IntFd, std::vector<std::string>& VecNames) {
  for (int IntTry = 0; IntTry < 4; ++IntTry) {
    const ssize_t LngSize = ::flistxattr(IntFd, nullptr, 0);
    if (LngSize < 0) return errno == ENOTSUP;
    std::vector<char> VecList(static_cast<std::size_t>(LngSize));
    const ssize_t LngGot = ::flistxattr(IntFd, VecList.data(), VecList.size());
    if (LngGot < 0 && errno == ERANGE) continue;  // grown meanwhile
    if (LngGot < 0) return false;
    VecNames.clear();
    for (std::size_t SizeStart = 0; SizeStart < static_cast<std::size_t>(LngGot);) {
      VecNames.emplace_back(VecList.data() + SizeStart);
      SizeStart += VecNames.back().size() + 1;
    }
    return true;
  }
  return false;
}

bool AttributeValue(int IntFd, const std::string& StgName, std::string& StgValue) {
  for (int IntTry = 0; IntTry < 4; ++IntTry) {
    const ssize_t LngSize = ::fgetxattr(IntFd, StgName.c_str(), nullptr, 0);
    if (LngSize < 0) return false;
    StgValue.resize(static_cast<std::size_t>(LngSize));
    const ssize_t LngGot = ::fgetxattr(IntFd, StgName.c_str(), StgValue.data(), StgValue.size());
    if (LngGot < 0 && errno == ERANGE) continue;
    if (LngGot < 0) return false;
    StgValue.resize(static_cast<std::size_t>(LngGot));
    return true;
  }
  return false;
}

// Gives `IntTo` exactly the extended attributes of `IntFrom` (an ACL inherited from the
// folder is dropped when the old file had none); false when any cannot be set.
bool CopyAttributes(int IntFrom, int IntTo) {
  std::vector<std::string> VecOld;
  std::vector<std::string> VecNew;
  if (!AttributeNames(IntFrom, VecOld) || !AttributeNames(IntTo, VecNew)) return false;
  for (const std::string& StgName : VecNew) {
    if (std::find(VecOld.begin(), VecOld.end(), StgName) == VecOld.end() &&
        ::fremovexattr(IntTo, StgName.c_str()) != 0) {
      return false;
    }
  }
  for (const std::string& StgName : VecOld) {
    std::string StgValue;
    std::string StgHeld;
    if (!AttributeValue(IntFrom, StgName, StgValue)) return false;
    if (AttributeValue(IntTo, StgName, StgHeld) && StgHeld == StgValue) continue;
    if (::fsetxattr(IntTo, StgName.c_str(), StgValue.data(), StgValue.size(), 0) != 0) return false;
  }
  return true;
}

// Gives the new file the old one's owner, group, extended attributes and permission bits, on
// its descriptor; false when the process may not set them all. The mode comes last: a change
// of owner clears the set-user-ID bit, and an ACL sets the group bits.
bool KeepIdentity(int IntNew, int IntOld) {
  struct stat Old {};
  struct stat New {};
  if (::fstat(IntOld, &Old) != 0 || ::fstat(IntNew, &New) != 0) return false;
  if (New.st_uid != Old.st_uid || New.st_gid != Old.st_gid) {
    const uid_t IntUid = New.st_uid != Old.st_uid ? Old.st_uid : static_cast<uid_t>(-1);
    const gid_t IntGid = New.st_gid != Old.st_gid ? Old.st_gid : static_cast<gid_t>(-1);
    if (::fchown(IntNew, IntUid, IntGid) != 0) return false;
  }
  return CopyAttributes(IntOld, IntNew) && ::fchmod(IntNew, Old.st_mode & 07777) == 0;
}

// Blocks the signals that end a run for as long as it lives, in the calling thread.
class TSignalBlock {
 public:
  TSignalBlock() {
    sigset_t Set;
    sigemptyset(&Set);
    for (int IntSignal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&Set, IntSignal);
    pthread_sigmask(SIG_BLOCK, &Set, &MbrOld);
  }
  ~TSignalBlock() { pthread_sigmask(SIG_SETMASK, &MbrOld, nullptr); }
  TSignalBlock(const TSignalBlock&) = delete;
  TSignalBlock& operator=(const TSignalBlock&) = delete;

 private:
  sigset_t MbrOld;
};
}  // namespace

// A stream buffer over the spool's descriptor, so that every write can be checked.
class TFileReplacement::TSpoolBuffer : public std::streambuf {
 public:
  explicit TSpoolBuffer(int IntFd) : MbrIntFd(IntFd), MbrVecBuffer(std::size_t{1} << 16) {
    setp(MbrVecBuffer.data(), MbrVecBuffer.data() + MbrVecBuffer.size());
  }

  // Writes out what is buffered and stops writing; false when any write failed.
  bool Finish() {
    const bool BlnWritten = Drain();
    MbrIntFd = -1;
    MbrBlnFailed = true;  // later writes go nowhere
    return BlnWritten;
  }

 protected:
  int_type overflow(int_type IntChar) override {
    if (!Drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(IntChar, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(IntChar);
      pbump(1);
    }
    return traits_type::not_eof(IntChar);
  }
  std::streamsize xsputn(const char* ChrText, std::streamsize LngCount) override {
    if (LngCount < static_cast<std::streamsize>(MbrVecBuffer.size())) {
      return std::streambuf::xsputn(ChrText, LngCount);
    }
    if (!Drain() || !WriteAll(MbrIntFd, ChrText, static_cast<std::size_t>(LngCount))) {
      MbrBlnFailed = true;
      return 0;
    }
    return LngCount;
  }
  int sync() override { return Drain() ? 0 : -1; }

 private:
  bool Drain() {
    const auto SizeUsed = static_cast<std::size_t>(pptr() - pbase());
    if (SizeUsed > 0 && !MbrBlnFailed && !WriteAll(MbrIntFd, pbase(), SizeUsed)) {
      MbrBlnFailed = true;
    }
    setp(MbrVecBuffer.data(), MbrVecBuffer.data() + MbrVecBuffer.size());
    return !MbrBlnFailed;
  }

  int MbrIntFd;
  std::vector<char> MbrVecBuffer;
  bool MbrBlnFailed = false;
};

TFileReplacement::TFileReplacement(std::string StgFileName) : MbrStgName(std::move(StgFileName)) {
  try {
    std::string StgTarget = MbrStgName;
    int IntDescriptor = -1;
    if (!FollowLinks(StgTarget, IntDescriptor)) throw OpenFailure(MbrStgName);
    struct stat Status {};
    if (IntDescriptor >= 0) {
      OpenDirect(::fcntl(IntDescriptor, F_DUPFD_CLOEXEC, 3));
    } else if (::stat(MbrStgName.c_str(), &Status) != 0) {
      // A loop in a folder's links, a missing folder, a folder that cannot be searched.
      if (errno != ENOENT) throw OpenFailure(MbrStgName);
      OpenNew(StgTarget);
    } else if (S_ISDIR(Status.st_mode)) {
      throw OpenFailure(MbrStgName);
    } else if (S_ISREG(Status.st_mode)) {
      OpenExisting(StgTarget);
    } else if (S_ISFIFO(Status.st_mode)) {
      OpenFifo();
    } else {
      OpenDirect(::open(MbrStgName.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
    }
    MbrPtrBuffer = std::make_unique<TSpoolBuffer>(MbrIntSpool);
    MbrPtrStream = std::make_unique<std::ostream>(MbrPtrBuffer.get());
  } catch (...) {
    DropSpool();
    CloseDescriptor(MbrIntTarget);
    throw;
  }
}

void TFileReplacement::OpenNew(const std::string& StgTarget) {
  MbrStgTarget = StgTarget;
  MbrRoad = TRoad::Replace;
  if (!CreateSpoolBeside(StgTarget, 0666)) throw OpenFailure(MbrStgName);
}

void TFileReplacement::OpenExisting(const std::string& StgTarget) {
  MbrStgTarget = StgTarget;
  // Opened for writing as writing in place would open it: a file that cannot be written is
  // refused, whichever road it then takes.
  MbrIntTarget = ::open(StgTarget.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  struct stat Status {};
  if (MbrIntTarget < 0 || ::fstat(MbrIntTarget, &Status) != 0) throw OpenFailure(MbrStgName);
  if (Status.st_nlink == 1 && CreateSpoolBeside(StgTarget, 0600)) {
    if (KeepIdentity(MbrIntSpool, MbrIntTarget)) {
      MbrRoad = TRoad::Replace;
      CloseDescriptor(MbrIntTarget);
      return;
    }
    DropSpool();
  }
  MbrRoad = TRoad::InPlace;
  const fs::path Folder = fs::path(StgTarget).parent_path();
  CreateAnonymousSpool(Folder.empty() ? "." : Folder.string());
}

void TFileReplacement::OpenDirect(int IntDescriptor) {
  if (IntDescriptor < 0) throw OpenFailure(MbrStgName);
  MbrIntTarget = IntDescriptor;
  MbrRoad = TRoad::Direct;
  CreateAnonymousSpool("");
}

// Opening a FIFO for writing waits for a reader; that wait is left to the commit, where a
// signal can still end it, and only whether the FIFO may be written is checked here.
void TFileReplacement::OpenFifo() {
  const int IntFd = ::open(MbrStgName.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (IntFd < 0 && errno != ENXIO) throw OpenFailure(MbrStgName);  // ENXIO: no reader yet
  if (IntFd >= 0) ::fcntl(IntFd, F_SETFL, ::fcntl(IntFd, F_GETFL) & ~O_NONBLOCK);
  MbrIntTarget = IntFd;
  MbrRoad = TRoad::Direct;
  CreateAnonymousSpool("");
}

bool TFileReplacement::CreateSpoolBeside(const std::string& StgTarget, unsigned IntMode) {
  const fs::path Target(StgTarget);
  if (!Target.has_filename()) return false;
  MbrIntSpool = CreateExclusive(Target, IntMode, MbrStgSpoolName, MbrIntPendingSlot);
  return MbrIntSpool >= 0;
}

// In the given folder first, so that the copy's space is on the destination's file system,
// then in the temporary folder.
void TFileReplacement::CreateAnonymousSpool(const std::string& StgFolder) {
  std::vector<std::string> VecFolders;
  if (!StgFolder.empty()) VecFolders.push_back(StgFolder);
  if (const char* ChrTemporary = std::getenv("TMPDIR")) VecFolders.emplace_back(ChrTemporary);
  VecFolders.emplace_back("/tmp");
  for (const std::string& StgCandidate : VecFolders) {
    MbrIntSpool = CreateAnonymous(StgCandidate);
    if (MbrIntSpool >= 0) return;
  }
  throw OpenFailure(MbrStgName);
}

TFileReplacement::~TFileReplacement() {
  MbrPtrStream.reset();
  MbrPtrBuffer.reset();
  DropSpool();
  CloseDescriptor(MbrIntTarget);
}

void TFileReplacement::DropSpool() {
  if (!MbrStgSpoolName.empty()) ::unlink(MbrStgSpoolName.c_str());
  MbrStgSpoolName.clear();
  UnregisterPending(MbrIntPendingSlot);
  CloseDescriptor(MbrIntSpool);
}

std::ostream& TFileReplacement::Stream() {
  return *MbrPtrStream;
}

void TFileReplacement::Close() {
  if (!MbrBlnClosed) {
    MbrBlnClosed = true;
    const bool BlnStreamGood = !MbrPtrStream->fail();
    bool BlnWritten = MbrPtrBuffer->Finish();
    // A replaced file is renamed by name; the others' spools are read back by the commit.
    if (MbrRoad == TRoad::Replace) {
      BlnWritten = ::close(MbrIntSpool) == 0 && BlnWritten;
      MbrIntSpool = -1;
    }
    MbrBlnWritten = BlnStreamGood && BlnWritten;
  }
  if (!MbrBlnWritten) throw WriteFailure(MbrStgName);
}

void TFileReplacement::Commit() {
  CommitAll({this});
}

void TFileReplacement::CommitAll(const std::vector<TFileReplacement*>& VecFiles) {
  std::vector<TFileReplacement*> VecPending;
  for (TFileReplacement* PtrFile : VecFiles) {
    if (PtrFile == nullptr || PtrFile->MbrBlnCommitted ||
        std::find(VecPending.begin(), VecPending.end(), PtrFile) != VecPending.end()) {
      continue;
    }
    PtrFile->Close();
    VecPending.push_back(PtrFile);
  }
  const auto ForRoad = [&VecPending](TRoad Road, void (TFileReplacement::*Step)()) {
    for (TFileReplacement* PtrFile : VecPending) {
      if (PtrFile->MbrRoad == Road) (PtrFile->*Step)();
    }
  };
  // What goes out directly cannot be taken back, so it goes first, while a signal can still
  // end a wait for a reader: a failure there leaves every file as it was.
  ForRoad(TRoad::Direct, &TFileReplacement::CopyOut);
  // No signal may end the run between two renames.
  const TSignalBlock Blocked;
  try {
    ForRoad(TRoad::Replace, &TFileReplacement::KeepBackup);
    ForRoad(TRoad::Replace, &TFileReplacement::RenameIntoPlace);
    ForRoad(TRoad::InPlace, &TFileReplacement::CopyOut);
  } catch (...) {
    for (auto PtrIt = VecPending.rbegin(); PtrIt != VecPending.rend(); ++PtrIt) (*PtrIt)->Undo();
    throw;
  }
  for (TFileReplacement* PtrFile : VecPending) {
    if (!PtrFile->MbrStgBackup.empty()) ::unlink(PtrFile->MbrStgBackup.c_str());
    PtrFile->MbrStgBackup.clear();
    PtrFile->DropSpool();
    CloseDescriptor(PtrFile->MbrIntTarget);
    PtrFile->MbrBlnCommitted = true;
  }
}

// Keeps the old file under a backup name until the group is committed: a second hard link,
// or, where the file system has none, the file itself moved aside.
void TFileReplacement::KeepBackup() {
  struct stat Status {};
  if (::lstat(MbrStgTarget.c_str(), &Status) != 0) return;  // a new file: nothing to keep
  for (int IntTry = 0; IntTry < 64; ++IntTry) {
    MbrStgBackup = NameBeside(MbrStgTarget, "old");
    if (::link(MbrStgTarget.c_str(), MbrStgBackup.c_str()) == 0) return;
    if (errno != EEXIST) break;
  }
  if (RenameFile(MbrStgTarget.c_str(), MbrStgBackup.c_str()) != 0) {
    MbrStgBackup.clear();
    throw WriteFailure(MbrStgName);
  }
  MbrBlnMovedAside = true;
}

void TFileReplacement::RenameIntoPlace() {
  if (RenameFile(MbrStgSpoolName.c_str(), MbrStgTarget.c_str()) != 0) {
    throw WriteFailure(MbrStgName);
  }
  MbrBlnRenamed = true;
  MbrStgSpoolName.clear();
  UnregisterPending(MbrIntPendingSlot);
}

void TFileReplacement::CopyOut() {
  if (MbrIntTarget < 0) MbrIntTarget = ::open(MbrStgName.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (MbrIntTarget < 0) throw OpenFailure(MbrStgName);
  const bool BlnCopied = MbrRoad == TRoad::InPlace ? CopyInPlace(MbrIntSpool, MbrIntTarget)
                                                   : CopySpool(MbrIntSpool, MbrIntTarget);
  const bool BlnClosed = ::close(MbrIntTarget) == 0;
  MbrIntTarget = -1;
  if (!BlnCopied || !BlnClosed) throw WriteFailure(MbrStgName);
}

// Gives the destination its old content back: the backup renamed over it, or a new file
// removed. A backup that cannot be put back stays where it is, under its own name.
void TFileReplacement::Undo() {
  bool BlnUndone = true;
  if (MbrBlnRenamed || MbrBlnMovedAside) {
    if (!MbrStgBackup.empty()) {
      BlnUndone = RenameFile(MbrStgBackup.c_str(), MbrStgTarget.c_str()) == 0;
    } else {
      BlnUndone = ::unlink(MbrStgTarget.c_str()) == 0;
    }
  } else if (!MbrStgBackup.empty()) {
    ::unlink(MbrStgBackup.c_str());  // a second link: the old file never left its place
  }
  if (BlnUndone) MbrStgBackup.clear();
  MbrBlnRenamed = false;
  MbrBlnMovedAside = false;
}

bool TFileReplacement::SameFile(const std::string& StgFirst, const std::string& StgSecond) {
  const auto NormalName = [](std::string StgName) {
    int IntDescriptor = -1;
    FollowLinks(StgName, IntDescriptor);
    std::error_code Error;
    const fs::path Absolute = fs::absolute(StgName, Error);
    if (Error) return fs::path(StgName).lexically_normal();
    const fs::path Normal = fs::weakly_canonical(Absolute, Error);
    return Error ? Absolute.lexically_normal() : Normal;
  };
  const fs::path First = NormalName(StgFirst);
  const fs::path Second = NormalName(StgSecond);
  if (First == Second) return true;
  std::error_code Error;
  return fs::equivalent(First, Second, Error) && !Error;
}

void TFileReplacement::RemovePendingFiles() noexcept {
  for (TPendingSlot& Slot : PendingSlots) {
    if (Slot.IntState.load() == SlotActive) ::unlink(Slot.ChrPath);
  }
}
