#ifndef GRIDCLIP_TESTS_CLIPFIXTURES_H
#define GRIDCLIP_TESTS_CLIPFIXTURES_H

// Without GoogleTest: the fuzz targets use it too.

#include <memory>

#include "gridclip/TMap.h"
#include "gridclip/TMapTools.h"

namespace gridclip_test {

/// The two clips `TMapTools::Intersection` hands over, owned.
struct TClip {
  std::unique_ptr<TMap> PtrFirst;
  std::unique_ptr<TMap> PtrSecond;
};

/// What `Clip` throws when `TMapTools::Intersection` failed after setting a result.
inline constexpr const char* ResultSetOnFailure =
    "TMapTools::Intersection set a result although it failed";

/// The clips of the two maps by `TMapTools::Intersection`, which hands over both or neither.
/// Passes on what it throws; should it set a result and throw all the same, the result is
/// released and `ResultSetOnFailure` thrown instead, which no expected message matches.
inline TClip Clip(const TMap* PtrMap1, const TMap* PtrMap2) {
  TMap* PtrRaw1 = nullptr;
  TMap* PtrRaw2 = nullptr;
  try {
    TMapTools::Intersection(PtrMap1, PtrMap2, PtrRaw1, PtrRaw2);
  } catch (...) {
    if (PtrRaw1 == nullptr && PtrRaw2 == nullptr) throw;
    delete PtrRaw1;
    delete PtrRaw2;
    throw ResultSetOnFailure;
  }
  return {std::unique_ptr<TMap>(PtrRaw1), std::unique_ptr<TMap>(PtrRaw2)};
}

}  // namespace gridclip_test

#endif
