// Fuzzes the container of DWG 2007 files below the reader: the input as a whole file (the file
// header, maps and every section, lost pages read as zeros), as a compressed stream, and as
// Reed-Solomon codewords of both codes. Nothing may crash, hang, read outside the input or
// allocate without limit; what is refused is refused with a DwgFormatError.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "drawing/dwg/bits/bit_reader.h"
#include "drawing/dwg/container/container_r2007.h"
#include "drawing/dwg/container/lz77_r2007.h"
#include "drawing/dwg/container/reed_solomon.h"

using namespace vx::drawing::dwg;

namespace {

constexpr std::size_t kCodewordsPerInput = 2;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> in(data, size);
  try {
    R2007Container c(in);
    for (const R2007Section& s : c.Sections()) {
      try {
        c.Read(s.name, LostPages::kZeroAndWarn);
      } catch (const DwgFormatError&) {
      }
    }
  } catch (const DwgFormatError&) {
  }
  // The first two bytes choose the room the stream may fill (up to 256 KiB).
  if (size >= 2) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(data[0] | data[1] << 8) * 4);
    try {
      DecompressR2007(in.subspan(2), out);
    } catch (const DwgFormatError&) {
    }
  }
  // A few codewords an input: correcting a word that is no codeword costs as much as reading a
  // small file, and the container above already decodes every page it meets.
  for (std::size_t at = 0; at + kRsCodewordSize <= size && at < kCodewordsPerInput * kRsCodewordSize;
       at += kRsCodewordSize)
    for (RsCode code : {RsCode::kSystemPages, RsCode::kDataPages}) {
      std::vector<std::uint8_t> w(data + at, data + at + kRsCodewordSize);
      RsCorrect(code, w.data());
    }
  return 0;
}
