// Multileaders and tables read from DWG 2000 to 2018 and from DXF: the one multileader of the
// corpus's "example" drawing in each of its saves, against the values LibreDWG's dwgread gives
// for it (its leader's landing point, vertex and dog-leg, its text content and place, the sizes
// of its context), and the names its handles stand for; the drawing's table placed in each save
// as AutoCAD's DXF save of it places it (LibreDWG's dwgread reads no table of these files).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawing/files/files.h"
#include "drawing/model/document.h"

namespace vx::drawing {
namespace {

const std::string kCorpus = VX_CORPUS_DIR;

void ExpectNear(const Point& p, double x, double y) {
  EXPECT_NEAR(p.x, x, 1e-9);
  EXPECT_NEAR(p.y, y, 1e-9);
  EXPECT_EQ(p.z, 0);
}

TEST(MultileaderRead, TheExampleDrawingInEveryVersionAndDxf) {
  for (const char* file : {"AC1015/libredwg__example_2000.dwg", "AC1018/libredwg__example_2004.dwg",
                           "AC1021/libredwg__example_2007.dwg", "AC1024/libredwg__example_2010.dwg",
                           "AC1027/libredwg__example_2013.dwg", "AC1032/libredwg__example_2018.dwg",
                           "dxf/libredwg__example_2000.dxf", "dxf/libredwg__example_2018.dxf"}) {
    SCOPED_TRACE(file);
    Document doc;
    ASSERT_TRUE(OpenFile(doc, kCorpus + "/" + file).ok);
    const MultileaderGeom* found = nullptr;
    int count = 0;
    for (const Entity& e : doc.entities)
      if (const MultileaderGeom* g = AsIf<MultileaderGeom>(&e.geometry)) found = g, ++count;
    ASSERT_EQ(count, 1);
    const MultileaderGeom& g = *found;
    const MleaderContext& c = g.context;
    ASSERT_EQ(c.roots.size(), 1u);
    const MleaderRoot& root = c.roots[0];
    ExpectNear(root.landing_point, -2239.4884406528, 607.2183823688756);
    ExpectNear(root.dogleg_direction, 1, 0);
    EXPECT_DOUBLE_EQ(root.dogleg_length, 0.36);
    ASSERT_EQ(root.lines.size(), 1u);
    ASSERT_EQ(root.lines[0].points.size(), 1u);
    ExpectNear(root.lines[0].points[0], -2577.704248811191, 142.4285046562727);
    ExpectNear(c.content_base, -2239.1284406528, 607.2183823688756);
    EXPECT_EQ(c.text_height, 4);
    EXPECT_EQ(c.arrow_size, 4);
    EXPECT_EQ(c.landing_gap, 2);
    ASSERT_TRUE(c.has_text);
    EXPECT_FALSE(c.has_block);
    EXPECT_EQ(c.text.text, "xx\\P\\pxt1;xx");
    EXPECT_EQ(c.text.style, "Standard");
    ExpectNear(c.text.location, -2237.1284406528, 609.2183823688756);
    EXPECT_NEAR(c.text.width, 9.303135609707, 1e-9);
    EXPECT_EQ(c.text.alignment, 1);
    EXPECT_EQ(c.text.color, (MleaderColor{kColorByLayer, -1}));
    EXPECT_EQ(g.leader_type, kMleaderStraight);
    EXPECT_EQ(g.content_type, kMleaderTextContent);
    EXPECT_EQ(g.line_color, (MleaderColor{kColorByBlock, -1}));
    EXPECT_EQ(g.text_style, "Standard");
    EXPECT_EQ(g.arrow, kNoMleaderBlock);
    EXPECT_TRUE(g.landing && g.dogleg);
    // The style is named by its dictionary's entry in a DWG; a DXF names it only in its objects.
    if (std::string(file).ends_with(".dwg")) {
      EXPECT_EQ(g.style, "Standard");
    }
  }
}

TEST(TableRead, TheExampleDrawingsTablePlacesItsBlockInEveryVersionAndDxf) {
  for (const char* file : {"AC1012/libredwg__example_r13.dwg", "AC1015/libredwg__example_2000.dwg",
                           "AC1021/libredwg__example_2007.dwg", "AC1024/libredwg__example_2010.dwg",
                           "AC1032/libredwg__example_2018.dwg", "dxf/libredwg__example_2018.dxf"}) {
    SCOPED_TRACE(file);
    Document doc;
    ASSERT_TRUE(OpenFile(doc, kCorpus + "/" + file).ok);
    std::vector<const TableGeom*> tables;
    for (const Entity& e : doc.entities)
      if (const TableGeom* t = AsIf<TableGeom>(&e.geometry)) tables.push_back(t);
    ASSERT_EQ(tables.size(), 1u);
    const InsertGeom& placed = tables[0]->placed;
    ExpectNear(placed.insertion, 3298.794776911746, 839.6133480853896);
    EXPECT_EQ(placed.scale, (Point{1, 1, 1}));
    EXPECT_EQ(placed.rotation, 0);
    ASSERT_LT(placed.block, doc.blocks.size());
    EXPECT_TRUE(doc.blocks[placed.block].name.starts_with("*T"));
    EXPECT_FALSE(doc.blocks[placed.block].entities.empty());
  }
}

}  // namespace
}  // namespace vx::drawing
