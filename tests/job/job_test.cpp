#include "tests/job/job_fixture.h"

#include <filesystem>

#include "window/frm_cad.h"
#include "window/headless/scripted_user.h"

namespace vx::job {
namespace {

using drawing::ArcGeom;
using drawing::PolylineGeom;
using drawing::RectangleGeom;

constexpr const char* kHole5 = "FO,7,{X-2.5},{Y-2.5},{X+2.5},{Y+2.5}";

std::string Lines(std::initializer_list<const char*> lines) {
  std::string text;
  for (const char* line : lines) text += std::string(line) + "\r\n";
  return text.substr(0, text.size() - 2);
}

// The job text is upper-cased beyond ASCII: the header shows the name in capitals, the
// template store is asked for the capital name, and 'ß' (no capital of its own) stays.
TEST(Job, UpperCaseBeyondAsciiInTheHeaderAndTheTemplateNames) {
  JobRun run;
  run.templates.texts = {{"TÜR", "TX,found,{X},0"}};
  const drawing::Document& doc = run.Run(Lines({"I,Tür ßé,600,400,18", "1,tür,X=5"}));
  EXPECT_EQ(run.templates.asked, (std::vector<std::string>{"ORIGIN", "HEADER", "TÜR"}));
  auto texts = TextsOf(doc);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, "TÜR ßÉ   600x400x18");
  EXPECT_EQ(texts[1].text, "found");
}

TEST(Job, TheShelfExampleAsAWholeJob) {
  JobRun run;
  run.templates.texts = {{"HOLE5", kHole5}, {"EDGE", "LI,4,{X},{Y},{X+10},{Y}"}};
  const drawing::Document& doc = run.Run(Lines({
      "I,Shelf,800,300,18,S   // main panel",
      "_0;0;800;0;800;300;0;300",
      "_400;0;400;300",
      "1,HOLE5,X=32,Y=37",
      "T,EDGE,X=0 Y=150",
      "// rear side",
      "D,HOLE5,X=768,Y=37",
  }));
  EXPECT_TRUE(run.outcome.stopped.empty()) << run.outcome.stopped;
  EXPECT_EQ(run.templates.asked, (std::vector<std::string>{"ORIGIN", "HEADER", "HOLE5", "EDGE", "HOLE5"}));

  auto texts = TextsOf(doc);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "SHELF   800x300x18");
  EXPECT_EQ(texts[0].height, 72);
  EXPECT_EQ(texts[0].x, 36);
  EXPECT_EQ(texts[0].y, 0);

  // Faces 1 and 2 get the two contour polygons each; faces 3 to 6 their outline boxes.
  auto polygons = GeometriesOf<PolylineGeom>(doc.entities);
  ASSERT_EQ(polygons.size(), 4u);
  auto first = doc.VerticesOf(polygons[0].vertices);
  ASSERT_EQ(first.size(), 5u);
  EXPECT_EQ(first[0].x, 218);
  EXPECT_EQ(first[0].y, -518);  // face 1 point (0, 0)
  EXPECT_EQ(doc.VerticesOf(polygons[1].vertices)[0].y, -1018);  // face 2 point (0, 0)
  EXPECT_EQ(doc.VerticesOf(polygons[2].vertices).size(), 3u);   // '_400;0;400;300'
  auto boxes = GeometriesOf<RectangleGeom>(doc.entities);
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(boxes[0].corner, (Point{100, -218, 0}));  // face 3: 18 by 300
  EXPECT_EQ(boxes[0].width, 18);
  EXPECT_EQ(boxes[0].height, -300);
  EXPECT_EQ(boxes[2].width, 800);  // face 5: 800 by 18
  EXPECT_EQ(boxes[2].height, -18);

  // The bore on face 1 at (32, 37) and on face 2 at (768, 37); the edge line on face 1.
  auto arcs = GeometriesOf<ArcGeom>(doc.entities);
  ASSERT_EQ(arcs.size(), 4u);
  EXPECT_EQ(arcs[0].center, (Point{218 + 32, -(518 - 37), 0}));
  EXPECT_EQ(arcs[0].radius, 2.5);
  EXPECT_EQ(arcs[2].center, (Point{218 + 768, -(1018 + 37), 0}));
  auto lines = GeometriesOf<drawing::LineGeom>(doc.entities);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].start, (Point{218, -(518 - 150), 0}));

  auto& vars = run.environment.vars->inner;
  EXPECT_EQ(vars.Var("TOTX"), " 800");
  EXPECT_EQ(vars.Var("NOME"), "HOLE5");
  EXPECT_EQ(vars.Var("X"), " 768");
}

TEST(Job, DefaultOutlinesAndTheContourCursor) {
  // The panel record on line 3: the scan looks at line 1 only, so the contour lines 4 and 5
  // are skipped and faces 1 and 2 get their default outline.
  JobRun run;
  const drawing::Document& doc = run.Run(Lines({"// a", "// b", "", "I,P,600,400,.5", "_0;0;1;1", "_2;2;3;3"}));
  EXPECT_TRUE(GeometriesOf<PolylineGeom>(doc.entities).empty());
  auto boxes = GeometriesOf<RectangleGeom>(doc.entities);
  ASSERT_EQ(boxes.size(), 6u);
  EXPECT_EQ(boxes[0].width, 600);
  EXPECT_EQ(boxes[0].height, 400);  // face 1 has its y axis up
  EXPECT_EQ(boxes[2].width, 0.5);  // written ' .5' into the outline record of face 3
}

TEST(Job, PositionTestAndFaceSelectors) {
  struct Case {
    const char* panel;
    const char* record;
    bool drawn;
    double host_x, host_y;  // of the bore's centre when drawn
  };
  for (Case c : {
           Case{"I,P,800,300,18", "1,HOLE5,X=900,Y=10", false, 0, 0},
           Case{"I,P,800,300,18", "1,HOLE5,X=800,Y=10", true, 1018, 508},
           Case{"I,P,800,300,18", "1,HOLE5,X=10,Y=-1", false, 0, 0},
           Case{"I,P,800,300,18", "5,HOLE5,X=10,Y=20", true, 228, 120},  // 20 is at most 300
           Case{"I,P,800,300,18", "1,HOLE5,Y=10", true, 1018, 508},      // X of the panel: 800
           Case{"I,P,800,300,18", "S,HOLE5,X=10,Y=10", true, 228, 508},
           Case{"I,P,800,300,18,D", "T,HOLE5,X=10,Y=10", true, 228, 1028},
           Case{"I,P,800,300,18,3", "T,HOLE5,X=10,Y=10", true, 228, 1008},  // face 0: the band
           Case{"i,p,800,300,18,d", "t,hole5,x=10,y=10", true, 228, 1028},
           Case{"", "1,HOLE5,X=0,Y=0", true, 0, 0},  // no panel: only (0, 0) passes, at host (0, 0)
           Case{"", "1,HOLE5,X=5,Y=0", false, 0, 0},
       }) {
    JobRun run;
    run.templates.texts = {{"HOLE5", kHole5}};
    std::string text = c.panel[0] ? std::string(c.panel) + "\r\n" + c.record : c.record;
    const drawing::Document& doc = run.Run(text);
    auto arcs = GeometriesOf<ArcGeom>(doc.entities);
    SCOPED_TRACE(text);
    ASSERT_EQ(arcs.size(), c.drawn ? 2u : 0u);
    if (c.drawn) {
      EXPECT_EQ(arcs[0].center, (Point{c.host_x, -c.host_y, 0}));
    }
  }
}

TEST(Job, TemplateFallbackAndHeader) {
  JobRun run;
  run.templates.texts = {{"GEN1", "TX,gen {NOME},{X},{Y}"}, {"HEADER", "TX,{TOTX}x{TOTY},0,0"}};
  const drawing::Document& doc = run.Run(Lines({"I,DOOR", "S,,X=0,Y=0", "S,NOSUCH,X=0,Y=0"}));
  auto texts = TextsOf(doc);
  ASSERT_EQ(texts.size(), 4u) << run.outcome.stopped;
  EXPECT_EQ(texts[0].text, "DOOR   xx");
  EXPECT_EQ(texts[1].text, "0x0");
  EXPECT_EQ(texts[2].text, "gen ");
  EXPECT_EQ(texts[3].text, "gen NOSUCH");
  EXPECT_EQ(run.templates.asked,
            (std::vector<std::string>{"ORIGIN", "HEADER", "", "GEN1", "NOSUCH", "GEN1"}));
}

TEST(Job, EmptyAndLfOnlyJobs) {
  JobRun run;
  EXPECT_TRUE(run.Run("").entities.empty());
  EXPECT_TRUE(run.templates.asked.empty());
  // With LF line ends the whole text is one panel record; the rest stays in its last field.
  const drawing::Document& doc = run.Run("I,A,100,50,10\n1,HOLE5,X=5");
  auto texts = TextsOf(doc);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "A   100x50x10\n1");
  EXPECT_EQ(run.templates.asked, (std::vector<std::string>{"ORIGIN", "HEADER"}));
}

// A failing host call outside the protected units ends the drawing of the job where it
// happens: later records and the dimension marks are not drawn; what was drawn stays.
TEST(Job, AHostCallFailingInTheMiddleEndsTheDrawing) {
  const std::string job = Lines({"I,P,800,300,18", "1,HOLE5,X=10,Y=10", "1,HOLE5,X=20,Y=20", "1,HOLE5,X=30,Y=30"});
  auto bores = [](const drawing::Document& doc) { return GeometriesOf<ArcGeom>(doc.entities).size() / 2; };
  {
    JobRun run;
    run.templates.texts = {{"HOLE5", kHole5 + std::string("\r\nQX,{X},{Y}")}};
    run.environment.vars->fail_valuta_at = 4;  // ORIGIN, HEADER, the first record, then the second
    const drawing::Document& doc = run.Run(job);
    EXPECT_EQ(bores(doc), 1u);
    EXPECT_EQ(run.outcome.stopped, "evaluation failed");
    EXPECT_EQ(TextsOf(doc).size(), 1u);  // the header text, and no dimension labels
  }
  {
    JobRun run;
    run.templates.texts = {{"HOLE5", kHole5}};
    run.templates.fail_on = "HOLE5";
    EXPECT_EQ(bores(run.Run(job)), 0u);
    EXPECT_EQ(run.outcome.stopped, "template store failed on HOLE5");
  }
  {
    JobRun run;  // a panel variable that cannot be defined: only the header text is drawn
    run.environment.vars->fail_add = "TOTY";
    const drawing::Document& doc = run.Run(job);
    EXPECT_EQ(doc.entities.size(), 1u);
    EXPECT_FALSE(run.outcome.stopped.empty());
  }
  {
    JobRun run;  // an assignment failing to be defined never ends the job
    run.templates.texts = {{"HOLE5", kHole5}};
    run.environment.vars->fail_add = "NOME";
    EXPECT_EQ(bores(run.Run(job)), 3u);
    EXPECT_TRUE(run.outcome.stopped.empty());
  }
  {
    cad owner;  // no environment: nothing of the job is drawn, and the call still returns
    JobOutcome outcome;
    outcome.keep_drawing = true;
    FakeTemplates templates;
    owner.ElaboraJob(false, job, "", nullptr, &templates, nullptr, &outcome);
    ASSERT_TRUE(outcome.drawing);
    EXPECT_TRUE(outcome.drawing->entities.empty());
    EXPECT_FALSE(outcome.stopped.empty());
  }
}

TEST(Job, DirectExportReportsAFailedSaveAndSetsTheScale) {
  cad owner;
  owner.Init("", 10.0f);
  JobOutcome outcome;
  FakeTemplates templates;
  FakeEnvironment environment;
  const std::string file = "/nonexistent-folder/sub/panel.dwg";
  owner.ElaboraJob(false, "I,P,10,10,1", file, nullptr, &templates, &environment, &outcome);
  EXPECT_FALSE(outcome.saved);
  EXPECT_NE(outcome.message.find("panel.dwg"), std::string::npos) << outcome.message;
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(owner.Scale(), 1.0f);
  EXPECT_FALSE(window::ThreadWindowExists());  // the export window was unloaded
}

TEST(Job, PreviewShowsTheDrawingAndKeepsIt) {
  window::headless::ThreadUser().Script({});  // the user closes the preview at once
  cad owner;
  FakeTemplates templates;
  FakeEnvironment environment;
  owner.ElaboraJob(true, "I,P,10,10,1", "panel.dwg", nullptr, &templates, &environment);
  EXPECT_TRUE(window::ThreadWindowExists());  // hidden, not unloaded
  EXPECT_EQ(ThreadDocument().entities.size(), 7u);  // the header and six outlines stay
  EXPECT_EQ(window::headless::ThreadUser().Seen().names_shown, std::vector<std::string>{"panel.dwg"});
  window::UnloadThreadWindow();
}

}  // namespace
}  // namespace vx::job
