/*
 * Flattens a multileader into parts ready to draw: paths for the leader lines and dog-legs, then
 * one kind of content, text or block. Roots are walked in order, and a root's dog-leg follows its
 * lines in the same list. Nothing is kept between calls.
 */
#include "drawing/render/multileader_parts.h"

#include <cmath>

namespace vx::drawing {

namespace {

// Which properties a leader line of 2010 and later sets itself (its override flags).
constexpr std::uint32_t kOwnType = 1, kOwnColor = 2, kOwnLinetype = 4, kOwnArrowSize = 16, kOwnArrow = 32;

}  // namespace

MleaderParts PartsOf(const MultileaderGeom& g) {
  MleaderParts parts;
  const MleaderContext& c = g.context;
  // A positive context size is used as it stands; only the entity's own size is scaled, so 0 in
  // the context with 2.5 and scale 4 gives 10.
  const double arrow_size = c.arrow_size > 0 ? c.arrow_size : g.arrow_size * c.scale;
  for (const MleaderRoot& root : c.roots) {
    bool any_shown = false;
    for (const MleaderLine& line : root.lines) {
      const std::uint16_t type = (line.overrides & kOwnType) ? line.type : g.leader_type;
      // Skipped before any_shown is set, so a root with no drawn line gets no dog-leg either.
      if (type == kMleaderInvisible || line.points.empty()) continue;
      any_shown = true;
      MleaderPath& path = parts.paths.emplace_back();
      path.points = line.points;
      if (root.has_landing_point) path.points.push_back(root.landing_point);
      path.spline = type == kMleaderSpline;
      path.color = (line.overrides & kOwnColor) ? line.color : g.line_color;
      path.line_style = (line.overrides & kOwnLinetype) ? line.line_style : g.line_style;
      const double size = (line.overrides & kOwnArrowSize) ? line.arrow_size : arrow_size;
      // The landing point counts here: a line of one vertex still has a direction for its arrow.
      if (path.points.size() >= 2 && size > 0) {
        path.has_arrow = true;
        path.arrow = MleaderArrow{path.points[0], path.points[1], size, (line.overrides & kOwnArrow) ? line.arrow : g.arrow};
      }
    }
    // The dog-leg: from the landing point along the root's direction, for leaders attached
    // at the side of the content.
    if (any_shown && g.dogleg && root.has_dogleg && root.has_landing_point && root.attach_direction == 0 &&
        root.dogleg_length > 0) {
      MleaderPath& dogleg = parts.paths.emplace_back();
      const Point& p = root.landing_point;
      const Point& d = root.dogleg_direction;
      // The direction is not normalized, so its length multiplies dogleg_length.
      dogleg.points = {p, Point{p.x + d.x * root.dogleg_length, p.y + d.y * root.dogleg_length, p.z + d.z * root.dogleg_length}};
      dogleg.color = g.line_color;
      dogleg.line_style = g.line_style;
    }
  }
  // Text wins over a block; empty text lets the block through.
  if (c.has_text && !c.text.text.empty()) {
    const MleaderText& t = c.text;
    parts.has_text = true;
    // A view, not a copy: the characters must outlive the result.
    parts.content = t.text;
    parts.text.point = t.location;
    parts.text.height = c.text_height > 0 ? c.text_height : t.height;
    const bool along = std::hypot(t.direction.x, t.direction.y) > 0;
    // Direction (0, 2) gives a quarter turn in radians; the stored rotation serves only when x and
    // y are both zero.
    parts.text.rotation = along ? std::atan2(t.direction.y, t.direction.x) : t.rotation;
    parts.layout = MultilineLayoutOf(t.alignment, t.width, t.line_spacing_style, t.line_spacing_factor, t.flow);
    parts.text_color = t.color;
    parts.text_frame = g.text_frame;
    parts.frame_gap = c.landing_gap;
    parts.line_color = g.line_color;
  } else if (c.has_block && c.block.block != kNoMleaderBlock) {
    const MleaderBlockContent& b = c.block;
    parts.has_block = true;
    parts.block.block = b.block;
    parts.block.insertion = b.location;
    parts.block.scale = b.scale;
    parts.block.rotation = b.rotation;
    parts.block.extrusion = b.normal;
    parts.block_color = b.color;
  }
  return parts;
}

}  // namespace vx::drawing
