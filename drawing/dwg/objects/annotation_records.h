#pragma once
// Document dimensions and leaders and the DIMENSION and LEADER records of a file, both ways.
// A dimension keeps its points as the file gives them (10, 13, 14, 15 in world coordinates,
// 11, 12, 16 in its plane), so that a save writes what was read.
#include <cstdint>

#include "drawing/dwg/objects/arc_dimension.h"
#include "drawing/dwg/objects/dimension.h"
#include "drawing/dwg/objects/leader.h"
#include "drawing/model/annotation.h"

namespace vx::drawing::dwg {

// The dimension of a record; `block` is the document's position of its block (kNoBlock when
// the file has none we read).
DimensionGeom DimensionOfRecord(const DimensionObject& o, std::uint32_t block);
// Fills the record's fields and its object type from the dimension (the handles are the
// caller's).
void RecordOfDimension(const DimensionGeom& g, DimensionObject& o);

// The same for an ARC_DIMENSION (its object type, a class's, is the caller's).
DimensionGeom ArcDimensionOfRecord(const ArcDimensionObject& o, std::uint32_t block);
void RecordOfArcDimension(const DimensionGeom& g, ArcDimensionObject& o);

// The leader of a record, with the arrowhead size of the drawing.
LeaderGeom LeaderOfRecord(const LeaderObject& o, double arrow_size);
void RecordOfLeader(const LeaderGeom& g, LeaderObject& o);

}  // namespace vx::drawing::dwg
