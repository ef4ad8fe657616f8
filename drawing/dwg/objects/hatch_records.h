#pragma once
// A document hatch and the HATCH record of a file, both ways: the record's paths, edges,
// pattern and seed points become the document's loops (in the drawing's plane), and back.
#include "core/code_pages.h"
#include "drawing/dwg/objects/hatch.h"
#include "drawing/dwg/text/text_encoding.h"
#include "drawing/model/hatch.h"

namespace vx::drawing::dwg {

// The hatch of a record of a file of version `version`, turned into the drawing's x-y plane when its
// extrusion is another.
HatchGeom HatchOfRecord(const HatchObject& o, Version version, const CodePage& code_page);

// Fills the record's elevation, name, flags, paths, pattern and seed points from the hatch
// (extrusion +Z; no associated boundary objects), the name in the file's text form. Raises
// CadError for a value that is not finite.
void RecordOfHatch(const HatchGeom& h, const FileTextForm& text, HatchObject& o);

}  // namespace vx::drawing::dwg
