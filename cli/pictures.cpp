#include "cli/pictures.h"

namespace vx::cli {

std::string WritePicture(const drawing::Document&, const std::string& file, const PictureOptions&) {
  return file + ": pictures are not available in this build";
}

}  // namespace vx::cli
