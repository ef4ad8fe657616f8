#pragma once
// Expansion of composite entities: an insert into its block's entities (transformed by its
// insertion point, scale, rotation, extrusion and MINSERT grid), a polyline with arc
// segments into lines and arcs. The parts are appended to the document's entity list.
#include "drawing/model/document.h"

namespace vx::drawing {

// Appends the parts of entity `index`; returns whether anything was appended.
bool ExpandEntity(Document& doc, std::size_t index);

}  // namespace vx::drawing
