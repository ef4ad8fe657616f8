#pragma once
// Text styles of a file (STYLE records): the fonts and proportions that texts, multi-line
// texts and attributes are drawn with, and the shape files that SHAPE entities name. Texts
// refer to one by position (TextLayout::style); style 0 is Standard.
#include <cstdint>
#include <string>
#include <string_view>

#include "drawing/model/extended_data.h"
#include "drawing/model/file_handles.h"

namespace vx::drawing {

// Bits of a style's flags (DXF 70) that belong to the style itself (the others say whether
// it comes from an xref or was referenced, which a save sets anew).
inline constexpr std::uint8_t kStyleShapeFile = 1;  // names a shape file, not a text font
inline constexpr std::uint8_t kStyleVertical = 4;   // texts run downwards

struct TextStyle {
  std::string name;             // empty for a shape file
  std::string font = "txt";     // font file: an SHX (often without extension) or a TrueType file
  std::string bigfont;          // SHX big font file for Asian characters; empty: none
  double fixed_height = 0;      // 0: texts give their own height
  double width_factor = 1;
  double oblique = 0;           // radians from upright, positive to the right
  double last_height = 2.5;     // the height a CAD program last used with the style
  std::uint8_t generation = 0;  // 2 backwards, 4 upside down (as texts' generation flags)
  std::uint8_t flags = 0;       // kStyleShapeFile, kStyleVertical
  // Of the style record. CAD programs store the TrueType font of a style here, under ACAD: its
  // family (1000) and its flags (1071: pitch and family, character set, italic and bold).
  ExtendedData xdata{};
  // Of the record in the DWG file read (file_handles.h); Standard's is the standard objects'.
  FileHandle handle = kNoHandle;

  bool ShapeFile() const { return (flags & kStyleShapeFile) != 0; }
  bool operator==(const TextStyle&) const = default;
};

// The TrueType font a style names in its extended data (the DXF 1000 family and 1071 flags of
// ACAD), else by its font file when that is a TrueType file ("arialbd.ttf": family "arialbd").
struct StyleFont {
  std::string family;  // empty: an SHX font (or none named)
  bool bold = false, italic = false;
};
// Bits of the 1071 flags of a style's TrueType font.
inline constexpr std::int32_t kFontItalic = 0x01000000;
inline constexpr std::int32_t kFontBold = 0x02000000;
StyleFont StyleFontOf(const TextStyle& style);

// Whether a font file is a TrueType or OpenType file (by its extension, without case).
bool IsTrueTypeFile(std::string_view font);

}  // namespace vx::drawing
