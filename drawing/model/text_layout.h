#pragma once
// How a text is placed, beyond its insertion point, height and rotation: the justification of
// a single-line text (TEXT, ATTRIB, ATTDEF), the attachment, wrapping width and line spacing of
// a multi-line text (MTEXT), and what an attribute is. Texts refer to one of the document's
// layouts by position; layout 0 is the plain single-line text the drawing calls make: left on
// its baseline at its insertion point, width factor 1, upright.
#include <cstdint>

#include "platform/values.h"

namespace vx::drawing {

enum class TextKind : std::uint8_t {
  kLine,                 // TEXT
  kMultiline,            // MTEXT
  kAttribute,            // ATTRIB: the value of an attribute, after its insert in the list
  kAttributeDefinition,  // ATTDEF: in a block (or on its own), shown as its tag
};

// Horizontal justification of a single-line text (DXF group 72). Aligned and fit run the text
// from its insertion point to its alignment point (aligned scales the height with it, fit
// keeps the height and stretches the width); middle centres it on the alignment point both
// ways.
enum class TextAlign : std::uint8_t { kLeft = 0, kCenter = 1, kRight = 2, kAligned = 3, kMiddle = 4, kFit = 5 };
// Vertical justification (DXF group 73).
enum class TextBaseline : std::uint8_t { kBaseline = 0, kBottom = 1, kMiddle = 2, kTop = 3 };

// Attribute flags (DXF group 70 of ATTRIB and ATTDEF).
inline constexpr std::uint8_t kAttributeInvisible = 1;
inline constexpr std::uint8_t kAttributeConstant = 2;
inline constexpr std::uint8_t kAttributeVerify = 4;
inline constexpr std::uint8_t kAttributePreset = 8;

// MTEXT attachment points (DXF group 71): rows top, middle, bottom; columns left, centre, right.
inline constexpr std::uint8_t kAttachTopLeft = 1;
inline constexpr std::uint8_t kAttachBottomRight = 9;
// MTEXT line spacing styles (DXF group 73).
inline constexpr std::uint8_t kLineSpacingAtLeast = 1;
inline constexpr std::uint8_t kLineSpacingExact = 2;

struct TextLayout {
  TextKind kind = TextKind::kLine;
  // The text style: 0 Standard, else the document's text style at position style - 1.
  std::uint32_t style = 0;

  // Single-line texts (TEXT, ATTRIB, ATTDEF).
  TextAlign align = TextAlign::kLeft;
  TextBaseline baseline = TextBaseline::kBaseline;
  bool backwards = false;    // mirrored along the baseline (generation flag 2)
  bool upside_down = false;  // mirrored across it (generation flag 4)
  Point alignment;           // the second alignment point, world coordinates (unless left on the baseline)
  double width_factor = 1;   // widths of the glyphs relative to their height
  double oblique = 0;        // slant of the glyphs from upright, radians, positive to the right

  // Multi-line texts (MTEXT).
  std::uint8_t attachment = kAttachTopLeft;
  std::uint8_t line_spacing_style = kLineSpacingAtLeast;
  std::uint8_t drawing_direction = 1;  // 1 left to right
  double width = 0;                    // wrapping width; 0: lines are not wrapped
  double line_spacing = 1;             // times the standard spacing (5/3 of the text height)

  // Attributes and attribute definitions: tag and prompt in the document's text pool.
  std::uint32_t tag = 0, prompt = 0;
  std::uint8_t attribute_flags = 0;
  std::uint16_t field_length = 0;

  bool IsAttribute() const { return kind == TextKind::kAttribute || kind == TextKind::kAttributeDefinition; }
  bool Invisible() const { return IsAttribute() && (attribute_flags & kAttributeInvisible) != 0; }
  // Whether the text sits anywhere but left on the baseline of its insertion point.
  bool Justified() const { return align != TextAlign::kLeft || baseline != TextBaseline::kBaseline; }

  friend bool operator==(const TextLayout&, const TextLayout&) = default;
};

}  // namespace vx::drawing

namespace vx::drawing {

// Generation flags of a single-line text in files (DXF group 71).
inline constexpr int kTextBackwards = 2;
inline constexpr int kTextUpsideDown = 4;

// The layout of a single-line text from the codes files give it: horizontal and vertical
// justification (DXF 72 and 73; codes out of range are left on the baseline), generation
// flags, the alignment point (world), the width factor and the oblique angle in radians.
inline TextLayout LineLayoutOf(int horizontal, int vertical, int generation, const Point& alignment,
                               double width_factor, double oblique) {
  TextLayout t;
  if (horizontal >= 0 && horizontal <= static_cast<int>(TextAlign::kFit)) t.align = static_cast<TextAlign>(horizontal);
  if (vertical >= 0 && vertical <= static_cast<int>(TextBaseline::kTop)) t.baseline = static_cast<TextBaseline>(vertical);
  // Aligned, middle and fit have no vertical justification of their own.
  if (t.align == TextAlign::kAligned || t.align == TextAlign::kMiddle || t.align == TextAlign::kFit)
    t.baseline = TextBaseline::kBaseline;
  t.backwards = (generation & kTextBackwards) != 0;
  t.upside_down = (generation & kTextUpsideDown) != 0;
  if (t.Justified()) t.alignment = alignment;
  t.width_factor = width_factor > 0 && width_factor < 1e6 ? width_factor : 1;
  t.oblique = oblique == oblique ? oblique : 0;
  return t;
}

// The generation flags a layout is written with.
inline int GenerationOf(const TextLayout& t) {
  return (t.backwards ? kTextBackwards : 0) | (t.upside_down ? kTextUpsideDown : 0);
}

// The layout of a multi-line text: attachment (1 to 9, else top left), wrapping width, line
// spacing style and factor, drawing direction.
inline TextLayout MultilineLayoutOf(int attachment, double width, int spacing_style, double spacing, int direction) {
  TextLayout t;
  t.kind = TextKind::kMultiline;
  if (attachment >= kAttachTopLeft && attachment <= kAttachBottomRight) t.attachment = static_cast<std::uint8_t>(attachment);
  t.width = width > 0 && width < 1e300 ? width : 0;
  if (spacing_style == kLineSpacingExact) t.line_spacing_style = kLineSpacingExact;
  // The factor runs from 0.25 to 4 in CAD programs.
  constexpr double kLeast = 0.25, kMost = 4;
  t.line_spacing = spacing >= kLeast && spacing <= kMost ? spacing : 1;
  if (direction >= 1 && direction <= 5) t.drawing_direction = static_cast<std::uint8_t>(direction);
  return t;
}

}  // namespace vx::drawing
