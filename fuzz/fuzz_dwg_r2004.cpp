// Fuzzes the container of DWG 2004 to 2018 files below the reader: the input as a whole file
// (the header data, page map, section map and every section) and as an LZ77 stream. Nothing
// may crash, hang, read outside the input or allocate without limit; what is refused is
// refused with a DwgFormatError.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "drawing/dwg/bits/bit_reader.h"
#include "drawing/dwg/container/container_r2004.h"
#include "drawing/dwg/container/lz77_r2004.h"

using namespace vx::drawing::dwg;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> in(data, size);
  try {
    R2004Container c(in);
    for (const R2004Section& s : c.Sections()) {
      try {
        c.Read(s.name);
      } catch (const DwgFormatError&) {
      }
    }
  } catch (const DwgFormatError&) {
  }
  // The first two bytes choose the room the stream may fill (up to 256 KiB).
  if (size >= 2) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(data[0] | data[1] << 8) * 4);
    try {
      Lz77Decompress(in.subspan(2), out);
    } catch (const DwgFormatError&) {
    }
  }
  return 0;
}
