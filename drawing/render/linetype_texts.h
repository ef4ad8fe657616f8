#pragma once
// The texts of a complex linetype along a line: each text element of the pattern at every
// period, where its dash ends, moved by its offsets along and across the line and turned with
// the segment it stands on (or from the x axis when its rotation is absolute). The shapes of
// such linetypes are not drawn: their shape files are not read.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>

#include "drawing/model/document.h"
#include "drawing/render/view.h"

namespace vx::drawing {

// A dash that draws a text (shapes are not drawn: their shape files are not read).
inline bool IsTextDash(const LinetypeElement& e) { return (e.flags & kDashText) != 0 && !e.text.empty(); }

// At most this many texts of a linetype along one line (a line far longer than the picture
// would otherwise repeat them without end).
inline constexpr std::size_t kMostLinetypeTextsPerLine = 4096;

// Calls `emit(frame, text)` for every text of `linetype`'s elements along the polyline `points`
// (closed: back to its first point), whose pattern lengths times `scale` are in the unit of
// the points and start at the first point. `frame` is in the unit of the points: its axes one
// capital height long; its advance is left to the caller.
template <class Emit>
void PlaceLinetypeTexts(std::span<const ViewPoint> points, bool closed, const Linetype& linetype, double scale,
                        Emit&& emit) {
  const std::size_t n = points.size();
  if (n < 2 || !(scale > 0) || !std::isfinite(scale)) return;
  double period = 0;
  for (double d : linetype.dashes) period += std::fabs(d) * scale;
  if (!(period > 0) || !std::isfinite(period)) return;
  bool texts = false;
  for (const LinetypeElement& e : linetype.elements) texts = texts || IsTextDash(e);
  if (!texts) return;
  const std::size_t segments = closed && n > 2 ? n : n - 1;
  auto point = [&](std::size_t i) -> const ViewPoint& { return points[i % n]; };
  std::size_t segment = 0;
  double segment_start = 0;  // length along the line where `segment` begins
  std::size_t placed = 0;
  for (double base = 0; placed < kMostLinetypeTextsPerLine; base += period) {
    // The elements stand one for each dash, in the order of the dashes.
    const std::size_t dashes = std::min(linetype.elements.size(), linetype.dashes.size());
    double at = base;
    for (std::size_t dash = 0; dash < dashes; ++dash) {
      const LinetypeElement& e = linetype.elements[dash];
      at += std::fabs(linetype.dashes[dash]) * scale;
      if (!IsTextDash(e)) continue;
      // The segment that holds `at` (the elements come in the order of their dashes, so the
      // walk only moves on).
      double length = 0;
      while (segment < segments) {
        const ViewPoint &a = point(segment), &b = point(segment + 1);
        length = std::hypot(b.x - a.x, b.y - a.y);
        if (at <= segment_start + length) break;
        segment_start += length;
        ++segment;
      }
      if (segment >= segments) return;
      if (!(length > 0)) continue;
      const ViewPoint &a = point(segment), &b = point(segment + 1);
      const double ux = (b.x - a.x) / length, uy = (b.y - a.y) / length;
      const double along = at - segment_start;
      const double dx = e.x_offset * scale, dy = e.y_offset * scale;
      const double angle = ((e.flags & kDashRotationAbsolute) ? 0 : std::atan2(uy, ux)) + e.rotation;
      const double height = e.scale * scale;
      if (!(height > 0)) continue;
      TextFrame frame;
      frame.position = {a.x + ux * (along + dx) - uy * dy, a.y + uy * (along + dx) + ux * dy};
      frame.x_axis = {height * std::cos(angle), height * std::sin(angle)};
      frame.y_axis = {-height * std::sin(angle), height * std::cos(angle)};
      emit(frame, std::string_view(e.text));
      if (++placed == kMostLinetypeTextsPerLine) return;
    }
  }
}

}  // namespace vx::drawing
