#pragma once
// The checksum of the pages of R2004-family files: two 16-bit sums modulo 0xFFF1 (an Adler-32
// variant), taken in chunks of 0x15B0 bytes. A page header's checksum is taken over the header
// with its checksum field zero, seeded with the checksum of the page's data.
#include <cstddef>
#include <cstdint>
#include <span>

namespace vx::drawing::dwg {

std::uint32_t PageChecksum(std::uint32_t seed, std::span<const std::uint8_t> data);

}  // namespace vx::drawing::dwg
