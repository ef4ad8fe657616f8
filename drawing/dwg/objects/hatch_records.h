#pragma once
// A document hatch and the HATCH record of a file, both ways: the record's paths, edges,
// pattern and seed points become the document's loops (in the drawing's plane), and back.
#include "drawing/dwg/objects/hatch.h"
#include "drawing/model/hatch.h"

namespace vx::drawing::dwg {

// The hatch of a record of a file of version `version`, turned into the drawing's x-y plane when its
// extrusion is another.
HatchGeom HatchOfRecord(const HatchObject& o, Version version);

// Fills the record's elevation, name, flags, paths, pattern and seed points from the hatch
// (extrusion +Z; no associated boundary objects). Raises CadError for a value that is not
// finite.
void RecordOfHatch(const HatchGeom& h, HatchObject& o);

}  // namespace vx::drawing::dwg
