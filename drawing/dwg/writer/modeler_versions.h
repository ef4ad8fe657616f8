#pragma once
// The DWG versions a REGION, 3DSOLID or BODY is written to: SAT text (version 1 of the
// object's description) to R2000 and R2004, SAB bytes (version 2) to R2004 to R2010. From
// R2007 the two layouts published for a version 1 body disagree (a count of materials and a
// history handle, or neither), and from R2013 such bodies keep their description in the data
// store, which the writer does not make: there, and for a body without a description, the
// entity is left out and the save names it.
#include "drawing/dwg/bits/bit_codes.h"
#include "drawing/model/modeler.h"

namespace vx::drawing::dwg {

inline bool DwgHoldsModeler(const ModelerGeom& g, Version v) {
  if (!HoldsDescription(g)) return false;
  if (g.format == kModelerFormatSat) return v <= Version::R2004;
  if (g.format == kModelerFormatSab) return v >= Version::R2004 && v <= Version::R2010;
  return false;
}

}  // namespace vx::drawing::dwg
