/*
 * Feeds working lines to the job's assignment scanner through EsportaJobProbe and compares the
 * names and values it defines, in order and with repeats. NOME takes the second comma field as
 * text; the letters after it take numbers, which get a leading space when they are not negative.
 */
#include "tests/job/job_fixture.h"

namespace vx::job {
namespace {

using Defined = std::vector<std::pair<std::string, std::string>>;

// `added` logs every Add that succeeds, in call order, so a name defined twice appears twice;
// looking the names up afterwards would show just the last value.
Defined AssignmentsOf(const std::string& working) {
  EsportaJobProbe p;
  p.Assign(working);
  return p.environment.vars->added;
}

TEST(ReadAssignments, TheScannerTable) {
  struct Case {
    const char* working;
    Defined defined;
  };
  // A letter starts a new variable even without a separator, so X32Y37 defines two. In D1=5 the
  // digits on both sides of the equals sign join, which gives 15.
  for (const Case& c : std::vector<Case>{
           {"1,HOLE5", {{"NOME", "HOLE5"}}},
           {"1,HOLE5,X=32,Y=37,DIA=8", {{"NOME", "HOLE5"}, {"X", " 32"}, {"Y", " 37"}, {"DIA", " 8"}}},
           {"1,HOLE5,X=32 Y=37", {{"NOME", "HOLE5"}, {"X", " 32"}, {"Y", " 37"}}},
           {"1,HOLE5,X32Y37", {{"NOME", "HOLE5"}, {"X", " 32"}, {"Y", " 37"}}},
           {"1,HOLE5,D1=5", {{"NOME", "HOLE5"}, {"D", " 15"}}},
           {"1,HOLE5,X=-10", {{"NOME", "HOLE5"}, {"X", "-10"}}},
           {"1,HOLE5,X=(800-32)/2", {{"NOME", "HOLE5"}, {"X", " 384"}}},
           {"1,HOLE5,X=.5", {{"NOME", "HOLE5"}, {"X", " .5"}}},
           // L ends X with an empty value (0); "/2" fails, so L gets the previous value, 0
           {"1,HOLE5,X=L/2", {{"NOME", "HOLE5"}, {"X", " 0"}, {"L", " 0"}}},
           // ";" joins the value: "32;" fails and X takes the previous value
           {"1,HOLE5,Y=5,X=32;Y=37", {{"NOME", "HOLE5"}, {"Y", " 5"}, {"X", " 5"}, {"Y", " 37"}}},
           {"1,HOLE5,P", {{"NOME", "HOLE5"}, {"P", " 0"}}},
           {"1,HOLE5,P=", {{"NOME", "HOLE5"}, {"P", " 0"}}},
           {"1,HOLE5,=5", {{"NOME", "HOLE5"}}},
           {"1,HOLE5,,X=1,,", {{"NOME", "HOLE5"}, {"X", " 1"}}},
           {"1,HOLE5,X=1\t2", {{"NOME", "HOLE5"}, {"X", " 0"}}},  // the tab joins "1\t2", no number
           {"S,,X=5", {{"NOME", ""}, {"X", " 5"}}},
           {"1,HOLE 5,X=3", {{"NOME", "HOLE 5"}, {"X", " 3"}}},
       }) {
    EXPECT_EQ(AssignmentsOf(c.working), c.defined) << c.working;
  }
}

TEST(ReadAssignments, AFailingDefinitionKeepsTheOldValueAndGoesOn) {
  EsportaJobProbe p;
  p.environment.vars->inner.Add("X", " 1");
  // Add fails for X before it logs or stores anything, so the value put straight into `inner` has
  // to survive.
  p.environment.vars->fail_add = "X";
  p.Assign("1,HOLE5,X=32,Y=37");
  EXPECT_EQ(p.environment.vars->Var("X"), " 1");
  EXPECT_EQ(p.environment.vars->Var("Y"), " 37");
}

}  // namespace
}  // namespace vx::job
