// Fuzz target: the command's own road, `TARCGISFileTools::IntersectFiles`, on two arbitrary
// inputs (split at the first NUL byte; without one, the input is clipped with itself) written
// to files. It must end with one of the documented messages or write two clips, and agree,
// message for message and byte for byte, with reading both maps whole, `Intersection` and the
// writer; each clip must be a well-formed map whose text reads back to the same cells.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "ClipFixtures.h"
#include "FileFixtures.h"
#include "FuzzCommon.h"
#include "ScratchFolder.h"

using namespace gridclip_fuzz;

namespace {
bool IsClipMessage(const char* ChrText) {
  static const char* const Messages[] = {
      "Maps do not intersect in TMapTools::Intersection",
      "Ordinate is out of range in TAxis::GetIndex",
  };
  for (const char* ChrMessage : Messages) {
    if (std::strcmp(ChrText, ChrMessage) == 0) return true;
  }
  return false;
}

// The clips of whole maps read from the two texts, or the message that ends that road.
const char* ClipInMemory(const std::string& StgFirst, const std::string& StgSecond,
                         std::string& StgClip1, std::string& StgClip2) {
  std::istringstream Stream1(StgFirst);
  std::istringstream Stream2(StgSecond);
  const char* ChrMessage = nullptr;
  const std::unique_ptr<TMap> PtrMap1 = LoadOrMessage(Stream1, ChrMessage);
  if (PtrMap1 == nullptr) return ChrMessage;
  const std::unique_ptr<TMap> PtrMap2 = LoadOrMessage(Stream2, ChrMessage);
  if (PtrMap2 == nullptr) return ChrMessage;
  gridclip_test::TClip Clips;
  try {
    Clips = gridclip_test::Clip(PtrMap1.get(), PtrMap2.get());
  } catch (const char* ChrText) {
    Check(std::strcmp(ChrText, gridclip_test::ResultSetOnFailure) != 0,
          "a result is set although Intersection failed");
    Check(IsClipMessage(ChrText), "Intersection threw a text that is not one of its messages");
    return ChrText;
  }
  const std::unique_ptr<TMap>& PtrClip1 = Clips.PtrFirst;
  const std::unique_ptr<TMap>& PtrClip2 = Clips.PtrSecond;
  const TMap* Sources[] = {PtrMap1.get(), PtrMap2.get()};
  TMap* Results[] = {PtrClip1.get(), PtrClip2.get()};
  for (int IntI = 0; IntI < 2; ++IntI) {
    CheckWellFormed(*Results[IntI]);
    Check(Results[IntI]->MbrLngXDim <= Sources[IntI]->MbrLngXDim &&
              Results[IntI]->MbrLngYDim <= Sources[IntI]->MbrLngYDim,
          "a clipped map is larger than its source");
    Check(SameValue(Results[IntI]->MbrDblNoDataValue, Sources[IntI]->MbrDblNoDataValue),
          "a clipped map lost its source's no-data value");
    CheckReadsBack(Results[IntI], false);
  }
  StgClip1 = WriteToText(PtrClip1.get());
  StgClip2 = WriteToText(PtrClip2.get());
  return nullptr;
}

void WriteFile(const std::string& StgPath, const std::string& StgText) {
  Check(gridclip_test::WriteFile(StgPath, StgText), "writing an input file failed");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* PtrData, std::size_t SizeData) {
  static const gridclip_test::TScratchFolder Scratch;
  const std::string StgInput(reinterpret_cast<const char*>(PtrData), SizeData);
  const std::size_t SizeSplit = StgInput.find('\0');
  const std::string StgFirst = StgInput.substr(0, SizeSplit);
  const std::string StgSecond =
      SizeSplit == std::string::npos ? StgInput : StgInput.substr(SizeSplit + 1);

  std::string StgClip1;
  std::string StgClip2;
  const char* ChrExpected = ClipInMemory(StgFirst, StgSecond, StgClip1, StgClip2);

  WriteFile(Scratch.File("a.asc"), StgFirst);
  WriteFile(Scratch.File("b.asc"), StgSecond);
  try {
    TARCGISFileTools::IntersectFiles(Scratch.File("a.asc"), Scratch.File("b.asc"),
                                     Scratch.File("c.asc"), Scratch.File("d.asc"));
  } catch (const char* ChrText) {
    Check(ChrExpected != nullptr && std::strcmp(ChrText, ChrExpected) == 0,
          "IntersectFiles failed otherwise than whole maps do");
    return 0;
  }
  Check(ChrExpected == nullptr, "IntersectFiles clipped what whole maps refuse");
  Check(gridclip_test::ReadFile(Scratch.File("c.asc")) == StgClip1 &&
            gridclip_test::ReadFile(Scratch.File("d.asc")) == StgClip2,
        "IntersectFiles wrote other clips than whole maps give");
  return 0;
}
