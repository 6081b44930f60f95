// TARCGISFileTools: two grid files clipped to their common extent, file to file.

#include <sys/stat.h>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "TMapToolsDetail.h"
#include "gridclip/TARCGISFileTools.h"
#include "gridclip/TARCGISReader.h"
#include "gridclip/TARCGISWriter.h"
#include "gridclip/TFileReplacement.h"
#include "gridclip/TMapTools.h"

using gridclip_detail::TBlock;
using gridclip_detail::TCommonExtent;
using gridclip_detail::TEdgeLine;
using gridclip_detail::TGridLines;

namespace {
constexpr const char* DestinationsMustDiffer = "Destination files must differ in gridclip";

// Every file the clip writes must be a file of its own: the two destinations, and the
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

bool IsRegularFile(const std::string& StgName) {
  struct stat Status {};
  return ::stat(StgName.c_str(), &Status) == 0 && S_ISREG(Status.st_mode);
}

// ---- The road for files that are not regular: whole maps in memory ----

std::unique_ptr<TFileReplacement> WriteClip(const TMap* PtrClip, const std::string& StgDest) {
  auto PtrFile = std::make_unique<TFileReplacement>(StgDest);
  TARCGISFileTools::WriteARCGISFile(PtrClip, PtrFile->Stream());
  PtrFile->Close();
  return PtrFile;
}

// A pipe or a device is read once, in order: the first source whole, then the second (which
// may be the same stream, holding the grids one after the other).
void IntersectInMemory(const std::string& StgSource1, const std::string& StgSource2,
                       const std::string& StgDest1, const std::string& StgDest2) {
  const std::unique_ptr<TMap> PtrMap1(TARCGISFileTools::LoadARCGISFile(StgSource1));
  const std::unique_ptr<TMap> PtrMap2(TARCGISFileTools::LoadARCGISFile(StgSource2));
  TMap* PtrRaw1 = nullptr;
  TMap* PtrRaw2 = nullptr;
  TMapTools::Intersection(PtrMap1.get(), PtrMap2.get(), PtrRaw1, PtrRaw2);
  const std::unique_ptr<TMap> PtrClip1(PtrRaw1);
  const std::unique_ptr<TMap> PtrClip2(PtrRaw2);
  const auto PtrFile1 = WriteClip(PtrClip1.get(), StgDest1);
  const auto PtrFile2 = WriteClip(PtrClip2.get(), StgDest2);
  const auto PtrProjection1 = TARCGISFileTools::StageProjection(StgSource1, StgDest1);
  const auto PtrProjection2 = TARCGISFileTools::StageProjection(StgSource2, StgDest2);
  TFileReplacement::CommitAll(
      {PtrFile1.get(), PtrFile2.get(), PtrProjection1.get(), PtrProjection2.get()});
}

// ---- The streaming road ----

// The lines of the edges the reader places for a header (`TMap::PlaceAtCorner`).
TGridLines LinesOfHeader(const TARCGISHeader& Header) {
  const double DblCell = Header.MbrDblCellSize;
  return {TEdgeLine(Header.MbrLngCols + 1, 0, Header.MbrDblXll, DblCell),
          TEdgeLine(Header.MbrLngRows + 1, Header.MbrLngRows, Header.MbrDblYll, -DblCell), DblCell};
}

// One grid's part of the common extent: its block of cells and its clip's header.
struct TClipWindow {
  TBlock Block;
  TARCGISHeader Clip;
};

// As `TMapTools::Intersection` cuts and places the clip of a map read from this header.
TClipWindow ClipWindowOf(const TARCGISHeader& Header, const TCommonExtent& Common) {
  const TGridLines Lines = LinesOfHeader(Header);
  const TBlock Block = gridclip_detail::BlockOf(Lines, Common);
  TEdgeLine XEdges = Lines.X.Stretch(Block.LngX1, Block.LngX2 - Block.LngX1 + 2);
  TEdgeLine YEdges = Lines.Y.Stretch(Block.LngY1, Block.LngY2 - Block.LngY1 + 2);
  gridclip_detail::PlacedFromCorner(XEdges, Common.DblWest, Header.MbrDblCellSize, XEdges);
  gridclip_detail::PlacedFromCorner(YEdges, Common.DblSouth, Header.MbrDblCellSize, YEdges);
  TARCGISHeader Clip = Header;
  Clip.MbrLngCols = Block.LngX2 - Block.LngX1 + 1;
  Clip.MbrLngRows = Block.LngY2 - Block.LngY1 + 1;
  Clip.MbrDblXll = XEdges.Edge(0);
  Clip.MbrDblYll = YEdges.Edge(YEdges.Count() - 1);
  return {Block, Clip};
}

// One source's road through the clip: its header, then one pass through its body that checks
// every cell and copies those of its window into its clip. Failures are kept, to be thrown in
// the order the command reports them.
class TSourcePass {
 public:
  TSourcePass(std::string StgSource, std::string StgDest)
      : MbrStgSource(std::move(StgSource)), MbrStgDest(std::move(StgDest)) {}

  void ReadHeader() {
    Keep(MbrSourceFailure,
         [this] { MbrPtrReader = std::make_unique<TARCGISReader>(MbrStgSource); });
  }
  const TARCGISReader* Reader() const { return MbrPtrReader.get(); }
  bool Failed() const { return MbrSourceFailure != nullptr; }

  // Opens the clip's spool and writes its header; a failure waits its turn.
  void OpenClip(const TClipWindow& Window) {
    MbrWindow = Window;
    Keep(MbrDestFailure, [this] {
      MbrPtrClip = std::make_unique<TFileReplacement>(MbrStgDest);
      MbrPtrWriter = std::make_unique<TARCGISWriter>(MbrPtrClip->Stream());
      MbrPtrWriter->WriteHeader(MbrWindow.Clip);
    });
  }

  // Reads the body to its end, or until `Stop`; copies the window when the clip is open.
  void PassBody(const std::atomic<bool>& Stop) {
    if (MbrPtrReader == nullptr) return;
    Keep(MbrSourceFailure, [this, &Stop] {
      const TBlock& Block = MbrWindow.Block;
      const long LngCols = MbrPtrReader->Header().MbrLngCols;
      for (long LngY = 0; LngY < MbrPtrReader->Header().MbrLngRows && !Stop; ++LngY) {
        if (MbrPtrWriter != nullptr && LngY >= Block.LngY1 && LngY <= Block.LngY2) {
          Skip(Block.LngX1);
          Copy(Block.LngX2 - Block.LngX1 + 1);
          MbrPtrWriter->EndRow();
          Skip(LngCols - Block.LngX2 - 1);
        } else {
          Skip(LngCols);
        }
      }
    });
    if (MbrPtrWriter != nullptr) {
      Keep(MbrDestFailure, [this] {
        MbrPtrWriter->Flush();
        MbrPtrWriter.reset();
        MbrPtrClip->Close();
      });
    }
  }

  void ThrowSourceFailure() const {
    if (MbrSourceFailure) std::rethrow_exception(MbrSourceFailure);
  }
  void ThrowDestFailure() const {
    if (MbrDestFailure) std::rethrow_exception(MbrDestFailure);
  }
  TFileReplacement* Clip() const { return MbrPtrClip.get(); }

 private:
  template <typename TStep>
  static void Keep(std::exception_ptr& Failure, TStep Step) {
    if (Failure) return;
    try {
      Step();
    } catch (...) {
      Failure = std::current_exception();
    }
  }
  // The reader takes the cells of one row at once; a call that takes none has nothing left.
  void Skip(long LngCount) {
    for (auto SizeLeft = static_cast<std::size_t>(LngCount); SizeLeft > 0;) {
      const std::size_t SizeTaken = MbrPtrReader->SkipCells(SizeLeft);
      if (SizeTaken == 0) break;
      SizeLeft -= SizeTaken;
    }
  }
  void Copy(long LngCount) {
    for (auto SizeLeft = static_cast<std::size_t>(LngCount); SizeLeft > 0;) {
      const std::size_t SizeTaken = MbrPtrReader->CopyCells(SizeLeft, *MbrPtrWriter);
      if (SizeTaken == 0) break;
      SizeLeft -= SizeTaken;
    }
  }

  std::string MbrStgSource;
  std::string MbrStgDest;
  std::unique_ptr<TARCGISReader> MbrPtrReader;
  TClipWindow MbrWindow{};
  std::unique_ptr<TFileReplacement> MbrPtrClip;
  std::unique_ptr<TARCGISWriter> MbrPtrWriter;
  std::exception_ptr MbrSourceFailure;
  std::exception_ptr MbrDestFailure;
};

// Both headers are read first, and the window found from them alone; then each body is read
// once, row by row, the window's rows going straight into the clips' spools. Each source's
// failure is kept and thrown in the order reading the maps whole would meet it: the first
// source's header or body, the second's, the window, the first clip, the second.
void IntersectStreaming(const std::string& StgSource1, const std::string& StgSource2,
                        const std::string& StgDest1, const std::string& StgDest2, bool BlnAtOnce) {
  TSourcePass First(StgSource1, StgDest1);
  TSourcePass Second(StgSource2, StgDest2);
  std::atomic<bool> StopSecond{false};  // the first source failed: its message wins
  std::exception_ptr WindowFailure;
  std::mutex Mutex;
  std::condition_variable Changed;
  bool BlnSecondHeaderRead = false;
  bool BlnWindowDecided = false;

  const auto DecideWindow = [&] {
    {
      std::unique_lock<std::mutex> Lock(Mutex);
      Changed.wait(Lock, [&] { return BlnSecondHeaderRead; });
    }
    if (First.Failed()) StopSecond = true;
    if (First.Reader() != nullptr && Second.Reader() != nullptr) {
      try {
        const TARCGISHeader& Header1 = First.Reader()->Header();
        const TARCGISHeader& Header2 = Second.Reader()->Header();
        const TCommonExtent Common = gridclip_detail::CommonExtent(
            gridclip_detail::ExtentOf(LinesOfHeader(Header1)), Header1.MbrDblCellSize,
            gridclip_detail::ExtentOf(LinesOfHeader(Header2)), Header2.MbrDblCellSize);
        const TClipWindow Window1 = ClipWindowOf(Header1, Common);
        const TClipWindow Window2 = ClipWindowOf(Header2, Common);
        First.OpenClip(Window1);
        Second.OpenClip(Window2);
      } catch (...) {
        WindowFailure = std::current_exception();
      }
    }
    {
      const std::lock_guard<std::mutex> Lock(Mutex);
      BlnWindowDecided = true;
    }
    Changed.notify_all();
  };
  const auto SecondHeader = [&] {
    Second.ReadHeader();
    {
      const std::lock_guard<std::mutex> Lock(Mutex);
      BlnSecondHeaderRead = true;
    }
    Changed.notify_all();
  };
  const auto SecondBody = [&] {
    std::unique_lock<std::mutex> Lock(Mutex);
    Changed.wait(Lock, [&] { return BlnWindowDecided; });
    Lock.unlock();
    Second.PassBody(StopSecond);
  };
  const auto PassFirstBody = [&] {
    First.PassBody(StopSecond);
    if (First.Failed()) StopSecond = true;
  };
  std::thread Thread;
  if (BlnAtOnce && std::thread::hardware_concurrency() > 1) {
    try {
      Thread = std::thread([&] {
        SecondHeader();
        SecondBody();
      });
    } catch (const std::system_error&) {
      // no second thread to be had: the sources are read in turn
    }
  }
  if (Thread.joinable()) {
    First.ReadHeader();
    DecideWindow();
    PassFirstBody();
    Thread.join();
  } else {
    // In turn: the second header is needed before the first body.
    First.ReadHeader();
    SecondHeader();
    DecideWindow();
    PassFirstBody();
    SecondBody();
  }

  First.ThrowSourceFailure();
  Second.ThrowSourceFailure();
  if (WindowFailure) std::rethrow_exception(WindowFailure);
  First.ThrowDestFailure();
  Second.ThrowDestFailure();
  const auto PtrProjection1 = TARCGISFileTools::StageProjection(StgSource1, StgDest1);
  const auto PtrProjection2 = TARCGISFileTools::StageProjection(StgSource2, StgDest2);
  TFileReplacement::CommitAll(
      {First.Clip(), Second.Clip(), PtrProjection1.get(), PtrProjection2.get()});
}
}  // namespace

void TARCGISFileTools::IntersectFiles(const std::string& StgSource1, const std::string& StgSource2,
                                      const std::string& StgDest1, const std::string& StgDest2,
                                      bool BlnReadAtOnce) {
  CheckDestinationsDiffer(StgSource1, StgSource2, StgDest1, StgDest2);
  if (IsRegularFile(StgSource1) && IsRegularFile(StgSource2)) {
    IntersectStreaming(StgSource1, StgSource2, StgDest1, StgDest2, BlnReadAtOnce);
  } else {
    IntersectInMemory(StgSource1, StgSource2, StgDest1, StgDest2);
  }
}
