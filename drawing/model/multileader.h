#pragma once
// A multileader read from a file: its leader roots (each a landing point and dog-leg with one
// or more leader lines of vertices), its content (a multi-line text or a block), and the
// properties its style gives unless the entity overrides them, as the file holds them. Names
// stand in for the file's handles: the style, text style and linetype by name, blocks
// (content, arrowheads) by their position in the document's block list.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/values.h"

namespace vx::drawing {

// No block: an arrowhead drawn as the default closed filled arrow, or no block content.
inline constexpr std::uint32_t kNoMleaderBlock = 0xFFFFFFFF;

// A colour as files store one: a standard index (256 by layer, 0 by block) and an RGB (red in
// the low byte) when it is a true colour.
struct MleaderColor {
  std::int32_t index = 256;
  std::int32_t true_color = -1;
  bool operator==(const MleaderColor&) const = default;
};

// A gap cut into a leader line or a dog-leg.
struct MleaderBreak {
  Point start, end;
  bool operator==(const MleaderBreak&) const = default;
};

// Leader types: none drawn, straight segments, a spline through the vertices.
inline constexpr std::uint16_t kMleaderInvisible = 0;
inline constexpr std::uint16_t kMleaderStraight = 1;
inline constexpr std::uint16_t kMleaderSpline = 2;

// One leader line: its vertices from the arrowhead towards the landing point (which is not
// among them). From 2010 a line may have its own type, colour, linetype, lineweight and arrow.
struct MleaderLine {
  std::vector<Point> points;
  std::vector<MleaderBreak> breaks;
  std::uint32_t index = 0;
  std::uint16_t type = kMleaderStraight;
  MleaderColor color;
  std::int32_t line_style = 0;  // line style code (line_styles.h)
  std::int32_t lineweight = -1;
  double arrow_size = 0;
  std::uint32_t arrow = kNoMleaderBlock;  // the arrowhead block
  std::uint32_t overrides = 0;            // which of the above the line sets itself
  bool operator==(const MleaderLine&) const = default;
};

// A leader root: where its lines end (the landing point), the dog-leg from there along the
// direction, and its lines.
struct MleaderRoot {
  bool has_landing_point = true, has_dogleg = true;
  Point landing_point;
  Point dogleg_direction{1, 0, 0};
  std::vector<MleaderBreak> breaks;
  std::uint32_t index = 0;
  double dogleg_length = 0;
  std::vector<MleaderLine> lines;
  std::uint16_t attach_direction = 0;  // 0 horizontal (left or right), 1 vertical
  bool operator==(const MleaderRoot&) const = default;
};

struct MleaderText {
  std::string text;  // MTEXT codes as the file holds them
  Point normal{0, 0, 1};
  std::string style;  // text style name
  Point location;
  Point direction{1, 0, 0};
  double rotation = 0, width = 0, height = 0, line_spacing_factor = 1;
  std::uint16_t line_spacing_style = 1;
  MleaderColor color;
  std::uint16_t alignment = 1;  // attachment point of the MTEXT (1 top left ... 9 bottom right)
  std::uint16_t flow = 1;
  MleaderColor background_color;
  double background_scale = 1.5;
  std::uint32_t background_transparency = 0;
  bool background_fill = false, background_mask = false;
  std::uint16_t column_type = 0;
  bool auto_height = false;
  double column_width = 0, column_gutter = 0;
  bool column_flow_reversed = false;
  std::vector<double> column_sizes;
  bool word_break = true;
  bool unknown = false;
  bool operator==(const MleaderText&) const = default;
};

struct MleaderBlockContent {
  std::uint32_t block = kNoMleaderBlock;
  Point normal{0, 0, 1};
  Point location;
  Point scale{1, 1, 1};
  double rotation = 0;
  MleaderColor color;
  std::array<double, 16> transform{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  bool operator==(const MleaderBlockContent&) const = default;
};

// The content and leaders at the scale they are drawn in.
struct MleaderContext {
  std::vector<MleaderRoot> roots;
  double scale = 1;
  Point content_base;
  double text_height = 0, arrow_size = 0, landing_gap = 0;
  std::uint16_t text_left = 1, text_right = 1, text_angle_type = 1, text_alignment = 0;
  bool has_text = false, has_block = false;
  MleaderText text;
  MleaderBlockContent block;
  Point base;
  Point base_direction{1, 0, 0};
  Point base_vertical{0, 1, 0};
  bool normal_reversed = false;
  std::uint16_t text_top = 9, text_bottom = 9;
  bool operator==(const MleaderContext&) const = default;
};

struct MleaderArrowhead {
  bool is_default = false;
  std::uint32_t block = kNoMleaderBlock;
  bool operator==(const MleaderArrowhead&) const = default;
};

struct MleaderBlockLabel {
  std::uint64_t attdef = 0;  // the attribute definition's handle in the file read
  std::string text;
  std::uint16_t ui_index = 0;
  double width = 0;
  bool operator==(const MleaderBlockLabel&) const = default;
};

// Content types.
inline constexpr std::uint16_t kMleaderNoContent = 0;
inline constexpr std::uint16_t kMleaderBlockContent = 1;
inline constexpr std::uint16_t kMleaderTextContent = 2;

struct MultileaderGeom {
  std::uint16_t class_version = 2;
  MleaderContext context;
  std::string style;  // the name of its MLEADERSTYLE
  std::uint32_t overrides = 0;
  std::uint16_t leader_type = kMleaderStraight;
  MleaderColor line_color;
  std::int32_t line_style = 0;  // line style code of the leader lines
  std::int32_t lineweight = -1;
  bool landing = true, dogleg = true;
  double landing_distance = 0;
  std::uint32_t arrow = kNoMleaderBlock;
  double arrow_size = 0;
  std::uint16_t content_type = kMleaderTextContent;
  std::string text_style;
  std::uint16_t text_left = 1, text_right = 1, text_angle_type = 1, text_alignment = 0;
  MleaderColor text_color;
  bool text_frame = false;
  std::uint32_t block = kNoMleaderBlock;  // the style's content block
  MleaderColor block_color;
  Point block_scale{1, 1, 1};
  double block_rotation = 0;
  std::uint16_t block_connection = 0;
  bool annotative = false;
  std::vector<MleaderArrowhead> arrowheads;    // up to 2007
  std::vector<MleaderBlockLabel> block_labels;  // up to 2007
  bool text_direction_negative = false;
  std::uint16_t ipe_alignment = 0, justification = 0;
  double scale_factor = 1;
  std::uint16_t attach_direction = 0, attach_top = 9, attach_bottom = 9;  // 2010+
  bool text_extended = false;                                              // 2013+
  bool operator==(const MultileaderGeom&) const = default;
};

}  // namespace vx::drawing
