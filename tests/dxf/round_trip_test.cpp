// Documents written as DXF and read back by our reader: what the file can hold comes back.
#include <gtest/gtest.h>

#include "drawing/dxf/dxf_reader.h"
#include "drawing/dxf/dxf_writer.h"
#include "drawing/files/json.h"
#include "drawing/model/kinds.h"
#include "tests/dxf/sample_documents.h"

namespace vx::drawing::dxf {
namespace {

// Expects an empty message as well as success, so that a warning about something skipped or
// replaced also counts as a failure.
Document WrittenAndRead(const Document& doc) {
  Document back;
  FileResult r = ReadDxf(back, WriteDxf(doc), "round.dxf");
  EXPECT_TRUE(r.ok) << r.message;
  EXPECT_EQ(r.message, "");
  return back;
}

TEST(DxfRoundTrip, NumbersComeBackBitForBit) {
  // 0.1 + 0.2 is 0.30000000000000004 and needs 17 significant digits, and 5e-324 is the smallest
  // double above zero; a fixed number of decimals would lose both. The checks therefore compare
  // exactly, without a tolerance.
  const double values[] = {0.1 + 0.2, 1e-300, -1.2345678901234567e+200, 5e-324, 1.0 / 3, -0.0, 123456789.125};
  Document doc;
  for (double v : values) doc.entities.push_back(Entity{LineGeom{{v, -v, v / 7}, {v * 3, 1, 2}}});
  Document back = WrittenAndRead(doc);
  ASSERT_EQ(back.entities.size(), doc.entities.size());
  for (std::size_t i = 0; i < doc.entities.size(); ++i) {
    const auto& a = std::get<LineGeom>(doc.entities[i].geometry);
    const auto& b = std::get<LineGeom>(back.entities[i].geometry);
    EXPECT_EQ(a.start, b.start);
    EXPECT_EQ(a.end, b.end);
  }
}

TEST(DxfRoundTrip, FileKindsComeBackAsTheyWere) {
  Document doc = test::FileKindsDocument();
  Document back = WrittenAndRead(doc);
  // The JSON form holds every attribute; pen widths and line styles of "by layer" and the
  // ellipse extents are what a reader makes of them, so compare that form directly.
  EXPECT_EQ(DocumentJson(back), DocumentJson(WrittenAndRead(back))) << "a second round changes nothing";
  // The indices below are the positions in which FileKindsDocument adds its entities, so an entity
  // inserted there before the end shifts them.
  ASSERT_EQ(back.entities.size(), doc.entities.size());
  for (std::size_t i = 0; i < doc.entities.size(); ++i) {
    EXPECT_EQ(KindText(back.entities[i]), KindText(doc.entities[i])) << i;
    EXPECT_EQ(back.entities[i].color, doc.entities[i].color) << i;
    EXPECT_EQ(back.LayerNameOf(back.entities[i]), doc.LayerNameOf(doc.entities[i])) << i;
  }
  ASSERT_EQ(back.layers.size(), 3u);
  EXPECT_TRUE(back.layers[1].off);
  EXPECT_EQ(back.layers[1].color, 3);
  EXPECT_TRUE(back.layers[2].frozen && back.layers[2].locked);
  EXPECT_EQ(back.layers[2].line_style, 1);
  ASSERT_EQ(back.linetypes.size(), 1u);
  EXPECT_EQ(back.linetypes[0].name, "BORDER");
  EXPECT_EQ(back.linetypes[0].dashes, doc.linetypes[0].dashes);
  EXPECT_EQ(back.entities[3].line_style, kFirstFileLineStyle);

  const auto& pl = std::get<PolylineGeom>(back.entities[3].geometry);
  EXPECT_TRUE(pl.closed && back.entities[3].bulged);
  auto v = back.VerticesOf(pl.vertices);
  auto w = doc.VerticesOf(std::get<PolylineGeom>(doc.entities[3].geometry).vertices);
  ASSERT_EQ(v.size(), w.size());
  // Comparing whole vertices covers the bulges too, and the equal sizes show that the repeated
  // first vertex is neither lost nor doubled on the way.
  for (std::size_t i = 0; i < v.size(); ++i) EXPECT_EQ(v[i], w[i]) << i;

  const auto& el = As<EllipseGeom>(back.entities[2].geometry);
  // DXF stores the end point of the major axis and the ratio of the axes, here (20 cos 0.5, 20 sin
  // 0.5) and 0.25. The lengths and the rotation are worked out again on reading, hence the
  // tolerance; the two parameters are stored directly and must be equal.
  EXPECT_NEAR(el.semi_major, 20, 1e-12);
  EXPECT_NEAR(el.semi_minor, 5, 1e-12);
  EXPECT_NEAR(el.rotation, 0.5, 1e-12);
  EXPECT_EQ(el.start_angle, 0.25);
  EXPECT_EQ(el.end_angle, 4);

  const auto& pf = std::get<PolyfaceGeom>(back.entities[5].geometry);
  // The sign has to survive: -3 is vertex 3 with the edge that starts there hidden.
  EXPECT_EQ(back.VerticesOf(pf.faces)[1], (Vertex{1, -3, 4, 0}));
  const auto& hatch = As<HatchGeom>(back.entities[7].geometry);
  EXPECT_EQ(hatch.loops, As<HatchGeom>(doc.entities[7].geometry).loops);
  EXPECT_TRUE(hatch.pattern.solid);
  const auto& mt = std::get<TextGeom>(back.entities[8].geometry);
  EXPECT_EQ(back.LayoutOf(mt).kind, TextKind::kMultiline);
  // The text has more than 300 characters, beyond the 250 that one group of an MTEXT takes, so it
  // has to be split and joined again, with its \P code unchanged.
  EXPECT_EQ(back.TextOf(mt.text), doc.TextOf(std::get<TextGeom>(doc.entities[8].geometry).text));

  ASSERT_EQ(back.blocks.size(), 2u);
  EXPECT_EQ(back.blocks[0].name, "PART");
  EXPECT_EQ(back.blocks[0].base, (Point{1, 2, 0}));
  EXPECT_EQ(back.blocks[0].entities.size(), 2u);
  EXPECT_EQ(As<InsertGeom>(back.blocks[1].entities[0].geometry).block, 0u);
  const auto& grid = As<InsertGeom>(back.entities[10].geometry);
  EXPECT_EQ(grid.columns, 3);
  EXPECT_EQ(grid.rows, 2);
  EXPECT_EQ(grid.row_spacing, 12);
  const auto& ins = As<InsertGeom>(back.entities[9].geometry);
  EXPECT_EQ(ins.block, 1u);
  EXPECT_EQ(ins.scale, (Point{2, 2, 1}));
  // Angles of an INSERT are in degrees in the file, so the way through degrees and back may cost
  // the last bit.
  EXPECT_NEAR(ins.rotation, 0.75, 1e-15);
}

TEST(DxfRoundTrip, DrawnEntitiesComeBackAsTheirFileKinds) {
  Document doc = test::DrawnDocument();
  Document back = WrittenAndRead(doc);
  EXPECT_EQ(back.settings.units_per_metre, 1000);
  EXPECT_EQ(back.settings.linetype_scale, "20");
  // A lower bound is enough, because a filled entity can come back as more than one: its outline
  // and its fill.
  ASSERT_GE(back.entities.size(), 8u);
  const Entity& line = back.entities[0];
  EXPECT_EQ(back.LayerNameOf(line), "Contour");
  EXPECT_EQ(line.color, 1);
  EXPECT_EQ(line.line_style, 1);
  EXPECT_EQ(std::get<LineGeom>(line.geometry).end, (Point{100.3, -50.7, 0}));
  // The negative radius is the circle half a turn on.
  const auto& arc = std::get<ArcGeom>(back.entities[6].geometry);
  EXPECT_EQ(arc.radius, 2.5);
  EXPECT_NEAR(arc.start_angle, 1 + kPi, 1e-12);
  EXPECT_NEAR(arc.end_angle, 3 + kPi, 1e-12);
  // The box ellipse taller than wide: major axis upright.
  const auto& tall = As<EllipseGeom>(back.entities[10].geometry);
  // Drawn at index 9 but found at 10, since the filled pie before it takes an extra place. Its box
  // is 6 wide and 16 high, so the half axes are 8 and 3, and the longer one, turned by a quarter,
  // is the major axis.
  EXPECT_NEAR(tall.semi_major, 8, 1e-12);
  EXPECT_NEAR(tall.semi_minor, 3, 1e-12);
  EXPECT_NEAR(tall.rotation, kPi / 2, 1e-12);
  // The rotated rectangle: a closed polyline of its four corners (the first repeated).
  const auto& rect = std::get<PolylineGeom>(back.entities[11].geometry);
  EXPECT_TRUE(rect.closed);
  auto corners = back.VerticesOf(rect.vertices);
  ASSERT_EQ(corners.size(), 5u);
  // The rectangle starts at (70, 0) and was turned about that corner, so the far end of its side
  // of length 30 lies at 30 (cos 0.25, sin 0.25) from there.
  EXPECT_NEAR(corners[1].x, 70 + 30 * std::cos(0.25), 1e-12);
  EXPECT_NEAR(corners[1].y, 30 * std::sin(0.25), 1e-12);
  // Taken from the end, as the text is drawn last and the fills before it shift the indices.
  const Entity& text = back.entities.back();
  EXPECT_EQ(back.TextOf(std::get<TextGeom>(text.geometry).text), "Pannello \xc3\xa4 \xe2\x82\xac \xe6\x97\xa5");
  EXPECT_NEAR(std::get<TextGeom>(text.geometry).rotation, 0.5, 1e-15);
}

TEST(DxfRoundTrip, ATextCannotAddRecordsToTheFile) {
  Document doc;
  TextGeom t;
  // Written as it stands, the text would end its group at the first line break, and the lines
  // after it would read as a LINE record with a group 10. One entity with the same text shows that
  // the line breaks are escaped and restored.
  t.text = doc.AddText("x\n  0\nLINE\n 10\n5\n");
  t.height = 1;
  doc.entities.push_back(Entity{t});
  Document back = WrittenAndRead(doc);
  ASSERT_EQ(back.entities.size(), 1u);
  EXPECT_EQ(back.TextOf(std::get<TextGeom>(back.entities[0].geometry).text), "x\n  0\nLINE\n 10\n5\n");
}

}  // namespace
}  // namespace vx::drawing::dxf
