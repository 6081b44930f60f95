#ifndef GRIDCLIP_TERRORTOOLS_H
#define GRIDCLIP_TERRORTOOLS_H

#include <string>

/// The library's errors as text. The library throws its messages as `const char*` texts, and
/// "Unable to open file NAME" and the like as `std::string`; a caller that reports failures
/// needs one text for whatever was thrown.
class TErrorTools {
 public:
  TErrorTools() = delete;

  /// The message of the exception being handled; call it inside a `catch` block. A `const
  /// char*` or `std::string` is its own text; `std::bad_alloc` gives "Out of memory in
  /// gridclip", another `std::exception` its `what()`, and anything else "Unknown error in
  /// gridclip". Outside a `catch` block it gives "Unknown error in gridclip".
  static std::string CurrentMessage();
};

#endif
