#pragma once
// The widths of a polyline read from a file (LWPOLYLINE constant or per-vertex widths): kept in
// the document's vertex pool beside its vertices, one entry a vertex, x the width where the
// segment from that vertex starts and y where it ends.
#include <span>
#include <vector>

#include "drawing/model/document.h"

namespace vx::drawing {

// Keeps `widths` (one a vertex of the file's list) for the polyline when any of them is not 0
// (and finite); a closed polyline's repeated first vertex gets the entry {0, 0}.
void SetPolylineWidths(Document& doc, PolylineGeom& g, std::vector<Vertex> widths, bool closed);

// The widths of the polyline's vertices; empty when it has none (or they do not fit its
// vertices).
std::span<const Vertex> PolylineWidths(const Document& doc, const PolylineGeom& g);

}  // namespace vx::drawing
