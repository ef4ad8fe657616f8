// Fuzzes the DWG reader: any bytes go in as a file. Nothing may crash, hang, read outside the
// input or allocate without limit; a read either succeeds or fails with a message.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "drawing/dwg/reader/dwg_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vx::drawing::Document doc;
  vx::drawing::FileResult r = vx::drawing::dwg::ReadDwg(doc, std::span<const std::uint8_t>(data, size), "fuzz.dwg");
  if (!r.ok && r.message.empty()) std::abort();  // a failure always says why
  return 0;
}
