/*
 * Turns a Document into the bytes of a DXF file, section by section. WriteDxf first has MakePlan
 * settle handles and file names, because records refer to others written later; the section
 * functions then look them up and send groups through one GroupWriter. A running `next` handle
 * passes from WriteBlocks to WriteEntities and must end where the plan says. ObjectOwners gathers
 * extension dictionaries and the handles written in place of those read, so WriteObjects and
 * WriteObjectTrees have to come after tables, blocks and entities. LeftOut counts what the chosen
 * version cannot show, for the warnings.
 */
#include "drawing/dxf/dxf_writer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "core/code_page_names.h"
#include "core/error.h"
#include "core/text_case.h"
#include "core/number_text.h"
#include "drawing/dxf/multileader_writer.h"
#include "drawing/dxf/entity_writer.h"
#include "drawing/dxf/multileader_writer.h"
#include "drawing/dxf/group_writer.h"
#include "drawing/dxf/insunits.h"
#include "drawing/dxf/text_codec.h"
#include "drawing/dxf/write_plan.h"
#include "drawing/dxf/record_groups.h"
#include "drawing/dxf/xdata_groups.h"
#include "drawing/model/aci.h"
#include "drawing/model/block_names.h"
#include "drawing/model/hatch_geometry.h"
#include "drawing/model/geometry.h"
#include "drawing/model/line_styles.h"
#include "drawing/model/lineweights.h"

namespace vx::drawing::dxf {

namespace {

// Bits of a LAYER record's group 70, joined with |: a layer both frozen and locked gets 5.
constexpr std::int32_t kLayerFrozen = 1, kLayerLocked = 4;
constexpr std::int32_t kBlockAnonymous = 1;  // BLOCK group 70
constexpr int kLinetypeAlignment = 65;  // 'A'
constexpr double kPaperWidth = 420, kPaperHeight = 297;  // A3 limits, millimetres
constexpr double kTextHeight = 2.5;
// Larger than the coordinates a drawing is expected to have. Box starts from it, and a drawing
// without geometry writes it as its header extents.
constexpr double kEmptyExtent = 1e20;
// The first view is a tenth higher than the drawing's extents need.
constexpr double kViewMargin = 1.1;

// ---------------------------------------------------------------------------------------
// Extents of the drawing, for the header and the initial view.

struct Box {
  // Starts inside out, minimum above maximum, so that the first point added replaces both ends on
  // each axis.
  double min_x = kEmptyExtent, min_y = kEmptyExtent, min_z = kEmptyExtent;
  double max_x = -kEmptyExtent, max_y = -kEmptyExtent, max_z = -kEmptyExtent;
  // X alone is enough, since Add moves the three axes together. A box holding one point has min_x
  // equal to max_x and is not empty.
  bool Empty() const { return min_x > max_x; }
  void Add(double x, double y, double z) {
    // A point with one infinite or NaN coordinate is dropped whole. This keeps the box finite, and
    // the three axes go on describing the same set of points.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return;
    min_x = std::min(min_x, x), min_y = std::min(min_y, y), min_z = std::min(min_z, z);
    max_x = std::max(max_x, x), max_y = std::max(max_y, y), max_z = std::max(max_z, z);
  }
  void Add(const Point& p) { Add(p.x, p.y, p.z); }
  // Adds the square of half-width r around c, in the XY plane at c's height. Two opposite corners
  // are enough: c = (10, 20) with r = 5 adds (5, 15) and (15, 25).
  void AddAround(const Point& c, double r) {
    Add(c.x - r, c.y - r, c.z);
    Add(c.x + r, c.y + r, c.z);
  }
};

void AddVertices(Box& box, std::span<const Vertex> v) {
  for (const Vertex& p : v) box.Add(p.x, p.y, p.z);
}

// Measures model space only: doc.entities is walked, not the contents of blocks or the entities of
// sheets. The result is an estimate for the header and the first view, so curves are taken as the
// squares around them, and texts and inserts count with their one point. A geometry type without a
// branch below adds nothing.
Box ExtentsOf(const Document& doc) {
  Box box;
  for (const Entity& e : doc.entities) {
    VisitGeometry(
        [&](const auto& g) {
          using G = std::decay_t<decltype(g)>;
          if constexpr (std::is_same_v<G, LineGeom>) {
            box.Add(g.start), box.Add(g.end);
          } else if constexpr (std::is_same_v<G, ArcGeom> || std::is_same_v<G, CircleGeom>) {
            // An arc counts as its full circle, which may make the box larger than the arc but
            // needs no angles.
            box.AddAround(g.center, std::fabs(g.radius));
          } else if constexpr (std::is_same_v<G, EllipseGeom>) {
            // The longer half-axis taken as a radius covers the ellipse however it is turned.
            box.AddAround(g.center, std::max(std::fabs(g.semi_major), std::fabs(g.semi_minor)));
          } else if constexpr (std::is_same_v<G, RectangleGeom>) {
            // The diagonal taken as a radius around the corner covers the rectangle at any
            // rotation: 3 by 4 reaches 5 to each side of the corner.
            box.AddAround(g.corner, std::hypot(g.width, g.height));
          } else if constexpr (std::is_same_v<G, PolylineGeom>) {
            AddVertices(box, doc.VerticesOf(g.vertices));
          } else if constexpr (std::is_same_v<G, HatchGeom>) {
            std::vector<HatchPoint> outline;
            for (const HatchLoop& loop : g.loops) AppendLoopOutline(loop, 0, outline);
            // Outline points have no height of their own; the hatch's elevation gives it. Points
            // of different loops can share one list because only their extremes matter.
            for (const HatchPoint& p : outline) box.Add(Point{p.x, p.y, g.elevation});
          } else if constexpr (std::is_same_v<G, PolyfaceGeom> || std::is_same_v<G, PolygonMeshGeom>) {
            AddVertices(box, doc.VerticesOf(g.vertices));
          } else if constexpr (std::is_same_v<G, MeshGeom>) {
            for (const Point& p : g.vertices) box.Add(p);
          } else if constexpr (std::is_same_v<G, SolidGeom>) {
            AddVertices(box, doc.VerticesOf(g.corners));
          } else if constexpr (std::is_same_v<G, TextGeom>) {
            box.Add(g.point);
          } else if constexpr (std::is_same_v<G, PointGeom>) {
            box.Add(g.location);
          } else if constexpr (std::is_same_v<G, InsertGeom>) {
            box.Add(g.insertion);
          }
        },
        e.geometry);
  }
  return box;
}

// ---------------------------------------------------------------------------------------
// The plan: handles and names.

// The code page the file names (and is written in before R2007): the drawing's, or 1252 when
// it has none we write.
TextEncoding FileEncoding(const Document& doc) { return CodePageText(doc.settings.code_page); }

// The sheets of a document with layouts (model space's and at least one sheet); their handles
// come after everything else, so that a drawing without layouts keeps the handles it always had.
void PlanSheets(const Document& doc, const GroupWriter& w, WritePlan& p, Handle& next) {
  // Splits the layouts into model space's and the sheets. Should several be marked as model, the
  // last one is used.
  std::vector<const Layout*> paper;
  for (const Layout& l : doc.layouts) {
    if (l.model) p.model_layout = &l;
    else paper.push_back(&l);
  }
  // Without both model space's layout and a sheet the plan holds no sheets at all. The pointer is
  // cleared again so that it is set exactly when p.sheets has entries, which WriteObjects relies
  // on when it dereferences it.
  if (p.model_layout == nullptr || paper.empty()) {
    p.model_layout = nullptr;
    return;
  }
  // The active sheet is the one whose block is *Paper_Space, in any case. When none has that name
  // the first sheet stands in, as `active` stays 0.
  std::size_t active = 0;
  for (std::size_t k = 0; k < paper.size(); ++k)
    if (EqualsNoCase(paper[k]->block_name, "*Paper_Space")) {
      active = k;
      break;
    }
  // Brings the active sheet to the front and leaves the others in their order: A, B, C with C
  // active becomes C, A, B. From here on index 0 means the sheet whose entities go to the ENTITIES
  // section.
  std::rotate(paper.begin(), paper.begin() + static_cast<std::ptrdiff_t>(active),
              paper.begin() + static_cast<std::ptrdiff_t>(active) + 1);
  // R12 has a single paper space, so the sheets after the active one are dropped here. Their names
  // are kept as the document has them, for the warning at the end of WriteDxf.
  if (w.R12()) {
    for (std::size_t k = 1; k < paper.size(); ++k) p.sheets_left_out.push_back(paper[k]->name);
    paper.resize(1);
  }
  // Model space's name goes first, so sheet k has names[k + 1]. They are made unique together
  // because they become keys of one dictionary.
  std::vector<std::string> names{p.model_layout->name};
  for (const Layout* l : paper) names.push_back(l->name);
  names = FileNames(names, {});
  p.model_layout_name = w.Encoded(names[0]);
  const std::vector<std::string> blocks = SheetBlockNames(paper);
  for (std::size_t k = 0; k < paper.size(); ++k) {
    WritePlan::Sheet s;
    s.layout = paper[k];
    s.name = w.Encoded(names[k + 1]);
    // The first sheet takes the paper space handles MakePlan has already given out, so PlanSheets
    // must run after those are set. Each further sheet takes four new ones, for its block record,
    // BLOCK, ENDBLK and LAYOUT.
    if (k == 0) {
      s.record = p.record_paper, s.begin = p.begin_paper, s.end = p.end_paper, s.layout_handle = p.layout_paper;
      s.block_name = "*Paper_Space";
    } else {
      s.record = next++, s.begin = next++, s.end = next++, s.layout_handle = next++;
      s.block_name = w.Encoded(blocks[k]);
    }
    // Reserves one unbroken run of handles for the sheet's entities. WriteSheet starts from this
    // number and checks that it used exactly as many as HandlesOf counted.
    s.first_entity = next;
    next += HandlesOf(doc, s.layout->entities);
    p.sheets.push_back(std::move(s));
  }
}

// Gives the records their handles and names before a byte is written: the header needs the seed,
// and a block record names a layout that comes much later. The order of the calls below decides
// the numbers, so a call put in between shifts all new handles after it. The names are stored as
// the file spells them, already encoded.
WritePlan MakePlan(const Document& doc, const GroupWriter& w) {
  WritePlan p;
  p.encoding = FileEncoding(doc);
  // A document read from a file keeps the handles it had there (file_handles.h); what it did
  // not have is numbered from the file's seed up.
  const FileHandles& file = doc.file_handles;
  const StandardHandles& s = file.standard;
  // New handles start at 1 because 0 stands for "none" throughout the plan.
  Handle next = file.Kept() ? file.seed : 1;
  auto take = [&] { return next++; };
  // Returns a kept handle without using up a new number. With a seed of 500, a record read with
  // handle 31 stays 31, and one without a handle gets 500 and moves `next` to 501. This relies on
  // the seed lying above the handles kept from the file.
  auto kept_or = [&](FileHandle h) { return file.Kept() && h != kNoHandle ? h : take(); };
  p.block_record_table = kept_or(s.block_control);
  p.layer_table = kept_or(s.layer_control);
  p.style_table = kept_or(s.style_control);
  p.appid_table = kept_or(s.appid_control);
  p.dimstyle_table = kept_or(s.dimstyle_control);
  p.ucs_table = kept_or(s.ucs_control);
  p.view_table = kept_or(s.view_control);
  p.ltype_table = kept_or(s.ltype_control);
  p.vport_table = kept_or(s.vport_control);
  p.vport_active = kept_or(s.vport_active);
  p.ltype_byblock = kept_or(s.ltype_byblock);
  p.ltype_bylayer = kept_or(s.ltype_bylayer);
  p.ltype_continuous = kept_or(s.line_styles[0]);
  // Style 0, the continuous one, has its own field, so the handle of style i sits at ltype_ours[i
  // - 1].
  for (std::size_t i = 1; i < kLineStyles.size(); ++i) p.ltype_ours.push_back(kept_or(s.line_styles[i]));
  for (const Linetype& t : doc.linetypes) p.ltype_file.push_back(kept_or(t.handle));
  for (const Layer& l : doc.layers) p.layers.push_back(kept_or(l.handle));
  p.style_standard = kept_or(s.style_standard);
  // ACAD's record: the file's, when it registered ACAD.
  FileHandle kept_acad = kNoHandle;
  // Takes the first application named ACAD, in any case. When there is none, kept_acad stays
  // kNoHandle and the record gets a new number.
  for (std::size_t i = 0; i < doc.applications.size(); ++i)
    if (kept_acad == kNoHandle && UpperText(doc.applications[i]) == "ACAD") kept_acad = KeptAt(file.applications, i);
  p.appid_acad = kept_or(kept_acad);
  p.dimstyle_standard = kept_or(s.dimstyle_standard);
  p.record_model = kept_or(s.model_space);
  p.record_paper = kept_or(s.paper_space);
  for (const Block& b : doc.blocks) p.record_blocks.push_back(kept_or(b.handle));
  p.begin_model = kept_or(s.model_block);
  p.end_model = kept_or(s.model_endblk);
  p.begin_paper = kept_or(s.paper_block);
  p.end_paper = kept_or(s.paper_endblk);
  for (const Block& b : doc.blocks) {
    p.begin_blocks.push_back(kept_or(b.begin_handle));
    p.end_blocks.push_back(kept_or(b.end_handle));
  }
  p.dict_root = kept_or(s.named_objects);
  p.dict_group = kept_or(s.group_dict);
  p.dict_layout = kept_or(s.layout_dict);
  p.layout_model = kept_or(s.model_layout);
  p.layout_paper = kept_or(s.paper_layout);
  p.dict_mlinestyle = kept_or(s.mlinestyle_dict);
  p.mlinestyle_standard = kept_or(s.mlinestyle_standard);
  p.dict_plotsettings = kept_or(s.plot_settings_dict);
  p.dict_plotstylename = kept_or(s.plot_style_dict);
  p.placeholder_normal = kept_or(s.plot_style_normal);
  std::vector<std::string> names;
  // The entities take one run of numbers, those of the blocks first and model space's after them.
  // WriteBlocks and WriteEntities must go through them in this same order; WriteDxf compares where
  // they end with entities_end.
  p.first_entity = next;
  for (const Block& b : doc.blocks) next += HandlesOf(doc, b.entities);
  next += HandlesOf(doc, doc.entities);
  p.entities_end = next;
  // The applications beyond ACAD take handles after everything else, so that a drawing
  // without extended data keeps the handles it always had.
  std::unordered_map<std::string, FileHandle> kept_apps;  // by upper-cased name
  // Of application names that differ only in case, emplace keeps the first one's handle.
  for (std::size_t i = 0; i < doc.applications.size(); ++i)
    kept_apps.emplace(UpperText(doc.applications[i]), KeptAt(file.applications, i));
  // The first name in the list takes the handle set aside for ACAD, so RegisteredApplications has
  // to put ACAD first. The others keep the handle they were read with or get a new one.
  for (const std::string& app : RegisteredApplications(doc)) {
    const auto found = kept_apps.find(UpperText(app));
    const Handle h = p.applications.empty() ? p.appid_acad
                                            : kept_or(found != kept_apps.end() ? found->second : kNoHandle);
    p.applications.emplace_back(w.Encoded(app), h);
    // Found again by its upper-cased name, so extended data may spell an application in another
    // case than its APPID record does.
    p.application_names.emplace(UpperText(app), p.applications.back().first);
  }
  // So do the document's text styles, but for its Standard, which takes the handle of ours.
  // Shape files have no name; the others are cleaned and made unique beside Standard.
  std::vector<std::size_t> named;  // the styles whose names are cleaned and made unique
  for (std::size_t i = 0; i < doc.text_styles.size(); ++i) {
    const TextStyle& t = doc.text_styles[i];
    // Only the first style called Standard, in any case, becomes the file's Standard. A later
    // "STANDARD" goes into `named` and is made unique like any other, and a shape file never
    // counts.
    const bool standard = !t.ShapeFile() && !p.own_standard && EqualsNoCase(t.name, "Standard");
    p.own_standard = p.own_standard || standard;
    p.text_styles.push_back(standard ? p.style_standard : kept_or(t.handle));
    // For a style in `named` this name is a placeholder, replaced below once the unique names are
    // known. A shape file's entry stays as it is.
    p.text_style_names.push_back(standard ? "Standard" : w.Encoded(t.name));
    if (!standard && !t.ShapeFile()) named.push_back(i);
  }
  names.clear();
  for (std::size_t i : named) names.push_back(doc.text_styles[i].name);
  // "Standard" is reserved even when the document has no style of that name, because
  // WriteTextStyles then adds one of its own.
  const std::vector<std::string> style_names = FileNames(names, {"Standard"});
  // named[k] leads from the k-th cleaned name back to its style's place in the document.
  for (std::size_t k = 0; k < named.size(); ++k) p.text_style_names[named[k]] = w.Encoded(style_names[k]);
  PlanSheets(doc, w, p, next);
  // The dictionaries and XRECORDs after them.
  for (std::size_t i = 1; i < doc.objects.size(); ++i) {
    // Entry 0 is no object. The padding lets plan.objects[i] belong to doc.objects[i], the way the
    // tree writer looks handles up. These handles are new ones even for a document that keeps the
    // rest, and references to the old ones are translated on writing.
    if (p.objects.empty()) p.objects.push_back(0);
    p.objects.push_back(take());
  }
  // The multileader style and its dictionary come last, when the file holds multileaders,
  // so that every other drawing keeps the handles it always had.
  if (HoldsMultileaders(w.Version().version) && HasMultileaders(doc)) {
    p.dict_mleaderstyle = take();
    p.mleaderstyle_standard = take();
  }
  // The first free handle, written as $HANDSEED. It has to be read after the last take(), or a
  // program adding to the drawing would give out a number twice.
  p.seed = next;
  p.aci = AciTable(doc.palette);

  // Each list below follows the document's order, so name i belongs to layer, block or linetype i.
  names.clear();
  for (const Layer& layer : doc.layers) names.push_back(layer.name);
  p.layer_names = FileNames(names, {});
  names.clear();
  for (const Block& b : doc.blocks) names.push_back(b.name);
  p.block_names = BlockFileNames(names);
  names.clear();
  for (const Linetype& t : doc.linetypes) names.push_back(t.name);
  // A linetype read from a file may not take a name the writer uses itself. One called like an
  // entry of kLineStyles therefore gets another name, and the table has no two records of one
  // name.
  std::vector<std::string> reserved{"ByBlock", "ByLayer"};
  for (const LineStyleDef& def : kLineStyles) reserved.emplace_back(def.linetype);
  p.file_linetype_names = FileNames(names, reserved);
  // Encoding comes last, when the names are already unique. The record writers then send them with
  // Raw instead of Text.
  for (auto* list : {&p.layer_names, &p.block_names, &p.file_linetype_names}) {
    for (std::string& name : *list) name = w.Encoded(name);
  }
  return p;
}

// ---------------------------------------------------------------------------------------
// Sections.

void Section(GroupWriter& w, std::string_view name) {
  w.Raw(0, "SECTION");
  w.Raw(2, name);
}

void EndSection(GroupWriter& w) { w.Raw(0, "ENDSEC"); }

void Var(GroupWriter& w, std::string_view name) { w.Raw(9, name); }

double LinetypeScaleOf(const Settings& s) {
  // The setting is kept as text: an empty one gives 1 at once, "2.5" gives 2.5, and "-2" is read
  // but falls back to 1.
  if (s.linetype_scale.empty()) return 1;
  double scale = ReadNumber(s.linetype_scale);
  // A scale of zero or less (or a text that is no number) would make linetypes unusable.
  return std::isfinite(scale) && scale > 0 ? scale : 1;
}

// What the header's variables are made of.
struct HeaderValues {
  // References to what WriteHeader was given, so the values are good only while that call runs.
  const Document& doc;
  const WritePlan& plan;
  const Box& box;
  std::int32_t insunits;
  std::string code_page;  // its name, "ANSI_1252"
};

// One variable of the header. WriteHeader writes `name` as group 9 and lets `write` add the value,
// if the file's version lies between `since` and `until`, both included. The comparison works
// because DxfVersion lists its versions from oldest to newest.
struct HeaderVar {
  std::string_view name;
  DxfVersion since;  // the first version that has the variable
  void (*write)(GroupWriter& w, const HeaderValues& v);
  // Stands last and has a default so that a row can leave it out; a row gives it only when the
  // variable ends with an earlier version.
  DxfVersion until = DxfVersion::kR2018;  // and the last
};

// The rows are written in this order, and a new variable needs only a row here. The lambdas
// capture nothing, as they must to become plain function pointers; what they need comes in through
// HeaderValues. For a drawing without geometry $EXTMIN is 1e20 and $EXTMAX is -1e20 on each axis,
// straight from the empty Box.
constexpr HeaderVar kHeaderVars[] = {
    {"$ACADVER", DxfVersion::kR12, [](GroupWriter& w, const HeaderValues&) { w.Raw(1, w.Version().acadver); }},
    {"$ACADMAINTVER", DxfVersion::kR2000,
     [](GroupWriter& w, const HeaderValues&) { w.Int(w.Version().maintenance_code, w.Version().maintenance); }},
    {"$DWGCODEPAGE", DxfVersion::kR12, [](GroupWriter& w, const HeaderValues& v) { w.Raw(3, v.code_page); }},
    {"$INSBASE", DxfVersion::kR12, [](GroupWriter& w, const HeaderValues&) { w.Xyz(10, Point{}); }},
    {"$EXTMIN", DxfVersion::kR12,
     [](GroupWriter& w, const HeaderValues& v) { w.Xyz(10, Point{v.box.min_x, v.box.min_y, v.box.min_z}); }},
    {"$EXTMAX", DxfVersion::kR12,
     [](GroupWriter& w, const HeaderValues& v) { w.Xyz(10, Point{v.box.max_x, v.box.max_y, v.box.max_z}); }},
    {"$LIMMIN", DxfVersion::kR12, [](GroupWriter& w, const HeaderValues&) { w.Xy(10, 0, 0); }},
    {"$LIMMAX", DxfVersion::kR12, [](GroupWriter& w, const HeaderValues&) { w.Xy(10, kPaperWidth, kPaperHeight); }},
    {"$LTSCALE", DxfVersion::kR12,
     [](GroupWriter& w, const HeaderValues& v) { w.Real(40, LinetypeScaleOf(v.doc.settings)); }},
    {"$TEXTSIZE", DxfVersion::kR12, [](GroupWriter& w, const HeaderValues&) { w.Real(40, kTextHeight); }},
    {"$TEXTSTYLE", DxfVersion::kR12, [](GroupWriter& w, const HeaderValues&) { w.Raw(7, "Standard"); }},
    {"$CLAYER", DxfVersion::kR12, [](GroupWriter& w, const HeaderValues&) { w.Raw(8, "0"); }},
    {"$CELTYPE", DxfVersion::kR12, [](GroupWriter& w, const HeaderValues&) { w.Raw(6, "ByLayer"); }},
    {"$CECOLOR", DxfVersion::kR12, [](GroupWriter& w, const HeaderValues&) { w.Int(62, kColorByLayer); }},
    {"$DIMSTYLE", DxfVersion::kR12, [](GroupWriter& w, const HeaderValues&) { w.Raw(2, "Standard"); }},
    {"$LUNITS", DxfVersion::kR12, [](GroupWriter& w, const HeaderValues&) { w.Int(70, 2); }},
    // R12 files without handles say so.
    {"$HANDLING", DxfVersion::kR12, [](GroupWriter& w, const HeaderValues&) { w.Int(70, 0); }, DxfVersion::kR12},
    {"$INSUNITS", DxfVersion::kR2000, [](GroupWriter& w, const HeaderValues& v) { w.Int(70, v.insunits); }},
    {"$MEASUREMENT", DxfVersion::kR2000,
     [](GroupWriter& w, const HeaderValues& v) { w.Int(70, IsMetricUnit(v.insunits) ? 1 : 0); }},
    {"$CELWEIGHT", DxfVersion::kR2000, [](GroupWriter& w, const HeaderValues&) { w.Int(370, kLineweightByLayer); }},
    {"$LWDISPLAY", DxfVersion::kR2000, [](GroupWriter& w, const HeaderValues&) { w.Int(290, 0); }},
    {"$PSTYLEMODE", DxfVersion::kR2000, [](GroupWriter& w, const HeaderValues&) { w.Int(290, 1); }},
    {"$HANDSEED", DxfVersion::kR2000, [](GroupWriter& w, const HeaderValues& v) { w.Handle(5, v.plan.seed); }},
};

void WriteHeader(GroupWriter& w, const Document& doc, const WritePlan& plan, const Box& box) {
  // The code page named is the drawing's own, from FileEncoding. The writer's encoding would not
  // do here, since from R2007 on it is UTF-8.
  const HeaderValues values{doc, plan, box, InsUnitsOf(doc.settings.units_per_metre),
                            CodePageName(FileEncoding(doc).code_page->number)};
  const DxfVersion version = w.Version().version;
  Section(w, "HEADER");
  for (const HeaderVar& var : kHeaderVars) {
    // An R12 file skips $INSUNITS, which begins with R2000; an R2000 file skips $HANDLING, which
    // ends with R12.
    if (version < var.since || version > var.until) continue;
    Var(w, var.name);
    var.write(w, values);
  }
  EndSection(w);
}

// What programs without the wipeout class may do with its entities (as AutoCAD sets it).
constexpr int kWipeoutProxyFlags = 127;
// Those of the subdivision mesh class (every operation, as AutoCAD sets them).
constexpr int kMeshProxyFlags = 4095;
// Those of the arc dimension class (as AutoCAD sets them).
constexpr int kArcDimensionProxyFlags = 1025;
constexpr int kLightProxyFlags = 1025;  // the same for the light class

// One CLASS record: `name` is the record type in the file (group 1), `cpp_name` the class behind
// it (group 2). `entity` becomes group 281 and tells entities from objects.
struct ClassDef {
  std::string_view name, cpp_name;
  int proxy_flags;
  bool entity;
};

// Listed in each file that has a CLASSES section, whether or not the drawing uses the class.
constexpr ClassDef kClasses[] = {
    {"ACDBDICTIONARYWDFLT", "AcDbDictionaryWithDefault", 0, false},
    {"ACDBPLACEHOLDER", "AcDbPlaceHolder", 0, false},
    {"LAYOUT", "AcDbLayout", 0, false},
    {"LWPOLYLINE", "AcDbPolyline", 0, true},
    {"HATCH", "AcDbHatch", 0, true},
    {"WIPEOUT", "AcDbWipeout", kWipeoutProxyFlags, true},
    {"MESH", "AcDbSubDMesh", kMeshProxyFlags, true},
    {"ARC_DIMENSION", "AcDbArcDimension", kArcDimensionProxyFlags, true},
    {"LIGHT", "AcDbLight", kLightProxyFlags, true},
};
// Only a file with multileaders lists their classes (as AutoCAD sets their flags).
constexpr ClassDef kMultileaderClasses[] = {
    {"MLEADERSTYLE", "AcDbMLeaderStyle", 4095, false},
    {"MULTILEADER", "AcDbMLeader", 3071, true},
};

void WriteClasses(GroupWriter& w, const WritePlan& plan) {
  Section(w, "CLASSES");
  std::vector<ClassDef> classes(std::begin(kClasses), std::end(kClasses));
  // The plan's style handle is the sign that the file holds multileaders. Testing it here keeps
  // the class list in step with the dictionary and style in OBJECTS.
  if (plan.mleaderstyle_standard != 0) classes.insert(classes.end(), std::begin(kMultileaderClasses), std::end(kMultileaderClasses));
  for (const ClassDef& c : classes) {
    w.Raw(0, "CLASS");
    w.Raw(1, c.name);
    w.Raw(2, c.cpp_name);
    w.Raw(3, "ObjectDBX Classes");
    w.Int(90, c.proxy_flags);
    // The count of instances is written as 0, not counted from the drawing.
    if (w.Version().class_instance_count) w.Int(91, 0);
    w.Int(280, 0);
    w.Int(281, c.entity ? 1 : 0);
  }
  EndSection(w);
}

// Opens a table. `count` must be the number of records the caller then writes, so a change to a
// loop over records has to be made in the count as well. The table belongs to no record, hence the
// owner 0.
void Table(GroupWriter& w, std::string_view name, Handle handle, std::size_t count) {
  w.Raw(0, "TABLE");
  w.Raw(2, name);
  w.Handle(5, handle);
  w.Handle(330, 0);
  w.Raw(100, "AcDbSymbolTable");
  w.Int(70, static_cast<std::int64_t>(count));
}

void EndTable(GroupWriter& w) { w.Raw(0, "ENDTAB"); }

// Writes the part common to the table records, up to the subclass marker; the caller goes on with
// the name and the rest. The extension dictionary, if there is one, has its place between the
// handle and the owner. `handle_code` is there for DIMSTYLE, whose records carry their handle in
// group 105.
void Record(GroupWriter& w, std::string_view type, Handle handle, Handle table, std::string_view subclass,
            int handle_code = 5, Handle xdictionary = 0) {
  w.Raw(0, type);
  w.Handle(handle_code, handle);
  WriteXDictionary(w, xdictionary);
  w.Handle(330, table);
  w.Raw(100, "AcDbSymbolTableRecord");
  w.Raw(100, subclass);
}

// Writes the one active viewport, placed so that the whole drawing is seen on opening. An empty
// drawing shows the height of an A3 sheet around the origin.
void WriteVport(GroupWriter& w, const WritePlan& plan, const Box& box) {
  double cx = 0, cy = 0, height = kPaperHeight;
  if (!box.Empty()) {
    cx = box.min_x / 2 + box.max_x / 2;  // halves first: no overflow near the largest values
    cy = box.min_y / 2 + box.max_y / 2;
    // The viewport is 1.5 times as wide as high (group 41), so a wide drawing needs its width over
    // 1.5 as height. Extents of 300 by 100 give max(100, 200) * 1.1 = 220.
    height = std::max(box.max_y - box.min_y, (box.max_x - box.min_x) / 1.5) * kViewMargin;
    // A single point gives a height of 0, and huge extents can overflow to infinity; both get 1.
    // The negated test would also catch NaN.
    if (!(height > 0) || !std::isfinite(height)) height = 1;
  }
  Table(w, "VPORT", plan.vport_table, 1);
  Record(w, "VPORT", plan.vport_active, plan.vport_table, "AcDbViewportTableRecord");
  w.Raw(2, "*Active");
  w.Int(70, 0);
  w.Xy(10, 0, 0);
  w.Xy(11, 1, 1);
  w.Xy(12, cx, cy);
  w.Xy(13, 0, 0);
  w.Xy(14, 10, 10);
  w.Xy(15, 10, 10);
  w.Xyz(16, Point{0, 0, 1});
  w.Xyz(17, Point{});
  w.Real(40, height);
  w.Real(41, 1.5);
  w.Real(42, 50);
  w.Real(43, 0);
  w.Real(44, 0);
  w.Real(50, 0);
  w.Real(51, 0);
  w.Int(71, 0);
  w.Int(72, 1000);
  w.Int(73, 1);
  w.Int(74, 3);
  w.Int(75, 0);
  w.Int(76, 0);
  w.Int(77, 0);
  w.Int(78, 0);
  w.Int(281, 0);
  w.Int(65, 1);
  w.Xyz(110, Point{});
  w.Xyz(111, Point{1, 0, 0});
  w.Xyz(112, Point{0, 1, 0});
  w.Int(79, 0);
  w.Real(146, 0);
  EndTable(w);
}

double Degrees(double radians) { return radians * (180.0 / kPi); }

// The extended data at the end of a record; layer names as the file writes them.
void XData(GroupWriter& w, const Document& doc, const WritePlan& plan, const ExtendedData& data) {
  WriteXData(w, data, [&](std::string_view layer) { return LayerFileName(doc, plan, layer); },
             [&](std::string_view app) { return ApplicationFileName(plan, app); });
}

// Writes one LTYPE record. Positive dashes are drawn, negative ones are gaps and 0 is a dot.
// `encoded_name` says that the name comes from the plan in the file's encoding and must not go
// through Text again. `elements` runs parallel to `dashes` and may be shorter; `plan` is needed
// only to find the text styles of its shapes and texts.
void Linetype(GroupWriter& w, Handle handle, Handle table, std::string_view name, std::string_view description,
              std::span<const double> dashes, bool encoded_name = false, std::span<const LinetypeElement> elements = {},
              const WritePlan* plan = nullptr, Handle xdictionary = 0) {
  Record(w, "LTYPE", handle, table, "AcDbLinetypeTableRecord", 5, xdictionary);
  if (encoded_name) w.Raw(2, name);
  else w.Text(2, name);
  w.Int(70, 0);
  w.Text(3, description);
  w.Int(72, kLinetypeAlignment);
  w.Int(73, static_cast<std::int64_t>(dashes.size()));
  // Group 40 is the length of one whole pattern, so gaps count with their size: 12, -3, 0, -3
  // makes 18.
  double total = 0;
  for (double d : dashes) total += std::fabs(d);
  w.Real(40, total);
  for (std::size_t i = 0; i < dashes.size(); ++i) {
    w.Real(49, dashes[i]);
    if (w.R12()) continue;  // R12 has no complex linetypes
    // Without an element for this dash, without a plan or with no flags set there is nothing to
    // embed. Group 74 is then 0, and the groups for shape, style and placement are left out.
    if (i >= elements.size() || plan == nullptr || elements[i].flags == 0) {
      w.Int(74, 0);  // a simple dash
      continue;
    }
    const LinetypeElement& e = elements[i];
    w.Int(74, e.flags);
    // An embedded text has no shape number; its characters follow in group 9.
    w.Int(75, e.flags & kDashText ? 0 : e.shape);
    // e.style counts from 1: 1 is the document's first text style. 0 or a number past the end
    // falls back to Standard, so the handle names a style the file has.
    w.Handle(340, e.style > 0 && e.style <= plan->text_styles.size() ? plan->text_styles[e.style - 1]
                                                                     : plan->style_standard);
    w.Real(46, e.scale);
    w.Real(50, Degrees(e.rotation));
    w.Real(44, e.x_offset);
    w.Real(45, e.y_offset);
    if (e.flags & kDashText) w.Text(9, e.text);
  }
}

void WriteLinetypes(GroupWriter& w, const Document& doc, const WritePlan& plan, ObjectOwners& owners) {
  // R12 names BYBLOCK and BYLAYER without table entries.
  const std::size_t by_entries = w.R12() ? 0 : 2;
  // The count must match the calls below: ByBlock and ByLayer unless R12, one continuous linetype,
  // our other styles, then the file's.
  Table(w, "LTYPE", plan.ltype_table, by_entries + 1 + plan.ltype_ours.size() + plan.ltype_file.size());
  if (by_entries != 0) {
    Linetype(w, plan.ltype_byblock, plan.ltype_table, "ByBlock", "", {}, false, {}, nullptr,
             owners.Own(plan, doc.standard_linetypes[kByBlockLinetype].xdictionary, plan.ltype_byblock));
    Linetype(w, plan.ltype_bylayer, plan.ltype_table, "ByLayer", "", {}, false, {}, nullptr,
             owners.Own(plan, doc.standard_linetypes[kByLayerLinetype].xdictionary, plan.ltype_bylayer));
  }
  Linetype(w, plan.ltype_continuous, plan.ltype_table, kLineStyles[0].linetype, kLineStyles[0].description, {}, false, {}, nullptr,
           owners.Own(plan, doc.standard_linetypes[kContinuousLinetype].xdictionary, plan.ltype_continuous));
  for (std::size_t i = 1; i < kLineStyles.size(); ++i) {
    const LineStyleDef& def = kLineStyles[i];
    // The dash array has a fixed size; only its first dash_count values belong to the pattern.
    Linetype(w, plan.ltype_ours[i - 1], plan.ltype_table, def.linetype, def.description,
             std::span<const double>(def.dashes.data(), static_cast<std::size_t>(def.dash_count)));
  }
  for (std::size_t i = 0; i < doc.linetypes.size(); ++i) {
    const drawing::Linetype& t = doc.linetypes[i];
    // Only these linetypes may hold shapes or texts, so only here are the elements and the plan
    // passed on.
    Linetype(w, plan.ltype_file[i], plan.ltype_table, plan.file_linetype_names[i], t.description, t.dashes, true,
             t.elements, &plan, owners.Own(plan, t.xdictionary, plan.ltype_file[i]));
    XData(w, doc, plan, t.xdata);
  }
  EndTable(w);
}

void WriteLayers(GroupWriter& w, const Document& doc, const WritePlan& plan, ObjectOwners& owners) {
  Table(w, "LAYER", plan.layer_table, doc.layers.size());
  for (std::size_t i = 0; i < doc.layers.size(); ++i) {
    const Layer& layer = doc.layers[i];
    Record(w, "LAYER", plan.layers[i], plan.layer_table, "AcDbLayerTableRecord", 5,
           owners.Own(plan, layer.xdictionary, plan.layers[i]));
    w.Raw(2, plan.layer_names[i]);
    w.Int(70, (layer.frozen ? kLayerFrozen : 0) | (layer.locked ? kLayerLocked : 0));
    const std::int32_t color = LayerAci(layer);
    // DXF has no bit for a layer that is off; the sign of its color says so. Color 7 becomes -7,
    // which works because a layer's color is not 0.
    w.Int(62, layer.off ? -color : color);
    // A layer has to name a linetype of its own, so a negative style is written as the solid one.
    std::int32_t style = layer.line_style < 0 ? kLineStyleSolid : layer.line_style;
    w.Raw(6, LinetypeNameOf(plan, style));
    // Left out for a layer that plots, as that is what a missing group 290 means.
    if (!layer.plot) w.Int(290, 0);
    w.Int(370, LineweightOfLayerPenWidth(layer.pen_width));
    // Each layer points to the "Normal" plot style, the placeholder object that WriteObjects
    // creates under this same handle.
    w.Handle(390, plan.placeholder_normal);
    XData(w, doc, plan, layer.xdata);
  }
  EndTable(w);
}

// The text styles: ours as Standard when the document has none of that name, then the
// document's in their order.
void WriteTextStyles(GroupWriter& w, const Document& doc, const WritePlan& plan) {
  // One record more than the document has styles when ours is added, the same number when it
  // brings its own Standard.
  Table(w, "STYLE", plan.style_table, doc.text_styles.size() + (plan.own_standard ? 0 : 1));
  if (!plan.own_standard) {
    Record(w, "STYLE", plan.style_standard, plan.style_table, "AcDbTextStyleTableRecord");
    w.Raw(2, "Standard");
    w.Int(70, 0);
    w.Real(40, 0);
    w.Real(41, 1);
    w.Real(50, 0);
    w.Int(71, 0);
    w.Real(42, kTextHeight);
    w.Raw(3, "txt");
    w.Raw(4, "");
  }
  for (std::size_t i = 0; i < doc.text_styles.size(); ++i) {
    const TextStyle& t = doc.text_styles[i];
    // A Standard of the document was given plan.style_standard as its handle, so a reference to
    // that handle, such as the dimension style's, holds whichever of the two is written.
    Record(w, "STYLE", plan.text_styles[i], plan.style_table, "AcDbTextStyleTableRecord");
    w.Raw(2, plan.text_style_names[i]);
    w.Int(70, t.flags);
    w.Real(40, t.fixed_height);
    w.Real(41, t.width_factor);
    w.Real(50, Degrees(t.oblique));
    w.Int(71, t.generation);
    w.Real(42, t.last_height);
    w.Text(3, t.font);
    w.Text(4, t.bigfont);
    XData(w, doc, plan, t.xdata);
  }
  EndTable(w);
}

void WriteOtherTables(GroupWriter& w, const WritePlan& plan) {

  // These tables have no records but are written all the same, each under its planned handle.
  Table(w, "VIEW", plan.view_table, 0);
  EndTable(w);
  Table(w, "UCS", plan.ucs_table, 0);
  EndTable(w);

  Table(w, "APPID", plan.appid_table, plan.applications.size());
  // The names and handles are those the plan gave, so extended data elsewhere finds its
  // application registered here.
  for (const auto& [name, h] : plan.applications) {
    Record(w, "APPID", h, plan.appid_table, "AcDbRegAppTableRecord");
    w.Raw(2, name);
    w.Int(70, 0);
  }
  EndTable(w);

  Table(w, "DIMSTYLE", plan.dimstyle_table, 1);
  // The dimension style table carries a second subclass marker after the table's common groups.
  w.Raw(100, "AcDbDimStyleTable");
  // The handle goes in group 105 here; the other records of this file use 5.
  Record(w, "DIMSTYLE", plan.dimstyle_standard, plan.dimstyle_table, "AcDbDimStyleTableRecord", 105);
  w.Raw(2, "Standard");
  w.Int(70, 0);
  w.Handle(340, plan.style_standard);
  EndTable(w);
}

void WriteBlockRecords(GroupWriter& w, const Document& doc, const WritePlan& plan, ObjectOwners& owners) {
  // The first sheet is *Paper_Space, already among the fixed two below. Three sheets therefore add
  // two records, and no sheets add none.
  const std::size_t extra_sheets = plan.sheets.empty() ? 0 : plan.sheets.size() - 1;
  Table(w, "BLOCK_RECORD", plan.block_record_table, 2 + plan.record_blocks.size() + extra_sheets);
  // The spaces' records: no units, explodable, scaled by any factors.
  static const drawing::Block kSpace{};
  // Writes one record up to its extended data, which the caller has to write straight after it.
  // `layout` is 0 for a block that is no space.
  auto record = [&](Handle h, std::string_view name, Handle layout, const drawing::Block& b, std::uint32_t xdictionary) {
    Record(w, "BLOCK_RECORD", h, plan.block_record_table, "AcDbBlockTableRecord", 5,
           owners.Own(plan, xdictionary, h));
    w.Raw(2, name);
    w.Handle(340, layout);
    if (w.Version().block_record_units) {
      w.Int(70, b.units);
      w.Int(280, b.explodable ? 1 : 0);
      w.Int(281, b.scaling);
    }
  };
  record(plan.record_model, "*Model_Space", plan.layout_model, kSpace, doc.model_space_xdictionary);
  // Extended data ends a record, so this must come before the next call of record().
  XData(w, doc, plan, doc.model_space_xdata);
  record(plan.record_paper, "*Paper_Space", plan.layout_paper, kSpace, doc.paper_space_xdictionary);
  XData(w, doc, plan, doc.paper_space_xdata);
  for (std::size_t i = 0; i < plan.record_blocks.size(); ++i) {
    record(plan.record_blocks[i], plan.block_names[i], 0, doc.blocks[i], doc.blocks[i].xdictionary);
    XData(w, doc, plan, doc.blocks[i].xdata);
  }
  // Starts at 1 because the first sheet was written above as *Paper_Space. The further sheets
  // carry no extension dictionary.
  for (std::size_t k = 1; k < plan.sheets.size(); ++k)
    record(plan.sheets[k].record, plan.sheets[k].block_name, plan.sheets[k].layout_handle, kSpace, 0);
  EndTable(w);
}

void WriteTables(GroupWriter& w, const Document& doc, const WritePlan& plan, const Box& box, ObjectOwners& owners) {
  Section(w, "TABLES");
  WriteVport(w, plan, box);
  WriteLinetypes(w, doc, plan, owners);
  WriteLayers(w, doc, plan, owners);
  WriteTextStyles(w, doc, plan);
  WriteOtherTables(w, plan);
  if (!w.R12()) WriteBlockRecords(w, doc, plan, owners);
  EndSection(w);
}

// Opens a block; the entities follow and BlockEnd closes it with the same record and `paper`. The
// name is written twice, as groups 2 and 3, and must already be in the file's encoding, while the
// description is still plain text. Group 1, the path of an external reference, stays empty.
void BlockBegin(GroupWriter& w, Handle h, Handle record, std::string_view name, const Point& base, bool paper,
                std::string_view description = {}) {
  w.Raw(0, "BLOCK");
  w.Handle(5, h);
  w.Handle(330, record);
  w.Raw(100, "AcDbEntity");
  if (paper) w.Int(67, 1);
  w.Raw(8, "0");
  w.Raw(100, "AcDbBlockBegin");
  w.Raw(2, name);
  w.Int(70, IsAnonymousBlockName(name) ? kBlockAnonymous : 0);
  w.Xyz(10, base);
  w.Raw(3, name);
  w.Raw(1, "");
  if (!description.empty() && !w.R12()) w.Text(4, description);
}

void BlockEnd(GroupWriter& w, Handle h, Handle record, bool paper) {
  w.Raw(0, "ENDBLK");
  w.Handle(5, h);
  w.Handle(330, record);
  w.Raw(100, "AcDbEntity");
  if (paper) w.Int(67, 1);
  w.Raw(8, "0");
  w.Raw(100, "AcDbBlockEnd");
}

// The entities of a sheet, on the handles the plan gave them.
void WriteSheet(GroupWriter& w, const Document& doc, const WritePlan& plan, const WritePlan::Sheet& s,
                LeftOut& left_out, ObjectOwners* owners) {
  // Counts on its own from the sheet's first handle, apart from the `next` of the blocks and model
  // space. That is why one sheet can be written in ENTITIES and the others in BLOCKS without
  // upsetting each other's numbers.
  Handle next = s.first_entity;
  // The first handle of each entity of the sheet, worked out beforehand with the same start as
  // `next`, so both describe the same run.
  const std::vector<Handle> handles = FirstHandles(doc, s.layout->entities, s.first_entity);
  EntityOut to{doc, plan, w, next, s.record, left_out};
  to.paper = true;
  to.owners = owners;
  to.list_handles = &handles;
  WriteEntities(to, s.layout->entities);
  // A difference means that HandlesOf and the entity writer count differently. The handles could
  // then run into those of the next sheet, so the save stops here. R12 has no handles to compare.
  if (!w.R12() && next != s.first_entity + HandlesOf(doc, s.layout->entities))
    Fail("DXF: the entity handles of a layout do not add up (internal error)");
}

// Writes the block definitions. `next` starts at plan.first_entity and is left at the first handle
// of model space, ready for WriteEntities. The blocks of the two spaces hold nothing here, as
// their contents stand in the ENTITIES section.
void WriteBlocks(GroupWriter& w, const Document& doc, const WritePlan& plan, Handle& next, LeftOut& left_out,
                 ObjectOwners* owners) {
  Section(w, "BLOCKS");
  // The spaces' blocks; R12 files of later programs name them $MODEL_SPACE and $PAPER_SPACE
  // (readers that file the entities under the block read last need one).
  BlockBegin(w, plan.begin_model, plan.record_model, w.R12() ? "$MODEL_SPACE" : "*Model_Space", Point{}, false);
  BlockEnd(w, plan.end_model, plan.record_model, false);
  BlockBegin(w, plan.begin_paper, plan.record_paper, w.R12() ? "$PAPER_SPACE" : "*Paper_Space", Point{}, true);
  BlockEnd(w, plan.end_paper, plan.record_paper, true);
  for (std::size_t i = 0; i < doc.blocks.size(); ++i) {
    const Block& b = doc.blocks[i];
    BlockBegin(w, plan.begin_blocks[i], plan.record_blocks[i], plan.block_names[i], b.base, false, b.description);
    // A fresh EntityOut for each block, since the owner written with its entities is that block's
    // record. `next` is shared and runs on from block to block.
    EntityOut to{doc, plan, w, next, plan.record_blocks[i], left_out};
    to.owners = owners;
    WriteEntities(to, b.entities, b.entity_handles);
    BlockEnd(w, plan.end_blocks[i], plan.record_blocks[i], false);
  }
  // The sheets after the first keep their entities inside their own blocks. The first one's go to
  // ENTITIES, so starting at 0 would write them twice.
  for (std::size_t k = 1; k < plan.sheets.size(); ++k) {
    const WritePlan::Sheet& s = plan.sheets[k];
    BlockBegin(w, s.begin, s.record, s.block_name, Point{}, false);
    WriteSheet(w, doc, plan, s, left_out, owners);
    BlockEnd(w, s.end, s.record, false);
  }
  EndSection(w);
}

void WriteEntities(GroupWriter& w, const Document& doc, const WritePlan& plan, Handle& next, LeftOut& left_out,
                   ObjectOwners* owners) {
  Section(w, "ENTITIES");
  EntityOut to{doc, plan, w, next, plan.record_model, left_out};
  to.owners = owners;
  // This calls the overload for entity lists, not this function again. The handles the entities
  // had when read go along with them.
  WriteEntities(to, doc.entities, doc.file_handles.entities);
  // The active sheet's entities follow model space's, flagged for paper space.
  if (!plan.sheets.empty()) WriteSheet(w, doc, plan, plan.sheets.front(), left_out, owners);
  EndSection(w);
}

// Opens a dictionary. Its entries have to follow directly, before any other object is begun.
void Dictionary(GroupWriter& w, Handle h, Handle owner) {
  w.Raw(0, "DICTIONARY");
  w.Handle(5, h);
  w.Handle(330, owner);
  w.Raw(100, "AcDbDictionary");
  w.Int(281, 1);
}

// The name goes out as it is, so it must be plain ASCII or encoded by the plan. Keys taken from
// the document are written with Text instead.
void Entry(GroupWriter& w, std::string_view name, Handle h) {
  w.Raw(3, name);
  w.Handle(350, h);
}

// A plain layout for a document that brings none of its own; one read from a file goes through
// LayoutAsRead. Nothing is printed to a device, and the sheet has the A3 limits used in the
// header.
void Layout(GroupWriter& w, Handle h, const WritePlan& plan, std::string_view name, int tab, Handle record,
            bool model) {
  w.Raw(0, "LAYOUT");
  w.Handle(5, h);
  w.Handle(330, plan.dict_layout);
  w.Raw(100, "AcDbPlotSettings");
  w.Raw(1, "");
  w.Raw(2, "none_device");
  w.Raw(4, "");
  w.Raw(6, "");
  // Margins, paper size, plot origin and the lower corner of the plot window, all 0. The upper
  // corner follows in 140 and 141.
  for (int code = 40; code <= 49; ++code) w.Real(code, 0);
  w.Real(140, 0);
  w.Real(141, 0);
  w.Real(142, 1);
  w.Real(143, 1);
  w.Int(70, model ? 1024 : 0);
  w.Int(72, 1);
  w.Int(73, 0);
  w.Int(74, 5);
  w.Raw(7, "");
  w.Int(75, 16);
  w.Real(147, 1);
  w.Real(148, 0);
  w.Real(149, 0);
  w.Raw(100, "AcDbLayout");
  w.Raw(1, name);
  w.Int(70, 1);
  w.Int(71, tab);
  w.Xy(10, 0, 0);
  w.Xy(11, kPaperWidth, kPaperHeight);
  w.Xyz(12, Point{});
  // Minimum above maximum marks the extents as empty, as in an untouched Box.
  w.Xyz(14, Point{kEmptyExtent, kEmptyExtent, kEmptyExtent});
  w.Xyz(15, Point{-kEmptyExtent, -kEmptyExtent, -kEmptyExtent});
  w.Real(146, 0);
  w.Xyz(13, Point{});
  w.Xyz(16, Point{1, 0, 0});
  w.Xyz(17, Point{0, 1, 0});
  w.Int(76, 0);
  // The second 330 of the object. After the AcDbLayout marker it names the block record that holds
  // the sheet's entities, while the one above names the owning dictionary.
  w.Handle(330, record);
}

// A layout read from a file, with its plot settings.
void LayoutAsRead(GroupWriter& w, Handle h, const WritePlan& plan, const drawing::Layout& l, std::string_view name,
                  Handle record) {
  const PlotSettings& p = l.plot;
  w.Raw(0, "LAYOUT");
  w.Handle(5, h);
  w.Handle(330, plan.dict_layout);
  w.Raw(100, "AcDbPlotSettings");
  w.Text(1, p.page_setup_name);
  w.Text(2, p.printer_config);
  w.Text(4, p.paper_size);
  w.Text(6, p.plot_view_name);
  w.Real(40, p.left_margin);
  w.Real(41, p.bottom_margin);
  w.Real(42, p.right_margin);
  w.Real(43, p.top_margin);
  w.Real(44, p.paper_width);
  w.Real(45, p.paper_height);
  w.Real(46, p.plot_origin_x);
  w.Real(47, p.plot_origin_y);
  // The plot window's corners are split over two code ranges: the lower one in 48 and 49, the
  // upper one in 140 and 141.
  w.Real(48, p.window_min_x);
  w.Real(49, p.window_min_y);
  w.Real(140, p.window_max_x);
  w.Real(141, p.window_max_y);
  w.Real(142, p.paper_units_scale);
  w.Real(143, p.drawing_units_scale);
  w.Int(70, p.plot_flags);
  w.Int(72, p.paper_units);
  w.Int(73, p.plot_rotation);
  w.Int(74, p.plot_type);
  w.Text(7, p.style_sheet);
  w.Int(75, p.scale_type);
  w.Real(147, p.scale_factor);
  w.Real(148, p.paper_image_origin_x);
  w.Real(149, p.paper_image_origin_y);
  // The groups for shaded plotting begin with R2004; an R2000 file leaves them out.
  if (w.Version().version >= DxfVersion::kR2004) {
    w.Int(76, p.shade_plot_mode);
    w.Int(77, p.shade_plot_res_level);
    w.Int(78, p.shade_plot_custom_dpi);
  }
  // Groups 1, 70, 76 and 330 come again below with other meanings, and this marker is what tells
  // them apart. A group moved across it would be read as another value.
  w.Raw(100, "AcDbLayout");
  // The name made unique by the plan, not l.name, so that it equals the key in the layout
  // dictionary.
  w.Raw(1, name);
  w.Int(70, l.flags);
  w.Int(71, l.tab_order);
  w.Xy(10, l.limits_min_x, l.limits_min_y);
  w.Xy(11, l.limits_max_x, l.limits_max_y);
  w.Xyz(12, l.insertion_base);
  w.Xyz(14, l.extents_min);
  w.Xyz(15, l.extents_max);
  w.Real(146, l.elevation);
  w.Xyz(13, l.ucs_origin);
  w.Xyz(16, l.ucs_x);
  w.Xyz(17, l.ucs_y);
  w.Int(76, l.ortho_view);
  w.Handle(330, record);
}

// The standard objects of every file (the caller ends the section).
void WriteObjects(GroupWriter& w, const Document& doc, const WritePlan& plan, ObjectOwners& owners) {
  // The root dictionary must be the first object of the section; its owner is 0. The others hang
  // from it through the entries written next, so each handle entered here needs its object further
  // down.
  Section(w, "OBJECTS");
  Dictionary(w, plan.dict_root, 0);
  Entry(w, "ACAD_GROUP", plan.dict_group);
  Entry(w, "ACAD_LAYOUT", plan.dict_layout);
  if (plan.dict_mleaderstyle != 0) Entry(w, "ACAD_MLEADERSTYLE", plan.dict_mleaderstyle);
  Entry(w, "ACAD_MLINESTYLE", plan.dict_mlinestyle);
  Entry(w, "ACAD_PLOTSETTINGS", plan.dict_plotsettings);
  Entry(w, "ACAD_PLOTSTYLENAME", plan.dict_plotstylename);
  // The entries of the drawing read that a save does not make itself, and its variables.
  if (doc.named_objects != 0 && doc.named_objects < doc.objects.size()) {
    const DrawingObject& named = doc.objects[doc.named_objects];
    // References to the root dictionary that was read now lead to the new one. The tree writer
    // does not overwrite this pair later.
    if (named.handle != 0) owners.written.insert_or_assign(named.handle, plan.dict_root);
    // Own gives 0 for an object that is not to be written. Its key is then left out too, so no
    // entry leads nowhere.
    for (const DictionaryEntry& e : named.entries)
      if (const Handle h = owners.Own(plan, e.object, plan.dict_root); h != 0) {
        w.Text(3, e.key);
        w.Handle(350, h);
      }
  }
  if (const Handle h = owners.Own(plan, doc.variables, plan.dict_root); h != 0) Entry(w, kVariableDictionary, h);
  Dictionary(w, plan.dict_group, plan.dict_root);
  // The groups of the drawing read.
  if (doc.groups != 0 && doc.groups < doc.objects.size()) {
    const DrawingObject& groups = doc.objects[doc.groups];
    if (groups.handle != 0) owners.written.insert_or_assign(groups.handle, plan.dict_group);
    // Entries that are no groups, or point past the objects, are skipped. The GROUP objects
    // themselves come later, from the tree writer.
    for (const DictionaryEntry& e : groups.entries)
      if (e.object < doc.objects.size() && doc.objects[e.object].kind == ObjectKind::kGroup)
        if (const Handle h = owners.Own(plan, e.object, plan.dict_group); h != 0) {
          w.Text(3, e.key);
          w.Handle(350, h);
        }
  }
  Dictionary(w, plan.dict_layout, plan.dict_root);
  // The same test chooses the LAYOUT objects further down. The two must agree, or the dictionary
  // would name layouts the file does not hold.
  if (plan.sheets.empty()) {
    Entry(w, "Model", plan.layout_model);
    Entry(w, "Layout1", plan.layout_paper);
  } else {
    Entry(w, plan.model_layout_name, plan.layout_model);
    for (const WritePlan::Sheet& s : plan.sheets) Entry(w, s.name, s.layout_handle);
  }
  Dictionary(w, plan.dict_mlinestyle, plan.dict_root);
  Entry(w, "Standard", plan.mlinestyle_standard);
  if (plan.dict_mleaderstyle != 0) {
    Dictionary(w, plan.dict_mleaderstyle, plan.dict_root);
    Entry(w, "Standard", plan.mleaderstyle_standard);
  }
  // An empty dictionary: no named page setups are written, but the root's entry needs its object.
  Dictionary(w, plan.dict_plotsettings, plan.dict_root);

  w.Raw(0, "ACDBDICTIONARYWDFLT");
  w.Handle(5, plan.dict_plotstylename);
  w.Handle(330, plan.dict_root);
  w.Raw(100, "AcDbDictionary");
  w.Int(281, 1);
  // Belongs to the dictionary part and must stand before the next marker, which opens the part
  // with the default in group 340.
  Entry(w, "Normal", plan.placeholder_normal);
  w.Raw(100, "AcDbDictionaryWithDefault");
  w.Handle(340, plan.placeholder_normal);

  // The object that the layers' group 390 and the default just above refer to.
  w.Raw(0, "ACDBPLACEHOLDER");
  w.Handle(5, plan.placeholder_normal);
  w.Handle(330, plan.dict_plotstylename);

  if (plan.sheets.empty()) {
    Layout(w, plan.layout_model, plan, "Model", 0, plan.record_model, true);
    Layout(w, plan.layout_paper, plan, "Layout1", 1, plan.record_paper, false);
  } else {
    LayoutAsRead(w, plan.layout_model, plan, *plan.model_layout, plan.model_layout_name, plan.record_model);
    for (const WritePlan::Sheet& s : plan.sheets) LayoutAsRead(w, s.layout_handle, plan, *s.layout, s.name, s.record);
  }

  w.Raw(0, "MLINESTYLE");
  w.Handle(5, plan.mlinestyle_standard);
  w.Handle(330, plan.dict_mlinestyle);
  w.Raw(100, "AcDbMlineStyle");
  w.Raw(2, "Standard");
  w.Int(70, 0);
  w.Raw(3, "");
  w.Int(62, kColorByLayer);
  w.Real(51, 90);
  w.Real(52, 90);
  w.Int(71, 2);
  // Group 71 above announced two elements. Each pass writes one, a line half a unit to either side
  // of the middle.
  for (double offset : {0.5, -0.5}) {
    w.Real(49, offset);
    w.Int(62, kColorByLayer);
    w.Raw(6, "BYLAYER");
  }
  if (plan.mleaderstyle_standard != 0) StandardMleaderStyle(w, plan);
}

// The extension dictionaries with the dictionaries and XRECORDs they hold, each naming its
// owner as its owner and reactor.
class TreeWriter {
 public:
  // Fills owners_.written with pairs of the handle read and the handle now written, so that
  // references in groups and XRECORDs can be translated. It has to be complete before the first
  // Write, since an XRECORD may refer to an object that comes after it.
  TreeWriter(GroupWriter& w, const Document& doc, const WritePlan& plan, ObjectOwners& owners)
      : w_(w), doc_(doc), plan_(plan), owners_(owners), written_(doc.objects.size()) {
    // References name the objects and records read by their handles there.
    auto kept = [&](std::uint64_t read, Handle written) {
      // A handle of 0 means the record had none. emplace leaves an existing pair alone, so the
      // root and group dictionaries that WriteObjects mapped to the new ones are not turned back
      // to plan_.objects.
      if (read != 0) owners_.written.emplace(read, written);
    };
    for (std::size_t i = 1; i < doc_.objects.size(); ++i) kept(doc_.objects[i].handle, plan_.objects[i]);
    for (std::size_t i = 0; i < doc_.layers.size(); ++i) kept(doc_.layers[i].handle, plan_.layers[i]);
    for (std::size_t i = 0; i < doc_.linetypes.size(); ++i) kept(doc_.linetypes[i].handle, plan_.ltype_file[i]);
    for (std::size_t i = 0; i < doc_.blocks.size(); ++i) kept(doc_.blocks[i].handle, plan_.record_blocks[i]);
    // Must keep the order of doc.standard_linetypes, because the loop pairs the two by index.
    const Handle standard[] = {plan_.ltype_byblock, plan_.ltype_bylayer, plan_.ltype_continuous};
    for (std::size_t i = 0; i < doc_.standard_linetypes.size(); ++i) kept(doc_.standard_linetypes[i].handle, standard[i]);
  }

  // Writes one object and then, for a dictionary, what it holds, depth first. An object reached
  // from two dictionaries is written once, with the first that got there as its owner.
  void Write(std::uint32_t index, Handle owner) {
    // Index 0 means no object, and an index past the end leads nowhere; both end quietly.
    if (index == 0 || index >= doc_.objects.size() || written_[index]) return;
    // Marked before its contents are visited, so dictionaries that hold each other do not recurse
    // forever.
    written_[index] = true;
    const DrawingObject& o = doc_.objects[index];
    const bool xrecord = o.kind == ObjectKind::kXRecord;
    const bool variable = o.kind == ObjectKind::kVariable;
    const bool group = o.kind == ObjectKind::kGroup;
    w_.Raw(0, xrecord ? "XRECORD" : variable ? "DICTIONARYVAR" : group ? "GROUP" : "DICTIONARY");
    w_.Handle(5, plan_.objects[index]);
    w_.Raw(102, "{ACAD_REACTORS");
    w_.Handle(330, owner);
    w_.Raw(102, "}");
    w_.Handle(330, owner);
    if (group) {
      w_.Raw(100, "AcDbGroup");
      // A member is translated to its new handle, and one without a pair in the map is dropped.
      // The other values go out one by one in their order, any handle among them as 0.
      for (const RecordValue& v : o.values) {
        if (v.code != kGroupEntity) {
          WriteRecordValues(w_, {v}, [](std::uint64_t) { return Handle{0}; });
        } else if (auto it = owners_.written.find(v.handle); it != owners_.written.end()) {
          w_.Handle(kGroupEntity, it->second);  // an entity not written leaves the group
        }
      }
      return;
    }
    if (variable) {
      w_.Raw(100, "DictionaryVariables");
      WriteRecordValues(w_, o.values, [](std::uint64_t) { return Handle{0}; });
      return;
    }
    if (xrecord) {
      w_.Raw(100, "AcDbXrecord");
      w_.Int(280, o.cloning);
      // Handles inside the record still have the numbers they were read with. Had object 31 been
      // written as 502, a reference to 31 goes out as 502, and one to something not written
      // becomes 0.
      WriteRecordValues(w_, o.values, [&](std::uint64_t read) {
        auto it = owners_.written.find(read);
        return it == owners_.written.end() ? Handle{0} : it->second;
      });
      return;
    }
    w_.Raw(100, "AcDbDictionary");
    if (o.hard_owner) w_.Int(280, 1);
    w_.Int(281, o.cloning);
    for (const DictionaryEntry& e : o.entries) {
      // Skips entries without an object, out of range or naming the dictionary itself. The
      // recursion below ignores the same ones.
      if (e.object == 0 || e.object >= doc_.objects.size() || e.object == index) continue;
      w_.Text(3, e.key);
      // Group 360 marks a hard owner and 350 a soft one, matching the flag in group 280.
      w_.Handle(o.hard_owner ? 360 : 350, plan_.objects[e.object]);
    }
    // The contents follow only when the dictionary is complete, because DXF objects cannot be
    // nested. They name this dictionary's new handle as their owner.
    for (const DictionaryEntry& e : o.entries) Write(e.object, plan_.objects[index]);
  }

 private:
  GroupWriter& w_;
  const Document& doc_;
  const WritePlan& plan_;
  ObjectOwners& owners_;
  std::vector<bool> written_;
};

void WriteObjectTrees(GroupWriter& w, const Document& doc, const WritePlan& plan, ObjectOwners& owners) {
  // owners.xdictionaries was filled while the earlier sections were written; each pair holds an
  // object's index and the handle of its owner. Creating the writer first completes the handle map
  // for all trees.
  TreeWriter trees(w, doc, plan, owners);
  for (std::size_t i = 0; i < owners.xdictionaries.size(); ++i)
    trees.Write(owners.xdictionaries[i].first, owners.xdictionaries[i].second);
}

// What an R12 file could not show, one warning a kind.
void LeftOutWarnings(const LeftOut& left_out, std::vector<std::string>& warnings) {
  // Joins number and noun: 1 gives "1 hatch", 3 gives "3 hatches".
  auto count = [](std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  if (left_out.hatches != 0)
    warnings.push_back(count(left_out.hatches, "hatch", "hatches") +
                       " written as boundary polylines: DXF R12 has no hatch, their fill or pattern was left out");
  if (left_out.fills != 0)
    warnings.push_back(count(left_out.fills, "fill", "fills") +
                       " of filled entities left out: DXF R12 has no hatch for their pattern or shape (their "
                       "outlines are written)");
  if (!left_out.kinds.empty()) {
    // One warning sums up the kinds and lists each with its count, as in "3 entities not written:
    // A 2, B 1".
    std::size_t total = 0;
    std::string kinds;
    for (const auto& [kind, n] : left_out.kinds) {
      total += n;
      kinds += (kinds.empty() ? "" : ", ") + kind + " " + std::to_string(n);
    }
    // As a save names the kinds no format holds (drawing/files/left_out.h).
    warnings.push_back(count(total, "entity", "entities") + " not written: " + kinds + " (DXF R12 has none)");
  }
  if (left_out.multileaders != 0)
    warnings.push_back(count(left_out.multileaders, "entity", "entities") + " not written: MULTILEADER " +
                       std::to_string(left_out.multileaders) + " (DXF before 2007 has none)");
  // Counted before anything is said, since the list of bodies may hold entries that add up to 0.
  std::size_t bodies = 0;
  std::string body_kinds;
  for (const auto& [name, n] : left_out.bodies) {
    bodies += n;
    body_kinds += (body_kinds.empty() ? "" : ", ") + name + " " + std::to_string(n);
  }
  if (bodies != 0)
    warnings.push_back(count(bodies, "entity", "entities") + " not written: " + body_kinds +
                       " (only DXF 2000 to 2010 hold a body's modeller data, and only as SAT text)");
}

}  // namespace

// Returns the whole file, ASCII or binary by `options`. A null `warnings` means the caller does
// not want any; otherwise new ones are added to those already there. The order of the steps
// matters: the plan needs the writer for its encoding and version, and the sections need the plan.
std::string WriteDxf(const Document& doc, const DxfOptions& options, std::vector<std::string>* warnings) {
  std::string out;
  // About 200 bytes a simple entity: one allocation for most drawings.
  out.reserve(16384 + doc.entities.size() * 200);
  const DxfVersionInfo& info = InfoOf(options.version);
  // Appends to `out` as groups are written. Texts are UTF-8 from R2007 on and in the drawing's
  // code page before that.
  GroupWriter w(out, info, options.binary, info.utf8 ? Utf8Text() : FileEncoding(doc));
  WritePlan plan = MakePlan(doc, w);
  Box box = ExtentsOf(doc);
  WriteHeader(w, doc, plan, box);
  if (!w.R12()) WriteClasses(w, plan);
  // R12 files have no objects: the extension dictionaries are left out.
  ObjectOwners owners;
  // For R12 both ways of keeping dictionaries are shut: the table writers get an owner list marked
  // as not kept, the entity writers a null pointer.
  owners.kept = !w.R12();
  ObjectOwners* kept = w.R12() ? nullptr : &owners;
  WriteTables(w, doc, plan, box, owners);
  Handle next = plan.first_entity;
  LeftOut left_out;
  WriteBlocks(w, doc, plan, next, left_out, kept);
  WriteEntities(w, doc, plan, next, left_out, kept);
  // R12 files have no handles: their entities' records are not counted in the plan.
  if (!w.R12() && next != plan.entities_end) Fail("DXF: the entity handles do not add up (internal error)");
  // WriteObjects opens the section and WriteObjectTrees goes on in it, so it is closed here, after
  // both.
  if (!w.R12()) {
    WriteObjects(w, doc, plan, owners);
    WriteObjectTrees(w, doc, plan, owners);
    EndSection(w);
  }
  w.Raw(0, "EOF");
  if (warnings) LeftOutWarnings(left_out, *warnings);
  // (The dictionaries a save makes itself, named object, groups and variables, and the
  // variables, settings every save makes its own of, are not named, as for any drawing saved
  // as R12.)
  std::size_t made = 1;  // entry 0
  // Counts the objects whose loss needs no warning. With entry 0, the named objects, the groups
  // and a variables dictionary of three entries, `made` is 1 + 2 + 1 + 3 = 7, so only an eighth
  // object brings the warning.
  for (std::uint32_t d : {doc.named_objects, doc.groups}) made += d != 0 && d < doc.objects.size() ? 1 : 0;
  if (doc.variables != 0 && doc.variables < doc.objects.size()) made += 1 + doc.objects[doc.variables].entries.size();
  if (warnings && w.R12() && doc.objects.size() > made)
    warnings->push_back("extension dictionaries and their XRECORDs left out: DXF R12 has no objects");
  // PlanSheets fills this list for R12 alone, so no test of the version is needed.
  if (warnings && !plan.sheets_left_out.empty()) {
    std::string names;
    for (const std::string& n : plan.sheets_left_out) names += (names.empty() ? "" : ", ") + n;
    warnings->push_back(std::to_string(plan.sheets_left_out.size()) +
                        (plan.sheets_left_out.size() == 1 ? " layout" : " layouts") + " not written: " + names +
                        " (DXF R12 has one paper space)");
  }
  return out;
}

}  // namespace vx::drawing::dxf
