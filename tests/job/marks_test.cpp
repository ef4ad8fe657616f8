#include "tests/job/job_fixture.h"

namespace vx::job {
namespace {

// Face 1 of an 800 x 300 x 18 panel starts at host x 218; a label's text starts half its
// height (12) further right.
constexpr double kFace1Left = 218;
constexpr double kHalfLabel = 12;

struct MarksProbe : EsportaJobProbe {
  MarksProbe() { Layout(800, 300, 18); }
};

TEST(DimensionMarks, NothingWithoutEntries) {
  MarksProbe p;
  p.Marks();
  EXPECT_TRUE(p.Entities().empty());
}

TEST(DimensionMarks, YLabelsStepRightWithinAGroupOf40) {
  MarksProbe p;
  for (const char* y : {"141", "100", "139.5", "120", "120"}) p.Draw(1, std::string("QY,0,") + y);
  p.Marks();
  auto texts = TextsOf(ThreadDocument());
  ASSERT_EQ(texts.size(), 4u);  // the repeated 120 is drawn once
  struct Label { const char* text; double face_x; };
  const Label expected[] = {{"100", 820}, {"120", 940}, {"139.5", 1060}, {"141", 820}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(texts[i].text, expected[i].text);
    EXPECT_EQ(texts[i].x, kFace1Left + expected[i].face_x + kHalfLabel) << expected[i].text;
    EXPECT_EQ(texts[i].height, 24);
  }
  // Each leader runs from the dimensioned point to 80 beyond its label.
  auto lines = GeometriesOf<drawing::LineGeom>(p.Entities());
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].start.x, kFace1Left);
  EXPECT_EQ(lines[0].end.x, kFace1Left + 900);
  EXPECT_EQ(lines[0].start.y, -(218 + 300 - 100));
}

TEST(DimensionMarks, BaseZeroAlwaysStartsAGroupAndEmptyEntriesAreSkipped) {
  MarksProbe p;
  p.Draw(1, "QY,0,abc");  // counted, but its entry stays empty: face 0, value 0, sorts first
  p.Draw(1, "QY,0,0.25");
  p.Draw(1, "QY,0,10");
  p.Marks();
  auto texts = TextsOf(ThreadDocument());
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, ".25");
  EXPECT_EQ(texts[1].text, "10");
  EXPECT_EQ(texts[0].x, texts[1].x);  // .25 rounds to base 0, so 10 starts a new group
}

TEST(DimensionMarks, XLabelsClimbTheBandAndWrapAfterEleven) {
  MarksProbe p;
  for (int i = 1; i <= 12; ++i) p.Draw(1, "QX," + std::to_string(i * 50) + ",30");
  p.Draw(1, "QX,50,30");  // a repeat: skipped
  p.Marks();
  auto texts = TextsOf(ThreadDocument());
  ASSERT_EQ(texts.size(), 12u);
  EXPECT_EQ(texts[0].text, "50");
  EXPECT_EQ(texts[0].x, kFace1Left + 50 + kHalfLabel);
  for (std::size_t i = 1; i < 11; ++i) EXPECT_EQ(texts[i].y, texts[i - 1].y + 40) << i;
  EXPECT_EQ(texts[11].y, texts[0].y);  // the twelfth is back at row 20
  // Per entry: the leader into the band and the tick of 60.
  auto lines = GeometriesOf<drawing::LineGeom>(p.Entities());
  ASSERT_EQ(lines.size(), 24u);
  EXPECT_EQ(lines[0].end.y, -(500 - 20 + 518));
  EXPECT_EQ(lines[1].end.x - lines[1].start.x, 60);
}

}  // namespace
}  // namespace vx::job
