#pragma once
// The records of the document's entities in a DXF file (the ENTITIES section and the
// contents of blocks). Each entity becomes the records its kind maps to: a filled arc,
// rectangle or polyline its outline plus a HATCH in the fill colour. An R12 file gets the
// forms R12 has: lightweight polylines, ellipses, splines and leaders as POLYLINEs, multi-line
// texts as a TEXT a line, hatches as their boundaries.
#include <map>
#include <string>
#include <vector>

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
  std::size_t multileaders = 0;  // not written: the version has none (before 2007)
};

struct EntityOut {
  const Document& doc;
  const WritePlan& plan;
  GroupWriter& out;
  Handle& next_handle;  // the handle of the next record
  Handle owner;         // block record of the space or block
  LeftOut& left_out;
  bool in_insert = false;  // writing the attributes of an insert
  bool paper = false;      // entities of a sheet (67 set)
  // Of a sheet's list: the handle of each entity's first record, for the viewports' clip
  // boundaries; and the number the next viewport without one is given.
  const std::vector<Handle>* list_handles = nullptr;
  std::int32_t next_viewport = 1;
  const Entity* xdata_of = nullptr;  // the entity whose record is open and whose extended data end it
  ObjectOwners* owners = nullptr;    // of extension dictionaries (none in R12 files)
  // The handle the entity being written had in the file read (file_handles.h), which its own
  // record takes (its number from next_handle then stays unused); kNoHandle for a new one.
  Handle kept = kNoHandle;
  Handle last_handle = 0;  // of the record begun last
};

// The handle of the first record of each entity of a list written from handle `first` (0 for
// an entity that is not written).
std::vector<Handle> FirstHandles(const Document& doc, std::span<const Entity> list, Handle first);

// The records of one entity (its extended data end its record at the next record, or at the
// end of WriteEntities).
void WriteEntity(EntityOut& to, const Entity& e);
// The records of a space's or block's entities: an insert with the attributes that follow it
// in the list as INSERT (66 set), ATTRIBs and SEQEND.
// `kept`: the handles of the list's entities in the file read, as far as it goes.
void WriteEntities(EntityOut& to, std::span<const Entity> list, std::span<const FileHandle> kept = {});

}  // namespace vx::drawing::dxf
