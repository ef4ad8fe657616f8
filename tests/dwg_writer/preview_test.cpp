// The preview picture of our DWG files, decoded from the file as a file dialog would: the
// preview section holds the header data and a BMP (the form of CAD programs' R2000 files), and
// the BMP's header, palette and pixels show the drawing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "drawing/dwg/writer/dwg_writer.h"
#include "drawing/dwg/container/sentinels.h"
#include "drawing/engine.h"
#include "drawing/render/raster.h"
#include "drawing/render/thumbnail.h"
#include "tests/support/corpus.h"

namespace vx::drawing {
namespace {

std::uint32_t Rl(const std::string& f, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(f[at + static_cast<std::size_t>(i)]);
  return v;
}
std::uint16_t Rs(const std::string& f, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(f[at]) | (static_cast<std::uint8_t>(f[at + 1]) << 8));
}

struct Bmp {
  std::uint32_t header_size = 0, width = 0, height = 0, planes = 0, bits = 0, compression = 0, image = 0,
                colours = 0;
  std::vector<std::int32_t> palette;  // RGB, red in the low byte
  std::string pixels;                 // rows from the bottom, padded to 4 bytes
  std::uint8_t At(std::uint32_t x, std::uint32_t y) const {
    return static_cast<std::uint8_t>(pixels[y * ((width + 3) & ~3u) + x]);
  }
};

// The preview of a file: its entries (image code, offset, size) and the BMP of code 2.
struct Preview {
  std::vector<std::tuple<int, std::uint32_t, std::uint32_t>> entries;
  bool framed = false;  // the size counts what lies between it and the end sentinel
  Bmp bmp;
};

Preview PreviewOf(const std::string& f) {
  Preview p;
  const std::uint32_t at = Rl(f, 0x0D);
  if (at + 21 > f.size() || std::memcmp(f.data() + at, dwg::kPreviewBegin.data(), 16) != 0) return p;
  const std::uint32_t size = Rl(f, at + 16);
  p.framed = at + 20 + size + 16 <= f.size() && std::memcmp(f.data() + at + 20 + size, dwg::kPreviewEnd.data(), 16) == 0;
  const int count = static_cast<std::uint8_t>(f[at + 20]);
  for (int i = 0; i < count; ++i) {
    const std::size_t e = at + 21 + 9 * static_cast<std::size_t>(i);
    p.entries.emplace_back(static_cast<std::uint8_t>(f[e]), Rl(f, e + 1), Rl(f, e + 5));
  }
  for (const auto& [code, offset, bytes] : p.entries) {
    if (code != 2) continue;
    Bmp& b = p.bmp;
    b.header_size = Rl(f, offset);
    b.width = Rl(f, offset + 4);
    b.height = Rl(f, offset + 8);
    b.planes = Rs(f, offset + 12);
    b.bits = Rs(f, offset + 14);
    b.compression = Rl(f, offset + 16);
    b.image = Rl(f, offset + 20);
    b.colours = Rl(f, offset + 32);
    const std::size_t palette = offset + b.header_size;
    for (std::uint32_t i = 0; i < b.colours; ++i) {
      const std::size_t c = palette + 4 * i;
      b.palette.push_back(static_cast<std::uint8_t>(f[c + 2]) | (static_cast<std::uint8_t>(f[c + 1]) << 8) |
                          (static_cast<std::uint8_t>(f[c]) << 16));
    }
    b.pixels = f.substr(palette + 4 * b.colours, bytes - b.header_size - 4 * b.colours);
  }
  return p;
}

TEST(Preview, HasTheFormOfCadProgramsPreviews) {
  const std::string ours = dwg::WriteDwg(Document{});
  std::vector<std::string> files{ours};
  for (const auto& path : testing::CorpusFiles({"AC1015"})) {
    const std::vector<std::uint8_t> bytes = testing::FileBytes(path);
    files.emplace_back(bytes.begin(), bytes.end());
  }
  for (const std::string& f : files) {
    const Preview p = PreviewOf(f);
    EXPECT_TRUE(p.framed);
    // The header data (80 bytes), then a BMP without its file header.
    ASSERT_EQ(p.entries.size(), 2u);
    EXPECT_EQ(std::get<0>(p.entries[0]), 1);
    EXPECT_EQ(std::get<2>(p.entries[0]), 80u);
    EXPECT_EQ(std::get<0>(p.entries[1]), 2);
    EXPECT_EQ(std::get<1>(p.entries[1]), std::get<1>(p.entries[0]) + 80);
    EXPECT_EQ(p.bmp.header_size, 40u);
    EXPECT_EQ(p.bmp.planes, 1u);
    EXPECT_EQ(p.bmp.compression, 0u);
  }
  // Ours as most of theirs: 8 bits a pixel, 256 colours, about 180 pixels wide.
  const Bmp& b = PreviewOf(ours).bmp;
  EXPECT_EQ(b.bits, 8u);
  EXPECT_EQ(b.colours, 256u);
  EXPECT_EQ(b.width, 180u);
  EXPECT_EQ(b.image, b.width * b.height);
  EXPECT_EQ(b.pixels.size(), b.image);
}

TEST(Preview, ShowsTheDrawing) {
  // A wide drawing: a red filled rectangle in the middle, a white line along its bottom edge
  // from end to end of the drawing.
  EngineDocument d;
  const EntityId fill = d.AddRectangle(Point{40, 10, 0}, 20, 20);
  d.SetColor(fill, 5);  // the palette Init sets is not set here: indices of the stored palette
  d.SetFillColor(fill, 1);
  d.SetFillPattern(fill, 1);
  d.AddLine(Point{0, 0, 0}, Point{100, 0, 0});
  d.AddLine(Point{0, 50, 0}, Point{100, 50, 0});
  const Preview p = PreviewOf(dwg::WriteDwg(d.Data()));
  const Bmp& b = p.bmp;
  ASSERT_EQ(b.width, 180u);
  EXPECT_EQ(b.height, 90u);  // the drawing's shape: 100 by 50
  ASSERT_EQ(b.pixels.size(), b.image);
  EXPECT_EQ(b.palette[0], 0x000000);  // the background, as CAD programs show a drawing
  EXPECT_EQ(b.palette[1], 0x0000FF);  // the standard colours: 1 red
  EXPECT_EQ(b.palette[7], 0xFFFFFF);  // 7 shows white on the dark background
  auto rgb = [&](std::uint32_t x, std::uint32_t y) { return b.palette[b.At(x, y)]; };
  EXPECT_EQ(rgb(90, 45), 0x0000FF) << "the red fill in the middle";
  EXPECT_EQ(rgb(10, 45), 0) << "the background beside it";
  EXPECT_EQ(rgb(2, 2), 0) << "the margin";
  // The lines run along the bottom and the top of the drawing, in white (colour 7 by layer
  // on black), inside the margins.
  int bottom = -1, top = -1;
  for (std::uint32_t y = 0; y < b.height; ++y) {
    if (rgb(90, y) != 0xFFFFFF) continue;
    if (bottom < 0) bottom = static_cast<int>(y);
    top = static_cast<int>(y);
  }
  EXPECT_EQ(bottom, 4);
  EXPECT_EQ(top, 85);
}

TEST(Raster, LinesAndFillsCoverTheirPixels) {
  IndexedRaster r(10, 8, 0);
  r.Line({0.5, 0.5}, {9.5, 0.5}, 3);
  for (int x = 0; x < 10; ++x) EXPECT_EQ(r.At(x, 0), 3) << x;
  r.Line({-100, -100}, {100, 100}, 4);  // the part inside the picture: its diagonal
  EXPECT_EQ(r.At(5, 5), 4);
  // A ring: a square with a square hole, under the even-odd rule.
  std::vector<std::vector<ViewPoint>> ring{{{1, 1}, {9, 1}, {9, 7}, {1, 7}}, {{3, 3}, {7, 3}, {7, 5}, {3, 5}}};
  r.Fill(ring, 2);
  EXPECT_EQ(r.At(1, 1), 2);
  EXPECT_EQ(r.At(4, 4), 4);  // in the hole: the line's pixel stays
  EXPECT_EQ(r.At(5, 3), 0);
  EXPECT_EQ(r.At(8, 6), 2);
  EXPECT_EQ(r.At(0, 7), 0);
  // Values far outside do not reach the picture.
  r.Line({1e300, 0}, {-1e300, 1e300}, 9);
  std::vector<std::vector<ViewPoint>> huge{{{-1e300, -1e300}, {1e300, -1e300}, {0, 1e300}}};
  r.Fill(huge, 6);
  EXPECT_EQ(r.At(5, 4), 6);
}

// Bresenham's pixels in every direction, for lines inside the picture and one that leaves it
// (rows from the top one down).
TEST(Raster, LinesTakeBresenhamsPixels) {
  struct Case {
    ViewPoint a, b;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {{0.5, 0.5}, {8.5, 3.5}, {".........", ".......##", "....###..", "..##.....", "##......."}},
      {{8.2, 0.1}, {0.9, 4.9}, {"##.......", "..##.....", "....##...", "......##.", "........#"}},
      {{2.5, 4.5}, {4.5, 0.5}, {"..#......", "...#.....", "...#.....", "....#....", "....#...."}},
      {{6.9, 4.2}, {5.1, 0.3}, {"......#..", "......#..", ".....#...", ".....#...", ".....#..."}},
      {{-3, 2.5}, {20, 3.5}, {".........", ".....####", "#####....", ".........", "........."}},
  };
  for (const Case& c : cases) {
    IndexedRaster r(9, 5, 0);
    r.Line(c.a, c.b, 1);
    std::vector<std::string> rows;
    for (int y = r.Height() - 1; y >= 0; --y) {
      std::string row;
      for (int x = 0; x < r.Width(); ++x) row += r.At(x, y) ? '#' : '.';
      rows.push_back(row);
    }
    EXPECT_EQ(rows, c.rows) << c.a.x << "," << c.a.y << " to " << c.b.x << "," << c.b.y;
  }
}

// Entities far smaller than a pixel show as the pixels their points fall in: one inside a
// pixel as that pixel, one across a pixel's edge in both.
TEST(Thumbnail, EntitiesSmallerThanAPixelShowInThePixelsTheyTouch) {
  Document doc;
  // Model space 100 x 100 units in a 180 x 180 picture: 1.62 pixels a unit, 9 pixels of margin.
  ViewBox extents;
  extents.Add(0, 0);
  extents.Add(100, 100);
  doc.entities.push_back(Entity{CircleGeom{{10, 10, 0}, 0.1}});               // pixels 25.04 to 25.36
  doc.entities.push_back(Entity{ArcGeom{{20, 10, 0}, 0.1, 0.5, 2}});          // x 41.24 to 41.56
  doc.entities.push_back(Entity{CircleGeom{{31.48, 10, 0}, 0.1}});            // x 59.84 to 60.16
  doc.entities.push_back(Entity{LineGeom{{40, 10, 0}, {40.05, 10.05, 0}}});   // x 73.8 to 73.88
  const Thumbnail t = DrawThumbnail(doc, extents);
  ASSERT_EQ(t.height, 180);
  std::vector<int> lit;
  for (int i = 0; i < t.width * t.height; ++i)
    if (t.pixels[static_cast<std::size_t>(i)] != 0) lit.push_back(i);
  const auto at = [&](int x, int y) { return y * t.width + x; };
  EXPECT_EQ(lit, (std::vector<int>{at(25, 25), at(41, 25), at(59, 25), at(60, 25), at(73, 25)}));
}

}  // namespace
}  // namespace vx::drawing
