/*
 * Turns the bytes of a DXF file into a Document. ReadDxf runs a Reader, which walks the sections
 * in file order and hands each to its handler, all pulling groups from one shared GroupReader.
 * References that may point forward are noted as pending: dash styles are settled at the end of
 * TABLES, while inserts, extension dictionaries and layouts wait until the last section is read,
 * in an order that matters. Broken structure throws and becomes a failed result; smaller trouble
 * becomes a warning in the message of a successful one.
 */
#include "drawing/dxf/dxf_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <new>
#include <numbers>
#include <unordered_map>
#include <unordered_set>

#include "core/code_page_names.h"
#include "core/color.h"
#include "core/error.h"
#include "core/text_case.h"
#include "drawing/model/block_names.h"
#include "drawing/dxf/entity_reader.h"
#include "drawing/dxf/group_writer.h"
#include "drawing/dxf/insunits.h"
#include "drawing/dxf/object_reader.h"
#include "drawing/dxf/record_groups.h"
#include "drawing/dxf/read_context.h"
#include "drawing/dxf/xdata_groups.h"
#include "drawing/model/finite.h"
#include "drawing/model/geometry.h"
#include "drawing/model/line_styles.h"
#include "drawing/model/lineweights.h"

namespace vx::drawing::dxf {

namespace {

constexpr std::string_view kFirstUtf8Version = "AC1021";  // R2007: texts in UTF-8
constexpr std::int64_t kLayerFrozen = 1, kLayerLocked = 4;
constexpr std::int32_t kDefaultLayerColor = 7;

double Radians(double degrees) { return degrees * (kPi / 180.0); }

// The name must already be upper-cased. The prefix is 12 characters long, so numbered sheets such
// as "*PAPER_SPACE0" match too, while model space must match as a whole.
bool IsModelOrPaperSpace(std::string_view upper) {
  return upper == "*MODEL_SPACE" || upper.substr(0, 12) == "*PAPER_SPACE" || upper == "$MODEL_SPACE" ||
         upper.substr(0, 12) == "$PAPER_SPACE";
}

// Holds the state of one read: record buffers that are refilled again and again, and maps gathered
// in one section for use in another. The document itself is reached through cx_ and is filled
// while reading.
class Reader {
 public:
  Reader(Document& doc, std::string_view bytes, HeaderFacts& facts)
      : in_(bytes), cx_(doc, in_), objects_(cx_), facts_(facts) {}

  void Run();
  ReadContext& Context() { return cx_; }

 private:
  // The next group, which must be there.
  Group Need(const char* inside) {
    Group g;
    if (!in_.Next(g)) throw ReadError(in_.Here() + ": the file ends inside " + std::string(inside));
    return g;
  }
  void Header();
  void Tables();
  void Table(std::string_view name);
  void Layer(const Fields& f);
  void Linetype(const Fields& f);
  void TextStyle(const Fields& f);
  void Blocks();
  void Entities();
  void ObjectRecord(std::string_view type, std::span<const Group> groups, std::size_t where);
  void KeepTableHandle(std::string_view table, FileHandle h);
  void KeepRecordHandle(std::string_view type, const Fields& f);
  void KeepObjectHandles();
  void SkipSection(std::string_view name);
  void LayoutObject(std::span<const Group> groups, std::size_t where);
  void MakeLayouts();
  void ResolveInserts();
  void ResolveXDictionaries();

  // The order of these three members matters: cx_ is built over in_ and objects_ over cx_, and
  // members are constructed in the order of their declaration.
  GroupReader in_;
  ReadContext cx_;
  ObjectReader objects_;
  std::unordered_map<std::string, std::uint64_t> record_xdictionaries_;  // of block records, by upper-cased name
  // The groups of the record read last. A Fields made from it is a view, good only until the next
  // ReadRecord refills it.
  std::vector<Group> groups_;
  std::vector<Group> xdata_;                             // the extended data of the record read
  std::unordered_map<std::string, std::size_t> blocks_;  // upper-cased decoded name
  // What block records hold, by upper-cased name: extended data, units and flags.
  struct BlockRecord {
    ExtendedData xdata;
    std::uint16_t units = 0;
    bool explodable = true;
    std::uint8_t scaling = kBlockScalesAnyway;
  };
  std::unordered_map<std::string, BlockRecord> records_;
  // The styles complex linetypes' dashes name by handle, resolved at the end of the tables.
  struct PendingDashStyle {
    // Positions and not pointers, because the list of linetypes grows while the table is read.
    std::size_t linetype, element;
    std::string handle;  // upper-cased hexadecimal
  };
  std::vector<PendingDashStyle> pending_dash_styles_;
  std::unordered_map<std::string, std::uint32_t> style_handles_;  // STYLE handle -> TextLayout::style
  // The record's own handle and that of its layout (group 340).
  struct RecordHandles {
    FileHandle record = kNoHandle, layout = kNoHandle;
  };
  std::unordered_map<std::string, RecordHandles> record_handles_;  // of block records, by upper-cased name
  // The dictionaries of the OBJECTS section: entries by handle, the first one (the root) apart.
  std::unordered_map<FileHandle, std::vector<std::pair<std::string, FileHandle>>> dictionaries_;
  // The first dictionary with a handle in the OBJECTS section; the standard dictionaries are
  // looked up in it by name.
  FileHandle root_dictionary_ = kNoHandle;
  HeaderFacts& facts_;
  std::unordered_map<std::string, std::string> record_names_;  // block record handle -> upper-cased name
  std::vector<std::pair<drawing::Layout, std::string>> layouts_;  // each with its block record handle
};

void Reader::Run() {
  Group g;
  bool any_section = false;
  // Next giving false ends the loop as EOF does, so a file that stops between two sections is
  // accepted; one that stops inside a section is not.
  while (in_.Next(g)) {
    if (g.code == 999) continue;  // comment
    if (g.code != 0) throw ReadError(in_.Where(g.where) + ": a (0, SECTION) group was expected, found group " + std::to_string(g.code));
    if (g.text == "EOF") break;
    if (g.text != "SECTION") throw ReadError(in_.Where(g.where) + ": SECTION expected, found \"" + std::string(g.text.substr(0, 40)) + "\"");
    // The name must be the very next group; a comment group in between is refused as well.
    Group name = Need("a section");
    if (name.code != 2) throw ReadError(in_.Where(name.where) + ": the section has no name");
    any_section = true;
    std::string section(name.text);
    if (section == "HEADER") Header();
    else if (section == "TABLES") Tables();
    else if (section == "BLOCKS") Blocks();
    else if (section == "ENTITIES") Entities();
    else if (section == "OBJECTS")
      objects_.ReadSection([&](std::string_view type, std::span<const Group> groups, std::size_t where) {
        ObjectRecord(type, groups, where);
      });
    else SkipSection(section);
  }
  if (!any_section) throw ReadError("no section: not a DXF file");
  // Inserts come first because they reach the entities of sheets through cx_.sheets, which
  // MakeLayouts moves into the layouts. The extension dictionaries are matched by block name, so
  // they must be done before the anonymous blocks are numbered at the end.
  ResolveInserts();
  objects_.NamedObjects();
  ResolveXDictionaries();
  MakeLayouts();
  // Gives each block what its BLOCK_RECORD held, matched by upper-cased name. This has to come
  // before the numbering below: once "*U" has a number its record would no longer be found.
  for (drawing::Block& b : cx_.doc.blocks) {
    if (auto h = record_handles_.find(UpperText(b.name)); h != record_handles_.end()) b.handle = h->second.record;
    auto r = records_.find(UpperText(b.name));
    if (r == records_.end()) continue;
    // Can be moved out, since names in doc.blocks differ even when upper-cased and no two blocks
    // share a record.
    b.xdata = std::move(r->second.xdata);
    b.units = r->second.units;
    b.explodable = r->second.explodable;
    b.scaling = r->second.scaling;
  }
  // Model and paper space are not in doc.blocks, so the loop above does not reach them and their
  // data goes to fields of the document.
  if (auto r = records_.find("*MODEL_SPACE"); r != records_.end()) cx_.doc.model_space_xdata = std::move(r->second.xdata);
  if (auto r = records_.find("*PAPER_SPACE"); r != records_.end()) cx_.doc.paper_space_xdata = std::move(r->second.xdata);
  StandardHandles& kept = cx_.doc.file_handles.standard;
  if (auto r = record_handles_.find("*MODEL_SPACE"); r != record_handles_.end())
    kept.model_space = r->second.record, kept.model_layout = r->second.layout;
  if (auto r = record_handles_.find("*PAPER_SPACE"); r != record_handles_.end())
    kept.paper_space = r->second.record, kept.paper_layout = r->second.layout;
  // Adds the handles found in the dictionaries, so it comes before SettleFileHandles is given the
  // document.
  KeepObjectHandles();
  SettleFileHandles(cx_.doc);
  // Inserts and dimensions hold their blocks by position from here: an anonymous block named
  // no more than its prefix ("*U") is numbered as the DWG reader numbers it, the name a save
  // gives it.
  NumberAnonymousBlocks(cx_.doc.blocks);
}

void Reader::ResolveXDictionaries() {
  Document& doc = cx_.doc;
  // An entry names its owner by kind and position; the kind tells which list the position belongs
  // to. Handles can be turned into dictionary numbers only now, as the OBJECTS section normally
  // follows the tables and entities.
  for (const PendingXDictionary& p : cx_.pending_xdictionaries) {
    const std::uint32_t dictionary = objects_.Dictionary(p.handle);
    switch (p.kind) {
      case PendingXDictionary::kEntity: doc.extras[p.index].xdictionary = dictionary; break;
      case PendingXDictionary::kLayer: doc.layers[p.index].xdictionary = dictionary; break;
      case PendingXDictionary::kLinetype: doc.linetypes[p.index].xdictionary = dictionary; break;
      case PendingXDictionary::kStandardLinetype: doc.standard_linetypes[p.index].xdictionary = dictionary; break;
    }
  }
  cx_.pending_xdictionaries.clear();
  // Block records were noted by name and not by position, because the TABLES section comes before
  // the blocks themselves exist.
  for (drawing::Block& b : doc.blocks)
    if (auto x = record_xdictionaries_.find(UpperText(b.name)); x != record_xdictionaries_.end())
      b.xdictionary = objects_.Dictionary(x->second);
  if (auto x = record_xdictionaries_.find("*MODEL_SPACE"); x != record_xdictionaries_.end())
    doc.model_space_xdictionary = objects_.Dictionary(x->second);
  if (auto x = record_xdictionaries_.find("*PAPER_SPACE"); x != record_xdictionaries_.end())
    doc.paper_space_xdictionary = objects_.Dictionary(x->second);
  // The entities that the values of XRECORDs refer to keep their handles.
  std::unordered_set<std::uint64_t> referenced;
  // Only values whose group code stands for an object id count, and handle 0 refers to nothing.
  // The handles are gathered into a set first, so the places of the entities are gone through
  // once.
  for (const DrawingObject& o : doc.objects)
    for (const RecordValue& v : o.values)
      if (RecordValueTypeOf(v.code) == RecordValueType::kObjectId && v.handle != 0) referenced.insert(v.handle);
  if (!referenced.empty())
    for (const EntityPlace& p : cx_.entity_places) {
      if (!referenced.contains(p.handle)) continue;
      std::vector<Entity>& list = p.block < 0 ? doc.entities : doc.blocks[static_cast<std::size_t>(p.block)].entities;
      if (p.index < list.size()) doc.ExtrasFor(list[p.index]).handle = p.handle;
    }
  cx_.entity_places = {};
}

// A LAYOUT: its plot settings (the groups before its AcDbLayout marker) and the layout's own.
void Reader::LayoutObject(std::span<const Group> groups, std::size_t where) {
  // Both halves use the same codes: 1 is the page setup's name before the marker and the layout's
  // name after it, and 70 holds the flags of each. Without a marker the split stays at the end,
  // the layout's half is empty, and the object is skipped below as having no name.
  std::size_t split = groups.size();
  for (std::size_t k = 0; k < groups.size(); ++k)
    if (groups[k].code == 100 && groups[k].text == "AcDbLayout") split = k;
  const Fields plot{groups.first(split)};
  const Fields own{groups.subspan(split)};
  if (!own.Has(1)) {
    cx_.Warn(where, "LAYOUT without a name skipped");
    return;
  }
  drawing::Layout l;
  PlotSettings& p = l.plot;
  p.page_setup_name = cx_.Decode(plot.Text(1)), p.printer_config = cx_.Decode(plot.Text(2));
  p.paper_size = cx_.Decode(plot.Text(4)), p.plot_view_name = cx_.Decode(plot.Text(6));
  p.left_margin = plot.Real(40), p.bottom_margin = plot.Real(41);
  p.right_margin = plot.Real(42), p.top_margin = plot.Real(43);
  p.paper_width = plot.Real(44), p.paper_height = plot.Real(45);
  p.plot_origin_x = plot.Real(46), p.plot_origin_y = plot.Real(47);
  p.window_min_x = plot.Real(48), p.window_min_y = plot.Real(49);
  p.window_max_x = plot.Real(140), p.window_max_y = plot.Real(141);
  // A missing scale is 1 and not 0, so that the ratio of paper to drawing units stays defined.
  p.paper_units_scale = plot.Real(142, 1), p.drawing_units_scale = plot.Real(143, 1);
  // The default is the value PlotSettings starts with, so a missing group leaves the flags as they
  // were; plot_type below does the same.
  p.plot_flags = static_cast<std::uint16_t>(plot.Int(70, p.plot_flags));
  p.paper_units = static_cast<std::uint16_t>(plot.Int(72)), p.plot_rotation = static_cast<std::uint16_t>(plot.Int(73));
  p.plot_type = static_cast<std::uint16_t>(plot.Int(74, p.plot_type));
  p.style_sheet = cx_.Decode(plot.Text(7));
  p.scale_type = static_cast<std::uint16_t>(plot.Int(75)), p.scale_factor = plot.Real(147, 1);
  p.paper_image_origin_x = plot.Real(148), p.paper_image_origin_y = plot.Real(149);
  p.shade_plot_mode = static_cast<std::uint16_t>(plot.Int(76));
  p.shade_plot_res_level = static_cast<std::uint16_t>(plot.Int(77, 2));
  p.shade_plot_custom_dpi = static_cast<std::uint16_t>(plot.Int(78, 300));
  l.name = cx_.Decode(own.Text(1));
  l.flags = static_cast<std::uint16_t>(own.Int(70)), l.tab_order = static_cast<std::uint16_t>(own.Int(71));
  l.limits_min_x = own.Real(10), l.limits_min_y = own.Real(20);
  // Limits that are missing give a sheet of 12 by 9.
  l.limits_max_x = own.Real(11, 12), l.limits_max_y = own.Real(21, 9);
  l.insertion_base = own.Xyz(12);
  l.extents_min = own.Xyz(14, l.extents_min), l.extents_max = own.Xyz(15, l.extents_max);
  l.elevation = own.Real(146);
  l.ucs_origin = own.Xyz(13), l.ucs_x = own.Xyz(16, l.ucs_x), l.ucs_y = own.Xyz(17, l.ucs_y);
  l.ortho_view = static_cast<std::uint16_t>(own.Int(76));
  // The handle is upper-cased to match the keys of record_names_. Since own starts at the marker,
  // the 330 that names the object's owner, earlier in the object, is not taken for the block
  // record.
  layouts_.emplace_back(std::move(l), UpperAscii(own.Text(330)));
}

// The layouts with their sheets' entities, in tab order; a file without LAYOUT objects (R12,
// or one whose program wrote none) has model space and its one sheet "Layout1".
void Reader::MakeLayouts() {
  // Turns the handle of a viewport's clipping entity into its position in the same sheet. It must
  // be done before the sheets are moved out below; a handle not found in that sheet leaves
  // clip_entity as it was.
  for (const PendingClip& c : cx_.pending_clips) {
    auto it = cx_.sheet_handles[c.sheet].find(c.handle);
    if (it != cx_.sheet_handles[c.sheet].end() && c.entity < cx_.sheets[c.sheet].size())
      if (auto* v = AsIf<ViewportGeom>(&cx_.sheets[c.sheet][c.entity].geometry))
        v->clip_entity = static_cast<std::int64_t>(it->second);
  }
  std::vector<drawing::Layout> out;
  bool model = false;
  for (auto& [layout, record] : layouts_) {
    auto name = record_names_.find(record);
    // The layout's handle leads to the name of a block record, and the name to a sheet. Without
    // the record there is no way to tell which entities belong to the layout.
    if (name == record_names_.end()) {
      cx_.Warn(0, "layout " + layout.name + " skipped: its block record is not in the file");
      continue;
    }
    // The model layout gets no entities of its own: those of the ENTITIES section stay in
    // doc.entities.
    if (name->second == "*MODEL_SPACE") {
      layout.model = true;
      layout.block_name = "*Model_Space";
      model = true;
    } else {
      const std::size_t k = cx_.SheetOf(name->second);
      layout.block_name = cx_.sheet_names[k];
      layout.entities = std::move(cx_.sheets[k]);
    }
    out.push_back(std::move(layout));
  }
  // Reached with an empty list also when each LAYOUT was skipped above. With no sheet in the file
  // nothing is made up and the document has no layouts.
  if (out.empty() && !cx_.sheets.empty()) {
    drawing::Layout m;
    m.name = "Model";
    m.model = true;
    m.block_name = "*Model_Space";
    out.push_back(std::move(m));
    model = true;
    drawing::Layout sheet;
    sheet.name = "Layout1";
    sheet.tab_order = 1;
    const std::size_t k = cx_.SheetOf("*Paper_Space");
    sheet.block_name = cx_.sheet_names[k];
    sheet.entities = std::move(cx_.sheets[k]);
    out.push_back(std::move(sheet));
  }
  // A list without model space is dropped as a whole, so doc.layouts is either empty or has a
  // model layout.
  if (!model) out.clear();
  // The sort is stable, so layouts with the same tab order stay in the order of the file.
  std::stable_sort(out.begin(), out.end(), [](const drawing::Layout& a, const drawing::Layout& b) { return a.tab_order < b.tab_order; });
  cx_.doc.layouts = std::move(out);
}

void Reader::SkipSection(std::string_view name) {
  if (!cx_.SkipTo("ENDSEC")) throw ReadError(in_.Here() + ": the file ends inside the " + std::string(name) + " section");
}

// Sets the text encoding once the section has ended, since version and code page may come in
// either order. Sections read after this one are decoded with it, and their dimensions and leaders
// use the arrow size and scale found here.
void Reader::Header() {
  Group g;
  // The variable named by the last group 9. It stays set for the value groups that follow, and
  // each value is taken only with the code expected for it.
  std::string variable;
  std::string version, codepage;
  while (true) {
    g = Need("the HEADER section");
    if (g.code == 0) {
      if (g.text == "ENDSEC") break;
      throw ReadError(in_.Where(g.where) + ": ENDSEC expected in the HEADER section");
    }
    if (g.code == 9) {
      variable = std::string(g.text);
      continue;
    }
    if (variable == "$ACADVER" && g.code == 1) version = std::string(g.text);
    else if (variable == "$DWGCODEPAGE" && g.code == 3) codepage = UpperAscii(g.text);
    else if (variable == "$HANDSEED" && g.code == 5) cx_.doc.file_handles.seed = HandleOfRecord(Fields{std::span(&g, 1)});
    else if (variable == "$INSUNITS" && g.code == 70) cx_.doc.settings.units_per_metre = UnitsPerMetreOf(static_cast<std::int32_t>(g.integer));
    else if (variable == "$DIMASZ" && g.code == 40 && std::isfinite(g.real) && g.real > 0) cx_.arrow_size = g.real;
    else if (variable == "$DIMSCALE" && g.code == 40 && std::isfinite(g.real) && g.real > 0) cx_.dimscale = g.real;
    else if (variable == "$LTSCALE" && g.code == 40 && std::isfinite(g.real))
      cx_.doc.settings.linetype_scale = g.real == 1 ? std::string() : RealText(g.real);
  }
  facts_.version = version;
  facts_.code_page = codepage;
  // Files of R2007 and later are UTF-8; older ones are in their code page (one we have no
  // table of is read as ANSI_1252, with a warning).
  const int number = CodePageOfName(codepage);
  // Settings hold 0 for a page without a table. This is set before the UTF-8 test, so files of
  // newer versions keep their code page too.
  cx_.doc.settings.code_page = FindCodePage(number) ? number : 0;
  // Compared as text, which works because the version names have the same form and length:
  // "AC1018" sorts before "AC1021". A header without a version leaves it empty, which sorts lower
  // still, so the code page is used.
  if (version >= kFirstUtf8Version) {
    cx_.encoding = Utf8Text();
    return;
  }
  cx_.encoding = CodePageText(number);
  // A file that names no code page gets no warning; only a name that was given and is not known
  // does.
  if (!codepage.empty() && !FindCodePage(number))
    cx_.Warn(g.where, "code page " + codepage + " is read as ANSI_1252");
}

void Reader::Tables() {
  while (true) {
    Group g = Need("the TABLES section");
    // Groups left between tables are passed over until the next one of code 0.
    if (g.code != 0) continue;
    if (g.text == "ENDSEC") break;
    if (g.text != "TABLE") throw ReadError(in_.Where(g.where) + ": TABLE expected, found \"" + std::string(g.text.substr(0, 40)) + "\"");
    // The groups between the (0, TABLE) and the first record are the table's head; group 2 among
    // them is its name.
    cx_.ReadRecord(groups_);
    const Fields head{groups_};
    KeepTableHandle(head.Text(2), HandleOfRecord(head));
    Table(head.Text(2));
  }
  // The styles of complex linetypes' dashes, by the handles of STYLE records (which the file
  // may hold after the linetypes); a handle of no style is Standard's.
  for (const PendingDashStyle& p : pending_dash_styles_) {
    auto found = style_handles_.find(p.handle);
    // The element may be gone by now: Linetype notes the style when it meets group 340, but drops
    // the elements afterwards if the linetype turns out simple or has a number that is not finite.
    if (p.linetype < cx_.doc.linetypes.size() && p.element < cx_.doc.linetypes[p.linetype].elements.size())
      cx_.doc.linetypes[p.linetype].elements[p.element].style = found == style_handles_.end() ? 0 : found->second;
  }
  pending_dash_styles_.clear();
}

// The handle of a table's head: its control object in DWG.
void Reader::KeepTableHandle(std::string_view table, FileHandle h) {
  StandardHandles& s = cx_.doc.file_handles.standard;
  const std::pair<std::string_view, FileHandle*> tables[] = {
      {"VPORT", &s.vport_control},     {"LTYPE", &s.ltype_control},   {"LAYER", &s.layer_control},
      {"STYLE", &s.style_control},     {"VIEW", &s.view_control},     {"UCS", &s.ucs_control},
      {"APPID", &s.appid_control},     {"DIMSTYLE", &s.dimstyle_control},
      {"BLOCK_RECORD", &s.block_control},
  };
  // The first table of a name keeps its handle; a table not listed here matches nothing and leaves
  // no handle.
  for (const auto& [name, kept] : tables)
    if (name == table && *kept == kNoHandle) *kept = h;
}

// The handles of the records that are no layer or linetype of the document (those keep
// theirs where they are read): the standard ones and the block records.
void Reader::KeepRecordHandle(std::string_view type, const Fields& f) {
  StandardHandles& s = cx_.doc.file_handles.standard;
  // A dimension style's handle is its group 105 (5 is a dimension variable there).
  const FileHandle h = HandleOfRecord(f, type == "DIMSTYLE" ? 105 : 5);
  const std::string name = UpperText(cx_.Decode(f.Text(2)));
  // The first record wins, so a repeated "Standard" or a second "*Active" viewport does not
  // replace the handle already kept.
  auto keep = [&](FileHandle& kept) {
    if (kept == kNoHandle) kept = h;
  };
  if (type == "STYLE" && name == "STANDARD") keep(s.style_standard);
  else if (type == "DIMSTYLE" && name == "STANDARD") keep(s.dimstyle_standard);
  else if (type == "VPORT" && name == "*ACTIVE") keep(s.vport_active);
  else if (type == "BLOCK_RECORD" && !record_handles_.count(name))
    record_handles_[name] = RecordHandles{h, HandleOfRecord(f, 340)};
}

void Reader::Table(std::string_view name_view) {
  // Copied because the view comes from groups_, which the first ReadRecord below refills, while
  // the name is still needed for the error message.
  std::string name(name_view);
  while (true) {
    Group g = Need("a table");
    if (g.code != 0) continue;
    // The groups of ENDTAB are read to get past them, and are not used.
    if (g.text == "ENDTAB") {
      cx_.ReadRecord(groups_);
      return;
    }
    // An ENDSEC here cannot simply end the table: it has been consumed, so Tables would run on
    // past its own end.
    if (g.text == "ENDSEC") throw ReadError(in_.Where(g.where) + ": the " + name + " table has no ENDTAB");
    std::string type(g.text);
    // The extended data goes to xdata_, apart from the record's groups, so its codes are not
    // mistaken for fields of the record.
    cx_.ReadRecord(groups_, &xdata_);
    Fields f{groups_};
    // Block records by handle: the layouts name their sheets' so.
    if (type == "BLOCK_RECORD" && f.Has(5)) record_names_[UpperAscii(f.Text(5))] = UpperText(cx_.Decode(f.Text(2)));
    KeepRecordHandle(type, f);
    // The type is part of the key: a STYLE with handle 1f is kept as "STYLE:1F".
    if ((type == "STYLE" || type == "LTYPE" || type == "BLOCK_RECORD") && f.Has(5) && f.Has(2))
      cx_.record_names[type + ":" + UpperText(f.Text(5))] = cx_.Decode(f.Text(2));
    if (type == "LAYER") Layer(f);
    else if (type == "LTYPE") Linetype(f);
    else if (type == "STYLE") TextStyle(f);
    else if (type == "APPID" && f.Has(2)) {
      // The name and its handle are added together, so both lists have the same positions.
      cx_.doc.applications.push_back(cx_.Decode(f.Text(2)));
      cx_.doc.file_handles.applications.push_back(HandleOfRecord(f));
    }
    else if (type == "BLOCK_RECORD") {
      constexpr std::int64_t kLastUnits = 24;  // INSUNITS codes run from 0 to 24
      const std::string upper = UpperText(cx_.Decode(f.Text(2)));
      BlockRecord r;
      if (!xdata_.empty()) r.xdata = XDataOfGroups(cx_, xdata_);
      const std::int64_t units = f.Int(70);
      // Codes outside 0 to 24 become 0: both -1 and 30 are stored as no unit.
      r.units = static_cast<std::uint16_t>(units >= 0 && units <= kLastUnits ? units : 0);
      // A missing 280 means the block may be exploded; only an explicit 0 forbids it.
      r.explodable = f.Int(280, 1) != 0;
      r.scaling = f.Int(281) == kBlockScalesUniformly ? kBlockScalesUniformly : kBlockScalesAnyway;
      // Only the handle is kept here; ResolveXDictionaries looks it up after the OBJECTS section
      // has been read.
      if (const std::uint64_t d = XDictionaryOfGroups(f.groups); d != 0) record_xdictionaries_[upper] = d;
      records_[upper] = std::move(r);
    }
  }
}

void Reader::Layer(const Fields& f) {
  std::string_view raw = f.Text(2);
  if (raw.empty()) return;
  const LayerId id = cx_.LayerOf(raw);
  if (f.Has(5)) cx_.layer_handles[UpperAscii(f.Text(5))] = id;
  // A reference into doc.layers, so no layer may be added while it is in use.
  drawing::Layer& layer = cx_.doc.layers[id];
  layer.xdata = XDataOfGroups(cx_, xdata_);
  if (const std::uint64_t d = XDictionaryOfGroups(f.groups); d != 0)
    cx_.pending_xdictionaries.push_back({PendingXDictionary::kLayer, id, d});
  layer.handle = HandleOfRecord(f);
  std::int64_t color = f.Int(62, kDefaultLayerColor);
  // A negative color marks a layer that is off. The sign is tested before the range check, which
  // would lose it: -3 gives an off layer of color 3, -300 an off layer of color 7, and 0 a visible
  // one of color 7.
  layer.off = color < 0;
  if (color < -255 || color > 255) color = kDefaultLayerColor;
  color = color < 0 ? -color : color;
  layer.color = color >= 1 ? static_cast<std::int32_t>(color) : kDefaultLayerColor;
  if (const Group* t = f.First(420)) {
    layer.true_color = RgbOfFileColor(static_cast<std::uint32_t>(t->integer));
  }
  std::int64_t flags = f.Int(70);
  layer.frozen = (flags & kLayerFrozen) != 0;
  layer.locked = (flags & kLayerLocked) != 0;
  layer.plot = f.Int(290, 1) != 0;
  std::int32_t style = f.Has(6) ? cx_.LinetypeOf(f.Text(6)) : kLineStyleSolid;
  // A negative linetype code is not kept for a layer; solid is taken in its place.
  layer.line_style = style < 0 ? kLineStyleSolid : style;
  std::int64_t weight = f.Int(370, kLineweightDefault);
  constexpr std::int64_t kWidest = 211;
  // The range is checked on the 64-bit value, before the cast: 65561 would otherwise wrap to 25
  // and pass for a valid lineweight. Negative weights and those above 211 give -1.
  layer.pen_width = weight < 0 || weight > kWidest ? -1 : PenWidthOfLineweight(static_cast<std::int16_t>(weight));
}

void Reader::Linetype(const Fields& f) {
  std::string_view raw = f.Text(2);
  std::int32_t code = cx_.LinetypeOf(raw);
  // Linetypes the program draws with styles of its own still keep their handle and extension
  // dictionary, in a list apart from doc.linetypes.
  if (const int standard = StandardLinetypeOf(cx_.Decode(raw)); standard >= 0) {
    Document::StandardLinetype& s = cx_.doc.standard_linetypes[static_cast<std::size_t>(standard)];
    s.handle = HandleOfRecord(f);
    if (const std::uint64_t d = XDictionaryOfGroups(f.groups); d != 0)
      cx_.pending_xdictionaries.push_back({PendingXDictionary::kStandardLinetype, static_cast<std::size_t>(standard), d});
  }
  const FileHandle h = HandleOfRecord(f);
  StandardHandles& kept = cx_.doc.file_handles.standard;
  // ByLayer and ByBlock have fields of their own; the built-in styles use their code as the
  // position in kept.line_styles, which is why it is checked against the size.
  if (code == kLineStyleByLayer) kept.ltype_bylayer = h;
  else if (code == kLineStyleByBlock) kept.ltype_byblock = h;
  else if (code >= 0 && code < kFirstFileLineStyle && static_cast<std::size_t>(code) < kept.line_styles.size())
    kept.line_styles[static_cast<std::size_t>(code)] = h;
  if (code < kFirstFileLineStyle) return;  // ByLayer, ByBlock, Continuous or one of ours
  // File linetypes are numbered from kFirstFileLineStyle, so the difference is the position in
  // doc.linetypes.
  drawing::Linetype& t = cx_.doc.linetypes[static_cast<std::size_t>(code - kFirstFileLineStyle)];
  t.handle = h;
  t.description = cx_.Decode(f.Text(3));
  t.xdata = XDataOfGroups(cx_, xdata_);
  if (const std::uint64_t d = XDictionaryOfGroups(f.groups); d != 0)
    cx_.pending_xdictionaries.push_back(
        {PendingXDictionary::kLinetype, static_cast<std::size_t>(code - kFirstFileLineStyle), d});
  // Emptied first, so that a linetype defined twice ends with the later pattern and not with both
  // in a row.
  t.dashes.clear();
  t.elements.clear();
  // Each dash (49) with what it draws (74 and the groups after it, up to the next dash).
  bool complex = false;
  for (const Group& g : f.groups) {
    // A dash and its element are added together, so elements[i] tells what dashes[i] draws. For
    // the groups 49, 74, 9, 49 there are two dashes, and the flags and the text belong to the
    // first.
    if (g.code == 49) {
      t.dashes.push_back(g.real);
      t.elements.emplace_back();
      continue;
    }
    // Groups before the first dash describe the linetype as a whole and have no element to go to.
    if (t.elements.empty()) continue;
    LinetypeElement& e = t.elements.back();
    switch (g.code) {
      case 74: e.flags = static_cast<std::uint16_t>(g.integer & 0xFFFF), complex = complex || e.flags != 0; break;
      case 75: e.shape = static_cast<std::uint16_t>(g.integer & 0xFFFF); break;
      // The STYLE table may come later, so the style is noted by handle, with the positions of the
      // linetype and of the dash just opened.
      case 340: pending_dash_styles_.push_back({static_cast<std::size_t>(&t - cx_.doc.linetypes.data()),
                                                 t.elements.size() - 1, UpperAscii(g.text)}); break;
      case 46: e.scale = g.real; break;
      case 50: e.rotation = Radians(g.real); break;
      case 44: e.x_offset = g.real; break;
      case 45: e.y_offset = g.real; break;
      case 9: e.text = cx_.Decode(g.text); break;
      default: break;
    }
  }
  // With no flags on a single dash the linetype is a simple one, and its dashes alone describe it.
  if (!complex) t.elements.clear();
  for (const LinetypeElement& e : t.elements)
    for (double v : {e.x_offset, e.y_offset, e.scale, e.rotation})
      if (!std::isfinite(v)) complex = false;
  // Simple linetypes have no elements left at this point, so this can only be a number found not
  // finite just above. The shapes and texts go, while the dashes stay.
  if (!t.elements.empty() && !complex) {
    t.elements.clear();
    cx_.Warn(f.groups.empty() ? 0 : f.groups.front().where,
             "linetype \"" + t.name + "\" has a shape or text placed by a number that is not finite: drawn without them");
  }
  std::erase_if(t.elements, [](const LinetypeElement& e) {
    return !std::isfinite(e.scale) || !std::isfinite(e.rotation) || !std::isfinite(e.x_offset) ||
           !std::isfinite(e.y_offset);
  });
  // One bad length spoils the pattern as a whole, so all the dashes are dropped and not just that
  // one.
  if (!std::all_of(t.dashes.begin(), t.dashes.end(), [](double d) { return std::isfinite(d); })) {
    t.dashes.clear();
    cx_.Warn(f.groups.empty() ? 0 : f.groups.front().where,
             "linetype \"" + t.name + "\" has a dash length that is not a finite number: drawn solid");
  }
}

// A STYLE record: its fields as the file gives them (the oblique angle in degrees), its flags
// but those of xrefs and references, its extended data (its TrueType font among them).
void Reader::TextStyle(const Fields& f) {
  const std::int64_t flags = f.Int(70);
  drawing::TextStyle& t = cx_.StyleRecord(f.Text(2), (flags & kStyleShapeFile) != 0);
  if (f.Has(5)) {
    // The position in doc.text_styles, worked out from the address since StyleRecord returns a
    // reference.
    const auto at = static_cast<std::uint32_t>(&t - cx_.doc.text_styles.data());
    const bool standard = !t.ShapeFile() && EqualsNoCase(t.name, "STANDARD");
    // Style numbers are the position plus 1, because 0 stands for Standard: the record at position
    // 2 is style 3.
    style_handles_[UpperAscii(f.Text(5))] = standard ? 0 : at + 1;
    if (!standard) t.handle = HandleOfRecord(f);  // Standard's is the standard objects'
  }
  t.flags = static_cast<std::uint8_t>(flags & (kStyleShapeFile | kStyleVertical));
  t.fixed_height = f.Real(40);
  t.width_factor = f.Real(41, 1);
  t.oblique = Radians(f.Real(50));
  t.generation = static_cast<std::uint8_t>(f.Int(71) & 0xFF);
  t.last_height = f.Real(42, t.last_height);
  // Without group 3 the font already in the record is left alone.
  if (f.Has(3)) t.font = cx_.Decode(f.Text(3));
  t.bigfont = cx_.Decode(f.Text(4));
  t.xdata = XDataOfGroups(cx_, xdata_);
  // Checked after the fields are filled, so one loop covers them, the oblique angle included:
  // converting it to radians leaves a number that is not finite as it is. Each bad value gives its
  // own warning.
  for (double* v : {&t.fixed_height, &t.width_factor, &t.oblique, &t.last_height}) {
    if (!std::isfinite(*v)) {
      *v = 0;
      cx_.Warn(f.groups.empty() ? 0 : f.groups.front().where,
               "text style \"" + t.name + "\" has a size or angle that is not a finite number: 0 taken");
    }
  }
}

void Reader::Blocks() {
  while (true) {
    Group g = Need("the BLOCKS section");
    if (g.code != 0) continue;
    if (g.text == "ENDSEC") return;
    if (g.text != "BLOCK") {
      cx_.ReadRecord(groups_);
      cx_.Warn(g.where, std::string(g.text.substr(0, 40)) + " outside a block skipped");
      continue;
    }
    std::size_t block_at = g.where;
    cx_.ReadRecord(groups_);
    Fields f{groups_};
    // The name is in group 2; group 3 serves when 2 is missing.
    std::string name = cx_.Decode(f.Has(2) ? f.Text(2) : f.Text(3));
    std::string upper = UpperText(name);
    // Model and paper space are not block definitions; a second definition of a name is
    // dropped, as CAD programs keep the first.
    bool keep = !IsModelOrPaperSpace(upper) && !name.empty() && !blocks_.count(upper);
    if (!keep && !IsModelOrPaperSpace(upper)) cx_.Warn(block_at, "block \"" + name + "\" defined again or without a name: skipped");
    // Such a block never enters blocks_, so a later sound definition of the same name can still be
    // kept.
    if (keep && !IsFinitePoint(f.Xyz(10))) {
      keep = false;
      cx_.Warn(block_at, "block \"" + name + "\" skipped: its base point is not a finite number");
    }
    // Collected apart from the document: a kept block takes the lists over at its end, and for a
    // dropped one they are discarded, though its records must still be read to reach ENDBLK.
    std::vector<Entity> entities;
    std::vector<FileHandle> handles;
    // Taken now, because groups_ holds the groups of ENDBLK by the time the handles are stored.
    const FileHandle begin = HandleOfRecord(f);
    FileHandle end = kNoHandle;
    // Tells ReadEntity where the entities belong: 0 and up is a position in doc.blocks, -1 the
    // ENTITIES section, -2 a block that is dropped, and values from kFirstSheetBlock downwards are
    // sheets, sheet 0 being kFirstSheetBlock itself and sheet 1 one less.
    std::int64_t index = keep ? static_cast<std::int64_t>(cx_.doc.blocks.size()) : -2;
    // A sheet's block: its entities are the sheet's.
    if (upper.starts_with("*PAPER_SPACE") || upper.starts_with("$PAPER_SPACE"))
      index = kFirstSheetBlock - static_cast<std::int64_t>(cx_.SheetOf(name));
    if (keep) {
      // The block is registered and added before its entities are read, so that index is already
      // its true position when entities note it for later.
      blocks_.emplace(upper, cx_.doc.blocks.size());
      drawing::Block block;
      block.name = name;
      block.base = f.Xyz(10);
      block.description = cx_.Decode(f.Text(4));
      cx_.doc.blocks.push_back(std::move(block));
    }
    while (true) {
      Group e = Need("a block definition");
      if (e.code != 0) continue;
      if (e.text == "ENDBLK") {
        cx_.ReadRecord(groups_);
        end = HandleOfRecord(Fields{groups_});
        break;
      }
      // Without this check the section's end would be swallowed and the sections after it read as
      // part of the block.
      if (e.text == "ENDSEC") throw ReadError(in_.Where(e.where) + ": block \"" + name + "\" has no ENDBLK");
      ReadEntity(cx_, std::string(e.text), e.where, entities, handles, index);
    }
    // The active sheet's block often holds nothing: its entities are in ENTITIES. The name of
    // the block is the one written again.
    if (index <= kFirstSheetBlock) {
      // The sheet's number is got back by reversing the subtraction that made index.
      std::string& shown = cx_.sheet_names[static_cast<std::size_t>(kFirstSheetBlock - index)];
      shown = name;
      // The "$" form is written with "*": "$PAPER_SPACE" is kept as "*PAPER_SPACE". The name
      // cannot be empty here, as it has matched one of the prefixes.
      if (shown.front() == '$') shown.front() = '*';
    }
    if (keep) {
      drawing::Block& b = cx_.doc.blocks[static_cast<std::size_t>(index)];
      b.entities = std::move(entities);
      b.entity_handles = std::move(handles);
      b.begin_handle = begin;
      b.end_handle = end;
    }
    StandardHandles& kept = cx_.doc.file_handles.standard;
    // The begin and end handles are taken from the same block, the first of that name, so that
    // they stay a pair.
    if (upper == "*MODEL_SPACE" && kept.model_block == kNoHandle) kept.model_block = begin, kept.model_endblk = end;
    if (upper == "*PAPER_SPACE" && kept.paper_block == kNoHandle) kept.paper_block = begin, kept.paper_endblk = end;
  }
}

// The -1 marks these entities as lying in no block, which ResolveInserts reads as doc.entities.
void Reader::Entities() {
  while (true) {
    Group g = Need("the ENTITIES section");
    if (g.code != 0) continue;
    if (g.text == "ENDSEC") return;
    ReadEntity(cx_, std::string(g.text), g.where, cx_.doc.entities, cx_.doc.file_handles.entities, -1);
  }
}

// An object of the OBJECTS section (the object reader takes the dictionaries and XRECORDs):
// the layouts, and the dictionaries' entries for the handles of the standard ones.
void Reader::ObjectRecord(std::string_view type, std::span<const Group> groups, std::size_t where) {
  if (type == "LAYOUT") {
    LayoutObject(groups, where);
    return;
  }
  if (type != "DICTIONARY" && type != "ACDBDICTIONARYWDFLT") return;
  const Fields f{groups};
  const FileHandle h = HandleOfRecord(f);
  // A dictionary without a handle cannot be referred to, so its entries are of no use here.
  if (h == kNoHandle) return;
  // Relies on the file's order: the first dictionary met is taken as the root.
  if (root_dictionary_ == kNoHandle) root_dictionary_ = h;
  std::vector<std::pair<std::string, FileHandle>>& entries = dictionaries_[h];
  const std::string* name = nullptr;
  std::string last;
  // Entries come as a name (3) followed by a handle (350 or 360): 3 "ACAD_GROUP" and 350 "D" give
  // one entry with handle D. The name is used up by its handle, so a second handle without a new
  // name adds nothing.
  for (const Group& item : f.groups) {
    if (item.code == 3) last = std::string(item.text), name = &last;
    else if ((item.code == 350 || item.code == 360) && name != nullptr) {
      // The single group is wrapped as a record, so the handle is parsed as it is elsewhere, under
      // the code it came with.
      entries.emplace_back(*name, HandleOfRecord(Fields{std::span(&item, 1)}, item.code));
      name = nullptr;
    }
  }
}

void Reader::KeepObjectHandles() {
  StandardHandles& s = cx_.doc.file_handles.standard;
  if (s.named_objects == kNoHandle) s.named_objects = root_dictionary_;
  // Looks a name up in one dictionary, ignoring case. A missing dictionary gives kNoHandle just as
  // a missing entry does, so lookups can be chained without checks in between.
  auto entry = [&](FileHandle dictionary, std::string_view name) {
    const auto d = dictionaries_.find(dictionary);
    if (dictionary == kNoHandle || d == dictionaries_.end()) return kNoHandle;
    for (const auto& [key, h] : d->second)
      if (EqualsNoCase(key, name)) return h;
    return kNoHandle;
  };
  const std::pair<FileHandle*, const char*> named[] = {
      {&s.group_dict, "ACAD_GROUP"},          {&s.layout_dict, "ACAD_LAYOUT"},
      {&s.mlinestyle_dict, "ACAD_MLINESTYLE"}, {&s.plot_settings_dict, "ACAD_PLOTSETTINGS"},
      {&s.plot_style_dict, "ACAD_PLOTSTYLENAME"}, {&s.colors_dict, "ACAD_COLOR"},
      {&s.materials_dict, "ACAD_MATERIAL"},   {&s.variables_dict, "AcDbVariableDictionary"},
  };
  // Handles already set are left as they are; only the gaps are filled from the root dictionary.
  for (const auto& [kept, name] : named)
    if (*kept == kNoHandle) *kept = entry(s.named_objects, name);
  // These lie one level deeper, in dictionaries whose handles the loop above has just set, so they
  // must follow it.
  s.mlinestyle_standard = entry(s.mlinestyle_dict, "Standard");
  s.plot_style_normal = entry(s.plot_style_dict, "Normal");
  s.dimassoc_var = entry(s.variables_dict, "DIMASSOC");
  s.hidetext_var = entry(s.variables_dict, "HIDETEXT");
}

// Replaces the block names noted by inserts, dimensions and tables with positions in doc.blocks.
// It waits for the end of the file because a block may be used before it is defined; names are
// compared upper-cased.
void Reader::ResolveInserts() {
  for (const PendingInsert& p : cx_.pending_inserts) {
    if (p.block == -2) continue;  // inside model space's block, which is dropped
    // The same numbering that Blocks gives: sheets from kFirstSheetBlock downwards, then the
    // ENTITIES section for the remaining negative value, and otherwise a block's position.
    std::vector<Entity>& list = p.block <= kFirstSheetBlock ? cx_.sheets[static_cast<std::size_t>(kFirstSheetBlock - p.block)]
                                : p.block < 0             ? cx_.doc.entities
                                                          : cx_.doc.blocks[static_cast<std::size_t>(p.block)].entities;
    if (p.entity >= list.size()) continue;
    Entity& e = list[p.entity];
    auto found = blocks_.find(UpperText(p.name));
    // A dimension keeps its own measurements and text, so it stays a dimension without its block,
    // and no warning is given.
    if (found == blocks_.end() && Holds<DimensionGeom>(e.geometry)) continue;  // drawn by nothing, kept
    if (TableGeom* table = AsIf<TableGeom>(&e.geometry)) {
      // A table without its block is kept as an other entity, drawn by nothing.
      if (found == blocks_.end()) e.geometry = OtherGeom{cx_.doc.AddText("ACAD_TABLE")};
      else table->placed.block = static_cast<std::uint32_t>(found->second);
      continue;
    }
    // An insert has nothing to show without its block, so its geometry is replaced by a bare type
    // name. The entity stays in the list, and the positions noted for others remain right.
    if (found == blocks_.end()) {
      cx_.Warn(p.where, "INSERT of block \"" + p.name + "\", which the file does not define: kept as an other entity");
      e.geometry = OtherGeom{cx_.doc.AddText("INSERT")};
      continue;
    }
    // What gets this far has a known block and is either a dimension or an insert; tables were
    // dealt with above.
    if (DimensionGeom* dimension = AsIf<DimensionGeom>(&e.geometry)) dimension->block = static_cast<std::uint32_t>(found->second);
    else As<InsertGeom>(e.geometry).block = static_cast<std::uint32_t>(found->second);
  }
}

}  // namespace

// Looks at the first bytes only and reads no further groups. A text file that starts with a 999
// comment does not match, since the first code must be 0.
bool LooksLikeDxf(std::string_view bytes) {
  if (bytes.substr(0, kBinarySentinel.size()) == kBinarySentinel) return true;
  // A UTF-8 byte order mark may come before the first group code.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  // Optional blanks, "0", a line end, optional blanks, "SECTION".
  std::size_t i = 0;
  while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t')) ++i;
  if (i >= bytes.size() || bytes[i] != '0') return false;
  ++i;
  while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r')) ++i;
  // The line feed is required, and a carriage return before it has been passed with the blanks: "
  // 0\r\nSECTION" matches, "0 SECTION" does not.
  if (i >= bytes.size() || bytes[i] != '\n') return false;
  ++i;
  while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t')) ++i;
  return bytes.substr(i, 7) == "SECTION";
}

FileResult ReadDxf(Document& doc, std::string_view bytes, const std::string& file_name, HeaderFacts* facts) {
  // Receives the header's facts when the caller passes no place for them, so the Reader can hold a
  // reference in either case.
  HeaderFacts local;
  try {
    // The reader fills doc directly, so after a failed result it may hold part of the file.
    Reader reader(doc, bytes, facts ? *facts : local);
    reader.Run();
    const ReadContext& cx = reader.Context();
    std::string message;
    // Warnings do not make the read fail: the result is a success whose message lists them, and an
    // empty message means there were none.
    if (cx.WarningCount() > 0) {
      message = file_name + ": " + std::to_string(cx.WarningCount()) + " warning(s)";
      for (const std::string& w : cx.Warnings()) message += "\n  " + w;
    }
    return FileResult{true, message, {}};
  } catch (const ReadError& e) {
    // The message built where the error was found, with its place in the file, is passed on after
    // the file's name.
    return FileResult{false, file_name + ": DXF: " + e.what(), {}};
  } catch (const CadError& e) {
    return FileResult{false, file_name + ": DXF: " + e.what(), {}};
  } catch (const std::bad_alloc&) {
    return FileResult{false, file_name + ": DXF: not enough memory to read the file", {}};
  } catch (const std::length_error&) {
    // Standard containers throw this when asked to grow beyond their largest size, which is a
    // different case from memory running out.
    return FileResult{false, file_name + ": DXF: the file holds more than the document can take", {}};
  }
}

}  // namespace vx::drawing::dxf
