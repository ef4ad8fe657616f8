// The zoom to the whole drawing that every back end and the window place drawings with.
#include <gtest/gtest.h>

#include <cmath>

#include "drawing/render/viewport.h"

namespace vx::drawing {
namespace {

TEST(FitView, ShowsTheWholeBoxCentredAtOneScale) {
  struct Case {
    ViewBox box;
    PixelRect rect;
    double scale;  // pixels per drawing unit
  };
  const Case cases[] = {
      // Wider than the picture: the width decides (margins of 3% of the shorter side).
      {{0, 0, 400, 100, false}, {0, 0, 800, 600}, (800 - 36) / 400.0},
      // Taller: the height decides.
      {{-10, -50, 10, 50, false}, {10, 20, 800, 600}, (600 - 36) / 100.0},
      // A single point is a unit square around it; an empty box is the unit square.
      {{5, 5, 5, 5, false}, {0, 0, 100, 100}, 94},
      {{}, {0, 0, 100, 100}, 94},
      // A horizontal line is a square of its length.
      {{0, 3, 10, 3, false}, {0, 0, 100, 100}, 9.4},
  };
  for (const Case& c : cases) {
    ViewTransform t = FitView(c.box, c.rect);
    EXPECT_NEAR(t.scale, c.scale, 1e-9);
    ViewBox b = c.box.empty ? ViewBox{0, 0, 1, 1, false} : c.box;
    // The box's middle is the rectangle's middle; y grows downwards on the picture.
    EXPECT_NEAR(t.PixelX((b.min_x + b.max_x) / 2), c.rect.left + c.rect.width / 2, 1e-9);
    EXPECT_NEAR(t.PixelY((b.min_y + b.max_y) / 2), c.rect.top + c.rect.height / 2, 1e-9);
    EXPECT_GT(t.PixelY(b.min_y), t.PixelY(b.max_y) - 1e-12);
    EXPECT_GE(t.PixelX(b.min_x), c.rect.left);
    EXPECT_LE(t.PixelX(b.max_x), c.rect.left + c.rect.width);
    EXPECT_NEAR(t.DrawingX(t.PixelX(3.5)), 3.5, 1e-9);
    EXPECT_NEAR(t.DrawingY(t.PixelY(-2.5)), -2.5, 1e-9);
  }
}

TEST(FitView, SurvivesRectanglesWithoutAreaAndBoxesBeyondRange) {
  ViewTransform t = FitView(ViewBox{0, 0, 10, 10, false}, PixelRect{0, 0, 0, -5});
  EXPECT_GT(t.scale, 0);
  ViewTransform huge = FitView(ViewBox{-1e308, -1e308, 1e308, 1e308, false}, PixelRect{0, 0, 100, 100});
  EXPECT_GT(huge.scale, 0);
  EXPECT_TRUE(std::isfinite(huge.offset_x));
}

}  // namespace
}  // namespace vx::drawing
