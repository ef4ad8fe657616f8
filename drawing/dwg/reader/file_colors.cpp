/*
 * Turns the two colour encodings of DWG records into a FileColor. Before R2004 both functions take
 * the plain 16-bit index and stop; later files carry flag bits in an entity's colour and a method
 * in a CmColor. A true colour leaves with a palette index beside it.
 */
#include "drawing/dwg/reader/file_colors.h"

#include "core/color.h"
#include "drawing/model/aci.h"

namespace vx::drawing::dwg {

namespace {
constexpr std::uint32_t kRgbMask = 0xFFFFFF;
}  // namespace

FileColor EntityColorOf(const EntityCommon& c, Version v) {
  FileColor out;
  if (v < Version::R2004) {
    // The cast keeps the sign: a stored 0xFFF9 comes out as -7.
    out.index = static_cast<std::int16_t>(c.color);
    return out;
  }
  out.index = c.color & kEncIndexMask;
  if ((c.color & kEncTrueColor) && !(c.color & kEncBookColor)) {
    out.true_color = RgbOfFileColor(c.true_color & kRgbMask);
    // Index 0 would read as by block, so it cannot stand beside a true colour.
    if (out.index == 0 || out.index > kLastAci) out.index = NearestAci(out.true_color);
  }
  return out;
}

FileColor ObjectColorOf(const CmColor& c, Version v) {
  FileColor out;
  out.index = static_cast<std::int16_t>(c.index);
  if (v < Version::R2004) return out;
  switch (c.Method()) {
    case kColorMethodByLayer: out.index = kColorByLayer; break;
    case kColorMethodByBlock: out.index = kColorByBlock; break;
    case kColorMethodIndex: out.index = static_cast<std::int32_t>(c.value & 0xFF); break;
    case kColorMethodTrueColor:
      out.true_color = RgbOfFileColor(c.value & kRgbMask);
      out.index = NearestAci(out.true_color);
      break;
    default: break;  // no colour method: the BS index stands
  }
  return out;
}

}  // namespace vx::drawing::dwg
