#pragma once
// The LZ77 variant that compresses the file header, system pages and data pages of DWG 2007
// (AC1021) files. It differs from the 2004 one: its own opcodes, and literal runs stored with
// their bytes in a shuffled order (groups of 1 to 16 bytes taken back to front).
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vx::drawing::dwg {

// Decompresses `in` into `out` and returns the number of bytes written. Every instruction is
// checked: a stream that ends inside an instruction, a back reference before the start or a
// run that would write beyond out.size() raises DwgFormatError. Fewer bytes than out.size()
// are not an error here; the caller knows whether the size was declared exactly.
std::size_t DecompressR2007(std::span<const std::uint8_t> in, std::span<std::uint8_t> out);

// Compresses `in` into a stream that DecompressR2007 turns back into it (greedy matching within
// the last 64 KiB). The reader never writes files: tests and the benchmark build pages with it.
std::vector<std::uint8_t> CompressR2007(std::span<const std::uint8_t> in);

}  // namespace vx::drawing::dwg
