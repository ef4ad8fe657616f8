// Corpus files read, written again (DWG and DXF) and read back: every text keeps its placement
// (content, point, height, rotation, justification, alignment point, width factor, slant,
// mirrors; the attachment, width and line spacing of multi-line texts), and attributes their
// tags, prompts and flags after their inserts, in model space and in every block; every
// dimension its points, values, text and block, every leader its path and flags, every trace
// its corners; every block its name (anonymous blocks stay anonymous).
#include <algorithm>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "drawing/dwg/text/text_encoding.h"
#include "drawing/dwg/writer/dwg_writer.h"
#include "drawing/dwg/writer/modeler_versions.h"
#include "drawing/files/files.h"
#include "drawing/files/left_out.h"
#include "drawing/model/line_styles.h"
#include "tests/support/corpus.h"

namespace vx::drawing {
namespace {

// Strings are resolved here through the document they come from, because a layout's tag and prompt
// can only be read with that document's TextOf. Two records from different documents can then be
// compared without going back to either of them.
struct TextRecord {
  std::string where, text;
  Point point;
  double height, rotation;
  TextLayout layout;
  // Both stay empty for plain texts, so comparing them is harmless there. The prompt is filled for
  // attribute definitions alone; an attribute that is no definition has just its tag.
  std::string tag, prompt;  // of attributes
};

// The texts of the document with their layouts, space by space in order.
std::vector<TextRecord> Texts(const Document& doc) {
  std::vector<TextRecord> out;
  // Appends in list order and skips entities that are not texts. ExpectSameTexts pairs records by
  // position, so the order of this walk is part of the comparison: a save that swapped two texts
  // would fail.
  auto add = [&](const std::string& where, const std::vector<Entity>& list) {
    for (const Entity& e : list) {
      const TextGeom* g = AsIf<TextGeom>(&e.geometry);
      if (g == nullptr) continue;
      TextLayout layout = doc.LayoutOf(*g);
      TextRecord r{where, doc.TextOf(g->text), g->point, g->height, g->rotation, layout, {}, {}};
      if (layout.IsAttribute()) r.tag = doc.TextOf(layout.tag);
      if (layout.kind == TextKind::kAttributeDefinition) r.prompt = doc.TextOf(layout.prompt);
      out.push_back(std::move(r));
    }
  };
  // Model space goes first and the blocks follow in their own order, so index i names the same
  // text in both documents as long as the save keeps entity and block order.
  add("model space", doc.entities);
  // Blocks by position (their names are compared by ExpectSameBlockNames).
  for (std::size_t i = 0; i < doc.blocks.size(); ++i) add("block " + std::to_string(i), doc.blocks[i].entities);
  return out;
}

// The tolerance is relative to the first value but never below 1e-9: with a = 1000 a difference of
// 1e-6 passes, with a = 0.001 one of 1e-9 does. A NaN on either side compares as not near, so it
// shows up as a failure.
bool Near(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(a)); }
// Each coordinate has its own tolerance, so a large x does not loosen the check of a small y.
bool Near(const Point& a, const Point& b) { return Near(a.x, b.x) && Near(a.y, b.y) && Near(a.z, b.z); }
// Angles a whole turn apart are the same angle.
bool SameAngle(double a, double b) {
  // std::remainder gives the difference to the nearest whole turn, between -pi and pi. For a = 0
  // and b just under 2 pi it is close to 0, where fmod would leave almost a whole turn and the
  // angles would seem different.
  double d = std::remainder(a - b, 2 * 3.14159265358979323846);
  return std::fabs(d) <= 1e-9;
}

// Pairs the texts of both documents by position. A different count ends the comparison at once, as
// the pairs after a lost text would all be shifted. ASSERT returns from this function alone, so
// the calling test goes on to its next format or file.
void ExpectSameTexts(const Document& was, const Document& back, const std::string& how) {
  const std::vector<TextRecord> a = Texts(was), b = Texts(back);
  ASSERT_EQ(a.size(), b.size()) << how;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const TextRecord &x = a[i], &y = b[i];
    const TextLayout &s = x.layout, &t = y.layout;
    // Added to each failure message until the end of this pass of the loop, so the checks below
    // need no message of their own.
    SCOPED_TRACE(how + ", " + x.where + ", text " + std::to_string(i) + " \"" + x.text + "\"");
    EXPECT_EQ(x.where, y.where);
    EXPECT_EQ(x.text, y.text);
    EXPECT_TRUE(Near(x.point, y.point));
    EXPECT_TRUE(Near(x.height, y.height));
    EXPECT_TRUE(SameAngle(x.rotation, y.rotation));
    // The layout is compared field by field rather than as a whole: its tag and prompt have
    // meaning only within their own document and are checked below as strings.
    EXPECT_EQ(s.kind, t.kind);
    EXPECT_EQ(s.align, t.align);
    EXPECT_EQ(s.baseline, t.baseline);
    EXPECT_EQ(s.backwards, t.backwards);
    EXPECT_EQ(s.upside_down, t.upside_down);
    EXPECT_TRUE(Near(s.alignment, t.alignment));
    EXPECT_TRUE(Near(s.width_factor, t.width_factor));
    // Unlike the rotation, the slant is compared as a plain number, so a slant that came back a
    // whole turn away would fail.
    EXPECT_TRUE(Near(s.oblique, t.oblique));
    EXPECT_EQ(s.attachment, t.attachment);
    EXPECT_EQ(s.line_spacing_style, t.line_spacing_style);
    EXPECT_TRUE(Near(s.width, t.width));
    EXPECT_TRUE(Near(s.line_spacing, t.line_spacing));
    EXPECT_EQ(x.tag, y.tag);
    EXPECT_EQ(x.prompt, y.prompt);
    EXPECT_EQ(s.attribute_flags, t.attribute_flags);
    EXPECT_EQ(s.field_length, t.field_length);
  }
}

// Saves to memory with the default options of the format and opens the result. The check is an
// EXPECT because ASSERT cannot be used in a function that returns a value; after a failed read the
// caller gets the document as OpenBytes left it, and its own comparisons then report the rest.
Document Reread(const Document& doc, FileFormat format, const std::string& name) {
  std::string bytes = FileBytes(doc, format);
  Document back;
  // The span views the local string, which is gone once this function returns, so the returned
  // document must not depend on these bytes.
  FileResult r = OpenBytes(back, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), name);
  EXPECT_TRUE(r.ok) << name << ": " << r.message;
  return back;
}

TEST(CorpusRoundTrip, EveryTextAndAttributeKeepsItsPlacementThroughDwgAndDxf) {
  std::vector<std::filesystem::path> files = testing::CorpusFiles({"AC1012", "AC1014", "AC1015"});
  for (const std::filesystem::path& p : testing::CorpusFiles({"dxf"}, ".dxf")) files.push_back(p);
  // These counts guard against a test that passes because it had nothing to do: with an empty
  // corpus the loop would not run and no comparison could fail, but the minimums at the end would.
  std::size_t texts = 0, justified = 0, multiline = 0, attributes = 0;
  for (const std::filesystem::path& file : files) {
    Document doc;
    FileResult opened = OpenFile(doc, file.string());
    // An unreadable corpus file ends the whole test here, unlike a difference in a text, which is
    // recorded while the loop goes on.
    ASSERT_TRUE(opened.ok) << opened.message;
    for (const TextRecord& t : Texts(doc)) {
      ++texts;
      // The conditions are added as 0 or 1. One text can count in several totals, for instance an
      // attribute that is also justified.
      justified += t.layout.Justified();
      multiline += t.layout.kind == TextKind::kMultiline;
      attributes += t.layout.IsAttribute();
    }
    const std::string name = file.filename().string();
    // The reread document is a temporary that lives until the call ends, which is long enough
    // since the comparison keeps nothing of it.
    ExpectSameTexts(doc, Reread(doc, FileFormat::kDwg, name + " as DWG"), name + " to DWG");
    ExpectSameTexts(doc, Reread(doc, FileFormat::kDxf, name + " as DXF"), name + " to DXF");
  }
  // The corpus has texts of every kind to carry.
  EXPECT_GT(texts, 300u);
  // The minimums are lower bounds, so files can be added to the corpus without changing them;
  // removing files may bring a total below its bound.
  EXPECT_GT(justified, 40u);
  EXPECT_GT(multiline, 50u);
  EXPECT_GT(attributes, 20u);
}

// A dimension, leader or trace as the values a save must keep, with where it stands.
struct AnnotationRecord {
  std::string where;
  // Points into the document's own entity list, so the record is valid only while that document
  // lives and its lists are not changed.
  const Entity* entity;
};

// Unlike Texts, which copies, this collects pointers. The document passed in must therefore
// outlive the result, and a temporary must not be given where the records are used after the
// statement.
std::vector<AnnotationRecord> Annotations(const Document& doc) {
  std::vector<AnnotationRecord> out;
  auto add = [&](const std::string& where, const std::vector<Entity>& list) {
    for (const Entity& e : list) {
      // Traces and filled solids share one geometry type; the trace flag tells them apart, and
      // solids without it are passed over here.
      const SolidGeom* solid = AsIf<SolidGeom>(&e.geometry);
      if (Holds<DimensionGeom>(e.geometry) || Holds<LeaderGeom>(e.geometry) || (solid && solid->trace))
        out.push_back({where, &e});
    }
  };
  add("model space", doc.entities);
  for (std::size_t i = 0; i < doc.blocks.size(); ++i) add("block " + std::to_string(i), doc.blocks[i].entities);
  return out;
}

void ExpectSameAnnotations(const Document& was, const Document& back, const std::string& how) {
  const std::vector<AnnotationRecord> a = Annotations(was), b = Annotations(back);
  ASSERT_EQ(a.size(), b.size()) << how;
  for (std::size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE(how + ", " + a[i].where + ", annotation " + std::to_string(i));
    EXPECT_EQ(a[i].where, b[i].where);
    const Geometry &x = a[i].entity->geometry, &y = b[i].entity->geometry;
    // Both sides must hold the same kind of geometry before the branches below read y as the type
    // found in x. A mismatch ends the comparison instead of reading the wrong type.
    ASSERT_EQ(x.index(), y.index());
    if (const DimensionGeom* d = AsIf<DimensionGeom>(&x)) {
      const DimensionGeom& e = As<DimensionGeom>(y);
      EXPECT_EQ(d->block, e.block);  // blocks keep their places and their names
      // A dimension's block number may lie outside the list. The numbers themselves were compared
      // above; the names are looked up only if both numbers are positions that exist.
      if (d->block < was.blocks.size() && e.block < back.blocks.size()) {
        EXPECT_EQ(was.blocks[d->block].name, back.blocks[e.block].name);
      }
      EXPECT_EQ(d->kind, e.kind);
      EXPECT_EQ(d->flags, e.flags);
      // Only the first pair names its type; the list takes its element type from it and the other
      // braces convert to that. The pairs hold copies of the points, all of which must match
      // whatever the kind of dimension.
      for (auto [p, q] : {std::pair{d->definition, e.definition}, {d->text_middle, e.text_middle},
                          {d->clone_insertion, e.clone_insertion}, {d->points[0], e.points[0]},
                          {d->points[1], e.points[1]}, {d->points[2], e.points[2]}, {d->extrusion, e.extrusion}}) {
        EXPECT_TRUE(Near(p, q));
      }
      // The arc point is held to match for angular dimensions alone; for other kinds a difference
      // in it goes unreported.
      if (d->kind == DimensionKind::kAngular) {
        EXPECT_TRUE(Near(d->arc_point, e.arc_point));
      }
      EXPECT_TRUE(Near(d->measurement, e.measurement));
      // Rotations are compared up to a whole turn, so a writer or reader may bring an angle into
      // another range without failing the test.
      EXPECT_TRUE(SameAngle(d->text_rotation, e.text_rotation));
      EXPECT_TRUE(SameAngle(d->rotation, e.rotation));
      EXPECT_TRUE(Near(d->leader_length, e.leader_length));
      EXPECT_EQ(d->attachment, e.attachment);
      EXPECT_EQ(d->text, e.text);
      EXPECT_EQ(d->arc, e.arc);
      // The flag itself is compared for every dimension, just above; the values that go with it
      // are compared only where the original has it set.
      if (d->arc) {
        EXPECT_TRUE(Near(d->arc_start, e.arc_start) && Near(d->arc_end, e.arc_end));
        EXPECT_EQ(d->arc_partial, e.arc_partial);
        EXPECT_EQ(d->arc_has_leader, e.arc_has_leader);
        EXPECT_TRUE(Near(d->arc_leader[0], e.arc_leader[0]) && Near(d->arc_leader[1], e.arc_leader[1]));
      }
    } else if (const LeaderGeom* l = AsIf<LeaderGeom>(&x)) {
      const LeaderGeom& m = As<LeaderGeom>(y);
      // Ends the comparison on a different count, because the loop below indexes both lists by the
      // first one's size.
      ASSERT_EQ(l->vertices.size(), m.vertices.size());
      for (std::size_t k = 0; k < l->vertices.size(); ++k) EXPECT_TRUE(Near(l->vertices[k], m.vertices[k]));
      EXPECT_EQ(l->arrowhead, m.arrowhead);
      EXPECT_EQ(l->spline, m.spline);
      EXPECT_EQ(l->annotation, m.annotation);
      EXPECT_EQ(l->hookline, m.hookline);
    } else {
      // Annotations lets in dimensions, leaders and traces only, so what reaches this branch is a
      // trace. A kind added there needs a branch of its own before this one, or std::get throws.
      // The corners are looked up in the document each trace belongs to.
      const std::span<const Vertex> p = was.VerticesOf(std::get<SolidGeom>(x).corners);
      const std::span<const Vertex> q = back.VerticesOf(std::get<SolidGeom>(y).corners);
      ASSERT_EQ(p.size(), q.size());
      for (std::size_t k = 0; k < p.size(); ++k) EXPECT_TRUE(Near(Point{p[k].x, p[k].y, p[k].z}, Point{q[k].x, q[k].y, q[k].z}));
    }
  }
}

// Every block keeps its name, anonymous ones ("*D4", "*U2" ...) theirs with their "*".
void ExpectSameBlockNames(const Document& was, const Document& back, const std::string& how) {
  // Names are compared exactly, which suits documents whose block names a save has no reason to
  // change. A name such as "a|b" would come back as "a_b" and fail here; such names are tested in
  // BlockNamesOnSave.
  ASSERT_EQ(was.blocks.size(), back.blocks.size()) << how;
  for (std::size_t i = 0; i < was.blocks.size(); ++i)
    EXPECT_EQ(was.blocks[i].name, back.blocks[i].name) << how << ", block " << i;
}

TEST(CorpusRoundTrip, EveryDimensionLeaderAndTraceKeepsItsValuesThroughDwgAndDxf) {
  std::vector<std::filesystem::path> files = testing::CorpusFiles(
      {"AC1012", "AC1014", "AC1015", "AC1018", "AC1021", "AC1024", "AC1027", "AC1032"});
  for (const std::filesystem::path& p : testing::CorpusFiles({"dxf"}, ".dxf")) files.push_back(p);
  std::size_t dimensions = 0, arcs = 0, leaders = 0;
  for (const std::filesystem::path& file : files) {
    Document doc;
    FileResult opened = OpenFile(doc, file.string());
    ASSERT_TRUE(opened.ok) << opened.message;
    for (const AnnotationRecord& r : Annotations(doc)) {
      dimensions += Holds<DimensionGeom>(r.entity->geometry);
      leaders += Holds<LeaderGeom>(r.entity->geometry);
      const DimensionGeom* d = AsIf<DimensionGeom>(&r.entity->geometry);
      // The null test comes first, so d->arc is read only for dimensions; leaders and traces add
      // 0.
      arcs += d != nullptr && d->arc;
    }
    const std::string name = file.filename().string();
    for (FileFormat format : {FileFormat::kDwg, FileFormat::kDxf}) {
      const std::string how = name + (format == FileFormat::kDwg ? " to DWG" : " to DXF");
      // Kept in a variable, so that one save and one read serve both comparisons.
      const Document back = Reread(doc, format, how);
      ExpectSameAnnotations(doc, back, how);
      ExpectSameBlockNames(doc, back, how);
    }
  }
  // The corpus has dimensions of every kind and leaders to carry.
  EXPECT_GT(dimensions, 100u);
  EXPECT_GT(leaders, 5u);
  EXPECT_GE(arcs, 8u);  // the arc dimension of each LibreDWG example
}

// The names a save gives blocks, read back from DWG and DXF: anonymous ones keep their "*" and
// are numbered among themselves; the others lose the characters CAD programs refuse and are
// made unique; names are compared by the Unicode upper-case rule. A DXF BLOCK of an anonymous
// block has flag 1 (the DWG record's flag is checked through LibreDWG, tests/interop).
TEST(BlockNamesOnSave, AnonymousBlocksStayAnonymousOthersAreCleaned) {
  // The order of the rows matters, since an earlier block keeps a name that a later one then
  // cannot have. "Door" stays as it is, and "DOOR", equal to it without case, becomes "DOOR_2" in
  // its own spelling; were the rows swapped, "Door" would be the one to change.
  const struct {
    const char* name;
    const char* saved;
  } cases[] = {
      {"*D4", "*D4"},
      {"*d4", "*d1"},                    // the same name without case: numbered
      {"*U", "*U1"},                     // bare prefixes numbered
      {"*U", "*U2"},
      {"*U|x", "*U_x1"},                 // refused characters after the "*" cleaned
      {"*Paper_Space", "_Paper_Space"},  // a space's name is no block's
      {"*Model_Space", "_Model_Space"},
      {"Door", "Door"},
      {"DOOR", "DOOR_2"},
      {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},    // été
      {"\xC3\x89T\xC3\x89", "\xC3\x89T\xC3\x89_2"},  // ÉTÉ: the same without case
      {"a|b", "a_b"},
  };
  Document doc;
  for (const auto& c : cases) {
    Block b;
    b.name = c.name;
    b.entities = {Entity{LineGeom{{0, 0, 0}, {1, 0, 0}}}};
    doc.blocks.push_back(b);
  }
  // Both formats must give the same names, so one table of expected names serves for DWG and DXF.
  for (FileFormat format : {FileFormat::kDwg, FileFormat::kDxf}) {
    const Document back = Reread(doc, format, format == FileFormat::kDwg ? "blocks.dwg" : "blocks.dxf");
    // The saved names are matched to the table by position. A block lost or added would shift
    // every pair after it, so the count is settled first.
    ASSERT_EQ(back.blocks.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
      EXPECT_EQ(back.blocks[i].name, cases[i].saved) << cases[i].name << (format == FileFormat::kDwg ? " as DWG" : " as DXF");
  }
  // The BLOCK records of the DXF file: group 2 then group 70, in pairs of lines.
  std::istringstream dxf(FileBytes(doc, FileFormat::kDxf));
  std::string code, value, block_name;
  bool in_block = false;
  std::size_t anonymous = 0;
  // A text DXF is a sequence of line pairs, a group code and its value. Reading two lines at a
  // time keeps the pairs in step; reading one line more or less would make values be taken for
  // codes.
  while (std::getline(dxf, code) && std::getline(dxf, value)) {
    const int group = std::stoi(code);
    // Takes off the carriage return that a file with CR LF line ends leaves after getline, as the
    // value is compared as a whole string. The code line needs no such care: stoi skips leading
    // blanks and stops at the first character that is no digit.
    if (!value.empty() && value.back() == '\r') value.pop_back();
    // Group 0 starts a new record, so this turns true at a BLOCK and false again at whatever
    // record follows it. Groups 2 and 70 of the entities inside the block are thus not taken for
    // the block's name and flags.
    if (group == 0) in_block = value == "BLOCK";
    if (in_block && group == 2) block_name = value;
    if (in_block && group == 70) {
      // The two space blocks begin with "*" as well but are not anonymous, so flag 0 is expected
      // of them. The name used here was read from group 2 of the same record, which is why that
      // group has to come before group 70.
      const bool is_anonymous = block_name.front() == '*' && block_name != "*Model_Space" && block_name != "*Paper_Space";
      EXPECT_EQ(std::stoi(value), is_anonymous ? 1 : 0) << block_name;
      anonymous += is_anonymous;
    }
  }
  // The five are "*D4", "*d1", "*U1", "*U2" and "*U_x1". The two names made from those of the
  // spaces begin with "_" and are ordinary blocks, and the spaces' own records are left out of the
  // count.
  EXPECT_EQ(anonymous, 5u);
}


// The splines, 3D faces, rays, construction lines, tolerances, multilines, wipeouts and meshes of a document, space by space in order.
struct CurveRecord {
  std::string where;
  // Not owned: it points into the document the record was collected from, which has to stay alive
  // and unchanged.
  const Entity* entity;
};
// The kinds let in here and the branches of ExpectSameCurves belong together: a kind added to this
// condition needs a branch there, because the last one takes all that remains for rays and
// construction lines.
std::vector<CurveRecord> Curves(const Document& doc) {
  std::vector<CurveRecord> out;
  auto add = [&](const std::string& where, const std::vector<Entity>& list) {
    for (const Entity& e : list)
      if (Holds<SplineGeom>(e.geometry) || Holds<Face3dGeom>(e.geometry) || Holds<XlineGeom>(e.geometry) ||
          Holds<RayGeom>(e.geometry) || Holds<ToleranceGeom>(e.geometry) || Holds<MlineGeom>(e.geometry) ||
          Holds<WipeoutGeom>(e.geometry) || Holds<MeshGeom>(e.geometry) || Holds<LightGeom>(e.geometry))
        out.push_back({where, &e});
  };
  add("model space", doc.entities);
  for (std::size_t i = 0; i < doc.blocks.size(); ++i) add("block " + std::to_string(i), doc.blocks[i].entities);
  return out;
}

// Lists of different length are unequal even if the shorter one matches as far as it goes; two
// empty lists are equal. The lengths are checked first because the loop indexes both lists.
bool NearAll(const std::vector<Point>& a, const std::vector<Point>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!Near(a[i], b[i])) return false;
  return true;
}
bool NearAll(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!Near(a[i], b[i])) return false;
  return true;
}

// A DWG file holds a spline by its control points or by its fit points: one read from a DXF
// file with both comes back from DWG with its control points only.
void ExpectSameCurves(const Document& was, const Document& back, const std::string& how, bool dwg) {
  const std::vector<CurveRecord> a = Curves(was), b = Curves(back);
  ASSERT_EQ(a.size(), b.size()) << how;
  for (std::size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE(how + ", " + a[i].where + ", entity " + std::to_string(i));
    const Geometry &x = a[i].entity->geometry, &y = b[i].entity->geometry;
    // Guards the As calls below, which read y as the type that was found in x.
    ASSERT_EQ(x.index(), y.index());
    // A layer name CAD programs refuse ("*ADSK_SYSTEM_LIGHTS", the lights' layer) is cleaned by a save.
    EXPECT_EQ(dwg::CleanTableName(was.LayerNameOf(*a[i].entity)), back.LayerNameOf(*b[i].entity));
    EXPECT_EQ(a[i].entity->color, b[i].entity->color);
    if (const SplineGeom* s = AsIf<SplineGeom>(&x)) {
      const SplineGeom& t = As<SplineGeom>(y);
      EXPECT_EQ(s->degree, t.degree);
      EXPECT_TRUE(NearAll(s->knots, t.knots));
      EXPECT_TRUE(NearAll(s->control_points, t.control_points));
      EXPECT_TRUE(NearAll(s->weights, t.weights));
      // A spline without control points rests on its fit points and tangents, so these are checked
      // in DWG too. DXF carries both forms, and there they are compared for every spline.
      if (!dwg || s->control_points.empty()) {
        EXPECT_TRUE(NearAll(s->fit_points, t.fit_points));
        EXPECT_TRUE(Near(s->start_tangent, t.start_tangent));
        EXPECT_TRUE(Near(s->end_tangent, t.end_tangent));
      }
      // Only the closed and periodic bits have to survive; a difference in any other bit of the
      // flags is not reported.
      EXPECT_EQ(s->flags & (kSplineClosed | kSplinePeriodic), t.flags & (kSplineClosed | kSplinePeriodic));
    } else if (const Face3dGeom* f = AsIf<Face3dGeom>(&x)) {
      const Face3dGeom& g = As<Face3dGeom>(y);
      const auto c = was.VerticesOf(f->corners), d = back.VerticesOf(g.corners);
      ASSERT_EQ(d.size(), 4u);
      for (std::size_t k = 0; k < 4; ++k) EXPECT_TRUE(Near(Point{c[k].x, c[k].y, c[k].z}, Point{d[k].x, d[k].y, d[k].z}));
      EXPECT_EQ(f->invisible_edges, g.invisible_edges);
    } else if (const WipeoutGeom* cover = AsIf<WipeoutGeom>(&x)) {
      const WipeoutGeom& o = As<WipeoutGeom>(y);
      EXPECT_TRUE(Near(cover->origin, o.origin) && Near(cover->u, o.u) && Near(cover->v, o.v));
      EXPECT_TRUE(Near(cover->width, o.width) && Near(cover->height, o.height));
      EXPECT_EQ(cover->display, o.display);
      EXPECT_EQ(cover->clipping, o.clipping);
      EXPECT_EQ(cover->clip_type, o.clip_type);
      EXPECT_TRUE(NearAll(cover->clip, o.clip));
      // The side of the boundary that is clipped is stored from 2010 on.
      if (how.find("DWG 2000") == std::string::npos && how.find("DWG 2004") == std::string::npos) {
        // The version is recognised by the wording of how, which is thus more than a message: the
        // calling test builds it as the file's name, " to DWG " and the year. If that wording
        // changes, the search above must change with it. A DXF label has neither year in it, so
        // the field is compared there.
        EXPECT_EQ(cover->clip_inside, o.clip_inside);
      }
    } else if (const LightGeom* light = AsIf<LightGeom>(&x)) {
      const LightGeom& o = As<LightGeom>(y);
      EXPECT_EQ(light->name, o.name);
      EXPECT_EQ(light->type, o.type);
      EXPECT_EQ(light->on, o.on);
      // The light's own colour, a separate value from the entity's colour compared above for every
      // kind.
      EXPECT_EQ(light->color, o.color);
      EXPECT_TRUE(Near(light->intensity, o.intensity));
      EXPECT_TRUE(Near(light->position, o.position) && Near(light->target, o.target));
      EXPECT_EQ(light->attenuation_type, o.attenuation_type);
      EXPECT_TRUE(Near(light->attenuation_start, o.attenuation_start) && Near(light->attenuation_end, o.attenuation_end));
      EXPECT_TRUE(Near(light->hotspot, o.hotspot) && Near(light->falloff, o.falloff));
      EXPECT_EQ(light->cast_shadows, o.cast_shadows);
      EXPECT_EQ(light->shadow_map_size, o.shadow_map_size);
    } else if (const MeshGeom* mesh = AsIf<MeshGeom>(&x)) {
      const MeshGeom& o = As<MeshGeom>(y);
      EXPECT_EQ(mesh->version, o.version);
      EXPECT_EQ(mesh->blend_crease, o.blend_crease);
      EXPECT_EQ(mesh->level, o.level);
      EXPECT_TRUE(NearAll(mesh->vertices, o.vertices));
      EXPECT_EQ(mesh->faces, o.faces);
      // Edges have to come back in the same order and the same direction: an edge from 3 to 7 read
      // back as one from 7 to 3 counts as changed.
      ASSERT_EQ(mesh->edges.size(), o.edges.size());
      for (std::size_t k = 0; k < mesh->edges.size(); ++k)
        EXPECT_TRUE(mesh->edges[k].from == o.edges[k].from && mesh->edges[k].to == o.edges[k].to) << "edge " << k;
      EXPECT_TRUE(NearAll(mesh->creases, o.creases));
    } else if (const MlineGeom* m = AsIf<MlineGeom>(&x)) {
      const MlineGeom& n = As<MlineGeom>(y);
      EXPECT_TRUE(Near(m->scale, n.scale));
      EXPECT_EQ(m->flags, n.flags);
      EXPECT_EQ(m->justification, n.justification);
      EXPECT_EQ(m->lines, n.lines);
      EXPECT_TRUE(Near(m->base, n.base));
      ASSERT_EQ(m->vertices.size(), n.vertices.size());
      for (std::size_t k = 0; k < m->vertices.size(); ++k) {
        const MlineVertex &v = m->vertices[k], &w = n.vertices[k];
        EXPECT_TRUE(Near(v.point, w.point) && Near(v.direction, w.direction) && Near(v.miter, w.miter));
        ASSERT_EQ(v.segment_params.size(), w.segment_params.size());
        // One index serves both lists of a vertex, which are taken as parallel: entry l of the
        // segment parameters goes with entry l of the area fill parameters.
        for (std::size_t l = 0; l < v.segment_params.size(); ++l) {
          EXPECT_TRUE(NearAll(v.segment_params[l], w.segment_params[l]));
          EXPECT_TRUE(NearAll(v.area_fill_params[l], w.area_fill_params[l]));
        }
      }
    } else if (const ToleranceGeom* frame = AsIf<ToleranceGeom>(&x)) {
      const ToleranceGeom& g = As<ToleranceGeom>(y);
      EXPECT_TRUE(Near(frame->insertion, g.insertion));
      EXPECT_TRUE(Near(frame->x_direction, g.x_direction));
      EXPECT_TRUE(Near(frame->extrusion, g.extrusion));
      EXPECT_EQ(frame->text, g.text);
    } else {
      // Rays and construction lines have the same two values, so both are reduced to a pair and
      // compared by the same lines. The direction is compared as stored: one of the same bearing
      // but another length would fail.
      auto endless = [](const Geometry& z) {
        if (const XlineGeom* l = AsIf<XlineGeom>(&z)) return std::pair{l->base, l->direction};
        const RayGeom& r = As<RayGeom>(z);
        return std::pair{r.base, r.direction};
      };
      const auto [p, u] = endless(x);
      const auto [q, v] = endless(y);
      EXPECT_TRUE(Near(p, q));
      EXPECT_TRUE(Near(u, v));
    }
  }
}

TEST(CorpusRoundTrip, EverySplineFaceRayXlineToleranceMlineWipeoutMeshAndLightKeepsItsValuesThroughEveryVersionAndDxf) {
  std::vector<std::filesystem::path> files = testing::CorpusFiles(
      {"AC1012", "AC1014", "AC1015", "AC1018", "AC1021", "AC1024", "AC1027", "AC1032"});
  for (const std::filesystem::path& p : testing::CorpusFiles({"dxf"}, ".dxf")) files.push_back(p);
  std::size_t splines = 0, by_control_points = 0, faces = 0, endless = 0, tolerances = 0, mlines = 0, wipeouts = 0, meshes = 0, lights = 0;
  for (const std::filesystem::path& file : files) {
    Document doc;
    FileResult opened = OpenFile(doc, file.string());
    ASSERT_TRUE(opened.ok) << opened.message;
    const std::vector<CurveRecord> curves = Curves(doc);
    // Files with nothing to compare are skipped, which saves writing and reading them once for
    // every DWG version and once more for DXF.
    if (curves.empty()) continue;
    for (const CurveRecord& r : curves) {
      const SplineGeom* s = AsIf<SplineGeom>(&r.entity->geometry);
      splines += s != nullptr;
      // Counts the part of the splines that have control points, so that a corpus of fit-point
      // splines alone cannot satisfy the test.
      by_control_points += s != nullptr && !s->control_points.empty();
      faces += Holds<Face3dGeom>(r.entity->geometry);
      tolerances += Holds<ToleranceGeom>(r.entity->geometry);
      mlines += Holds<MlineGeom>(r.entity->geometry);
      wipeouts += Holds<WipeoutGeom>(r.entity->geometry);
      meshes += Holds<MeshGeom>(r.entity->geometry);
      lights += Holds<LightGeom>(r.entity->geometry);
      endless += Holds<XlineGeom>(r.entity->geometry) || Holds<RayGeom>(r.entity->geometry);
    }
    const std::string name = file.filename().string();
    for (const dwg::WrittenVersion& v : dwg::kWrittenVersions) {
      // ExpectSameCurves searches this text for the year, so its form must stay as that function
      // expects.
      const std::string how = name + " to DWG " + std::string(v.year);
      // Reread has no way to choose a version, so the save and the read are done here. ASSERT is
      // possible in a test body and ends the test if a saved file cannot be read.
      const std::string bytes = FileBytes(doc, FileFormat::kDwg, SaveOptions{v.version});
      Document back;
      FileResult r = OpenBytes(back, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), how);
      ASSERT_TRUE(r.ok) << how << ": " << r.message;
      ExpectSameCurves(doc, back, how, true);
    }
    ExpectSameCurves(doc, Reread(doc, FileFormat::kDxf, name + " to DXF"), name + " to DXF", false);
  }
  // The corpus has splines of both forms, faces, rays and construction lines to carry.
  EXPECT_GT(splines, 20u);
  EXPECT_GT(by_control_points, 5u);
  EXPECT_GT(faces, 10u);
  EXPECT_GT(endless, 10u);
  EXPECT_GT(tolerances, 10u);
  EXPECT_GT(mlines, 10u);
  EXPECT_GT(wipeouts, 10u);
  EXPECT_GT(meshes, 10u);
  EXPECT_GE(lights, 8u);  // the light of each LibreDWG example
}

}  // namespace
}  // namespace vx::drawing

namespace vx::drawing {
namespace {

// The regions, solids and bodies of a document, space by space in order.
std::vector<const ModelerGeom*> Bodies(const Document& doc) {
  // Pointers into the document, in the order model space, then the blocks. The caller must keep
  // the document alive while it uses them.
  std::vector<const ModelerGeom*> out;
  auto add = [&](const std::vector<Entity>& list) {
    for (const Entity& e : list)
      if (const ModelerGeom* g = AsIf<ModelerGeom>(&e.geometry)) out.push_back(g);
  };
  add(doc.entities);
  for (const Block& b : doc.blocks) add(b.entities);
  return out;
}

// Each save holds the bodies its version can (their description byte for byte, the wireframe's
// point and isolines) and names the others as left out.
TEST(CorpusRoundTrip, EveryRegionSolidAndBodyKeepsItsDescriptionWhereTheSaveHoldsIt) {
  std::vector<std::filesystem::path> files = testing::CorpusFiles(
      {"AC1012", "AC1014", "AC1015", "AC1018", "AC1021", "AC1024", "AC1027", "AC1032"});
  for (const std::filesystem::path& p : testing::CorpusFiles({"dxf"}, ".dxf")) files.push_back(p);
  std::size_t sat = 0, sab = 0, none = 0;
  for (const std::filesystem::path& file : files) {
    Document doc;
    ASSERT_TRUE(OpenFile(doc, file.string()).ok);
    const std::vector<const ModelerGeom*> was = Bodies(doc);
    for (const ModelerGeom* g : was) {
      // Each body falls into exactly one of two groups, with a description or without. The first
      // is counted by format, as the format decides which saves can hold the body.
      sat += HoldsDescription(*g) && g->format == kModelerFormatSat;
      sab += HoldsDescription(*g) && g->format == kModelerFormatSab;
      none += !HoldsDescription(*g);
    }
    // Works out which bodies the save should keep by asking held about each original, then
    // requires the file read back to have just those, in the same order. An ASSERT in here leaves
    // the lambda only, so the other versions are still checked.
    auto check = [&](FileFormat format, dwg::Version v, const std::string& how,
                     const std::function<bool(const ModelerGeom&)>& held) {
      SCOPED_TRACE(file.filename().string() + " " + how);
      SaveOptions options{v};
      const std::string bytes = FileBytes(doc, format, options);
      Document back;
      ASSERT_TRUE(OpenBytes(back, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), how).ok);
      std::vector<const ModelerGeom*> kept;
      std::size_t left_out = 0;
      // Both arms must have the same type: push_back returns void, so the count is cast to void as
      // well. With bodies A, B and C of which B is not held, kept becomes A, C and left_out 1, and
      // the second body read back is compared with C.
      for (const ModelerGeom* g : was) (held(*g) ? kept.push_back(g) : void(++left_out));
      const std::vector<const ModelerGeom*> got = Bodies(back);
      ASSERT_EQ(got.size(), kept.size());
      for (std::size_t k = 0; k < got.size(); ++k) {
        EXPECT_EQ(got[k]->kind, kept[k]->kind);
        EXPECT_EQ(got[k]->format, kept[k]->format);
        // Written as EXPECT_TRUE of an equality so that a failure prints the two sizes instead of
        // the whole descriptions.
        EXPECT_TRUE(got[k]->data == kept[k]->data) << "body " << k << ": " << got[k]->data.size() << " bytes against "
                                                   << kept[k]->data.size();
        // The wireframe's point and isolines are required of DWG saves only; a DXF is checked for
        // kind, format and description.
        if (format == FileFormat::kDwg) {
          EXPECT_EQ(got[k]->has_point, kept[k]->has_point);
          EXPECT_TRUE(Near(got[k]->point, kept[k]->point));
          EXPECT_EQ(got[k]->isolines, kept[k]->isolines);
        }
      }
      if (format == FileFormat::kDwg && left_out > 0) {
        // The entities' warning first; the objects of extension dictionaries not kept may follow.
        const std::vector<std::string> said = LeftOutOfSave(doc, format, v);
        ASSERT_GE(said.size(), 1u);
        EXPECT_NE(said[0].find(std::string(ModelerName(was.front()->kind))), std::string::npos) << said[0];
      }
    };
    // DwgHoldsModeler is asked with the very version being saved, so a body may be kept in one
    // pass of this loop and counted as left out in another.
    for (const dwg::WrittenVersion& v : dwg::kWrittenVersions)
      check(FileFormat::kDwg, v.version, std::string(v.year), [&](const ModelerGeom& g) { return dwg::DwgHoldsModeler(g, v.version); });
    // In DXF only bodies with a SAT description are expected back; those with a SAB one or with
    // none must be missing from the file read.
    check(FileFormat::kDxf, dwg::kDefaultWrittenVersion, "DXF",
          [](const ModelerGeom& g) { return HoldsDescription(g) && g.format == kModelerFormatSat; });
  }
  EXPECT_GT(sat, 10u);
  EXPECT_GT(sab, 10u);
  EXPECT_GT(none, 5u);
}

}  // namespace
}  // namespace vx::drawing

namespace vx::drawing {
namespace {

// Returns copies rather than pointers, so the result does not depend on the document and AsHeld
// can alter what it is given.
std::vector<MultileaderGeom> Multileaders(const Document& doc) {
  std::vector<MultileaderGeom> out;
  auto add = [&](const std::vector<Entity>& list) {
    for (const Entity& e : list)
      if (const MultileaderGeom* g = AsIf<MultileaderGeom>(&e.geometry)) out.push_back(*g);
  };
  add(doc.entities);
  for (const Block& b : doc.blocks) add(b.entities);
  return out;
}

// A multileader as a file of this form holds it: the fields of other versions at their
// defaults; its style and text styles the standard ones the writers name (a DXF names its
// multileader style only among its objects); a block label's attribute definition no longer
// referred to.
MultileaderGeom AsHeld(MultileaderGeom g, bool dwg, bool since_2010, bool since_2013) {
  // A default multileader supplies the values for fields the file form does not hold. The test
  // passes both the original and the one read back through this function, so a field reset here is
  // not checked for that form at all; reset no more than the form really lacks.
  const MultileaderGeom none;
  g.style = dwg ? "Standard" : "";
  g.text_style = "Standard";
  if (g.context.has_text) g.context.text.style = "Standard";
  for (MleaderBlockLabel& l : g.block_labels) l.attdef = 0;
  // The two branches complement each other: class_version and the properties of single lines are
  // compared from 2010 on, while arrowheads, block labels and scale_factor are compared in the
  // older forms only.
  if (!since_2010) {
    g.class_version = none.class_version;
    for (MleaderRoot& r : g.context.roots) {
      r.attach_direction = 0;
      for (MleaderLine& l : r.lines) {
        const MleaderLine blank;
        l.type = blank.type, l.color = blank.color, l.lineweight = static_cast<std::int32_t>(0);
        l.arrow_size = 0, l.arrow = kNoMleaderBlock, l.overrides = 0;
        l.line_style = kLineStyleByLayer;
      }
    }
    g.context.text_top = none.context.text_top, g.context.text_bottom = none.context.text_bottom;
    g.attach_direction = none.attach_direction, g.attach_top = none.attach_top, g.attach_bottom = none.attach_bottom;
  } else {
    g.arrowheads.clear();
    g.block_labels.clear();
    g.text_direction_negative = none.text_direction_negative;
    g.ipe_alignment = none.ipe_alignment, g.justification = none.justification;
    g.scale_factor = none.scale_factor;
  }
  if (!since_2013) g.text_extended = none.text_extended;
  return g;
}

// Every multileader of the corpus's files through each DWG version and DXF that holds them:
// read back as the file holds it; a DWG 2000 save names them as left out.
TEST(CorpusRoundTrip, EveryMultileaderKeepsItsContextDataThroughDwg2004To2018AndDxf2007To2018) {
  std::vector<std::filesystem::path> files = testing::CorpusFiles({"AC1015", "AC1018", "AC1021", "AC1024", "AC1027", "AC1032"});
  for (const std::filesystem::path& p : testing::CorpusFiles({"dxf"}, ".dxf")) files.push_back(p);
  std::size_t checked = 0;
  for (const std::filesystem::path& file : files) {
    Document doc;
    ASSERT_TRUE(OpenFile(doc, file.string()).ok);
    const std::vector<MultileaderGeom> was = Multileaders(doc);
    if (was.empty()) continue;
    const std::string name = file.filename().string();
    // The two flags say what the chosen version can hold and are set by hand for each row. They
    // must agree with the options beside them, as AsHeld goes by the flags and never sees the
    // version.
    struct Save {
      FileFormat format;
      SaveOptions options;
      bool since_2010, since_2013;
    };
    // The rows cover each state of the flags: neither, 2010 only, and both. DWG 2004 and DXF 2007
    // count as the same older form.
    const Save saves[] = {
        {FileFormat::kDwg, SaveOptions{dwg::Version::R2004}, false, false},
        {FileFormat::kDwg, SaveOptions{dwg::Version::R2010}, true, false},
        {FileFormat::kDwg, SaveOptions{dwg::Version::R2018}, true, true},
        {FileFormat::kDxf, SaveOptions{dwg::kDefaultWrittenVersion, dxf::DxfOptions{dxf::DxfVersion::kR2007}}, false, false},
        {FileFormat::kDxf, SaveOptions{dwg::kDefaultWrittenVersion, dxf::DxfOptions{dxf::DxfVersion::kR2018}}, true, true},
    };
    for (const Save& s : saves) {
      const bool dwg = s.format == FileFormat::kDwg;
      const std::string how = name + (dwg ? " to DWG" : " to DXF") + (s.since_2013 ? " 2018" : s.since_2010 ? " 2010" : " 2004/2007");
      const std::string bytes = FileBytes(doc, s.format, s.options);
      Document back;
      ASSERT_TRUE(OpenBytes(back, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), how).ok) << how;
      const std::vector<MultileaderGeom> now = Multileaders(back);
      ASSERT_EQ(now.size(), was.size()) << how;
      for (std::size_t i = 0; i < was.size(); ++i) {
        // Both sides are brought to the same form with the same flags, then compared as whole
        // values with ==, not with Near.
        EXPECT_TRUE(AsHeld(was[i], dwg, s.since_2010, s.since_2013) == AsHeld(now[i], dwg, s.since_2010, s.since_2013))
            << how << " #" << i;
        // Counts comparisons, not multileaders: each is compared once for every row of saves, five
        // times in all. More than 200 comparisons thus take at least 41 multileaders in the
        // corpus.
        ++checked;
      }
    }
    const std::vector<std::string> named = LeftOutOfSave(doc, FileFormat::kDwg, dwg::Version::R2000);
    // (Beside the objects of dictionaries the document did not keep, named in a warning of their own.)
    const auto multileaders = std::find_if(named.begin(), named.end(), [&](const std::string& w) {
      // The warning must give the number left out along with the kind: for a document with 3
      // multileaders it has to contain "MULTILEADER 3". All warnings are searched, since its place
      // among them is not fixed.
      return w.find("MULTILEADER " + std::to_string(was.size())) != std::string::npos;
    });
    // The message shows the first warning to help with a failure, and tests for an empty list
    // before it reads that element.
    EXPECT_NE(multileaders, named.end()) << name << ": " << (named.empty() ? "" : named[0]);
  }
  EXPECT_GT(checked, 200u);
}

}  // namespace
}  // namespace vx::drawing
