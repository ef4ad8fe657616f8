#pragma once
// How the colours of a DWG file become the document's: a palette index (256 by layer, 0 by
// block), and the RGB of a true colour where the file has one (from R2004). A true colour
// without an index of its own gets the nearest standard one.
#include <cstdint>

#include "drawing/dwg/objects/common.h"

namespace vx::drawing::dwg {

struct FileColor {
  std::int32_t index = 256;
  std::int32_t true_color = -1;  // kNoTrueColor, or RGB with red in the low byte
};

// The colour of an entity (a BS index up to R2000, ENC from R2004).
FileColor EntityColorOf(const EntityCommon& c, Version v);

// The colour of a layer or another non-entity object (CmColor). A negative index (R13 to
// R2000: the layer is off) is given as it stands.
FileColor ObjectColorOf(const CmColor& c, Version v);

}  // namespace vx::drawing::dwg
