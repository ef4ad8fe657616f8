/*
 * Turns the bits encoded in scratch_ into one framed record at the end of out_, size words in
 * front and CRC behind.
 */
#include "drawing/dwg/object_stream.h"

#include "core/error.h"

namespace vx::drawing::dwg {

void ObjectStream::Frame(Handle handle) {
  const std::vector<std::uint8_t>& data = scratch_.Data();
  const std::size_t size = scratch_.ByteSize();
  // The limit is 30 bits, so the size takes at most two words of head.
  if (size > 0x3FFFFFFF) Fail("DWG writer: object too large");
  map_.push_back({handle, out_.size()});
  // MS: 15 bits per word, little-endian words, bit 15 = more words follow.
  std::uint8_t head[8];
  std::size_t n = 0;
  // Size 40000 gives words 0x9C40 and 0x0001, stored as 40 9C 01 00.
  for (std::size_t v = size;;) {
    std::size_t word = v & 0x7FFF;
    v >>= 15;
    if (v != 0) word |= 0x8000;
    head[n++] = static_cast<std::uint8_t>(word & 0xFF);
    head[n++] = static_cast<std::uint8_t>(word >> 8);
    if (v == 0) break;
  }
  std::uint16_t crc = Crc16(kCrcSeed, head, n);
  crc = Crc16(crc, data.data(), size);
  out_.append(reinterpret_cast<const char*>(head), n);
  out_.append(reinterpret_cast<const char*>(data.data()), size);
  out_.push_back(static_cast<char>(crc & 0xFF));
  out_.push_back(static_cast<char>(crc >> 8));
}

}  // namespace vx::drawing::dwg
