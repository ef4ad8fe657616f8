/*
 * Works out the TrueType font of a text style: a family in its ACAD extended data comes first, and
 * the font file's name stands in when there is none.
 */
#include "drawing/model/text_style.h"

#include "core/text_case.h"

namespace vx::drawing {

bool IsTrueTypeFile(std::string_view font) {
  for (std::string_view ext : {".ttf", ".ttc", ".otf"})
    if (font.size() > ext.size() && EqualsNoCase(font.substr(font.size() - ext.size()), ext)) return true;
  return false;
}

StyleFont StyleFontOf(const TextStyle& style) {
  StyleFont f;
  if (const XDataGroup* acad = FindXData(style.xdata, "ACAD")) {
    for (const XDataItem& item : acad->items) {
      // The first text that is not empty stays the family, while a later integer item overwrites
      // both flags.
      if (item.code == xdata::kText && f.family.empty()) f.family = item.text;
      if (item.code == xdata::kInt32) {
        f.italic = (item.integer & kFontItalic) != 0;
        f.bold = (item.integer & kFontBold) != 0;
      }
    }
  }
  if (f.family.empty() && IsTrueTypeFile(style.font)) {
    std::string_view file = style.font;
    const std::size_t slash = file.find_last_of("/\\");
    if (slash != std::string_view::npos) file.remove_prefix(slash + 1);
    f.family = std::string(file.substr(0, file.rfind('.')));
  }
  return f;
}

}  // namespace vx::drawing
