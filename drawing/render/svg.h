#pragma once
// SVG pictures of view primitives, with no library: the picture is the size the view was made
// for, the drawing zoomed to its whole extents, y up as in the drawing (a transform on the
// drawing group), line styles as dash arrays in drawing units, fills as even-odd paths,
// hatches as their clipped lines, texts as text elements in drawing units.
#include <string>

#include "drawing/render/view.h"

namespace vx::drawing {

// Appends the SVG document to `out`.
void AppendSvg(const ViewPrimitives& view, std::string& out);

inline std::string MakeSvg(const ViewPrimitives& view) {
  std::string out;
  AppendSvg(view, out);
  return out;
}

// `text` as XML character data: markup characters escaped, bytes that are no valid UTF-8
// taken as Latin-1, control characters (not allowed in XML) left out.
void AppendXmlText(std::string_view text, std::string& out);

}  // namespace vx::drawing
