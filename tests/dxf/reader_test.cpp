/*
 * Feeds small hand-written group lists to the DXF reader and checks the Document that comes out. A
 * list is wrapped by EntitiesFile when only entities matter, or spelled out with its sections when
 * header, tables or blocks count; Ascii or Binary then turns it into bytes, and ReadOk reads them
 * into a new Document. Geometry holds handles for its vertices, texts and layouts, so the checks
 * go back through the document (VerticesOf, TextOf, LayoutOf) to see the values. The tests share
 * no state, and the last one checks the recognition of DXF bytes without reading a document.
 */
#include <gtest/gtest.h>

#include "drawing/dxf/dxf_reader.h"
#include "drawing/model/geometry.h"
#include "drawing/model/kinds.h"
#include "drawing/model/line_styles.h"
#include "tests/dxf/dxf_fixture.h"

namespace vx::drawing::dxf {
namespace {

using test::Ascii;
using test::Binary;
using test::EntitiesFile;
using test::GroupList;

// Uses EXPECT because a gtest ASSERT needs a function that returns void. After a failed read the
// test therefore goes on with whatever the document holds, which is why entity counts are asserted
// before entities are indexed.
Document ReadOk(const std::string& bytes) {
  Document doc;
  FileResult r = test::Read(doc, bytes);
  EXPECT_TRUE(r.ok) << r.message;
  return doc;
}

TEST(DxfReader, ReadsAFileOfOnlyEntitiesInAllThreeEncodings) {
  GroupList groups = EntitiesFile({{0, "LINE"}, {8, "Walls"}, {62, "1"}, {10, "1.5"}, {20, "2"}, {30, "0"},
                                   {11, "-3"}, {21, "4e2"}, {31, "0"},
                                   {0, "CIRCLE"}, {8, "0"}, {10, "5"}, {20, "6"}, {40, "2.25"}});
  // The same groups must give the same document in each encoding. The codes used here all lie
  // below 255, so the one-byte form needs no escape to a two-byte code.
  for (const std::string& bytes : {Ascii(groups), Binary(groups, false), Binary(groups, true)}) {
    Document doc = ReadOk(bytes);
    ASSERT_EQ(doc.entities.size(), 2u);
    const auto& line = std::get<LineGeom>(doc.entities[0].geometry);
    EXPECT_EQ(line.start, (Point{1.5, 2, 0}));
    EXPECT_EQ(line.end, (Point{-3, 400, 0}));
    EXPECT_EQ(doc.LayerNameOf(doc.entities[0]), "Walls");
    EXPECT_EQ(doc.entities[0].color, 1);
    // The line has no group 6 and the circle no group 62; a property left out of the file means
    // "by layer".
    EXPECT_EQ(doc.entities[0].line_style, kLineStyleByLayer);
    EXPECT_EQ(std::get<CircleGeom>(doc.entities[1].geometry).radius, 2.25);
    EXPECT_EQ(doc.entities[1].color, kColorByLayer);
  }
}

TEST(DxfReader, ClosedAndBulgedPolylinesRepeatTheirFirstVertex) {
  // In group 70 of a polyline, bit 1 closes it and bit 8 makes it three-dimensional, so the 9 of
  // the last one means both. On a VERTEX, 16 marks a control point of a spline frame and 32 a
  // vertex of a 3D polyline.
  Document doc = ReadOk(Ascii(EntitiesFile({
      {0, "LWPOLYLINE"}, {90, "3"}, {70, "1"}, {10, "0"}, {20, "0"}, {42, "1"}, {10, "10"}, {20, "0"},
      {10, "10"}, {20, "10"},
      {0, "POLYLINE"}, {66, "1"}, {10, "0"}, {20, "0"}, {30, "2"}, {70, "0"},
      {0, "VERTEX"}, {10, "1"}, {20, "1"}, {0, "VERTEX"}, {10, "2"}, {20, "1"}, {42, "-0.5"},
      {0, "VERTEX"}, {10, "3"}, {20, "3"}, {70, "16"},  // a spline frame point: not drawn
      {0, "VERTEX"}, {10, "4"}, {20, "1"}, {0, "SEQEND"},
      {0, "POLYLINE"}, {66, "1"}, {70, "9"},
      {0, "VERTEX"}, {10, "1"}, {20, "2"}, {30, "3"}, {70, "32"}, {0, "VERTEX"}, {10, "4"}, {20, "5"}, {30, "6"},
      {70, "32"}, {0, "SEQEND"}})));
  ASSERT_EQ(doc.entities.size(), 3u);
  const auto& lw = std::get<PolylineGeom>(doc.entities[0].geometry);
  EXPECT_TRUE(lw.closed);
  EXPECT_TRUE(doc.entities[0].bulged);
  EXPECT_EQ(KindText(doc.entities[0]), kKindBulgePolyline);
  auto v = doc.VerticesOf(lw.vertices);
  // Three vertices in the file and the closed flag give four: the first is added again at the end.
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(v[0], (Vertex{0, 0, 0, 1}));
  // The repeated vertex has bulge 0 although the first has 1. A bulge belongs to the segment that
  // starts at its vertex, and no segment starts at the last one.
  EXPECT_EQ(v[3], (Vertex{0, 0, 0, 0}));

  const auto& p2 = std::get<PolylineGeom>(doc.entities[1].geometry);
  auto w = doc.VerticesOf(p2.vertices);
  // Four VERTEX records come in, and the one with flag 16 is left out.
  ASSERT_EQ(w.size(), 3u);
  EXPECT_EQ(w[1], (Vertex{2, 1, 2, -0.5}));  // the elevation of the polyline
  EXPECT_FALSE(p2.closed);

  const auto& p3 = std::get<PolylineGeom>(doc.entities[2].geometry);
  EXPECT_TRUE(p3.plines_3d && p3.closed);
  auto u = doc.VerticesOf(p3.vertices);
  // Two vertices and the repeated first one. Each keeps its own z here, whereas the 2D polyline
  // above takes its z from the elevation in group 30.
  ASSERT_EQ(u.size(), 3u);
  EXPECT_EQ(u[1], (Vertex{4, 5, 6, 0}));
  EXPECT_EQ(u[2], (Vertex{1, 2, 3, 0}));
  EXPECT_FALSE(doc.entities[2].bulged);
}

TEST(DxfReader, CurvesSeenFromBelowAreTurnedIntoWorldCoordinates) {
  // With the extrusion direction (0, 0, -1) the x axis of the entity points along -x of the world
  // and its y axis stays, so arcs and light polylines are mirrored in x.
  Document doc = ReadOk(Ascii(EntitiesFile({
      {0, "ARC"}, {10, "5"}, {20, "1"}, {30, "0"}, {40, "2"}, {50, "0"}, {51, "90"},
      {210, "0"}, {220, "0"}, {230, "-1"},
      {0, "LWPOLYLINE"}, {90, "2"}, {70, "0"}, {10, "1"}, {20, "1"}, {42, "0.5"}, {10, "2"}, {20, "1"},
      {210, "0"}, {220, "0"}, {230, "-1"},
      {0, "ELLIPSE"}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "4"}, {21, "0"}, {31, "0"}, {40, "0.5"},
      {41, "0"}, {42, "1"}, {210, "0"}, {220, "0"}, {230, "-1"}})));
  ASSERT_EQ(doc.entities.size(), 3u);
  const auto& arc = std::get<ArcGeom>(doc.entities[0].geometry);
  // The centre (5, 1) becomes (-5, 1). Mirroring takes an angle a to 180 - a, which also reverses
  // the direction, so start and end change places: 0 to 90 becomes 90 to 180 and the arc still
  // runs counter-clockwise.
  EXPECT_EQ(arc.center, (Point{-5, 1, 0}));
  EXPECT_NEAR(arc.start_angle, kPi / 2, 1e-15);  // the quarter from 90 to 180 degrees
  EXPECT_NEAR(arc.end_angle, kPi, 1e-15);
  auto v = doc.VerticesOf(std::get<PolylineGeom>(doc.entities[1].geometry).vertices);
  // Mirroring turns a left-hand curve into a right-hand one, so the bulge changes its sign
  // together with x.
  EXPECT_EQ(v[0], (Vertex{-1, 1, 0, -0.5}));
  const auto& el = As<EllipseGeom>(doc.entities[2].geometry);
  // The centre and axis of an ELLIPSE are stored in world coordinates already. The downward normal
  // just reverses the sense of its parameter, so the range 0 to 1 becomes -1 to 0.
  EXPECT_EQ(el.start_angle, -1);
  EXPECT_EQ(el.end_angle, 0);
}

TEST(DxfReader, TablesGiveLayersLinetypesAndSettings) {
  // The layers refer to linetypes and the entities to both, by name and in differing case
  // ("CENTER" for "Center", "off" for "Off"), so the checks below cover the lookups as well as the
  // records themselves.
  Document doc = ReadOk(Ascii({
      {0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1015"}, {9, "$INSUNITS"}, {70, "1"},
      {9, "$LTSCALE"}, {40, "2.5"}, {0, "ENDSEC"},
      {0, "SECTION"}, {2, "TABLES"},
      {0, "TABLE"}, {2, "LTYPE"}, {70, "2"},
      {0, "LTYPE"}, {2, "CONTINUOUS"}, {70, "0"}, {3, "Solid"}, {72, "65"}, {73, "0"}, {40, "0"},
      {0, "LTYPE"}, {2, "Center"}, {70, "0"}, {3, "Center ____ _ ____"}, {72, "65"}, {73, "3"}, {40, "2"},
      {49, "1.25"}, {74, "0"}, {49, "-0.25"}, {74, "0"}, {49, "0.5"}, {74, "0"},
      {0, "ENDTAB"},
      {0, "TABLE"}, {2, "LAYER"}, {70, "2"},
      {0, "LAYER"}, {2, "Off"}, {70, "0"}, {62, "-3"}, {6, "CENTER"}, {370, "50"}, {420, "16711680"},
      {0, "LAYER"}, {2, "Frozen"}, {70, "5"}, {62, "2"}, {6, "vx_dash"},
      {0, "ENDTAB"}, {0, "ENDSEC"},
      {0, "SECTION"}, {2, "ENTITIES"},
      {0, "POINT"}, {8, "off"}, {6, "Center"}, {62, "0"}, {10, "1"}, {20, "2"}, {30, "3"},
      {0, "POINT"}, {8, "Frozen"}, {6, "ByBlock"}, {10, "1"}, {20, "2"}, {30, "3"},
      {0, "ENDSEC"}, {0, "EOF"}}));
  // $INSUNITS 1 stands for inches: 1 / 0.0254 is about 39.37 to the metre.
  EXPECT_NEAR(doc.settings.units_per_metre, 1 / 0.0254, 1e-9);
  EXPECT_EQ(doc.settings.linetype_scale, "2.5");
  // The table has two records; the third layer is the one at index 0, which this file does not
  // define.
  ASSERT_EQ(doc.layers.size(), 3u);
  const Layer& off = doc.layers[1];
  EXPECT_EQ(off.name, "Off");
  EXPECT_TRUE(off.off);
  // A negative colour number in a LAYER record means that the layer is off: -3 gives off and
  // colour 3.
  EXPECT_EQ(off.color, 3);
  EXPECT_EQ(off.true_color, 0x0000FF);  // 0xFF0000 in the file: red, kept with red in the low byte
  EXPECT_EQ(off.line_style, kFirstFileLineStyle);
  EXPECT_GT(off.pen_width, 0);
  // The flags 5 are 1 (frozen) plus 4 (locked).
  EXPECT_TRUE(doc.layers[2].frozen && doc.layers[2].locked);
  // "vx_dash" has no record in the LTYPE table; the name stands for the built-in style 1.
  EXPECT_EQ(doc.layers[2].line_style, 1);
  // CONTINUOUS adds no entry, so Center is the first file linetype, and both the layer and the
  // point get kFirstFileLineStyle.
  ASSERT_EQ(doc.linetypes.size(), 1u);
  EXPECT_EQ(doc.linetypes[0].name, "Center");
  // Positive lengths are dashes and negative ones gaps. Their sizes add up to the pattern length
  // in group 40: 1.25 + 0.25 + 0.5 = 2.
  EXPECT_EQ(doc.linetypes[0].dashes, (std::vector<double>{1.25, -0.25, 0.5}));
  ASSERT_EQ(doc.entities.size(), 2u);
  EXPECT_EQ(doc.entities[0].layer, 1u);  // names match without regard to case
  EXPECT_EQ(doc.entities[0].line_style, kFirstFileLineStyle);
  // Colour 0 in the file means "by block", not a colour of its own.
  EXPECT_EQ(doc.entities[0].color, kColorByBlock);
  EXPECT_EQ(doc.entities[1].line_style, kLineStyleByBlock);
}

TEST(DxfReader, InsertsFindBlocksDefinedAfterThemAndKeepTheirGrid) {
  FileResult r;
  Document doc;
  // Read directly and not through ReadOk, because the message of a successful read is checked too.
  // OUTER inserts "inner" before INNER is defined, so that name cannot be turned into an index
  // when the insert is first met.
  r = test::Read(doc, Ascii({
      {0, "SECTION"}, {2, "BLOCKS"},
      {0, "BLOCK"}, {8, "0"}, {2, "OUTER"}, {70, "0"}, {10, "0"}, {20, "0"}, {30, "0"},
      {0, "INSERT"}, {2, "inner"}, {10, "1"}, {20, "1"}, {30, "0"},
      {0, "ENDBLK"},
      {0, "BLOCK"}, {2, "INNER"}, {10, "5"}, {20, "6"}, {30, "0"},
      {0, "LINE"}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "1"}, {21, "0"}, {31, "0"},
      {0, "ENDBLK"},
      {0, "BLOCK"}, {2, "*Paper_Space"}, {0, "LINE"}, {0, "ENDBLK"},
      {0, "ENDSEC"},
      {0, "SECTION"}, {2, "ENTITIES"},
      {0, "INSERT"}, {2, "OUTER"}, {10, "10"}, {20, "20"}, {30, "0"}, {41, "2"}, {50, "90"}, {70, "3"},
      {71, "2"}, {44, "5"}, {45, "6"}, {66, "1"},
      {0, "ATTRIB"}, {1, "value"}, {2, "TAG"}, {0, "SEQEND"},
      {0, "INSERT"}, {2, "MISSING"},
      {0, "LINE"}, {67, "1"},  // paper space
      {0, "ENDSEC"}, {0, "EOF"}}));
  ASSERT_TRUE(r.ok) << r.message;
  // An insert of an unknown block does not fail the read; it is reported in the message, and the
  // insert is kept as an OtherGeom, the last entity checked below.
  EXPECT_NE(r.message.find("MISSING"), std::string::npos) << r.message;
  ASSERT_EQ(doc.blocks.size(), 2u);
  EXPECT_EQ(doc.blocks[1].base, (Point{5, 6, 0}));
  // Each block keeps its own entities (the paper space block's LINE is the sheet's).
  ASSERT_EQ(doc.blocks[0].entities.size(), 1u);
  ASSERT_EQ(doc.blocks[1].entities.size(), 1u);
  EXPECT_EQ(As<InsertGeom>(doc.blocks[0].entities[0].geometry).block, 1u);
  // The insert, its attribute and the insert of MISSING. The LINE with group 67 set to 1 belongs
  // to paper space and is left out.
  ASSERT_EQ(doc.entities.size(), 3u);
  const auto& ins = As<InsertGeom>(doc.entities[0].geometry);
  EXPECT_EQ(ins.block, 0u);
  // Just the x scale (group 41) is given; the other two default to 1.
  EXPECT_EQ(ins.scale, (Point{2, 1, 1}));
  EXPECT_NEAR(ins.rotation, kPi / 2, 1e-15);
  EXPECT_EQ(ins.columns, 3);
  EXPECT_EQ(ins.rows, 2);
  // Groups 70 and 71 count columns and rows, 44 and 45 hold their spacings in the same order.
  EXPECT_EQ(ins.row_spacing, 6);
  // Its attribute follows it.
  const auto& attribute = As<TextGeom>(doc.entities[1].geometry);
  EXPECT_EQ(doc.LayoutOf(attribute).kind, TextKind::kAttribute);
  EXPECT_EQ(doc.TextOf(attribute.text), "value");
  EXPECT_EQ(doc.TextOf(doc.LayoutOf(attribute).tag), "TAG");
  EXPECT_EQ(doc.TextOf(std::get<OtherGeom>(doc.entities[2].geometry).type_name), "INSERT");
}

TEST(DxfReader, TextsHatchesSolidsAndOtherKinds) {
  // The meaning of a code in the HATCH depends on its place: 72 says whether a polyline loop has
  // bulges, but gives the edge type in an edge loop, and 10 and 20 are the elevation point,
  // vertices or edge points in turn. The counts in 91, 93 and 97 tell where each part ends.
  Document doc = ReadOk(Ascii(EntitiesFile({
      {0, "TEXT"}, {10, "1"}, {20, "2"}, {30, "0"}, {40, "3"}, {1, "A^Jb \\U+20AC \xe4"}, {50, "30"},
      {0, "MTEXT"}, {10, "1"}, {20, "2"}, {30, "0"}, {40, "3"}, {3, "first "}, {3, "second "}, {1, "last"},
      {11, "0"}, {21, "1"}, {31, "0"},
      {0, "SOLID"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}, {12, "0"}, {22, "1"},
      {0, "HATCH"}, {10, "0"}, {20, "0"}, {30, "0"}, {2, "ANSI31"}, {70, "0"}, {71, "0"}, {91, "2"},
      {92, "2"}, {72, "1"}, {73, "1"}, {93, "2"}, {10, "0"}, {20, "0"}, {42, "1"}, {10, "2"}, {20, "0"}, {42, "1"},
      {97, "0"},
      {92, "1"}, {93, "2"}, {72, "1"}, {10, "5"}, {20, "5"}, {11, "6"}, {21, "5"},
      {72, "2"}, {10, "5.5"}, {20, "5"}, {40, "0.5"}, {50, "0"}, {51, "180"}, {73, "1"}, {97, "1"}, {330, "1F"},
      {75, "0"}, {76, "1"}, {98, "0"},
      {0, "HELIX"}, {8, "Curves"}, {70, "8"}})));
  ASSERT_EQ(doc.entities.size(), 5u);
  const auto& t = std::get<TextGeom>(doc.entities[0].geometry);
  // ^J is a line break, \U+20AC the euro sign, and the single byte e4, in a file without a header,
  // is ä. The document holds UTF-8, so they become one, three and two bytes.
  EXPECT_EQ(doc.TextOf(t.text), "A\nb \xe2\x82\xac \xc3\xa4");
  EXPECT_NEAR(t.rotation, kPi / 6, 1e-15);
  const auto& m = std::get<TextGeom>(doc.entities[1].geometry);
  EXPECT_EQ(doc.LayoutOf(m).kind, TextKind::kMultiline);
  // A long MTEXT comes in pieces: each group 3 in file order, then the rest in group 1.
  EXPECT_EQ(doc.TextOf(m.text), "first second last");
  // The rotation is given here as a direction (groups 11, 21, 31) and not as an angle: (0, 1, 0)
  // points up, a quarter turn.
  EXPECT_NEAR(m.rotation, kPi / 2, 1e-15);
  auto corners = doc.VerticesOf(std::get<SolidGeom>(doc.entities[2].geometry).corners);
  ASSERT_EQ(corners.size(), 4u);
  EXPECT_EQ(corners[3], corners[2]);  // a triangle repeats its third corner
  const auto& h = As<HatchGeom>(doc.entities[3].geometry);
  EXPECT_FALSE(h.pattern.solid);
  EXPECT_EQ(h.pattern.name, "ANSI31");
  ASSERT_EQ(h.loops.size(), 2u);
  ASSERT_TRUE(h.loops[0].IsPolyline());
  // Two vertices with bulge 1 are two half circles, so this loop is a full circle from x = 0 to x
  // = 2.
  EXPECT_EQ(h.loops[0].vertices[1], (HatchVertex{2, 0, 1}));
  // An edge loop keeps its edges: a line and a half circle.
  ASSERT_EQ(h.loops[1].edges.size(), 2u);
  const auto& arc = std::get<HatchArcEdge>(h.loops[1].edges[1]);
  EXPECT_EQ(arc.center, (HatchPoint{5.5, 5}));
  EXPECT_EQ(arc.radius, 0.5);
  EXPECT_NEAR(arc.end_angle, kPi, 1e-15);
  // A kind the reader has no geometry for keeps its type name and its layer.
  EXPECT_EQ(doc.TextOf(std::get<OtherGeom>(doc.entities[4].geometry).type_name), "HELIX");
  EXPECT_EQ(doc.LayerNameOf(doc.entities[4]), "Curves");
}

TEST(DxfReader, TextsAreReadInTheCodePageOfTheFile) {
  Document doc = ReadOk(Ascii({{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1015"}, {9, "$DWGCODEPAGE"},
                               {3, "ANSI_1251"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}, {0, "POINT"},
                               {8, "\xcf\xe0\xed"}, {0, "ENDSEC"}, {0, "EOF"}}));
  // No table defines this layer. The point that names it creates it, at index 1 after the layer at
  // index 0.
  EXPECT_EQ(doc.layers[1].name, "\xd0\x9f\xd0\xb0\xd0\xbd");  // Cyrillic "Pan"
  EXPECT_EQ(doc.settings.code_page, 1251);  // kept for the next save
  // A double-byte code page, by its older name: 表 ends in a backslash byte, which stays its own.
  doc = ReadOk(Ascii({{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1015"}, {9, "$DWGCODEPAGE"},
                      {3, "DOS932"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}, {0, "POINT"},
                      {8, "\x95\x5cU+0041\\M+1907D"}, {0, "ENDSEC"}, {0, "EOF"}}));
  // The bytes 95 5C are one character, so the U+0041 after them is plain text; a search for
  // escapes in the raw bytes would take 5C as a backslash and yield an A. \M+1907D is a real
  // escape: the 1 selects code page 932 and 907D is the character in it.
  EXPECT_EQ(doc.layers[1].name, "\xe8\xa1\xa8U+0041\xe5\x9b\xb3");  // 表U+0041図
  EXPECT_EQ(doc.settings.code_page, 932);
}

TEST(DxfReader, FilesOfR2007AndLaterAreUtf8) {
  // No code page is given, so the version has to decide: from AC1021 on, the two bytes c3 a4 are
  // one ä and not two characters of a single-byte code page.
  Document doc = ReadOk(Ascii({{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1021"}, {0, "ENDSEC"},
                               {0, "SECTION"}, {2, "ENTITIES"}, {0, "TEXT"}, {1, "\xc3\xa4"}, {8, "L\xc3\xa4"},
                               {0, "ENDSEC"}, {0, "EOF"}}));
  ASSERT_EQ(doc.entities.size(), 1u);
  EXPECT_EQ(doc.TextOf(std::get<TextGeom>(doc.entities[0].geometry).text), "\xc3\xa4");
  EXPECT_EQ(doc.layers[1].name, "L\xc3\xa4");
}

TEST(DxfReader, RecognisesDxfBytes) {
  // Spaces before the group code and both kinds of line end are accepted, but the word SECTION has
  // to be complete. "AC1015" is how a DWG file of that version begins.
  EXPECT_TRUE(LooksLikeDxf("  0\r\nSECTION\r\n"));
  EXPECT_TRUE(LooksLikeDxf("0\nSECTION\n"));
  EXPECT_TRUE(LooksLikeDxf(std::string(kBinarySentinel) + "x"));
  EXPECT_FALSE(LooksLikeDxf("AC1015"));
  EXPECT_FALSE(LooksLikeDxf("  0\nSECTIO"));
  EXPECT_FALSE(LooksLikeDxf(""));
}

}  // namespace
}  // namespace vx::drawing::dxf
