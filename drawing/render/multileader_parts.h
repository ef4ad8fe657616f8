#pragma once
// What a multileader draws, as CAD programs show it: each leader line from its arrowhead
// through its vertices to the landing point of its root (straight, or a spline through them),
// the dog-leg from the landing point along the root's direction, and the content (its
// multi-line text at its location, or its block), each with the colour and linetype that the
// entity, or the line's own overrides, give it.
#include <cstdint>
#include <string_view>
#include <vector>

#include "drawing/model/entity.h"
#include "drawing/model/text_layout.h"

namespace vx::drawing {

struct MleaderArrow {
  Point tip;
  Point toward;  // the next vertex of the line: the arrow lies along it
  double size = 0;
  std::uint32_t block = kNoMleaderBlock;  // none: the standard closed filled arrow
};

struct MleaderPath {
  std::vector<Point> points;
  bool spline = false;
  MleaderColor color;
  std::int32_t line_style = 0;
  bool has_arrow = false;
  MleaderArrow arrow;
};

struct MleaderParts {
  std::vector<MleaderPath> paths;  // leader lines and dog-legs
  bool has_text = false;
  TextGeom text;  // its text index is not used: the content is `content`
  TextLayout layout;
  std::string_view content;
  MleaderColor text_color;
  bool text_frame = false;  // a box round the text, the landing gap out
  double frame_gap = 0;
  MleaderColor line_color;  // of the frame: the leader lines'
  bool has_block = false;
  InsertGeom block;
  MleaderColor block_color;
};

// The parts of a multileader (nothing for a kind of leader that is not drawn).
MleaderParts PartsOf(const MultileaderGeom& g);

}  // namespace vx::drawing
