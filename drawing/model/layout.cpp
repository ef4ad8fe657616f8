#include "drawing/model/layout.h"

namespace vx::drawing {

std::vector<const ViewportGeom*> ModelViewportsOf(const Layout& layout) {
  std::vector<const ViewportGeom*> out;
  bool sheet_seen = false;
  for (const Entity& e : layout.entities) {
    const ViewportGeom* v = AsIf<ViewportGeom>(&e.geometry);
    if (v == nullptr) continue;
    // The sheet's own viewport is the one numbered 1, or without numbers the first.
    const bool sheet = v->id == 1 || (v->id == 0 && !sheet_seen);
    sheet_seen = sheet_seen || sheet;
    if (!sheet) out.push_back(v);
  }
  return out;
}

}  // namespace vx::drawing
