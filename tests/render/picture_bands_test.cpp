// Large pictures drawn in bands on several threads against the same picture drawn by one
// painter: every band must show its rows of the drawing (none shifted, none left blank), with
// lines, hatches, gradients and texts crossing the bands' edges.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "cli/cairo_painter.h"
#include "cli/picture_bands.h"
#include "drawing/model/document.h"

namespace {

using namespace vx;
using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

constexpr int kWidth = 400, kHeight = 300;

// Long lines across the whole height (through every band's edges) and short ones, hatched and
// gradient squares, texts: enough entities that the picture is drawn in bands.
drawing::Document BandedDrawing() {
  drawing::Document doc;
  int n = 0;
  for (int i = 0; !cli::DrawsInBands(doc); ++i, ++n) {
    const double x = (i * 37) % 1000, y = (i * 53) % 750;
    switch (i % 50) {
      case 0: doc.entities.push_back(drawing::Entity{drawing::LineGeom{{x, 0, 0}, {1000 - x, 750, 0}}}); break;
      case 1: {
        drawing::HatchGeom h;
        h.loops.push_back(drawing::HatchLoop{});
        for (const auto& [cx, cy] : {std::pair{0.0, 0.0}, {40.0, 0.0}, {40.0, 40.0}, {0.0, 40.0}})
          h.loops[0].vertices.push_back({x + cx, y + cy, 0});
        if (i % 100 == 1) {
          h.gradient = drawing::HatchGradient{true, "LINEAR", 0.5, 0, 0, false, {{0, 1, -1}, {1, 5, -1}}};
        } else {
          h.pattern.name = "ANSI31";
          h.pattern.solid = false;
          h.pattern.lines.push_back(drawing::HatchPatternLine{0.785398, {0, 0}, {-3, 3}, {}});
        }
        doc.entities.push_back(drawing::Entity{h});
        break;
      }
      case 2:
        doc.entities.push_back(
            drawing::Entity{drawing::TextGeom{doc.AddText("Band " + std::to_string(i)), 0, {x, y, 0}, 12, 0}});
        break;
      default: doc.entities.push_back(drawing::Entity{drawing::LineGeom{{x, y, 0}, {x + 3, y + 2, 0}}}); break;
    }
    doc.entities.back().color = 1 + i % 7;
  }
  // Two marks far apart fix the extents.
  doc.entities.push_back(drawing::Entity{drawing::LineGeom{{0, 0, 0}, {1, 0, 0}}});
  doc.entities.push_back(drawing::Entity{drawing::LineGeom{{1000, 750, 0}, {999, 750, 0}}});
  return doc;
}

Surface Image() { return Surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight), &cairo_surface_destroy); }

TEST(PictureBands, ShowTheSamePictureAsOnePainter) {
  const drawing::Document doc = BandedDrawing();
  drawing::ViewOptions options;
  options.width = kWidth;
  options.height = kHeight;

  Surface one = Image();
  {
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(one.get()), &cairo_destroy);
    const auto painter = cli::MakeCairoPainter(cr.get(), one.get());
    drawing::DrawView(doc, options, *painter);
  }
  cairo_surface_flush(one.get());
  Surface banded = Image();
  drawing::ViewReport report;
  ASSERT_EQ(cli::DrawInBands(doc, options, banded.get(), report), CAIRO_STATUS_SUCCESS);

  // Per row: the pixels that differ by more than a shade (the bands' arithmetic may round a
  // pixel's coverage the other way), and the ink (pixels darker than a light grey) in the row.
  const int stride = cairo_image_surface_get_stride(one.get());
  const unsigned char* a = cairo_image_surface_get_data(one.get());
  const unsigned char* b = cairo_image_surface_get_data(banded.get());
  constexpr int kShade = 24, kInk = 3 * 160;
  auto ink = [&](const unsigned char* p) { return p[0] + p[1] + p[2] < kInk; };
  int differing = 0, ink_rows = 0;
  for (int y = 0; y < kHeight; ++y) {
    int ink_a = 0, ink_b = 0;
    for (int x = 0; x < kWidth; ++x) {
      const unsigned char *pa = a + y * stride + x * 4, *pb = b + y * stride + x * 4;
      for (int c = 0; c < 3; ++c) {
        if (std::abs(pa[c] - pb[c]) > kShade) {
          ++differing;
          break;
        }
      }
      ink_a += ink(pa);
      ink_b += ink(pb);
    }
    EXPECT_NEAR(ink_a, ink_b, 2) << "row " << y;
    ink_rows += ink_a > 0;
  }
  // The drawing covers the rows but the margins, every band's edge among them.
  EXPECT_GT(ink_rows, kHeight * 4 / 5);
  EXPECT_LT(differing, kWidth * kHeight / 1000);
}

}  // namespace
