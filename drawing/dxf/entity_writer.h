#pragma once
// The records of the document's entities in a DXF file (the ENTITIES section and the
// contents of blocks). Each entity becomes the records its kind maps to: a filled arc,
// rectangle or polyline its outline plus a HATCH in the fill colour. An R12 file gets the
// forms R12 has: lightweight polylines, ellipses, splines and leaders as POLYLINEs, multi-line
// texts as a TEXT a line, hatches as their boundaries.
#include <map>
#include <string>

#include "drawing/model/document.h"
#include "drawing/dxf/group_writer.h"
#include "drawing/dxf/write_plan.h"

namespace vx::drawing::dxf {

// What the file's version could not show, counted as the entities are written (R12 has no
// hatch: a hatch is written as its boundary, the fill of a filled entity where R12 cannot draw
// it is left out; nor has it construction lines, tolerances, multilines or wipeouts).
struct LeftOut {
  std::size_t hatches = 0;  // hatches written as their boundaries only
  std::size_t fills = 0;    // fills of filled entities not written
  std::map<std::string, std::size_t> kinds;  // entities not written, by DXF name ("XLINE")
  std::map<std::string, std::size_t> bodies;  // regions, solids and bodies not written, by DXF name
};

struct EntityOut {
  const Document& doc;
  const WritePlan& plan;
  GroupWriter& out;
  Handle& next_handle;  // the handle of the next record
  Handle owner;         // block record of the space or block
  LeftOut& left_out;
  bool in_insert = false;  // writing the attributes of an insert
  const Entity* xdata_of = nullptr;  // the entity whose record is open and whose extended data end it
  ObjectOwners* owners = nullptr;    // of extension dictionaries (none in R12 files)
};

// The records of one entity (its extended data end its record at the next record, or at the
// end of WriteEntities).
void WriteEntity(EntityOut& to, const Entity& e);
// The records of a space's or block's entities: an insert with the attributes that follow it
// in the list as INSERT (66 set), ATTRIBs and SEQEND.
void WriteEntities(EntityOut& to, std::span<const Entity> list);

}  // namespace vx::drawing::dxf
