#pragma once
// The fields of a hatch in the document's JSON form (docs/document-json.md): its pattern with
// the definition lines, its loops (polyline vertices or edges) and seed points.
#include <string>

#include "drawing/model/hatch.h"

namespace vx::drawing {

// `, "pattern": ..., "solid": ..., ...`: the fields to append to the entity's object.
std::string HatchJsonFields(const HatchGeom& h);

}  // namespace vx::drawing
