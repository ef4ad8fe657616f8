/*
 * Reports failure for every file and leaves the document untouched.
 */
#include "drawing/files.h"

namespace vx::drawing {

FileResult OpenFile(Document&, const std::string& file) {
  return FileResult{false, file + ": opening files is not available yet"};
}

}  // namespace vx::drawing
