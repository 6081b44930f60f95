// gridclip: clips two ASCII grid files to the rectangle they share.
// Usage: gridclip source_file1 source_file2 dest_file1 dest_file2
// Prints nothing on success and the failure's message (no line end) otherwise; exits 0, or
// ends by the signal that stopped it (SIGINT, SIGTERM, SIGHUP), removing its spool files.
// Both clips, and the projection files of sources that have one, are written in full before
// any destination is replaced, and put in place as one group, so a failed run changes no file.

#include <signal.h>

#include <csignal>
#include <filesystem>
#include <future>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "TARCGISFileTools.h"
#include "TErrorTools.h"
#include "TFileReplacement.h"
#include "TMapTools.h"

namespace {
constexpr const char* DestinationsMustDiffer = "Destination files must differ in gridclip";

// The clip written to a temporary file beside its destination, complete and closed.
std::unique_ptr<TFileReplacement> WriteClip(const TMap* PtrClip, const std::string& StgDest) {
  auto PtrFile = std::make_unique<TFileReplacement>(StgDest);
  TARCGISFileTools::WriteARCGISFile(PtrClip, PtrFile->Stream());
  PtrFile->Close();
  return PtrFile;
}

// Does `First` and `Second` and returns both results. On a machine with more than one core,
// and when `BlnAtOnce`, `Second` runs on a thread of its own meanwhile. Either way, when both
// fail, `First`'s failure is the one passed on, as when they run one after the other.
template <typename TFirst, typename TSecond>
auto BothOf(TFirst First, TSecond Second, bool BlnAtOnce) {
  const auto OneAfterTheOther = [&] {
    auto FirstResult = First();
    return std::make_pair(std::move(FirstResult), Second());
  };
  if (!BlnAtOnce || std::thread::hardware_concurrency() < 2) return OneAfterTheOther();
  decltype(std::async(std::launch::async, Second)) SecondResult;
  try {
    SecondResult = std::async(std::launch::async, Second);
  } catch (const std::system_error&) {
    return OneAfterTheOther();  // no second thread to be had
  }
  auto FirstResult = First();  // a failure here waits for the thread as the future goes
  return std::make_pair(std::move(FirstResult), SecondResult.get());
}

// Both files are regular files: reading them at once cannot block on a pipe or a device
// that reading them in turn would never have opened.
bool RegularFiles(const std::string& StgFirst, const std::string& StgSecond) {
  std::error_code Error;
  return std::filesystem::is_regular_file(StgFirst, Error) &&
         std::filesystem::is_regular_file(StgSecond, Error);
}

// Every file the run writes must be a file of its own: the two destinations, and the
// projection files that go beside them when their sources have one.
void CheckDestinationsDiffer(const std::string& StgSource1, const std::string& StgSource2,
                             const std::string& StgDest1, const std::string& StgDest2) {
  std::vector<std::string> VecFiles = {StgDest1, StgDest2};
  if (TARCGISFileTools::HasProjection(StgSource1)) {
    VecFiles.push_back(TARCGISFileTools::ProjectionFileName(StgDest1));
  }
  if (TARCGISFileTools::HasProjection(StgSource2)) {
    VecFiles.push_back(TARCGISFileTools::ProjectionFileName(StgDest2));
  }
  for (std::size_t SizeI = 0; SizeI < VecFiles.size(); ++SizeI) {
    for (std::size_t SizeJ = SizeI + 1; SizeJ < VecFiles.size(); ++SizeJ) {
      if (TFileReplacement::SameFile(VecFiles[SizeI], VecFiles[SizeJ])) {
        throw DestinationsMustDiffer;
      }
    }
  }
}

void Run(int IntArgs, char** ChrArgs) {
  if (IntArgs != 5) throw "Usage: gridclip source_file1 source_file2 dest_file1 dest_file2";
  const std::string StgSource1 = ChrArgs[1];
  const std::string StgSource2 = ChrArgs[2];
  const std::string StgDest1 = ChrArgs[3];
  const std::string StgDest2 = ChrArgs[4];
  CheckDestinationsDiffer(StgSource1, StgSource2, StgDest1, StgDest2);
  // Both sources are read before anything is written, so a source may also be a destination.
  const auto Load = [](const std::string& StgSource) {
    return std::unique_ptr<TMap>(TARCGISFileTools::LoadARCGISFile(StgSource));
  };
  const auto [PtrMap1, PtrMap2] =
      BothOf([&] { return Load(StgSource1); }, [&] { return Load(StgSource2); },
             RegularFiles(StgSource1, StgSource2));
  TMap* PtrRaw1 = nullptr;
  TMap* PtrRaw2 = nullptr;
  TMapTools::Intersection(PtrMap1.get(), PtrMap2.get(), PtrRaw1, PtrRaw2);
  const std::unique_ptr<TMap> PtrClip1(PtrRaw1);
  const std::unique_ptr<TMap> PtrClip2(PtrRaw2);
  // All or nothing: every file is written in full to a temporary file first, and a failure up
  // to the last rename removes them all. A projection follows its grid.
  const auto [PtrFile1, PtrFile2] =
      BothOf([&] { return WriteClip(PtrClip1.get(), StgDest1); },
             [&] { return WriteClip(PtrClip2.get(), StgDest2); }, true);
  const auto PtrProjection1 = TARCGISFileTools::StageProjection(StgSource1, StgDest1);
  const auto PtrProjection2 = TARCGISFileTools::StageProjection(StgSource2, StgDest2);
  TFileReplacement::CommitAll(
      {PtrFile1.get(), PtrFile2.get(), PtrProjection1.get(), PtrProjection2.get()});
}

// Removes the spool files of the run, then ends it by the same signal, as if it had not been
// caught: the handler was reset to the default action on entry.
extern "C" void EndBySignal(int IntSignal) {
  TFileReplacement::RemovePendingFiles();
  raise(IntSignal);
}

// A signal ignored when the run starts (SIGHUP under nohup) stays ignored.
void HandleEndingSignals() {
  for (const int IntSignal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction Old {};
    if (sigaction(IntSignal, nullptr, &Old) != 0 || Old.sa_handler == SIG_IGN) continue;
    struct sigaction Action {};
    Action.sa_handler = EndBySignal;
    sigemptyset(&Action.sa_mask);
    Action.sa_flags = SA_RESETHAND;
    sigaction(IntSignal, &Action, nullptr);
  }
}
}  // namespace

int main(int IntArgs, char** ChrArgs) {
#ifdef SIGPIPE
  // A closed standard output must not end the run by a signal: the status stays 0.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  HandleEndingSignals();
  try {
    Run(IntArgs, ChrArgs);
  } catch (...) {
    std::cout << TErrorTools::CurrentMessage();
  }
  std::cout.flush();
  return 0;
}
