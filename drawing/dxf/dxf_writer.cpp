#include "drawing/dxf/dxf_writer.h"

#include "core/error.h"

namespace vx::drawing::dxf {

std::string WriteDxf(const Document&) { Fail("DXF writing is not available yet"); }

}  // namespace vx::drawing::dxf
