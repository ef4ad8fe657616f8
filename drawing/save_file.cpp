/*
 * Recognises a DXF file name by its last four characters in either letter case, and answers a save
 * with a failure naming the file.
 */
#include "drawing/files.h"

namespace vx::drawing {

bool IsDxfName(const std::string& file) {
  if (file.size() < 4) return false;
  std::string ext = file.substr(file.size() - 4);
  for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return ext == ".dxf";
}

FileResult SaveFile(const Document&, const std::string& file) {
  return FileResult{false, file + ": saving files is not available yet"};
}

}  // namespace vx::drawing
