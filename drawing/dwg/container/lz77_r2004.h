#pragma once
// The LZ77 variant that compresses the pages of R2004-family files (AC1018 to AC1032): a first
// run of literal bytes, then opcodes that copy earlier output (offset, length) and each add a
// few literal bytes, until the opcode 0x11.
#include <cstddef>
#include <cstdint>
#include <span>

namespace vx::drawing::dwg {

// No stream expands to more than this many bytes per byte of its own (the longest copy costs
// one byte per 0xFF bytes it writes).
inline constexpr std::size_t kLz77MaxExpansion = 256;

// Decompresses `in` into `out`, which has room for everything the page may hold. Every length,
// offset and literal run is checked against both buffers before it is used: a stream that
// reads past its end, copies from before the start of the output or writes past `out`'s end
// raises a DwgFormatError. Returns the number of bytes written.
std::size_t Lz77Decompress(std::span<const std::uint8_t> in, std::span<std::uint8_t> out);

}  // namespace vx::drawing::dwg
