#pragma once
// Dimensions and leaders read from files. A dimension is drawn by the anonymous block CAD
// programs made for it ("*D3"): the document keeps the block and the dimension's own values
// (definition points, text, measurement) so that a save writes the same DIMENSION with its
// block again. A leader is its path of vertices, with an arrowhead at the first one.
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/values.h"

namespace vx::drawing {

// A dimension without a block of its own (the file named none we could find).
inline constexpr std::uint32_t kNoBlock = std::numeric_limits<std::uint32_t>::max();

// What a dimension measures: the low bits of DXF group 70.
enum class DimensionKind : std::uint8_t {
  kRotated = 0,  // linear: horizontal, vertical or rotated
  kAligned = 1,
  kAngular = 2,  // between two lines
  kDiameter = 3,
  kRadius = 4,
  kAngular3Point = 5,
  kOrdinate = 6,
};
inline constexpr std::uint8_t kDimensionKindMask = 0x07;
// The other bits of group 70.
inline constexpr std::uint8_t kDimensionBlockOwned = 32;   // the block is this dimension's alone
inline constexpr std::uint8_t kDimensionOrdinateX = 64;    // an ordinate dimension of x (else y)
inline constexpr std::uint8_t kDimensionTextMoved = 128;   // the text stands where the user put it

struct DimensionGeom {
  std::uint32_t block = kNoBlock;  // position in the document's block list
  DimensionKind kind = DimensionKind::kRotated;
  std::uint8_t flags = 0;  // kDimension* bits beyond the kind
  // The points of DXF groups 10 to 16: the definition point, the middle of the text, the
  // insertion point of clones, the definition points 13, 14, 15 and the arc point of angular
  // dimensions. 10, 13, 14, 15 in world coordinates; 11, 12, 16 in the dimension's plane
  // (its z the elevation).
  Point definition, text_middle, clone_insertion;
  std::array<Point, 3> points{};  // 13, 14, 15
  Point arc_point;
  Point extrusion{0, 0, 1};
  // Angles in radians.
  double text_rotation = 0, horizontal_direction = 0, extension_rotation = 0, rotation = 0;
  double leader_length = 0;  // radius and diameter dimensions (group 40)
  double measurement = 0;    // the value measured (group 42)
  Point block_scale{1, 1, 1};
  double block_rotation = 0;
  std::uint8_t attachment = 5;  // of the text (group 71), as MTEXT's
  std::uint8_t line_spacing_style = 1;
  double line_spacing = 1;
  bool flip_arrow1 = false, flip_arrow2 = false;
  std::string text;   // the text the user gave ("<>" the measurement; empty: the measurement)
  std::string style;  // name of the dimension style
  // An ARC_DIMENSION (the length of an arc; its kind kAngular3Point as DXF 70 gives it): points
  // 13 and 14 the ends of its extension lines, 15 the arc's centre, 10 a point on its dimension
  // arc; the arc's start and end parameters (radians), whether it measures part of the arc, and
  // its leader's two points (DXF 16 and 17) and whether it has one.
  bool arc = false;
  bool arc_partial = false, arc_has_leader = false;
  double arc_start = 0, arc_end = 0;
  std::array<Point, 2> arc_leader{};
};

// What a leader ends at (DXF group 73).
enum class LeaderAnnotation : std::uint8_t { kText = 0, kTolerance = 1, kBlock = 2, kNone = 3 };

// The arrowhead size of a leader when the file gives none: the default of DIMASZ.
inline constexpr double kDefaultArrowSize = 0.18;

struct LeaderGeom {
  std::vector<Point> vertices;  // world coordinates, the arrowhead at the first
  bool arrowhead = true;        // group 71
  bool spline = false;          // path type, group 72: straight segments or a spline through them
  LeaderAnnotation annotation = LeaderAnnotation::kNone;
  bool hookline = false;            // group 75
  bool hookline_along_x = false;    // group 74
  double text_height = 0, text_width = 0;  // groups 40, 41
  Point extrusion{0, 0, 1};
  Point x_direction{1, 0, 0};       // group 211
  Point block_offset, annotation_offset;  // groups 212, 213
  double arrow_size = kDefaultArrowSize;  // DIMASZ times DIMSCALE of the drawing
  std::string style;  // name of the dimension style
};

}  // namespace vx::drawing
