#pragma once
// The groups of a MULTILEADER after its common entity groups, and the standard MLEADERSTYLE
// object its style handle names.
#include "drawing/dxf/group_writer.h"
#include "drawing/dxf/write_plan.h"

namespace vx::drawing::dxf {

// AcDbMLeader: the context data (CONTEXT_DATA{ with its leader roots LEADER{ and their lines
// LEADER_LINE{ }), then the entity's own properties, as the file's version has them.
// Its texts in their text styles (by name; Standard for a name the document lacks).
void MultileaderGroups(GroupWriter& w, const Document& doc, const WritePlan& plan, const MultileaderGeom& g);

// The standard multileader style (text content, straight leaders, arrows of 4 units), owned
// by the ACAD_MLEADERSTYLE dictionary.
void StandardMleaderStyle(GroupWriter& w, const WritePlan& plan);

// A colour as the multileader's groups hold one: its method in the high byte (by layer, by
// block, true colour with its RGB, or a standard index).
std::int32_t MleaderColorValue(const MleaderColor& c);

}  // namespace vx::drawing::dxf
