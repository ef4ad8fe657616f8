// Texts placed as CAD programs place them: the justifications of single-line texts, their
// width factor, slant and mirrors; multi-line texts wrapped, spaced and attached; the
// formatting codes that change what is shown.
#include <gtest/gtest.h>

#include <cmath>

#include "drawing/model/geometry.h"
#include "drawing/render/text_layout.h"
#include "drawing/render/text_metrics.h"

namespace vx::drawing {
namespace {

constexpr double kTol = 1e-9;

TextGeom At(double x, double y, double height, double rotation = 0) {
  TextGeom g;
  g.point = Point{x, y, 0};
  g.height = height;
  g.rotation = rotation;
  return g;
}

std::vector<PlacedRun> Lay(const TextGeom& g, const TextLayout& t, std::string_view content) {
  std::vector<PlacedRun> runs;
  LayOutText(g, t, content, runs, TextStyle{});
  return runs;
}

TEST(TextLayout, SingleLineTextsSitOnTheirAlignmentPointAsJustified) {
  const double h = 2, ink = InkWidthOf("ABC") * h;
  const Point alignment{100, 50, 0};
  struct Case {
    int horizontal, vertical;
    double x, y;  // where the baseline starts
  };
  const Case cases[] = {
      {0, 0, 10, 20},  // left on the baseline: at the insertion point itself
      {1, 0, 100 - ink / 2, 50},
      {2, 0, 100 - ink, 50},
      {0, 3, 100, 50 - h},                           // top: the capitals reach up to the point
      {2, 2, 100 - ink, 50 - h / 2},                 // middle right
      {1, 1, 100 - ink / 2, 50 + DescenderPerCap() * h},  // bottom: the descenders end there
      {4, 0, 100 - ink / 2, 50 - XHeightPerCap() * h / 2},  // middle: centred on the lower case
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.horizontal) + "/" + std::to_string(c.vertical));
    auto runs = Lay(At(10, 20, h), LineLayoutOf(c.horizontal, c.vertical, 0, alignment, 1, 0), "ABC");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_NEAR(runs[0].position.x, c.x, kTol);
    EXPECT_NEAR(runs[0].position.y, c.y, kTol);
    EXPECT_NEAR(runs[0].x_axis.x, h, kTol);
    EXPECT_NEAR(runs[0].y_axis.y, h, kTol);
  }
}

TEST(TextLayout, FitAndAlignedRunBetweenTheirTwoPoints) {
  const Point p1{0, 0, 0}, p2{30, 40, 0};  // 50 long, at atan(4/3)
  const double ink = InkWidthOf("Fit") * 2;
  for (int horizontal : {3, 5}) {
    auto runs = Lay(At(0, 0, 2, 1.0), LineLayoutOf(horizontal, 0, 0, p2, 0.5, 0), "Fit");
    ASSERT_EQ(runs.size(), 1u);
    const PlacedRun& r = runs[0];
    EXPECT_NEAR(r.Rotation(), std::atan2(40.0, 30.0), kTol) << horizontal;
    EXPECT_NEAR(r.position.x, p1.x, kTol);
    EXPECT_NEAR(r.position.y, p1.y, kTol);
    // The ink reaches from one point to the other; aligned scales the height with it.
    const double stretch = 50 / ink;
    EXPECT_NEAR(std::hypot(r.x_axis.x, r.x_axis.y) * InkWidthOf("Fit"), 50, 1e-9);
    EXPECT_NEAR(r.Height(), horizontal == 3 ? 2 * stretch : 2, 1e-9);
  }
}

TEST(TextLayout, WidthFactorSlantAndMirrorsShapeTheFrame) {
  const double h = 2, ink = InkWidthOf("Ab") * h;
  TextLayout t = LineLayoutOf(0, 0, kTextBackwards | kTextUpsideDown, Point{}, 1.5, 0.25);
  auto runs = Lay(At(5, 5, h), t, "Ab");
  ASSERT_EQ(runs.size(), 1u);
  // Mirrored both ways about the insertion point: the text runs to the left, hangs down.
  EXPECT_NEAR(runs[0].x_axis.x, -1.5 * h, kTol);
  EXPECT_NEAR(runs[0].y_axis.y, -h, kTol);
  EXPECT_NEAR(std::fabs(runs[0].y_axis.x), std::tan(0.25) * h, kTol);
  // Centred, a mirrored text stays centred on its point.
  t = LineLayoutOf(1, 0, kTextBackwards, Point{50, 0, 0}, 1, 0);
  runs = Lay(At(5, 5, h), t, "Ab");
  EXPECT_NEAR(runs[0].position.x, 50 + ink / 2, kTol);
}

TEST(TextLayout, MultilineTextsWrapToTheirWidthAndHangFromTheirAttachment) {
  const double h = 1;
  const double word = InkWidthOf("wordy") * h, space = AdvanceOf(" ") * h;
  // Room for two words a line, not three.
  const double width = 2 * word + space + 0.1;
  TextGeom g = At(0, 0, h);
  auto runs = Lay(g, MultilineLayoutOf(kAttachTopLeft, width, kLineSpacingAtLeast, 1, 1), "wordy wordy wordy\\Pend");
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].text, "wordy wordy");
  EXPECT_EQ(runs[1].text, "wordy");
  EXPECT_EQ(runs[2].text, "end");
  EXPECT_NEAR(runs[0].position.y, -h, kTol);
  EXPECT_NEAR(runs[1].position.y, -h - 5.0 / 3.0 * h, kTol);
  EXPECT_NEAR(runs[2].position.y, -h - 2 * 5.0 / 3.0 * h, kTol);
  // Bottom right: the last line's ink ends at the point, its descenders on it.
  runs = Lay(g, MultilineLayoutOf(kAttachBottomRight, 0, kLineSpacingAtLeast, 2, 1), "one\\Ptwo");
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_NEAR(runs[1].position.x + InkWidthOf("two") * h, 0, kTol);
  EXPECT_NEAR(runs[0].position.x + InkWidthOf("one") * h, 0, kTol);
  EXPECT_NEAR(runs[1].position.y, DescenderPerCap() * h, kTol);
  EXPECT_NEAR(runs[0].position.y - runs[1].position.y, 2 * 5.0 / 3.0 * h, kTol);
  // Middle centre: the block of lines centred on the point.
  runs = Lay(g, MultilineLayoutOf(5, 0, kLineSpacingAtLeast, 1, 1), "one\\Ptwo");
  EXPECT_NEAR(runs[0].position.y + h, -(runs[1].position.y), kTol);
}

TEST(TextLayout, FormattingCodesChangeWhatIsShown) {
  struct Case {
    const char* content;
    std::vector<std::string> runs;
  };
  const Case cases[] = {
      {"%%c10 %%d %%p1", {"\xC3\x98" "10 \xC2\xB0 \xC2\xB1" "1"}},
      {"1\\S1/2; in", {"11/2 in"}},
      {"\\U+00E9t\\U+00E9", {"\xC3\xA9t\xC3\xA9"}},
      {"a\\~b", {"a\xC2\xA0" "b"}},
      {"{\\H2x;big}small", {"big", "small"}},
      {"\\C1;red", {"red"}},
      {"x\\\\y\\{z\\}", {"x\\y{z}"}},
      {"{\\fArial|b1;bold}\\Lunder\\l", {"bold", "under"}},  // underlined: a run of its own
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    auto runs = Lay(At(0, 0, 1), MultilineLayoutOf(kAttachTopLeft, 0, kLineSpacingAtLeast, 1, 1), c.content);
    ASSERT_EQ(runs.size(), c.runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(runs[i].text, c.runs[i]);
  }
  // A height change takes effect in its group only, and moves the words after it on.
  auto runs = Lay(At(0, 0, 1), MultilineLayoutOf(kAttachTopLeft, 0, kLineSpacingAtLeast, 1, 1), "{\\H2x;big}small");
  EXPECT_NEAR(runs[0].Height(), 2, kTol);
  EXPECT_NEAR(runs[1].Height(), 1, kTol);
  EXPECT_NEAR(runs[1].position.x, AdvanceOf("big") * 2, kTol);
  // The first baseline is the tallest capital below the top.
  EXPECT_NEAR(runs[0].position.y, -2, kTol);
  // A colour code is carried with its run.
  runs = Lay(At(0, 0, 1), MultilineLayoutOf(kAttachTopLeft, 0, kLineSpacingAtLeast, 1, 1), "\\C1;red");
  EXPECT_EQ(runs[0].style.color, 1);
}

// \pxq? aligns its paragraph's lines in the box whatever the attachment point, and the lines
// after it, up to the end of its group; \L \O \K mark their runs up to \l \o \k.
TEST(TextLayout, ParagraphsAlignAndRunsCarryTheirLines) {
  const double width = 20;
  const TextLayout top_left = MultilineLayoutOf(kAttachTopLeft, width, kLineSpacingAtLeast, 1, 1);
  auto runs = Lay(At(0, 0, 1), top_left, "a\\pxqc;mid\\Pnext\\P{\\pi1,qr;right}\\Pleft");
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(runs[0].text, "amid");
  EXPECT_NEAR(runs[0].position.x, (width - InkWidthOf("amid")) / 2, kTol);  // the line of the code too
  EXPECT_NEAR(runs[1].position.x, (width - InkWidthOf("next")) / 2, kTol);
  EXPECT_NEAR(runs[2].position.x, width - InkWidthOf("right"), kTol);
  EXPECT_NEAR(runs[3].position.x, (width - InkWidthOf("left")) / 2, kTol);  // back to the centre of before
  runs = Lay(At(0, 0, 1), top_left, "\\pxqc;\\pxq*;attached");
  EXPECT_NEAR(runs[0].position.x, 0, kTol);
  runs = Lay(At(0, 0, 1), top_left, "\\L\\Ou\\l\\oo\\Kk\\k");
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_TRUE(runs[0].style.underline && runs[0].style.overline);
  EXPECT_TRUE(!runs[1].style.underline && !runs[1].style.overline && !runs[1].style.strike);
  EXPECT_TRUE(runs[2].style.strike);
}

}  // namespace
}  // namespace vx::drawing
