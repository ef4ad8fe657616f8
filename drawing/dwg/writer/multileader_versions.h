#pragma once
// The DWG versions a MULTILEADER is written to: 2004 and later (its class and its style's are
// declared only in files that hold one). R2000 files leave it out and the save names it.
#include "drawing/dwg/bits/bit_codes.h"

namespace vx::drawing::dwg {

inline bool DwgHoldsMultileaders(Version v) { return v >= Version::R2004; }

}  // namespace vx::drawing::dwg
