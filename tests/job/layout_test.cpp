#include "tests/job/job_fixture.h"

namespace vx::job {
namespace {

struct Placed {
  int face;
  float x, y;
  float host_x, host_y;
};

void ExpectPlaced(EsportaJobProbe& p, std::initializer_list<Placed> cases) {
  for (const Placed& c : cases) {
    EXPECT_EQ(p.FaceX(c.face, c.x), c.host_x) << "face " << c.face << " x " << c.x;
    EXPECT_EQ(p.FaceY(c.face, c.y), c.host_y) << "face " << c.face << " y " << c.y;
  }
}

TEST(Layout, PanelOf800By300By18WithoutMarkers) {
  EsportaJobProbe p;
  p.Layout(800, 300, 18);
  p.ReadOrigins("");
  ExpectPlaced(p, {
                      {1, 0, 0, 218, 518},     // face 1 has its y axis up
                      {1, 0, 300, 218, 218},
                      {1, 800, 300, 1018, 218},
                      {2, 0, 0, 218, 1018},    // below the band of 500
                      {0, 0, 20, 218, 998},    // the band: 500 - y
                      {3, 0, 0, 100, 218},
                      {4, 0, 0, 1518, 218},
                      {5, 0, 0, 218, 100},
                      {6, 0, 0, 218, 1418},
                  });
}

TEST(Layout, OriginMarkersMirrorTheirFaces) {
  struct Case {
    const char* origin;
    Placed point;
  };
  for (Case c : {
           Case{"1 X- Y-", {1, 0, 0, 1018, 218}},
           Case{"1,Y-", {1, 0, 0, 218, 218}},
           Case{"2\tx-", {2, 0, 0, 1018, 1018}},       // tabs and lower case count
           Case{"5,X-", {5, 0, 0, 1018, 118}},         // X- mirrors both axes of face 5
           Case{"5,Y-", {5, 0, 0, 218, 100}},          // Y- does nothing on faces 5 and 6
           Case{"6,X-", {6, 10, 0, 1008, 1436}},
           Case{"3,X-", {3, 0, 0, 118, 218}},          // faces 3 and 4 mirror x about the thickness
           Case{"3,X-\r\n3", {3, 0, 0, 100, 218}},     // a later line for the face replaces it
           Case{"0,X-\r\n9,Y-", {1, 0, 0, 218, 518}},  // no face named: nothing changes
           Case{"1 // X-", {1, 0, 0, 218, 518}},       // a marker in the comment does not count
           Case{"1.5,X-", {2, 0, 0, 1018, 1018}},      // 1.5 rounds to the even 2
       }) {
    EsportaJobProbe p;
    p.Layout(800, 300, 18);
    p.ReadOrigins(c.origin);
    SCOPED_TRACE(c.origin);
    ExpectPlaced(p, {c.point});
  }
}

TEST(Layout, BeforeThePanelRecordEverythingIsAtTheOrigin) {
  EsportaJobProbe p;
  ExpectPlaced(p, {{1, 50, 60, 0, 0}, {4, 800, 300, 0, 0}, {0, 20, 20, 0, 0}});
}

TEST(Layout, FacesOutsideTheTableGiveZero) {
  EsportaJobProbe p;
  p.Layout(800, 300, 18);
  EXPECT_EQ(p.FaceX(7, 10), 10);  // entries 7 to 10 stay (0, 0, 0)
  EXPECT_EQ(p.FaceX(11, 10), 0);
  EXPECT_EQ(p.FaceY(-1, 10), 0);
}

TEST(Layout, OriginTemplateFailureIsRaised) {
  EsportaJobProbe p;
  p.templates.fail_on = "ORIGIN";
  EXPECT_THROW(p.ReadOrigins("1,X-"), CadError);
}

TEST(JobColor, StandardColoursAndRgb) {
  EsportaJobProbe p;
  struct Case { std::int32_t code, color; };
  for (Case c : {Case{0, 0}, {15, 0}, {16777215, 0}, {7, 0xC0C0C0}, {1, 0x800000}, {4, 0x000080},
                 {12, 0x0000FF}, {255, 255}, {16, 16}}) {
    EXPECT_EQ(p.JobColor(c.code), c.color) << c.code;
  }
  EXPECT_THROW(p.JobColor(-1), CadError);
}

}  // namespace
}  // namespace vx::job
