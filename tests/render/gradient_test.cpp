// Gradient fills: each kind's gradient over a square, its colours at the places that tell the
// kinds apart, the angle and shift, the one-colour tint, and the bands painted where a back end
// has no gradients.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "drawing/model/geometry.h"
#include "drawing/render/gradient.h"

namespace vx::drawing {
namespace {

constexpr std::int32_t kBlue = 0xFF0000, kYellow = 0x00FFFF;
// The square 0..10 x 0..10 the gradients are made over.
const ViewPoint kSquare[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

// Whether two colours differ by at most `most` in every channel.
bool Near(std::int32_t a, std::int32_t b, int most = 2) {
  for (int shift : {0, 8, 16})
    if (std::abs(((a >> shift) & 0xFF) - ((b >> shift) & 0xFF)) > most) return false;
  return true;
}

std::int32_t Mid() { return 0x80807F; }  // blue and yellow half and half

TEST(Gradients, EachKindPutsItsColoursWhereCadProgramsShowThem) {
  struct Case {
    const char* name;
    bool radial;
    // Colours at the left middle, the centre, the right middle, the top and the bottom middle.
    std::int32_t left, centre, right, top, bottom;
  };
  const Case cases[] = {
      {"LINEAR", false, kBlue, Mid(), kYellow, Mid(), Mid()},
      {"linear", false, kBlue, Mid(), kYellow, Mid(), Mid()},  // names in any case
      {"NOSUCHKIND", false, kBlue, Mid(), kYellow, Mid(), Mid()},
      {"CYLINDER", false, kBlue, kYellow, kBlue, kYellow, kYellow},
      {"INVCYLINDER", false, kYellow, kBlue, kYellow, kBlue, kBlue},
      {"CURVED", false, -1, -1, -1, kBlue, kYellow},
      {"INVCURVED", false, -1, -1, -1, kYellow, kBlue},
      {"SPHERICAL", true, -1, kYellow, -1, -1, -1},
      {"INVSPHERICAL", true, -1, kBlue, -1, -1, -1},
      {"HEMISPHERICAL", true, -1, -1, -1, -1, kYellow},
      {"INVHEMISPHERICAL", true, -1, -1, -1, -1, kBlue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ViewGradient g = MakeGradient(c.name, 0, 0, kBlue, kYellow, kSquare);
    EXPECT_EQ(g.radial, c.radial);
    const std::pair<ViewPoint, std::int32_t> places[] = {
        {{0, 5}, c.left}, {{5, 5}, c.centre}, {{10, 5}, c.right}, {{5, 10}, c.top}, {{5, 0}, c.bottom}};
    for (const auto& [p, want] : places) {
      if (want < 0) continue;
      EXPECT_TRUE(Near(GradientColorAt(g, p), want)) << p.x << "," << p.y << ": " << std::hex << GradientColorAt(g, p);
    }
  }
  // A sphere is lightest at its centre and darkest at the corners; a curved gradient blends
  // slowly at first, along a quarter circle.
  const ViewGradient sphere = MakeGradient("SPHERICAL", 0, 0, kBlue, kYellow, kSquare);
  EXPECT_TRUE(Near(GradientColorAt(sphere, ViewPoint{0, 0}), kBlue));
  const ViewGradient curved = MakeGradient("CURVED", 0, 0, 0x000000, 0xFFFFFF, kSquare);
  EXPECT_LT(GradientColorAt(curved, ViewPoint{5, 5}) & 0xFF, 0x30);
}

TEST(Gradients, AngleTurnsAndShiftMovesTheCentre) {
  // A quarter turn: from the bottom (first colour) to the top.
  const ViewGradient up = MakeGradient("LINEAR", kPi / 2, 0, kBlue, kYellow, kSquare);
  EXPECT_TRUE(Near(GradientColorAt(up, ViewPoint{5, 0}), kBlue));
  EXPECT_TRUE(Near(GradientColorAt(up, ViewPoint{5, 10}), kYellow));
  EXPECT_TRUE(Near(GradientColorAt(up, ViewPoint{0, 5}), GradientColorAt(up, ViewPoint{10, 5})));
  // Shifted: the middle colour a quarter of the way along, the sphere's light up and left.
  const ViewGradient shifted = MakeGradient("LINEAR", 0, 1, kBlue, kYellow, kSquare);
  EXPECT_TRUE(Near(GradientColorAt(shifted, ViewPoint{2.5, 5}), Mid()));
  const ViewGradient sphere = MakeGradient("SPHERICAL", 0, 1, kBlue, kYellow, kSquare);
  EXPECT_TRUE(Near(GradientColorAt(sphere, ViewPoint{2.5, 7.5}), kYellow));
  // Values that are no numbers draw the plain gradient.
  EXPECT_EQ(MakeGradient("LINEAR", std::nan(""), std::nan(""), kBlue, kYellow, kSquare),
            MakeGradient("LINEAR", 0, 0, kBlue, kYellow, kSquare));
}

TEST(Gradients, OneColourBlendsWithTheShadeOrTintOfItsTint) {
  constexpr std::int32_t kRed = 0x0000FF;
  EXPECT_EQ(TintedColor(kRed, 0), 0x000000);
  EXPECT_EQ(TintedColor(kRed, 0.5), kRed);
  EXPECT_EQ(TintedColor(kRed, 1), 0xFFFFFF);
  EXPECT_EQ(TintedColor(kRed, 0.75), 0x8080FF);
  EXPECT_EQ(TintedColor(kRed, 7), 0xFFFFFF);
  EXPECT_EQ(TintedColor(kRed, std::nan("")), kRed);
}

// Painted band over band, the bands show at every point of the box the gradient's colour within
// one band's step.
TEST(Gradients, BandsCoverTheBoxInTheGradientsColours) {
  ViewBox box;
  box.Add(0, 0);
  box.Add(10, 10);
  constexpr int kBands = 32;
  for (const char* name : {"LINEAR", "CYLINDER", "SPHERICAL", "HEMISPHERICAL"}) {
    for (double angle : {0.0, 0.7}) {
      SCOPED_TRACE(std::string(name) + " at " + std::to_string(angle));
      const ViewGradient g = MakeGradient(name, angle, 0, kBlue, kYellow, kSquare);
      const std::vector<GradientBand> bands = GradientBands(g, box, kBands);
      for (double x = 0.25; x < 10; x += 1.5) {
        for (double y = 0.25; y < 10; y += 1.5) {
          std::int32_t shown = -1;
          for (const GradientBand& b : bands) {
            // Inside a convex polygon: on the left of every side (the bands turn either way).
            int left = 0, right = 0;
            for (std::size_t k = 0; k < b.polygon.size(); ++k) {
              const ViewPoint& p = b.polygon[k];
              const ViewPoint& q = b.polygon[(k + 1) % b.polygon.size()];
              const double cross = (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x);
              (cross >= 0 ? left : right)++;
            }
            if (left == 0 || right == 0) shown = b.rgb;
          }
          ASSERT_GE(shown, 0) << x << "," << y;
          EXPECT_TRUE(Near(shown, GradientColorAt(g, ViewPoint{x, y}), 2 * 255 / kBands)) << x << "," << y;
        }
      }
    }
  }
}

}  // namespace
}  // namespace vx::drawing
