// Shared by the examples: the two sample tiles read and clipped to their overlap, as
// clip_two_grids.cpp does it step by step, and the report of a failure.
#ifndef GRIDCLIP_EXAMPLES_CLIPPEDPAIR_H
#define GRIDCLIP_EXAMPLES_CLIPPEDPAIR_H

#include <gridclip/TARCGISFileTools.h>
#include <gridclip/TErrorTools.h>
#include <gridclip/TMap.h>
#include <gridclip/TMapTools.h>

#include <iostream>
#include <memory>
#include <string>

struct TClippedPair {
  std::unique_ptr<TMap> PtrFirst;
  std::unique_ptr<TMap> PtrSecond;
};

/// Reads both grid files and clips them to their common rectangle. Throws what
/// `TARCGISFileTools::LoadARCGISFile` and `TMapTools::Intersection` throw.
inline TClippedPair LoadClippedPair(const std::string& StgFirst, const std::string& StgSecond) {
  const std::unique_ptr<TMap> PtrFirst(TARCGISFileTools::LoadARCGISFile(StgFirst));
  const std::unique_ptr<TMap> PtrSecond(TARCGISFileTools::LoadARCGISFile(StgSecond));
  TMap* PtrRaw1 = nullptr;
  TMap* PtrRaw2 = nullptr;
  TMapTools::Intersection(PtrFirst.get(), PtrSecond.get(), PtrRaw1, PtrRaw2);
  TClippedPair Pair;
  Pair.PtrFirst.reset(PtrRaw1);
  Pair.PtrSecond.reset(PtrRaw2);
  return Pair;
}

/// Called inside a `catch (...)`: prints the error being handled on standard error and returns
/// the exit status 1.
inline int ReportFailure() {
  std::cerr << TErrorTools::CurrentMessage() << '\n';
  return 1;
}

#endif
