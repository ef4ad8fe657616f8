#pragma once
/// \file
/// The outcome of reading or writing a file: the file readers and writers and the file
/// operations that call them all answer with it.
#include <string>
#include <vector>

namespace vx::drawing {

struct FileResult {
  bool ok = false;  ///< the file was read or written
  /// On failure: the file, and what was wrong (and where); on success a summary of the
  /// warnings, or empty.
  std::string message;
  /// On success, each thing the operation had to leave out or could not read as it stood, one
  /// text each ("3 entities not written: MULTILEADER 2, LIGHT 1"); empty when there was none.
  std::vector<std::string> warnings;
};

}  // namespace vx::drawing
