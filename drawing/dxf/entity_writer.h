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
  bool in_insert = false;  // writing the attributes of an insert
  const Entity* xdata_of = nullptr;  // the entity whose record is open and whose extended data end it
};

// The records of one entity (its extended data end its record at the next record, or at the
// end of WriteEntities).
void WriteEntity(EntityOut& to, const Entity& e);
// The records of a space's or block's entities: an insert with the attributes that follow it
// in the list as INSERT (66 set), ATTRIBs and SEQEND.
void WriteEntities(EntityOut& to, std::span<const Entity> list);

}  // namespace vx::drawing::dxf
