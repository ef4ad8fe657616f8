/*
 * Stores segment widths in the document's shared vertex pool as a range that pairs one for one
 * with the polyline's vertices, and returns them only while that pairing and the pool's bounds
 * hold.
 */
#include "drawing/model/polyline_widths.h"

#include <cmath>

namespace vx::drawing {

void SetPolylineWidths(Document& doc, PolylineGeom& g, std::vector<Vertex> widths, bool closed) {
  bool any = false;
  for (Vertex& w : widths) {
    if (!std::isfinite(w.x) || w.x < 0) w.x = 0;
    if (!std::isfinite(w.y) || w.y < 0) w.y = 0;
    w.z = w.bulge = 0;
    any = any || w.x > 0 || w.y > 0;
  }
  if (!any) return;
  if (closed) widths.push_back(Vertex{});
  if (widths.size() != g.vertices.count) return;
  g.widths = doc.AddVertices(widths);
}

std::span<const Vertex> PolylineWidths(const Document& doc, const PolylineGeom& g) {
  if (g.widths.count == 0 || g.widths.count != g.vertices.count) return {};
  // Compares by subtraction, since first plus count could wrap around.
  if (g.widths.first > doc.vertices.size() || g.widths.count > doc.vertices.size() - g.widths.first) return {};
  return doc.VerticesOf(g.widths);
}

}  // namespace vx::drawing
