#ifndef GRIDCLIP_TESTS_FILEFIXTURES_H
#define GRIDCLIP_TESTS_FILEFIXTURES_H

// Files read, written and listed whole. Without GoogleTest: the fuzz targets use it too.

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <system_error>

namespace gridclip_test {

/// The bytes of the file; empty when it cannot be read.
inline std::string ReadFile(const std::filesystem::path& Path) {
  std::ifstream File(Path, std::ios::binary);
  std::stringstream Text;
  Text << File.rdbuf();
  return Text.str();
}

/// Makes the file hold exactly `StgText`; false when it cannot be written.
inline bool WriteFile(const std::filesystem::path& Path, const std::string& StgText) {
  std::ofstream File(Path, std::ios::binary | std::ios::trunc);
  File << StgText;
  File.close();
  return static_cast<bool>(File);
}

/// Every entry below the folder, by its path relative to the folder: a file with its bytes, a
/// symbolic link as "link to " and its target (never followed), a folder as "folder", anything
/// else (a FIFO, a socket) as "special file".
inline std::map<std::string, std::string> Snapshot(const std::filesystem::path& Folder) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> Files;
  std::error_code Error;  // a link loop has no status to follow
  for (auto It = fs::recursive_directory_iterator(Folder); It != fs::recursive_directory_iterator();
       It.increment(Error)) {
    const fs::directory_entry& Entry = *It;
    const std::string StgName = Entry.path().lexically_relative(Folder).string();
    if (Entry.is_symlink()) {
      Files[StgName] = "link to " + fs::read_symlink(Entry.path()).string();
    } else if (Entry.is_regular_file()) {
      Files[StgName] = ReadFile(Entry.path());
    } else if (Entry.is_directory()) {
      Files[StgName] = "folder";
    } else {
      Files[StgName] = "special file";
    }
  }
  return Files;
}

}  // namespace gridclip_test

#endif
