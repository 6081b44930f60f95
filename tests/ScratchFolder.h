#ifndef GRIDCLIP_TESTS_SCRATCHFOLDER_H
#define GRIDCLIP_TESTS_SCRATCHFOLDER_H

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace gridclip_test {

/// A new folder of its own under the system's temporary folder (made by mkdtemp, so two runs
/// of the suite at once never share one), removed with everything in it when the object goes.
class TScratchFolder {
 public:
  TScratchFolder() {
    std::string StgTemplate =
        (std::filesystem::temp_directory_path() / "gridclip_test.XXXXXX").string();
    if (mkdtemp(StgTemplate.data()) == nullptr) {
      throw std::runtime_error("cannot make a scratch folder in " + StgTemplate);
    }
    MbrPath = StgTemplate;
  }
  ~TScratchFolder() {
    std::error_code Error;
    std::filesystem::remove_all(MbrPath, Error);
  }
  TScratchFolder(const TScratchFolder&) = delete;
  TScratchFolder& operator=(const TScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return MbrPath; }
  /// The path of a file in the folder.
  std::string File(const std::string& StgName) const { return (MbrPath / StgName).string(); }

 private:
  std::filesystem::path MbrPath;
};

}  // namespace gridclip_test

#endif
