/*
 * Lays a thumbnail out as the preview section of a drawing file. The picture is first turned into
 * header, palette and padded pixel rows, and its finished length then goes into the section's size
 * field and image entry. Offsets count from the start of the file, so the section must be built
 * for the position it is written at.
 */
#include "drawing/dwg/writer/preview.h"

#include "drawing/dwg/container/file_sections.h"

namespace vx::drawing::dwg {

namespace {

constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint16_t kPlanes = 1, kBitsPerPixel = 8;
constexpr std::uint32_t kUncompressed = 0;
constexpr std::uint32_t kPaletteEntries = 256;

// Rounds up to a multiple of four: width 5 gives 8, width 8 stays 8.
std::uint32_t RowBytes(int width) { return (static_cast<std::uint32_t>(width) + 3) & ~3u; }

}  // namespace

std::string BmpOf(const Thumbnail& t) {
  const std::uint32_t row = RowBytes(t.width);
  const std::uint32_t image = row * static_cast<std::uint32_t>(t.height);
  std::string b;
  b.reserve(kInfoHeaderSize + 4 * kPaletteEntries + image);
  AppendRl(b, kInfoHeaderSize);
  AppendRl(b, static_cast<std::uint32_t>(t.width));
  AppendRl(b, static_cast<std::uint32_t>(t.height));  // positive: rows from the bottom up
  AppendRs(b, kPlanes);
  AppendRs(b, kBitsPerPixel);
  AppendRl(b, kUncompressed);
  AppendRl(b, image);
  AppendRl(b, 0);  // pixels per metre across and up: not given
  AppendRl(b, 0);
  AppendRl(b, kPaletteEntries);
  AppendRl(b, 0);  // every colour matters
  for (std::int32_t rgb : t.palette) {
    // Red sits in the low byte of a palette value, so taking the high byte first gives blue,
    // green, red.
    b.push_back(static_cast<char>((rgb >> 16) & 0xFF));
    b.push_back(static_cast<char>((rgb >> 8) & 0xFF));
    b.push_back(static_cast<char>(rgb & 0xFF));
    b.push_back(0);
  }
  // Rows are copied without flipping, so the thumbnail's first row must be the bottom one.
  for (int y = 0; y < t.height; ++y) {
    const std::size_t first = static_cast<std::size_t>(y) * static_cast<std::size_t>(t.width);
    b.append(reinterpret_cast<const char*>(t.pixels.data() + first), static_cast<std::size_t>(t.width));
    b.append(row - static_cast<std::uint32_t>(t.width), '\0');
  }
  return b;
}

std::string PreviewSection(const Thumbnail& t, std::uint32_t at) {
  const std::string bmp = BmpOf(t);
  constexpr std::uint8_t kEntries = 2;
  constexpr std::size_t kEntrySize = 1 + 4 + 4;
  const std::size_t sentinel = kPreviewBegin.size();
  // The images start after the sentinel, the 4-byte size, the count byte and two 9-byte entries:
  // 23 bytes past the sentinel.
  const std::size_t header_data_at = at + sentinel + 4 + 1 + kEntries * kEntrySize;
  std::string p;
  Append(p, kPreviewBegin);
  // The size counts what follows it up to the end sentinel.
  AppendRl(p, static_cast<std::uint32_t>(1 + kEntries * kEntrySize + kPreviewHeaderSize + bmp.size()));
  p.push_back(static_cast<char>(kEntries));
  p.push_back(static_cast<char>(kPreviewHeaderData));
  AppendRl(p, static_cast<std::uint32_t>(header_data_at));
  AppendRl(p, static_cast<std::uint32_t>(kPreviewHeaderSize));
  p.push_back(static_cast<char>(kPreviewBmp));
  AppendRl(p, static_cast<std::uint32_t>(header_data_at + kPreviewHeaderSize));
  AppendRl(p, static_cast<std::uint32_t>(bmp.size()));
  p.append(kPreviewHeaderSize, '\0');
  p += bmp;
  Append(p, kPreviewEnd);
  return p;
}

}  // namespace vx::drawing::dwg
