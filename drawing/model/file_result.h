#pragma once
// The outcome of reading or writing a file: the file readers and writers and the file
// operations that call them all answer with it.
#include <string>

namespace vx::drawing {

struct FileResult {
  bool ok = false;
  std::string message;  // on failure: the file, and what was wrong (and where)
};

}  // namespace vx::drawing
