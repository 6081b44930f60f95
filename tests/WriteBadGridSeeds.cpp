// Writes each bad grid file of BadGridFiles.h into the folder named as bad_<name>, byte for
// byte: the seeds of the reader's fuzz target.
#include <cstdio>
#include <fstream>
#include <string>

#include "BadGridFiles.h"

int main(int IntArgs, char** ChrArgs) {
  if (IntArgs != 2) {
    std::fprintf(stderr, "Usage: gridclip_bad_grid_seeds folder\n");
    return 2;
  }
  for (const auto& File : gridclip_test::BadGridFiles()) {
    const std::string StgPath = std::string(ChrArgs[1]) + "/bad_" + File.ChrName;
    std::ofstream Seed(StgPath, std::ios::binary | std::ios::trunc);
    Seed << File.StgText;
    if (!Seed.flush()) {
      std::fprintf(stderr, "cannot write %s\n", StgPath.c_str());
      return 1;
    }
  }
  return 0;
}
