// clip_two_grids: the command's whole job through the library. Reads two grid files, clips
// both to the rectangle they share, writes the two results and tells what they cover.
// Usage: clip_two_grids west.asc east.asc west_clip.asc east_clip.asc

#include <gridclip/TARCGISFileTools.h>
#include <gridclip/TErrorTools.h>
#include <gridclip/TMap.h>
#include <gridclip/TMapTools.h>

#include <iostream>
#include <memory>
#include <string>

namespace {
// The western, southern, eastern and northern edges, read from the map's edge axes.
void PrintExtent(const std::string& StgName, const TMap* PtrMap) {
  const TAxis* PtrXEdges = PtrMap->MbrPtrXAxisInterval.get();
  const TAxis* PtrYEdges = PtrMap->MbrPtrYAxisInterval.get();
  std::cout << StgName << ": " << PtrMap->MbrLngXDim << " x " << PtrMap->MbrLngYDim << " cells of "
            << PtrMap->MbrDblResolution << " m, x " << PtrXEdges->GetPoint(0)->MbrDblX << " to "
            << PtrXEdges->GetPoint(PtrMap->MbrLngXDim)->MbrDblX << ", y "
            << PtrYEdges->GetPoint(PtrMap->MbrLngYDim)->MbrDblY << " to "
            << PtrYEdges->GetPoint(0)->MbrDblY << ", no-data " << PtrMap->MbrDblNoDataValue << '\n';
}
}  // namespace

int main(int IntArgs, char** ChrArgs) {
  if (IntArgs != 5) {
    std::cerr << "usage: clip_two_grids west.asc east.asc west_clip.asc east_clip.asc\n";
    return 2;
  }
  std::cout.precision(10);
  try {
    // [readme]
    // Every map handed back by pointer is the caller's: hold it in a unique_ptr.
    std::unique_ptr<TMap> PtrWest(TARCGISFileTools::LoadARCGISFile(ChrArgs[1]));
    std::unique_ptr<TMap> PtrEast(TARCGISFileTools::LoadARCGISFile(ChrArgs[2]));

    // Intersection hands over both clips, or neither when it fails.
    TMap* PtrRaw1 = nullptr;
    TMap* PtrRaw2 = nullptr;
    TMapTools::Intersection(PtrWest.get(), PtrEast.get(), PtrRaw1, PtrRaw2);
    std::unique_ptr<TMap> PtrWestClip(PtrRaw1);
    std::unique_ptr<TMap> PtrEastClip(PtrRaw2);

    TARCGISFileTools::WriteARCGISFile(PtrWestClip.get(), ChrArgs[3]);
    TARCGISFileTools::WriteARCGISFile(PtrEastClip.get(), ChrArgs[4]);
    // [/readme]
    PrintExtent("west", PtrWest.get());
    PrintExtent("east", PtrEast.get());
    PrintExtent("west clip", PtrWestClip.get());
    PrintExtent("east clip", PtrEastClip.get());
    std::cout << "north-west cell: west clip " << PtrWestClip->GetPointVal(0, 0) << ", east clip "
              << PtrEastClip->GetPointVal(0, 0) << '\n';
  } catch (...) {  // the library's message texts, "Unable to open file NAME", std::bad_alloc
    std::cerr << TErrorTools::CurrentMessage() << '\n';
    return 1;
  }
  return 0;
}
