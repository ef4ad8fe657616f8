/*
 * Builds two Documents in code, so the tests need no sample files. DrawnDocument works through the
 * operations of EngineDocument and returns the resulting data. FileKindsDocument fills a Document
 * by hand: vertices, texts and text layouts are first stored in the document, the handles that
 * come back go into a geometry, and Make wraps this into an entity. Blocks and layers are referred
 * to by index, so they have to be added in the order the references assume. The tests find
 * entities by position, so new ones must not move those already there.
 */
#pragma once
// Documents that hold every kind of entity and attribute, for the DXF tests and the
// interoperability tool: one made by the drawing operations, one with the kinds that come
// from files (blocks and inserts, polyface meshes, solids, hatches of every boundary kind, file
// linetypes).
#include <cmath>
#include <vector>

#include "drawing/engine.h"
#include "drawing/model/geometry.h"
#include "drawing/model/line_styles.h"
#include "tests/support/hatch_samples.h"

namespace vx::drawing::test {

// Each Add call returns a handle, through which the calls after it set colour, style, layer and
// fill of that entity.
inline Document DrawnDocument() {
  EngineDocument d;
  // Comes back from the file as 1000 units per metre; the text "20" below is the linetype scale.
  d.SetNumericSetting(1000);
  d.SetTextSetting("20");
  d.AddLayer("Contour");
  d.AddLayer("Holes");
  auto line = d.AddLine(Point{0.1, 0.2, 0}, Point{100.3, -50.7, 0});
  d.SetEntityLayer(line, "Contour");
  d.SetColor(line, 1);
  d.SetLineStyle(line, 1);
  d.SetPenWidth(line, 2);
  // Style 1 is on the line above, so this loop covers the built-in styles 2 to 5, each on a line
  // and with a colour of its own.
  for (int style = 2; style <= 5; ++style) {
    auto l = d.AddLine(Point{0, 10.0 * style, 0}, Point{50, 10.0 * style, 0});
    d.SetLineStyle(l, style);
    d.SetColor(l, style);
  }
  auto arc = d.AddArc(Point{20, -20, 0}, 5, -kPi / 2, 0);
  d.SetEntityLayer(arc, "Holes");
  d.SetColor(arc, 3);
  d.AddArc(Point{-10, 5, 0}, -2.5, 1, 3);  // negative radius: the circle half a turn on
  // A sweep just 0.001 short of the full turn of 6.2831853, so it must stay an arc and not become
  // a circle.
  auto pie = d.AddArc(Point{40, 40, 0}, 4, -6.2821853, 0);
  d.SetColor(pie, 5);
  d.SetFillColor(pie, 5);
  d.SetFillPattern(pie, 1);
  d.AddEllipse(Point{10, -5, 0}, 20, -10);
  // Width and height of the surrounding box: this one is higher than wide, so its major axis is
  // vertical, unlike that of the ellipse above.
  d.AddEllipse(Point{60, -5, 0}, 6, 16);
  auto rect = d.AddRectangle(Point{70, 0, 0}, 30, -20);
  d.Rotate(rect, Point{70, 0, 0}, 0.25);
  d.SetColor(rect, 6);
  d.SetFillColor(rect, 4);
  d.SetFillPattern(rect, 1);
  // One square of side 10 for each fill pattern from 1 to 7, placed 15 apart from x = 135 on. The
  // fifth point repeats the first, which closes the outline.
  for (int code = 1; code <= 7; ++code) {
    double x = 120 + 15.0 * code;
    VertexList v{Point{x, 0, 0}, Point{x + 10, 0, 0}, Point{x + 10, 10, 0}, Point{x, 10, 0}, Point{x, 0, 0}};
    auto p = d.AddPolyline(v);
    d.SetColor(p, 2);
    d.SetFillColor(p, code + 1);
    d.SetFillPattern(p, code);
  }
  VertexList open{Point{0, 100, 0}, Point{10, 105, 0}, Point{20, 100, 0}};
  d.AddPolyline(open);
  auto text = d.AddText("Pannello \xc3\xa4 \xe2\x82\xac \xe6\x97\xa5", Point{5, 60, 0}, 3.5);
  d.SetTextRotation(text, 0.5);
  return d.Data();
}

// Gives the entity the defaults of a file entity: layer 0 and colour and line style by layer. It
// does not look into the geometry, so flags such as bulged have to be set on the result.
inline Entity Make(Geometry g, std::int32_t color = kColorByLayer, LayerId layer = 0) {
  Entity e{std::move(g)};
  e.color = color;
  e.layer = static_cast<std::uint32_t>(layer);
  e.line_style = kLineStyleByLayer;
  e.committed = true;
  return e;
}

inline Document FileKindsDocument() {
  Document doc;
  LayerId hidden = doc.AddLayer("Hidden");
  doc.layers[hidden].off = true;
  doc.layers[hidden].color = 3;
  LayerId frozen = doc.AddLayer("Frozen");
  doc.layers[frozen].frozen = true;
  doc.layers[frozen].locked = true;
  doc.layers[frozen].line_style = 1;
  // Positive lengths are dashes, negative ones gaps and 0 is a dot; one repeat is 44.45 long.
  doc.linetypes.push_back(Linetype{"BORDER", "Border __ __ . __", {12.7, -6.35, 12.7, -6.35, 0, -6.35}});

  Block part{"PART", Point{1, 2, 0}, {}};
  part.entities.push_back(Make(LineGeom{{0, 0, 0}, {10, 0, 0}}, 0));
  part.entities.push_back(Make(CircleGeom{{5, 5, 0}, 2}, 1));
  // Stores a copy, so the block has to be complete here; later changes to part would not reach the
  // document. PART gets index 0 and OUTER, which inserts it, index 1.
  doc.blocks.push_back(part);
  Block outer{"OUTER", Point{}, {}};
  InsertGeom nested;
  nested.block = 0;
  nested.insertion = Point{20, 0, 0};
  outer.entities.push_back(Make(nested));
  doc.blocks.push_back(outer);

  doc.entities.push_back(Make(PointGeom{{3, 4, 5}}, 2));
  doc.entities.push_back(Make(CircleGeom{{10, 10, 0}, 7.5}, 3, hidden));
  EllipseGeom el;
  el.from_file = true;
  el.center = {50, 50, 0};
  el.semi_major = 20;
  el.semi_minor = 5;
  el.rotation = 0.5;
  el.start_angle = 0.25;
  el.end_angle = 4;
  doc.entities.push_back(Make(el, 4));

  // The bulge is the tangent of a quarter of the arc's angle: 0.5 is an arc of about 106 degrees
  // to the left, -1 a half circle to the right. The closing vertex repeats the first point with
  // bulge 0, the form in which the reader delivers closed polylines.
  std::vector<Vertex> closed{{0, 0, 0, 0.5}, {10, 0, 0, 0}, {10, 10, 0, -1}, {0, 10, 0, 0}, {0, 0, 0, 0}};
  Entity pl = Make(PolylineGeom{doc.AddVertices(closed), true, false}, 5);
  pl.bulged = true;
  pl.line_style = kFirstFileLineStyle;
  doc.entities.push_back(pl);
  std::vector<Vertex> p3{{0, 0, 0, 0}, {1, 2, 3, 0}, {4, 5, 6, 0}};
  doc.entities.push_back(Make(PolylineGeom{doc.AddVertices(p3), false, true}, 6, frozen));

  std::vector<Vertex> mesh{{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 1, 0, 0}, {0, 1, 1, 0}};
  // Each face holds vertex numbers in place of coordinates, counted from 1. A negative number
  // hides the edge that starts there, and 0 in the last place means that the face is a triangle.
  std::vector<Vertex> faces{{1, 2, 3, 0}, {1, -3, 4, 0}};
  PolyfaceGeom pf;
  pf.vertices = doc.AddVertices(mesh);
  pf.faces = doc.AddVertices(faces);
  doc.entities.push_back(Make(pf, 1));

  // The corners run in the zigzag order of a DXF SOLID: the outline goes 1, 2, 4, 3, which here
  // gives a square of side 2.
  std::vector<Vertex> corners{{0, 0, 0, 0}, {2, 0, 0, 0}, {0, 2, 0, 0}, {2, 2, 0, 0}};
  doc.entities.push_back(Make(SolidGeom{doc.AddVertices(corners)}, 2));

  // A square with a round hole (two bulged vertices).
  HatchGeom h;
  h.loops.push_back(HatchLoop{kLoopExternal | kLoopPolyline, {{0, 0, 0}, {20, 0, 0}, {20, 20, 0}, {0, 20, 0}}, {}});
  // Bulge 1 on both vertices gives two half circles, together a circle of radius 5 about (10, 5).
  h.loops.push_back(HatchLoop{kLoopPolyline, {{5, 5, 1}, {15, 5, 1}}, {}});
  doc.entities.push_back(Make(h, 3));

  TextGeom mt;
  // Long enough that the writer cannot put it into a single text group; \P is the paragraph code
  // of MTEXT.
  mt.text = doc.AddText(std::string(300, 'M') + "\\Pnext line \xe2\x82\xac");
  mt.point = {0, -30, 0};
  mt.height = 2.5;
  mt.rotation = 0.1;
  mt.layout = doc.AddTextLayout(MultilineLayoutOf(8, 50, kLineSpacingAtLeast, 1.25, 1));
  doc.entities.push_back(Make(mt));

  InsertGeom ins;
  ins.block = 1;
  ins.insertion = {100, 100, 0};
  ins.scale = {2, 2, 1};
  ins.rotation = 0.75;
  doc.entities.push_back(Make(ins, 0));
  InsertGeom grid;
  grid.block = 0;
  grid.insertion = {200, 0, 0};
  // Three columns 15 apart and two rows 12 apart: the last copy of PART stands 30 to the right of
  // the first and 12 above it.
  grid.columns = 3;
  grid.rows = 2;
  grid.column_spacing = 15;
  grid.row_spacing = 12;
  doc.entities.push_back(Make(grid));
  // A hatch with every boundary kind and a pattern of dashed lines.
  doc.entities.push_back(Make(EveryEdgeKind(), 4));

  // Single-line texts placed every way CAD files place them.
  struct Placed {
    const char* text;
    int horizontal, vertical, generation;
    double width_factor, oblique;
  };
  // Each row gives horizontal and vertical alignment, generation flags (2 mirrors the text left to
  // right, 4 turns it upside down), width factor and oblique angle.
  const Placed placed[] = {{"right top", 2, 3, 0, 1, 0},       {"centre bottom", 1, 1, 0, 0.75, 0},
                           {"middle", 4, 0, 0, 1, 0.25},       {"aligned", 3, 0, 0, 1, 0},
                           {"fit backwards", 5, 0, 2, 1, 0},   {"upside down", 0, 0, 4, 1.5, 0}};
  double y = -60;
  for (const Placed& p : placed) {
    TextGeom t;
    t.text = doc.AddText(p.text);
    t.point = {0, y, 0};
    // The second point moves down with y, so each text has its alignment point 30 to the right of
    // its own start and 1 above it.
    t.height = 2;
    t.rotation = 0.2;
    t.layout = doc.AddTextLayout(LineLayoutOf(p.horizontal, p.vertical, p.generation, Point{30, y + 1, 0},
                                              p.width_factor, p.oblique));
    doc.entities.push_back(Make(t));
    y -= 10;
  }

  // An attribute: its definition in OUTER, its value after an insert of OUTER; and a trace.
  TextLayout definition = LineLayoutOf(1, 0, 0, Point{2, 3, 0}, 1, 0);
  definition.kind = TextKind::kAttributeDefinition;
  definition.tag = doc.AddText("PART_NO");
  definition.prompt = doc.AddText("Part number?");
  definition.attribute_flags = kAttributePreset;
  TextGeom field;
  field.text = doc.AddText("0");
  field.point = {1, 3, 0};
  field.height = 1.5;
  field.layout = doc.AddTextLayout(definition);
  // Goes into doc.blocks[1] because outer was copied into the document earlier. Make takes a copy
  // of field as well, so field can be reused for the value below.
  doc.blocks[1].entities.push_back(Make(field));
  InsertGeom numbered;
  numbered.block = 1;
  numbered.insertion = {300, 0, 0};
  doc.entities.push_back(Make(numbered));
  // Copying the definition keeps its tag, which ties the value to it. Its points are in drawing
  // coordinates: those of the definition moved by the insertion, (2, 3) to (302, 3) and (1, 3) to
  // (301, 3).
  TextLayout value = definition;
  value.kind = TextKind::kAttribute;
  value.prompt = 0;
  value.alignment = Point{302, 3, 0};
  field.text = doc.AddText("A-17");
  field.point = {301, 3, 0};
  field.layout = doc.AddTextLayout(value);
  // Has to come right after its insert: in the file, attributes follow the INSERT they belong to.
  doc.entities.push_back(Make(field, 2));
  const Vertex trace[] = {{0, -200, 0, 0}, {10, -200, 0, 0}, {0, -199, 0, 0}, {10, -199, 0, 0}};
  doc.entities.push_back(Make(SolidGeom{doc.AddVertices(trace), true}, 6));
  return doc;
}

}  // namespace vx::drawing::test
