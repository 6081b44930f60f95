#ifndef GRIDCLIP_TESTS_PIPEBUFFER_H
#define GRIDCLIP_TESTS_PIPEBUFFER_H

// Without GoogleTest: the fuzz targets use it too.

#include <ios>
#include <sstream>
#include <string>

namespace gridclip_test {

/// A read-only buffer over text that refuses to seek, as a pipe does: `tellg` gives -1 and
/// every `seekg` fails.
class TPipeBuffer : public std::stringbuf {
 public:
  explicit TPipeBuffer(const std::string& StgText) : std::stringbuf(StgText, std::ios_base::in) {}

 protected:
  pos_type seekoff(off_type, std::ios_base::seekdir, std::ios_base::openmode) override {
    return pos_type(off_type(-1));
  }
  pos_type seekpos(pos_type, std::ios_base::openmode) override { return pos_type(off_type(-1)); }
};

}  // namespace gridclip_test

#endif
