#pragma once
// The records of the document's entities in a DXF R2000 file (the ENTITIES section and the
// contents of blocks). Each entity becomes the records its kind maps to: a filled arc,
// rectangle or polyline its outline plus a HATCH in the fill colour.
#include "drawing/model/document.h"
#include "drawing/dxf/group_writer.h"
#include "drawing/dxf/write_plan.h"

namespace vx::drawing::dxf {

struct EntityOut {
  const Document& doc;
  const WritePlan& plan;
  GroupWriter& out;
  Handle& next_handle;  // the handle of the next record
  Handle owner;         // block record of the space or block
};

void WriteEntity(EntityOut& to, const Entity& e);

}  // namespace vx::drawing::dxf
