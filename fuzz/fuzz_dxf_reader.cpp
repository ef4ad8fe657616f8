// Fuzzes the DXF reader with arbitrary bytes (ASCII or binary DXF): nothing may crash, hang,
// read out of bounds or allocate without limit; every failure is a FileResult with a message.
// A document the reader accepted must also be writable again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/error.h"
#include "drawing/dxf/dxf_reader.h"
#include "drawing/dxf/dxf_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  vx::drawing::Document doc;
  vx::drawing::FileResult result = vx::drawing::dxf::ReadDxf(doc, bytes, "fuzz.dxf");
  if (!result.ok && result.message.empty()) __builtin_trap();
  if (result.ok) {
    try {
      vx::drawing::dxf::WriteDxf(doc);
    } catch (const vx::CadError&) {
      // A value the file carried that no DXF may hold is refused with the component's error.
    }
  }
  return 0;
}
