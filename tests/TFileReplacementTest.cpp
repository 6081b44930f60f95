#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ErrorText.h"
#include "FileFixtures.h"
#include "ScratchFolder.h"
#include "TFileReplacementDetail.h"
#include "gridclip/TFileReplacement.h"

using gridclip_test::ReadFile;
using gridclip_test::Snapshot;
using gridclip_test::WriteFile;

namespace {
namespace fs = std::filesystem;

// Makes the `IntFailing`-th rename of the commits fail (and, when `IntAlsoFailing` is set, that
// one too), for as long as it lives.
class TFailingRenames {
 public:
  explicit TFailingRenames(int IntFailing, int IntAlsoFailing = 0) {
    Failing = IntFailing;
    AlsoFailing = IntAlsoFailing;
    Count = 0;
    gridclip_file_detail::RenameFile = &Rename;
  }
  ~TFailingRenames() { gridclip_file_detail::RenameFile = std::rename; }
  TFailingRenames(const TFailingRenames&) = delete;
  TFailingRenames& operator=(const TFailingRenames&) = delete;

 private:
  static int Rename(const char* ChrFrom, const char* ChrTo) {
    ++Count;
    if (Count == Failing || Count == AlsoFailing) return -1;
    return std::rename(ChrFrom, ChrTo);
  }
  static inline int Failing = 0;
  static inline int AlsoFailing = 0;
  static inline int Count = 0;
};

// A replacement of the file with `StgText` written and closed.
std::unique_ptr<TFileReplacement> Written(const fs::path& Path, const std::string& StgText) {
  auto PtrFile = std::make_unique<TFileReplacement>(Path.string());
  PtrFile->Stream() << StgText;
  PtrFile->Close();
  return PtrFile;
}

void CommitAll(const std::vector<std::unique_ptr<TFileReplacement>>& VecFiles) {
  std::vector<TFileReplacement*> VecRaw;
  for (const auto& PtrFile : VecFiles) VecRaw.push_back(PtrFile.get());
  TFileReplacement::CommitAll(VecRaw);
}
}  // namespace

TEST(TFileReplacement, GroupCommitPutsEveryFileInPlace) {
  gridclip_test::TScratchFolder Scratch;
  WriteFile(Scratch.File("a"), "old a");
  WriteFile(Scratch.File("c"), "old c");
  std::vector<std::unique_ptr<TFileReplacement>> VecFiles;
  VecFiles.push_back(Written(Scratch.File("a"), "new a"));
  VecFiles.push_back(Written(Scratch.File("b"), "new b"));
  VecFiles.push_back(Written(Scratch.File("c"), "new c"));
  CommitAll(VecFiles);
  const std::map<std::string, std::string> Expected = {
      {"a", "new a"}, {"b", "new b"}, {"c", "new c"}};
  EXPECT_EQ(Snapshot(Scratch.Path()), Expected);
}

// Whichever rename of the group fails, every destination ends byte for byte as it was, one
// that did not exist is absent again, and no spool or kept old file is left.
TEST(TFileReplacement, FailedRenameGivesEveryDestinationItsOldContent) {
  gridclip_test::TScratchFolder Scratch;
  WriteFile(Scratch.File("a"), "old a");
  WriteFile(Scratch.File("c"), "old c");
  const auto Before = Snapshot(Scratch.Path());
  const char* Failing[] = {"a", "b", "c"};  // renamed in this order
  for (int IntFailing = 1; IntFailing <= 3; ++IntFailing) {
    SCOPED_TRACE(IntFailing);
    std::vector<std::unique_ptr<TFileReplacement>> VecFiles;
    for (const char* ChrName : {"a", "b", "c"}) {
      VecFiles.push_back(Written(Scratch.File(ChrName), std::string("new ") + ChrName));
    }
    const TFailingRenames Renames(IntFailing);
    EXPECT_THROW_MSG(CommitAll(VecFiles),
                     "Unable to write file " + Scratch.File(Failing[IntFailing - 1]));
    VecFiles.clear();
    EXPECT_EQ(Snapshot(Scratch.Path()), Before);
  }
}

// When giving a file its old content back fails too, the run still reports the first failure,
// and the old file waits beside its destination under a name that says what it is.
TEST(TFileReplacement, FailedUndoLeavesTheOldFileBesideItsDestination) {
  gridclip_test::TScratchFolder Scratch;
  WriteFile(Scratch.File("a"), "old a");
  std::vector<std::unique_ptr<TFileReplacement>> VecFiles;
  VecFiles.push_back(Written(Scratch.File("a"), "new a"));
  VecFiles.push_back(Written(Scratch.File("b"), "new b"));
  {
    // renames: a into place, b into place (fails), a's old file back (fails)
    const TFailingRenames Renames(2, 3);
    EXPECT_THROW_MSG(CommitAll(VecFiles), "Unable to write file " + Scratch.File("b"));
  }
  VecFiles.clear();
  const auto After = Snapshot(Scratch.Path());
  ASSERT_EQ(After.size(), 2U);
  EXPECT_EQ(After.at("a"), "new a");
  const auto& [StgKept, StgContent] = *After.begin();  // a hidden name sorts first
  EXPECT_EQ(StgKept.rfind(".a.gridclip-", 0), 0U) << StgKept;
  EXPECT_EQ(StgKept.substr(StgKept.size() - 4), ".old");
  EXPECT_EQ(StgContent, "old a");
}

TEST(TFileReplacement, SecondCommitDoesNothing) {
  gridclip_test::TScratchFolder Scratch;
  TFileReplacement File(Scratch.File("a"));
  File.Stream() << "new";
  File.Commit();
  WriteFile(Scratch.File("a"), "changed since");
  File.Commit();
  TFileReplacement::CommitAll({&File, &File});
  EXPECT_EQ(ReadFile(Scratch.File("a")), "changed since");
}

// A file with a second name keeps it: it is written in place, and both names show the new
// content.
TEST(TFileReplacement, HardLinkedFileIsWrittenInPlace) {
  gridclip_test::TScratchFolder Scratch;
  WriteFile(Scratch.File("a"), "an old content, longer than the new one");
  fs::create_hard_link(Scratch.File("a"), Scratch.File("other name"));
  const auto LngLinks = fs::hard_link_count(Scratch.File("a"));
  Written(Scratch.File("a"), "new")->Commit();
  EXPECT_EQ(ReadFile(Scratch.File("a")), "new");
  EXPECT_EQ(ReadFile(Scratch.File("other name")), "new");
  EXPECT_EQ(fs::hard_link_count(Scratch.File("a")), LngLinks);
  EXPECT_EQ(Snapshot(Scratch.Path()).size(), 2U);  // no spool left
}

// A replaced file keeps its owner, group, permission bits and extended attributes (as root, a
// file of another user; otherwise one's own).
TEST(TFileReplacement, ReplacedFileKeepsItsIdentity) {
  gridclip_test::TScratchFolder Scratch;
  const std::string StgName = Scratch.File("a");
  WriteFile(StgName, "old");
  const bool BlnRoot = geteuid() == 0;
  if (BlnRoot) {
    ASSERT_EQ(chown(StgName.c_str(), 1000, 100), 0);
  }
  ASSERT_EQ(chmod(StgName.c_str(), 0640), 0);
  const bool BlnAttributes = setxattr(StgName.c_str(), "user.gridclip", "kept", 4, 0) == 0;
  struct stat Before {};
  ASSERT_EQ(stat(StgName.c_str(), &Before), 0);
  Written(StgName, "new")->Commit();
  struct stat After {};
  ASSERT_EQ(stat(StgName.c_str(), &After), 0);
  EXPECT_NE(After.st_ino, Before.st_ino);  // replaced, not written in place
  EXPECT_EQ(After.st_uid, Before.st_uid);
  EXPECT_EQ(After.st_gid, Before.st_gid);
  EXPECT_EQ(After.st_mode, Before.st_mode);
  if (BlnAttributes) {
    char ChrValue[16] = {};
    EXPECT_EQ(getxattr(StgName.c_str(), "user.gridclip", ChrValue, sizeof ChrValue), 4);
    EXPECT_EQ(std::string(ChrValue), "kept");
  }
  EXPECT_EQ(ReadFile(StgName), "new");
}

// A destination whose chain of links does not end is refused, and the links stay; the system
// follows 40 links, and so does the replacement.
TEST(TFileReplacement, LinkChainsThatDoNotEndAreRefused) {
  gridclip_test::TScratchFolder Scratch;
  fs::create_symlink("self", Scratch.File("self"));
  fs::create_symlink("loop2", Scratch.File("loop1"));
  fs::create_symlink("loop1", Scratch.File("loop2"));
  for (int IntLink = 0; IntLink <= 40; ++IntLink) {
    fs::create_symlink(IntLink == 40 ? "target" : "chain" + std::to_string(IntLink + 1),
                       Scratch.File("chain" + std::to_string(IntLink)));
  }
  const auto Before = Snapshot(Scratch.Path());
  for (const char* ChrName : {"self", "loop1", "chain0"}) {
    SCOPED_TRACE(ChrName);
    EXPECT_THROW_MSG(TFileReplacement(Scratch.File(ChrName)),
                     "Unable to open file " + Scratch.File(ChrName));
    EXPECT_EQ(Snapshot(Scratch.Path()), Before);
  }
  Written(Scratch.File("chain1"), "through 40 links")->Commit();  // 40 links: written through
  EXPECT_EQ(ReadFile(Scratch.File("target")), "through 40 links");
  EXPECT_TRUE(fs::is_symlink(Scratch.File("chain1")));
}

// The spools of replacements not yet committed are removed on request (as a signal handler
// does); committed files are left alone.
TEST(TFileReplacement, PendingSpoolsAreRemovedOnRequest) {
  gridclip_test::TScratchFolder Scratch;
  Written(Scratch.File("committed"), "kept")->Commit();
  const auto PtrPending = Written(Scratch.File("pending"), "dropped");
  ASSERT_EQ(Snapshot(Scratch.Path()).size(), 2U);  // the committed file and the spool
  TFileReplacement::RemovePendingFiles();
  const std::map<std::string, std::string> Expected = {{"committed", "kept"}};
  EXPECT_EQ(Snapshot(Scratch.Path()), Expected);
}

// /dev/fd/N and /proc/self/fd/N are written through the descriptor itself, so that a pipe or a
// socket gets the content, and only when it is committed.
TEST(TFileReplacement, DescriptorNamesAreWrittenThroughTheDescriptor) {
  const auto Drain = [](int IntFd) {
    std::string StgText;
    char ChrBuffer[256];
    ssize_t LngRead = 0;
    while ((LngRead = read(IntFd, ChrBuffer, sizeof ChrBuffer)) > 0) {
      StgText.append(ChrBuffer, static_cast<std::size_t>(LngRead));
    }
    return StgText;
  };
  int IntPipe[2];
  int IntSockets[2];
  ASSERT_EQ(pipe(IntPipe), 0);
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, IntSockets), 0);
  for (const int IntReader : {IntPipe[0], IntSockets[1]}) {
    ASSERT_EQ(fcntl(IntReader, F_SETFL, O_NONBLOCK), 0);
  }
  const struct {
    std::string StgName;
    int IntReader;
  } Cases[] = {
      {"/dev/fd/" + std::to_string(IntPipe[1]), IntPipe[0]},
      {"/proc/self/fd/" + std::to_string(IntSockets[0]), IntSockets[1]},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.StgName);
    const auto PtrFile = Written(Case.StgName, "through the descriptor");
    EXPECT_EQ(Drain(Case.IntReader), "");
    PtrFile->Commit();
    EXPECT_EQ(Drain(Case.IntReader), "through the descriptor");
  }
  for (const int IntFd : {IntPipe[0], IntPipe[1], IntSockets[0], IntSockets[1]}) close(IntFd);
}
