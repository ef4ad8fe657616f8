#pragma once
// The DXF entity name of each document entity (LINE, SPLINE, MULTILEADER), as files and other
// programs name its kind: what `info` counts and the JSON dump gives beside the kind text.
#include <string_view>

#include "drawing/model/document.h"

namespace vx::drawing {

// The name of the record a file holds for the entity (an entity of the "other" kind: the name
// it was read with).
std::string_view DxfNameOf(const Document& doc, const Entity& e);

}  // namespace vx::drawing
