#pragma once
// MULTILEADER records of a DXF file into the document's MultileaderGeom.
#include "drawing/dxf/read_context.h"

namespace vx::drawing::dxf {

// The groups of a MULTILEADER: its context data (CONTEXT_DATA{ ... LEADER{ ... LEADER_LINE{ ...
// } } }) read in their order, then the entity's own properties. Handles become the names of
// the table records the file gave them (text styles, linetypes, blocks).
void ReadMultileader(ReadContext& cx, const Fields& f, Entity& e);

}  // namespace vx::drawing::dxf
