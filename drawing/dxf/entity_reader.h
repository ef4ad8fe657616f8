#pragma once
// Entities of a DXF file into entities of the document: LINE, ARC, CIRCLE, ELLIPSE,
// LWPOLYLINE, POLYLINE (2D, 3D and polyface meshes, with their VERTEX and SEQEND records),
// TEXT, MTEXT, POINT, SOLID, INSERT (and MINSERT), HATCH, DIMENSION, LEADER, SPLINE, 3DFACE,
// XLINE, RAY, TOLERANCE, MLINE, WIPEOUT; other types are kept as entities of the "other" kind
// with their type name. Curves in the plane of an extrusion are turned into world
// coordinates; an insert keeps its own extrusion for the expansion.
#include <string_view>
#include <vector>

#include "drawing/dxf/read_context.h"
#include "drawing/model/ocs.h"

namespace vx::drawing::dxf {

// Reads the entity whose (0, type) group was just read, and the records that belong to it
// (the vertices of a POLYLINE, the attributes of an INSERT), and appends it to `list`
// (`block` says whose list it is, for inserts that name blocks not yet read: -1 for the
// document's). An entity flagged for paper space goes to its sheet (ReadContext::sheets)
// instead. A record that cannot be read is skipped with a warning.
// `handles` gets the handle (group 5) of every entity appended to `list`, beside it.
void ReadEntity(ReadContext& cx, std::string_view type, std::size_t where, std::vector<Entity>& list,
                std::vector<FileHandle>& handles, std::int64_t block);

// The handle of a record (its group `code`, hexadecimal), kNoHandle for none or one that is
// no hexadecimal number.
FileHandle HandleOfRecord(const Fields& f, int code = 5);

// The hatch of an entity's groups: loops, pattern and seed points, in the drawing's plane.
HatchGeom ReadHatch(ReadContext& cx, const Fields& f, const Ocs& ocs);
// A DIMENSION without its block (which the caller resolves by name) and a LEADER.
DimensionGeom ReadDimension(ReadContext& cx, const Fields& f);
LeaderGeom ReadLeader(ReadContext& cx, const Fields& f);

}  // namespace vx::drawing::dxf
