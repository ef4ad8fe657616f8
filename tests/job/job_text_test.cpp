/*
 * Checks how job text is prepared: SplitLines cuts it into lines, WorkingText drops the comment
 * and raises the case, and KindOf classifies a record's selector.
 */
#include <gtest/gtest.h>

#include "job/job_text.h"

namespace vx::job {
namespace {

TEST(JobText, LinesAreCutAtCrLfOnly) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(SplitLines(""), Lines{});
  EXPECT_EQ(SplitLines("a\r\nb"), (Lines{"a", "b"}));
  // Three CR LF pairs give four lines, the last one empty, whereas empty text gives no line at
  // all.
  EXPECT_EQ(SplitLines("a\r\n\r\nb\r\n"), (Lines{"a", "", "b", ""}));
  EXPECT_EQ(SplitLines("I,A,1,2,3\n1,B,X=5"), Lines{"I,A,1,2,3\n1,B,X=5"});  // LF alone stays inside
  EXPECT_EQ(SplitLines("a\rb\r\nc"), (Lines{"a\rb", "c"}));
}

TEST(JobText, WorkingTextAndKind) {
  EXPECT_EQ(WorkingText("I,Shelf,800,300,18,S   // main panel"), "I,SHELF,800,300,18,S   ");
  // The first // cuts even inside a field, so X=5 is lost too.
  EXPECT_EQ(WorkingText("1,HOLE//,X=5"), "1,HOLE");
  EXPECT_EQ(WorkingText("// rear side"), "");
  EXPECT_EQ(WorkingText("\tt,edge"), "\tT,EDGE");
  struct Case { const char* kind; RecordKind record; };
  for (Case c : {Case{"I", RecordKind::Panel}, {"1", RecordKind::Face}, {"6", RecordKind::Face},
                 {"S", RecordKind::Face}, {"D", RecordKind::Face}, {"T", RecordKind::Face},
                 {"7", RecordKind::None}, {"0", RecordKind::None}, {" I", RecordKind::None},
                 {"I ", RecordKind::None}, {"", RecordKind::None}, {"_0;0", RecordKind::None},
                 {"T EDGE", RecordKind::None}}) {
    EXPECT_EQ(KindOf(c.kind), c.record) << "'" << c.kind << "'";
  }
}

}  // namespace
}  // namespace vx::job
