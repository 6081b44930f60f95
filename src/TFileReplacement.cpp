#include "TFileReplacement.h"

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <random>
#include <streambuf>
#include <system_error>

namespace fs = std::filesystem;

// A stream buffer over a C file, so that every write and the close can be checked, and the
// temporary file can be created exclusively ("wx"), never opening a file someone else made.
class TFileReplacement::TFileBuffer : public std::streambuf {
 public:
  explicit TFileBuffer(std::FILE* PtrFile) : MbrPtrFile(PtrFile) {}
  ~TFileBuffer() override { Close(); }
  TFileBuffer(const TFileBuffer&) = delete;
  TFileBuffer& operator=(const TFileBuffer&) = delete;

  // Closes the file; false when the flush or the close failed, or a write failed before.
  bool Close() {
    if (MbrPtrFile == nullptr) return false;
    const bool BlnFlushed = std::fflush(MbrPtrFile) == 0 && std::ferror(MbrPtrFile) == 0;
    const bool BlnClosed = std::fclose(MbrPtrFile) == 0;
    MbrPtrFile = nullptr;
    return BlnFlushed && BlnClosed;
  }

 protected:
  std::streamsize xsputn(const char* ChrText, std::streamsize LngCount) override {
    if (MbrPtrFile == nullptr || LngCount <= 0) return 0;
    return static_cast<std::streamsize>(
        std::fwrite(ChrText, 1, static_cast<std::size_t>(LngCount), MbrPtrFile));
  }
  int_type overflow(int_type IntChar) override {
    if (traits_type::eq_int_type(IntChar, traits_type::eof())) return traits_type::not_eof(IntChar);
    if (MbrPtrFile == nullptr || std::fputc(IntChar, MbrPtrFile) == EOF) return traits_type::eof();
    return IntChar;
  }
  int sync() override { return MbrPtrFile != nullptr && std::fflush(MbrPtrFile) == 0 ? 0 : -1; }

 private:
  std::FILE* MbrPtrFile;
};

namespace {
// Follows symbolic links to the file they lead to (or would create), at most 40 of them, as
// the system does when it opens a file.
fs::path ResolveLinks(fs::path Path) {
  std::error_code Error;
  for (int IntHop = 0; IntHop < 40; ++IntHop) {
    if (!fs::is_symlink(fs::symlink_status(Path, Error))) break;
    const fs::path Target = fs::read_symlink(Path, Error);
    if (Error) break;
    Path = Target.is_absolute() ? Target : Path.parent_path() / Target;
  }
  return Path;
}

std::uint64_t RandomName() {
  thread_local std::mt19937_64 Random = [] {
    std::uint64_t LngSeed = reinterpret_cast<std::uintptr_t>(&LngSeed);
    try {
      LngSeed ^=
          (static_cast<std::uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}();
    } catch (...) {
      // No entropy source: the address and the retries below still give distinct names.
    }
    return std::mt19937_64(LngSeed);
  }();
  return Random();
}

// Creates a new file beside `Target`, hidden and named after it, that did not exist before.
std::FILE* CreateTemporary(const fs::path& Target, std::string& StgTemporary) {
  const std::string StgBase = Target.filename().string().substr(0, 64);
  for (int IntTry = 0; IntTry < 64; ++IntTry) {
    char ChrSuffix[24];
    std::snprintf(ChrSuffix, sizeof ChrSuffix, ".%016llx.tmp",
                  static_cast<unsigned long long>(RandomName()));
    const fs::path Candidate = Target.parent_path() / ("." + StgBase + ChrSuffix);
    errno = 0;
    if (std::FILE* PtrFile = std::fopen(Candidate.string().c_str(), "wx")) {
      StgTemporary = Candidate.string();
      return PtrFile;
    }
    if (errno != EEXIST) break;
  }
  return nullptr;
}

// An existing file that cannot be opened for writing is refused, as writing in place would.
bool Writable(const fs::path& Target) {
  std::FILE* PtrFile = std::fopen(Target.string().c_str(), "r+");
  if (PtrFile == nullptr) return false;
  std::fclose(PtrFile);
  return true;
}

// The name with links, "." and ".." resolved, also for a file that does not exist yet.
fs::path NormalName(const std::string& StgName) {
  std::error_code Error;
  const fs::path Absolute = fs::absolute(ResolveLinks(StgName), Error);
  if (Error) return fs::path(StgName).lexically_normal();
  const fs::path Normal = fs::weakly_canonical(Absolute, Error);
  return Error ? Absolute.lexically_normal() : Normal;
}
}  // namespace

TFileReplacement::TFileReplacement(std::string StgFileName) : MbrStgName(std::move(StgFileName)) {
  const fs::path Target = ResolveLinks(MbrStgName);
  MbrStgTarget = Target.string();
  std::error_code Error;
  const fs::file_status Status = fs::status(Target, Error);
  std::FILE* PtrFile = nullptr;
  if (!Target.has_filename()) {
    // No file is named ("", "dir/"): nothing to open.
  } else if (fs::is_regular_file(Status)) {
    if (Writable(Target)) PtrFile = CreateTemporary(Target, MbrStgTemporary);
    if (PtrFile != nullptr) {
      fs::permissions(MbrStgTemporary, Status.permissions(), fs::perm_options::replace, Error);
    }
  } else if (!fs::exists(Status)) {
    PtrFile = CreateTemporary(Target, MbrStgTemporary);
  } else if (!fs::is_directory(Status)) {
    PtrFile = std::fopen(MbrStgTarget.c_str(), "w");
  }
  if (PtrFile == nullptr) throw "Unable to open file " + MbrStgName;
  MbrPtrBuffer = std::make_unique<TFileBuffer>(PtrFile);
  MbrPtrStream = std::make_unique<std::ostream>(MbrPtrBuffer.get());
}

TFileReplacement::~TFileReplacement() {
  MbrPtrStream.reset();
  MbrPtrBuffer.reset();
  if (!MbrBlnCommitted && !MbrStgTemporary.empty()) {
    std::error_code Error;
    fs::remove(MbrStgTemporary, Error);
  }
}

std::ostream& TFileReplacement::Stream() {
  return *MbrPtrStream;
}

void TFileReplacement::Close() {
  if (!MbrBlnClosed) {
    MbrBlnClosed = true;
    const bool BlnStreamGood = !MbrPtrStream->fail();
    MbrBlnWritten = MbrPtrBuffer->Close() && BlnStreamGood;
  }
  if (!MbrBlnWritten) throw "Unable to write file " + MbrStgName;
}

void TFileReplacement::Commit() {
  Close();
  if (!MbrStgTemporary.empty()) {
    std::error_code Error;
    fs::rename(MbrStgTemporary, MbrStgTarget, Error);
    if (Error) throw "Unable to write file " + MbrStgName;
  }
  MbrBlnCommitted = true;
}

bool TFileReplacement::SameFile(const std::string& StgFirst, const std::string& StgSecond) {
  const fs::path First = NormalName(StgFirst);
  const fs::path Second = NormalName(StgSecond);
  if (First == Second) return true;
  std::error_code Error;
  return fs::equivalent(First, Second, Error) && !Error;
}
