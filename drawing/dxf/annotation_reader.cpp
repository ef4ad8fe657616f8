// DIMENSION and LEADER records of a DXF file.
#include <algorithm>

#include "drawing/dxf/entity_reader.h"
#include "drawing/model/geometry.h"

namespace vx::drawing::dxf {

namespace {

constexpr double kRadiansPerDegree = kPi / 180.0;
double Radians(double degrees) { return degrees * kRadiansPerDegree; }

// The clamp is done in 64 bits before narrowing: 300 held to 1..9 gives 9, where a bare cast would
// give 44. The bounds passed in must themselves fit in 8 bits.
std::uint8_t Clamped(std::int64_t v, std::int64_t low, std::int64_t high) {
  return static_cast<std::uint8_t>(std::clamp(v, low, high));
}

// Where an ARC_DIMENSION's own subclass begins (the end of the groups for any other dimension).
std::size_t ArcSubclassAt(const Fields& f) {
  constexpr int kSubclass = 100;
  std::size_t at = 0;
  while (at < f.groups.size() && !(f.groups[at].code == kSubclass && f.groups[at].text == "AcDbArcDimension")) ++at;
  return at;
}

// The groups of an ARC_DIMENSION's own subclass (its 40, 41, 70 and 71 are not the
// dimension's).
void ReadArcDimension(const Fields& own, DimensionGeom& g) {
  // Runs after the general groups are stored, so the kind and points set here replace those taken
  // from the dimension's part.
  g.arc = true;
  g.kind = DimensionKind::kAngular3Point;
  g.points = {own.Xyz(13), own.Xyz(14), own.Xyz(15)};
  g.arc_partial = own.Int(70) != 0;
  g.arc_start = own.Real(40);
  g.arc_end = own.Real(41);
  g.arc_has_leader = own.Int(71) != 0;
  g.arc_leader = {own.Xyz(16), own.Xyz(17)};
}

}  // namespace

DimensionGeom ReadDimension(ReadContext& cx, const Fields& all) {
  const std::size_t arc_at = ArcSubclassAt(all);
  // f ends before the arc marker, so a missing 40, 41, 70 or 71 of the dimension falls to its
  // default and is not filled from the arc's groups.
  const Fields f{all.groups.first(arc_at)};
  DimensionGeom g;
  const std::int64_t type = f.Int(70);
  const auto kind = static_cast<std::uint8_t>(type & kDimensionKindMask);
  // A masked number above kOrdinate names no kind and is read as kind 0.
  g.kind = static_cast<DimensionKind>(kind <= static_cast<std::uint8_t>(DimensionKind::kOrdinate) ? kind : 0);
  g.flags = static_cast<std::uint8_t>(type & (kDimensionBlockOwned | kDimensionOrdinateX | kDimensionTextMoved));
  g.definition = f.Xyz(10);
  g.text_middle = f.Xyz(11);
  g.clone_insertion = f.Xyz(12);
  g.points = {f.Xyz(13), f.Xyz(14), f.Xyz(15)};
  g.arc_point = f.Xyz(16);
  g.extrusion = f.Xyz(210, Point{0, 0, 1});
  g.text_rotation = Radians(f.Real(53));
  g.horizontal_direction = Radians(f.Real(51));
  g.extension_rotation = Radians(f.Real(52));
  g.rotation = Radians(f.Real(50));
  g.leader_length = f.Real(40);
  g.measurement = f.Real(42);
  // A missing 71 gives 5; a value out of range goes to the nearer end, so 0 becomes 1 and 12
  // becomes 9.
  g.attachment = Clamped(f.Int(71, 5), 1, 9);
  g.line_spacing_style = Clamped(f.Int(72, 1), 1, 2);
  g.line_spacing = f.Real(41, 1);
  g.flip_arrow1 = f.Int(74) != 0;
  g.flip_arrow2 = f.Int(75) != 0;
  g.text = cx.Decode(f.Text(1));
  g.style = cx.Decode(f.Text(3));
  if (arc_at < all.groups.size()) ReadArcDimension(Fields{all.groups.subspan(arc_at)}, g);
  return g;
}

LeaderGeom ReadLeader(ReadContext& cx, const Fields& f) {
  LeaderGeom g;
  for (const Group& group : f.groups) {
    // A 10 opens a vertex, and the 20 and 30 after it complete that one. A 20 or 30 before the
    // first 10 is ignored, and a coordinate left out stays 0.
    if (group.code == 10) g.vertices.push_back(Point{group.real, 0, 0});
    else if (group.code == 20 && !g.vertices.empty()) g.vertices.back().y = group.real;
    else if (group.code == 30 && !g.vertices.empty()) g.vertices.back().z = group.real;
  }
  g.arrowhead = f.Int(71, 1) != 0;
  g.spline = f.Int(72) == 1;
  g.annotation = static_cast<LeaderAnnotation>(std::clamp<std::int64_t>(f.Int(73, 3), 0, 3));
  g.hookline_along_x = f.Int(74) != 0;
  g.hookline = f.Int(75) != 0;
  g.text_height = f.Real(40);
  g.text_width = f.Real(41);
  g.extrusion = f.Xyz(210, Point{0, 0, 1});
  g.x_direction = f.Xyz(211, Point{1, 0, 0});
  g.block_offset = f.Xyz(212);
  g.annotation_offset = f.Xyz(213);
  // Comes from the header's $DIMASZ and $DIMSCALE, not from this record: 2.5 at scale 10 gives 25.
  g.arrow_size = cx.arrow_size * cx.dimscale;
  g.style = cx.Decode(f.Text(3));
  return g;
}

}  // namespace vx::drawing::dxf
