// Kinds read from files in the view: splines by their curve (or their fit points, or at least
// their points), 3D faces by their visible edges, construction lines and rays clipped to the
// picture without counting for its extents.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "drawing/dwg/reader/dwg_reader.h"
#include "drawing/dwg/writer/dwg_writer.h"
#include "drawing/dxf/dxf_reader.h"
#include "drawing/dxf/dxf_writer.h"
#include "drawing/files/files.h"
#include "drawing/model/document.h"
#include "drawing/model/geometry.h"
#include "drawing/model/polyline_widths.h"
#include "drawing/model/text_layout.h"
#include "drawing/render/tolerance_frames.h"
#include "drawing/render/view.h"
#include "tests/render/view_fixture.h"

namespace vx::drawing {
namespace {

using test::Lines;

Entity FileEntity(Geometry g) {
  Entity e{std::move(g)};
  e.color = 1;
  e.standard_colors = true;
  return e;
}

// The distance from p to the nearest point of the polyline.
double DistanceTo(const std::vector<ViewPoint>& line, const ViewPoint& p) {
  double best = std::numeric_limits<double>::infinity();
  for (std::size_t k = 0; k + 1 < line.size(); ++k) {
    const ViewPoint &a = line[k], &b = line[k + 1];
    const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    const double t = l2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l2, 0.0, 1.0) : 0;
    best = std::min(best, std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y));
  }
  return best;
}

TEST(FileKinds, SplinesDrawTheirCurveAtThePicturesTolerance) {
  Document doc;
  // A quarter of the unit circle as a rational quadratic, drawn 100 times larger by an insert.
  SplineGeom arc;
  arc.degree = 2;
  arc.flags = kSplineRational;
  arc.knots = {0, 0, 0, 1, 1, 1};
  arc.control_points = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  arc.weights = {1, std::sqrt(0.5), 1};
  doc.blocks.push_back(Block{"ARC", {}, {FileEntity(arc)}});
  InsertGeom insert;
  insert.block = 0;
  insert.scale = {100, 100, 1};
  doc.entities.push_back(FileEntity(insert));
  // Fit points only: the cubic through them.
  SplineGeom fitted;
  fitted.fit_points = {{200, 0, 0}, {250, 50, 0}, {300, 0, 0}};
  doc.entities.push_back(FileEntity(fitted));
  // Knots that do not fit the control points: the line through the points still shows.
  SplineGeom broken;
  broken.knots = {0, 1};
  broken.control_points = {{0, -50, 0}, {100, -50, 0}, {100, -20, 0}};
  doc.entities.push_back(FileEntity(broken));
  ViewOptions o;
  o.width = 400, o.height = 300;
  const ViewPrimitives v = MakeView(doc, o);
  const auto lines = Lines(v);
  ASSERT_EQ(lines.size(), 3u);
  for (const ViewPoint& p : lines[0]) EXPECT_NEAR(std::hypot(p.x, p.y), 100, 1e-9);
  for (std::size_t k = 1; k < lines[0].size(); ++k) {
    const ViewPoint m{(lines[0][k - 1].x + lines[0][k].x) / 2, (lines[0][k - 1].y + lines[0][k].y) / 2};
    EXPECT_LE(100 - std::hypot(m.x, m.y), v.tolerance * 1.01);
  }
  EXPECT_GT(lines[0].size(), 4u);
  for (const Point& f : fitted.fit_points) EXPECT_LT(DistanceTo(lines[1], {f.x, f.y}), v.tolerance * 2);
  EXPECT_EQ(lines[2], (std::vector<ViewPoint>{{0, -50}, {100, -50}, {100, -20}}));
}

TEST(FileKinds, ThreeDFacesDrawTheirVisibleEdges) {
  Document doc;
  const Vertex square[] = {{0, 0, 0, 0}, {10, 0, 0, 0}, {10, 10, 0, 0}, {0, 10, 0, 0}};
  const Vertex triangle[] = {{20, 0, 0, 0}, {30, 0, 0, 0}, {25, 8, 0, 0}, {25, 8, 0, 0}};
  constexpr std::uint16_t kSecondEdgeInvisible = 1u << 1;
  doc.entities.push_back(FileEntity(Face3dGeom{doc.AddVertices(square), kSecondEdgeInvisible}));
  doc.entities.push_back(FileEntity(Face3dGeom{doc.AddVertices(triangle), 0}));
  const auto lines = Lines(MakeView(doc));
  const std::vector<std::vector<ViewPoint>> want = {
      {{0, 0}, {10, 0}}, {{10, 10}, {0, 10}}, {{0, 10}, {0, 0}},      // the square but its right side
      {{20, 0}, {30, 0}}, {{30, 0}, {25, 8}}, {{25, 8}, {20, 0}}};    // the triangle's three
  EXPECT_EQ(lines, want);
}

TEST(FileKinds, ConstructionLinesAndRaysCrossThePictureWithoutExtents) {
  Document doc;
  doc.entities.push_back(FileEntity(LineGeom{{0, 0, 0}, {10, 10, 0}}));
  doc.entities.push_back(FileEntity(XlineGeom{{5, 5, 0}, {1, 0, 0}}));
  doc.entities.push_back(FileEntity(RayGeom{{5, 5, 0}, {0, 2, 0}}));
  doc.entities.push_back(FileEntity(RayGeom{{50, 50, 0}, {1, 1, 0}}));  // points away from the picture
  doc.entities.push_back(FileEntity(XlineGeom{{5, 5, 0}, {0, 0, 1}}));  // seen end on: a point
  ViewOptions o;
  o.width = o.height = 100;
  const ViewPrimitives v = MakeView(doc, o);
  EXPECT_EQ(v.extents.min_x, 0);
  EXPECT_EQ(v.extents.max_x, 10);
  const auto lines = Lines(v);
  ASSERT_EQ(lines.size(), 3u);
  const ViewTransform fit = v.Fit();
  // Both ways across the whole picture and its margin.
  ASSERT_EQ(lines[1].size(), 2u);
  EXPECT_EQ(lines[1][0].y, 5);
  EXPECT_LT(fit.PixelX(lines[1][0].x), -kWidestPenPixels + 1e-6);
  EXPECT_GT(fit.PixelX(lines[1][1].x), o.width + kWidestPenPixels - 1e-6);
  // From its base up out of the picture.
  ASSERT_EQ(lines[2].size(), 2u);
  EXPECT_EQ(lines[2][0], (ViewPoint{5, 5}));
  EXPECT_EQ(lines[2][1].x, 5);
  EXPECT_LT(fit.PixelY(lines[2][1].y), -kWidestPenPixels + 1e-6);
}

// An underlined and overlined stretch of a multi-line text: lines along its run, below the
// baseline and above the capitals, in the text's colour.
TEST(FileKinds, UnderlinesAndOverlinesRunAlongTheirText) {
  Document doc;
  TextGeom m;
  m.text = doc.AddText("\\L\\Oline\\o\\l plain");
  m.point = Point{0, 0, 0};
  m.height = 2;
  m.layout = doc.AddTextLayout(MultilineLayoutOf(kAttachTopLeft, 0, kLineSpacingAtLeast, 1, 1));
  doc.entities.push_back(FileEntity(m));
  const ViewPrimitives v = MakeView(doc);
  ASSERT_EQ(v.texts.size(), 2u);
  const ViewText& run = v.texts[0];
  EXPECT_EQ(run.text, "line");
  const auto lines = Lines(v);
  ASSERT_EQ(lines.size(), 2u);
  const double baseline = run.position.y, end = run.position.x + run.advance * run.x_axis.x;
  EXPECT_EQ(lines[0], (std::vector<ViewPoint>{{0, baseline - 0.2 * 2}, {end, baseline - 0.2 * 2}}));
  EXPECT_EQ(lines[1], (std::vector<ViewPoint>{{0, baseline + 1.25 * 2}, {end, baseline + 1.25 * 2}}));
  EXPECT_EQ(v.polylines[0].pen.rgb, run.pen.rgb);
}

// Polylines of a file with widths (tests/render/fixtures/polyline_widths.dxf, written by ezdxf):
// each wide segment an area as wide as its widths, from its start width to its end width, the
// segments of no width lines; DWG and DXF saves keep the widths.
TEST(FileKinds, PolylineWidthsDrawAreasAndComeBackFromSaves) {
  Document doc;
  const FileResult opened = OpenFile(doc, std::string(VX_SOURCE_DIR) + "/tests/render/fixtures/polyline_widths.dxf");
  ASSERT_TRUE(opened.ok) << opened.message;
  const ViewPrimitives v = MakeView(doc);
  // Constant width 1 along 10 and 6 units; the arrow from 3 wide to a point over 6 units; the
  // segments of 0.5, then from 2 to 0 over the chord from (6, 10) to (12, 14).
  const double areas[] = {10, 6, 9, 3, std::hypot(6, 4)};
  ASSERT_GE(v.fills.size(), 5u);
  for (std::size_t k = 0; k < 5; ++k) EXPECT_NEAR(test::FillArea(v, v.fills[k]), areas[k], 1e-9) << k;
  // The wide arc: a half ring from 1.5 to 0.5 wide about the circle of radius 5.
  EXPECT_NEAR(test::FillArea(v, v.fills[5]), kPi * 5 * 1.0, 0.05);
  // The closed square: four sides 0.8 wide; the last polyline has no widths: a line.
  EXPECT_EQ(v.fills.size(), 6u + 4u);
  ASSERT_FALSE(v.polylines.empty());
  EXPECT_EQ(Lines(v).back(), (std::vector<ViewPoint>{{0, 28}, {20, 28}}));
  auto widths_of = [](const Document& d) {
    std::vector<std::vector<Vertex>> out;
    for (const Entity& e : d.entities)
      if (const PolylineGeom* g = AsIf<PolylineGeom>(&e.geometry)) {
        const auto w = PolylineWidths(d, *g);
        out.emplace_back(w.begin(), w.end());
      }
    return out;
  };
  const auto widths = widths_of(doc);
  ASSERT_EQ(widths.size(), 6u);
  EXPECT_EQ(widths[1], (std::vector<Vertex>{{0, 3, 0, 0}, {0, 0, 0, 0}}));
  EXPECT_TRUE(widths[5].empty());
  for (dwg::Version version : {dwg::Version::R2000, dwg::Version::R2018}) {
    const std::string bytes = dwg::WriteDwg(doc, version);
    Document back;
    ASSERT_TRUE(dwg::ReadDwg(back, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), "w.dwg").ok);
    EXPECT_EQ(widths_of(back), widths);
  }
  Document back;
  ASSERT_TRUE(dxf::ReadDxf(back, dxf::WriteDxf(doc), "w.dxf").ok);
  EXPECT_EQ(widths_of(back), widths);
}

// Multilines and a wipeout of a file (tests/render/fixtures/masks_and_multilines.dxf, written
// by ezdxf): each line of the standard style along the vertices' miters at its segment
// parameter (top justified: at the vertices and one scale below them), a closed one round; the
// wipeout after the lines below it, filled with the background, so that it hides them there.
TEST(FileKinds, MultilinesDrawTheirStylesLinesAndWipeoutsMaskWhatIsBelow) {
  Document doc;
  const FileResult opened = OpenFile(doc, std::string(VX_SOURCE_DIR) + "/tests/render/fixtures/masks_and_multilines.dxf");
  ASSERT_TRUE(opened.ok) << opened.message;
  for (std::int32_t background : {kRgbWhite, kRgbBlack}) {
    ViewOptions options;
    options.background = background;
    const ViewPrimitives v = MakeView(doc, options);
    const auto lines = Lines(v);
    ASSERT_EQ(lines.size(), 6u + 3u);
    auto expect_near = [](const std::vector<ViewPoint>& got, const std::vector<ViewPoint>& want) {
      ASSERT_EQ(got.size(), want.size());
      for (std::size_t k = 0; k < got.size(); ++k) {
        EXPECT_NEAR(got[k].x, want[k].x, 1e-9) << k;
        EXPECT_NEAR(got[k].y, want[k].y, 1e-9) << k;
      }
    };
    expect_near(lines[0], {{0, 0}, {10, 0}, {10, 8}});
    expect_near(lines[1], {{0, -1}, {11, -1}, {11, 8}});
    EXPECT_TRUE(v.polylines[2].closed);
    expect_near(lines[3], {{14, -1}, {26, -1}, {26, 9}, {14, 9}});
    // Scale 2: the second line two units below the first, across the direction (2, 1) / sqrt 5.
    const double across = 2 / std::sqrt(5.0);
    ASSERT_EQ(lines[5].size(), 2u);
    EXPECT_NEAR(lines[5][0].x, across, 1e-9);
    EXPECT_NEAR(lines[5][0].y, 14 - 2 * across, 1e-9);
    ASSERT_EQ(v.fills.size(), 1u);
    EXPECT_EQ(v.fills[0].rgb, background);
    EXPECT_TRUE(v.fills[0].solid);
    EXPECT_NEAR(test::FillArea(v, v.fills[0]), 10 * 12, 1e-9);
    ASSERT_FALSE(v.order.empty());
    EXPECT_EQ(v.order.back().kind, ViewKind::kFill);
  }
}

// The meshes of a file (tests/render/fixtures/meshes.dxf, written by ezdxf) seen from above, as
// read and as our DWG saves give them back: subdivision meshes by the sides of their faces, each
// shared side once (a pyramid without an edge list, its base's diagonal among them; a square
// whose edge list names two of its sides only); a polygon mesh of 3 x 4 vertices by its rows,
// round to the first as it is closed in N, and its columns, open.
TEST(FileKinds, MeshesDrawTheirEdges) {
  Document doc;
  const FileResult opened = OpenFile(doc, std::string(VX_SOURCE_DIR) + "/tests/render/fixtures/meshes.dxf");
  ASSERT_TRUE(opened.ok) << opened.message;
  std::vector<std::vector<ViewPoint>> want = {
      {{0, 0}, {10, 0}}, {{0, 0}, {10, 10}}, {{0, 0}, {0, 10}}, {{0, 0}, {5, 5}},  // from corner 0
      {{10, 0}, {10, 10}}, {{10, 0}, {5, 5}}, {{10, 10}, {0, 10}}, {{10, 10}, {5, 5}}, {{0, 10}, {5, 5}},
      {{20, 0}, {30, 0}}, {{20, 0}, {20, 10}}, {{30, 0}, {30, 10}}, {{30, 10}, {20, 10}}};
  for (double y : {0, 10, 20}) want.push_back({{40, y}, {45, y}, {50, y}, {55, y}});
  for (double x : {40, 45, 50, 55}) want.push_back({{x, 0}, {x, 10}, {x, 20}});
  const ViewPrimitives v = MakeView(doc);
  EXPECT_EQ(Lines(v), want);
  for (std::size_t k = 0; k < 3; ++k) EXPECT_TRUE(v.polylines[13 + k].closed) << k;
  EXPECT_FALSE(v.polylines[16].closed);
  for (const dwg::WrittenVersion& version : dwg::kWrittenVersions) {
    const std::string bytes = FileBytes(doc, FileFormat::kDwg, SaveOptions{version.version});
    Document back;
    ASSERT_TRUE(OpenBytes(back, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), "x").ok);
    EXPECT_EQ(Lines(MakeView(back)), want) << version.year;
  }
}

// Complex linetypes of a file (tests/render/fixtures/complex_linetypes.dxf, written by
// make_complex_linetypes.py): GAS_LINE (0.5, -0.2 then "GAS" 0.1 high, 0.1 back and 0.05
// below, -0.25) puts its text at each period of 0.95 along the line, turned with the segment it
// stands on and scaled by the entity's linetype scale; a text turned absolutely stays level
// on a vertical line; a linetype of shapes draws none (and its dots keep the line in sight).
TEST(FileKinds, ComplexLinetypesDrawTheirTextsAlongTheLine) {
  Document doc;
  const FileResult opened = OpenFile(doc, std::string(VX_SOURCE_DIR) + "/tests/render/fixtures/complex_linetypes.dxf");
  ASSERT_TRUE(opened.ok) << opened.message;
  const ViewPrimitives v = MakeView(doc, ViewOptions{1000, 1000});
  std::vector<const ViewText*> gas, up;
  for (const ViewText& t : v.texts) (t.text == "GAS" ? gas : up).push_back(&t);
  ASSERT_EQ(up.size(), 10u);  // UPRIGHT along its 10 units: at 0.7, 1.65 ... 9.25
  ASSERT_EQ(gas.size(), 10u + 5u);  // the polyline of 9 units: at 1.4, 3.3 ... 9
  for (std::size_t k = 0; k < 10; ++k) {
    EXPECT_NEAR(gas[k]->position.x, 0.6 + 0.95 * static_cast<double>(k), 1e-9) << k;
    EXPECT_NEAR(gas[k]->position.y, -0.05, 1e-9) << k;
    EXPECT_NEAR(gas[k]->Height(), 0.1, 1e-9);
    EXPECT_NEAR(gas[k]->Rotation(), 0, 1e-9);
    EXPECT_NEAR(up[k]->position.x, 12, 1e-9);
    EXPECT_NEAR(up[k]->position.y, 0.7 + 0.95 * static_cast<double>(k), 1e-9);
    EXPECT_NEAR(up[k]->Rotation(), 0, 1e-9);
  }
  // The polyline at linetype scale 2: a period of 1.9, texts 0.2 high; the third stands
  // 0.2 up the vertical leg, turned a quarter, 0.1 to the right of it.
  EXPECT_NEAR(gas[10]->position.x, 1.2, 1e-9);
  EXPECT_NEAR(gas[10]->position.y, 1.9, 1e-9);
  EXPECT_NEAR(gas[10]->Height(), 0.2, 1e-9);
  EXPECT_NEAR(gas[12]->position.x, 5.1, 1e-9);
  EXPECT_NEAR(gas[12]->position.y, 2, 1e-9);
  EXPECT_NEAR(gas[12]->Rotation(), std::numbers::pi / 2, 1e-9);
  // ZIGZAG: its near-zero dashes are dots; the line is there, with no texts of its own.
  bool zigzag = false;
  for (const auto& p : v.polylines) {
    const std::vector<double>& lengths = v.dashes[p.pen.dash].lengths;
    zigzag = zigzag || (lengths.size() == 2 && lengths[0] == 0);
  }
  EXPECT_TRUE(zigzag);
}

// A feature control frame (tests/render/fixtures/tolerance_frames.dxf, written by ezdxf): a
// box around each field of its rows, side by side from the insertion point (the middle of the
// first row's left side), the next row below; GDT symbols shown as their characters.
TEST(FileKinds, ToleranceFramesBoxEachFieldWithItsText) {
  const std::pair<std::string_view, std::string_view> texts[] = {
      {"{\\Fgdt;n}0.5{\\Fgdt;m}", "\u23000.5\u24C2"}, {"A", "A"}, {"{\\Fgdt;j}", "\u2316"},
      {"{\\Fromans|b0;x}", "x"}, {"%%c1", "\u00D81"}, {"", ""}};
  for (const auto& [codes, shown] : texts) EXPECT_EQ(ToleranceFieldText(codes), shown) << codes;

  Document doc;
  const FileResult opened = OpenFile(doc, std::string(VX_SOURCE_DIR) + "/tests/render/fixtures/tolerance_frames.dxf");
  ASSERT_TRUE(opened.ok) << opened.message;
  const ViewPrimitives v = MakeView(doc);
  const std::vector<std::string> want{"\u2316", "\u23000.5\u24C2", "A", "B", "\u23E5", "0.1"};
  ASSERT_EQ(v.texts.size(), want.size());
  ASSERT_EQ(v.polylines.size(), want.size());
  const double frame = 2 * kToleranceTextHeight;
  double right = 2;  // each row's boxes from the insertion point (2, 3) on, edge to edge
  for (std::size_t k = 0; k < want.size(); ++k) {
    EXPECT_EQ(v.texts[k].text, want[k]);
    const auto box = Lines(v)[k];
    ASSERT_EQ(box.size(), 4u);
    EXPECT_TRUE(v.polylines[k].closed);
    const double top = k < 4 ? 3 + frame / 2 : 3 - frame / 2;
    if (k == 4) right = 2;
    EXPECT_NEAR(box[0].x, right, 1e-9) << k;
    EXPECT_NEAR(box[2].y, top, 1e-9) << k;
    EXPECT_NEAR(box[0].y, top - frame, 1e-9) << k;
    // The text inside its box, as high as the text height.
    EXPECT_GT(v.texts[k].position.x, box[0].x);
    EXPECT_LT(v.texts[k].position.x + v.texts[k].advance * kToleranceTextHeight, box[1].x + 1e-9);
    EXPECT_NEAR(v.texts[k].Height(), kToleranceTextHeight, 1e-9);
    right = box[1].x;
  }
}

// Texts in their styles (tests/render/fixtures/text_styles.dxf, written by ezdxf): the
// TrueType font of a style's extended data with its weight and slant, an SHX style's width
// factor and oblique angle taken by the multi-line text of that style, a single-line text's own
// width factor; the same after saves as DWG 2000 and 2018 and as DXF.
TEST(FileKinds, TextsAreDrawnInTheFontWidthAndSlantOfTheirStyle) {
  Document doc;
  const FileResult opened = OpenFile(doc, std::string(VX_SOURCE_DIR) + "/tests/render/fixtures/text_styles.dxf");
  ASSERT_TRUE(opened.ok) << opened.message;
  struct Want {
    TextFace face;
    ViewPoint x_axis, y_axis;  // per unit of height
  };
  const double slant = std::tan(20 * kPi / 180);
  const Want want[] = {{{"DejaVu Sans", false, false}, {1, 0}, {0, 1}},
                       {{"DejaVu Sans", true, false}, {1, 0}, {0, 1}},
                       {{"DejaVu Sans", false, true}, {1, 0}, {0, 1}},
                       {{"", false, false}, {2, 0}, {slant, 1}},
                       {{"", false, false}, {0.5, 0}, {0, 1}}};
  auto check = [&](const Document& d, const char* what) {
    const ViewPrimitives v = MakeView(d);
    ASSERT_EQ(v.texts.size(), std::size(want)) << what;
    for (std::size_t k = 0; k < std::size(want); ++k) {
      const ViewText& t = v.texts[k];
      EXPECT_EQ(t.face, want[k].face) << what << " " << k;
      EXPECT_NEAR(t.x_axis.x / 2, want[k].x_axis.x, 1e-9) << what << " " << k;
      EXPECT_NEAR(t.x_axis.y, 0, 1e-9) << what << " " << k;
      EXPECT_NEAR(t.y_axis.x / 2, want[k].y_axis.x, 1e-9) << what << " " << k;
      EXPECT_NEAR(t.y_axis.y / 2, want[k].y_axis.y, 1e-9) << what << " " << k;
    }
  };
  check(doc, "read");
  for (dwg::Version version : {dwg::Version::R2000, dwg::Version::R2018}) {
    const std::string bytes = dwg::WriteDwg(doc, version);
    Document back;
    ASSERT_TRUE(dwg::ReadDwg(back, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), "w.dwg").ok);
    check(back, version == dwg::Version::R2000 ? "DWG 2000" : "DWG 2018");
  }
  Document back;
  ASSERT_TRUE(dxf::ReadDxf(back, dxf::WriteDxf(doc), "w.dxf").ok);
  check(back, "DXF");
}

}  // namespace
}  // namespace vx::drawing
