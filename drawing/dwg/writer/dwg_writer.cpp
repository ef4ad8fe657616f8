// The whole R2000 file. The objects are written first (entities, then the tables, the
// dictionaries and the layouts), so that the header variables, which name the next free
// handle and the extents, can be written before them in the file.
#include "drawing/dwg/writer/dwg_writer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_set>

#include "core/code_page_names.h"
#include "core/color.h"
#include "core/error.h"
#include "core/text_case.h"
#include "drawing/dwg/container/container_r2004_writer.h"
#include "drawing/dwg/container/file_sections.h"
#include "drawing/dwg/text/dwg_text.h"
#include "drawing/dwg/writer/info_sections.h"
#include "drawing/dwg/writer/preview.h"
#include "drawing/dwg/writer/save_stamp.h"
#include "drawing/render/thumbnail.h"
#include "drawing/render/view.h"
#include "drawing/dwg/objects/appid.h"
#include "drawing/dwg/objects/block.h"
#include "drawing/dwg/objects/block_header.h"
#include "drawing/dwg/objects/class_record.h"
#include "drawing/dwg/objects/mleaderstyle.h"
#include "drawing/dwg/writer/multileader_versions.h"
#include "drawing/dwg/objects/control.h"
#include "drawing/dwg/objects/dictionary.h"
#include "drawing/dwg/objects/dimstyle.h"
#include "drawing/dwg/objects/header_variables.h"
#include "drawing/dwg/objects/layer.h"
#include "drawing/dwg/objects/layout.h"
#include "drawing/dwg/objects/ltype.h"
#include "drawing/dwg/objects/mlinestyle.h"
#include "drawing/dwg/objects/style.h"
#include "drawing/dwg/objects/vport.h"
#include "drawing/dwg/container/r2004_records.h"
#include "drawing/dwg/writer/split_writer.h"
#include "drawing/dwg/text/text_encoding.h"
#include "drawing/dwg/writer/writer_context.h"
#include "drawing/model/block_names.h"
#include "drawing/model/line_styles.h"
#include "drawing/model/lineweights.h"

namespace vx::drawing::dwg {
namespace {

constexpr auto Type(ObjectType t) { return static_cast<std::uint16_t>(t); }

// Bytes the objects of an entity take at most, about (to reserve the objects' memory once;
// pages that are not written to take no memory): a fixed part per file entity and a part
// per vertex.
constexpr std::size_t kBytesPerObject = 96;
// What programs without the wipeout class may do with its entities (all but the erase and
// transform bits as AutoCAD sets them).
constexpr std::uint16_t kWipeoutProxyFlags = 127;
// Those of the subdivision mesh class (every operation, as AutoCAD sets them).
constexpr std::uint16_t kMeshProxyFlags = 4095;
// Those of the arc dimension class (erase allowed, cloning with its block: as AutoCAD sets them).
constexpr std::uint16_t kArcDimensionProxyFlags = 1025;
constexpr std::uint16_t kLightProxyFlags = 1025;  // the same for the light class
// And of the multileader's classes (as AutoCAD sets them).
constexpr std::uint16_t kMleaderstyleProxyFlags = 4095, kMultileaderProxyFlags = 3071;
constexpr std::size_t kBytesPerVertex = 24;
constexpr std::size_t kBytesOfTables = 16384;
// The last height of the Standard style written for a drawing without styles of its own.
constexpr double kStandardLastHeight = 0.2;

std::size_t ExpectedBytes(const Document& doc) {
  std::size_t n = kBytesOfTables + kBytesPerVertex * doc.vertices.size();
  for (const std::string& t : doc.texts) n += t.size();
  auto objects = [](const std::vector<Entity>& list) {
    std::size_t k = list.size();
    for (const Entity& e : list) k += e.fill_pattern != kNotFilled;  // the fill's hatch
    return k;
  };
  n += kBytesPerObject * objects(doc.entities);
  for (const Block& b : doc.blocks) n += kBytesPerObject * (objects(b.entities) + 3);
  return n;
}

// A name (UTF-8) as compared without case.
std::string CaseKey(std::string_view name) { return UpperText(name); }

// Names unique without regard to case: a repeated name gets "_2", "_3", ...
class UniqueNames {
 public:
  explicit UniqueNames(std::initializer_list<std::string> taken) {
    for (const std::string& t : taken) seen_.insert(CaseKey(t));
  }
  std::string Make(const std::string& wanted) {
    std::string name = wanted;
    for (int n = 2; !seen_.insert(CaseKey(name)).second; ++n) name = wanted + "_" + std::to_string(n);
    return name;
  }
  void Take(const std::string& name) { seen_.insert(CaseKey(name)); }

 private:
  std::unordered_set<std::string> seen_;
};

ObjectCommon OwnedBy(std::uint16_t type, Handle h, Handle owner) {
  ObjectCommon c;
  c.prefix.type = type;
  c.prefix.handle = h;
  c.owner = owner;
  return c;
}

// An object a dictionary owns also names the dictionary as its reactor, as CAD programs do.
ObjectCommon InDictionary(std::uint16_t type, Handle h, Handle dictionary) {
  ObjectCommon c = OwnedBy(type, h, dictionary);
  c.reactors = {dictionary};
  return c;
}

TableEntry Entry(ObjectType type, Handle h, Handle control, std::string name) {
  TableEntry e;
  e.common = OwnedBy(Type(type), h, control);
  e.name = std::move(name);
  e.flag64 = true;  // as CAD programs leave every record of a drawing they saved
  return e;
}

// INSUNITS for the document's units per metre (0: unitless).
std::uint16_t InsUnits(double units_per_metre) {
  struct Unit {
    double per_metre;
    std::uint16_t code;
  };
  static constexpr Unit kUnits[] = {{39.37007874015748, 1}, {3.280839895013123, 2},
                                    {1000, 4},   {100, 5}, {1, 6}, {0.001, 7},
                                    {1.0936132983377078, 10}, {1e10, 11}, {1e9, 12},
                                    {1e6, 13},  {10, 14}};
  if (!(units_per_metre > 0)) return 0;
  for (const Unit& u : kUnits)
    if (std::fabs(units_per_metre / u.per_metre - 1) < 1e-6) return u.code;
  return 0;
}

double LinetypeScale(const std::string& text) {
  if (text.empty()) return 1;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || !std::isfinite(v) || v <= 0) return 1;
  return v;
}

// What the file header of each version of the R2004 family says of the program that saved it
// (the values of AutoCAD's own files of that version).
struct FamilyVersion {
  Version version;
  std::uint8_t maintenance, app_version, app_maintenance;
};
constexpr FamilyVersion kFamilyVersions[] = {
    {Version::R2004, 104, 0x21, 0xE4},
    {Version::R2010, 226, 0x21, 0xE4},
    {Version::R2013, 125, 0x21, 0xE4},
    {Version::R2018, 0, 0x21, 0x00},
};
constexpr std::uint8_t kLastMaintenanceWithoutHighSize = 3;

const FamilyVersion& FamilyOf(Version v) {
  for (const FamilyVersion& f : kFamilyVersions)
    if (f.version == v) return f;
  Fail("DWG writer: version not written");
}

// From R2004 a colour of an object says its method beside the index.
CmColor ObjectColor(std::int32_t index, Version v) {
  CmColor c = IndexColor(static_cast<std::uint16_t>(index));
  if (v < Version::R2004) return c;
  const std::uint32_t method = index == kColorByLayer   ? kColorMethodByLayer
                               : index == kColorByBlock ? kColorMethodByBlock
                                                        : kColorMethodIndex;
  c.value = method << 24 | (method == kColorMethodIndex ? static_cast<std::uint32_t>(index) & 0xFF : 0);
  return c;
}

void CheckWritten(Version v) {
  for (const WrittenVersion& w : kWrittenVersions)
    if (w.version == v) return;
  Fail("DWG writer: this version is not written; write " + WrittenVersionList());
}

class FileWriter {
 public:
  FileWriter(const Document& doc, std::size_t room, Version version)
      : doc_(doc),
        version_((CheckWritten(version), version)),
        stream_(ExpectedBytes(doc), std::max<std::size_t>(room, kObjectsMarkerSize), version),
        ctx_(doc, stream_) {
    ctx_.text = TextFormOf(version, doc.settings.code_page);
    ctx_.code_page_number = DwgNumberOfCodePage(WrittenCodePage(doc.settings.code_page).number);
  }

  EncodedFile Write() {
    ctx_.aci = AciTable(doc_.palette);
    PlanTables();
    WriteBlocks();
    // The drawing's extents are those of model space: the blocks' contents, written first,
    // do not count where they are defined.
    ctx_.extents = Extents{};
    ChainResult model =
        WriteEntities(ctx_, doc_.entities, doc_.file_handles.entities, ctx_.standard.model_space, kEntmodeModel);
    WriteSheets();
    WriteSpaceRecords(std::move(model));
    WriteBlockRecords();
    WriteTables();
    WriteDictionaries();
    WriteObjectTrees(ctx_);
    return Assemble();
  }

 private:
  // The DWG number of the code page the file is written in.
  std::uint16_t FileCodePageNumber() const {
    return DwgNumberOfCodePage(WrittenCodePage(doc_.settings.code_page).number);
  }

  // Handles of the document's layers, linetypes and blocks, and their file names.
  void PlanTables() {
    // The document's objects keep the handles read where the document keeps handles.
    for (std::size_t i = 1; i < doc_.objects.size(); ++i) {
      if (ctx_.objects.empty()) ctx_.objects.push_back(0);
      ctx_.objects.push_back(ctx_.KeptOr(doc_.objects[i].handle));
    }
    const bool references = doc_.objects.size() > 1;  // XRECORDs may name the records read
    if (references) {
      const Handle standard[] = {ctx_.standard.ltype_byblock, ctx_.standard.ltype_bylayer, ctx_.standard.line_styles[0]};
      for (std::size_t i = 0; i < doc_.standard_linetypes.size(); ++i)
        if (doc_.standard_linetypes[i].handle != 0) ctx_.written_handles.emplace(doc_.standard_linetypes[i].handle, standard[i]);
    }
    std::unordered_map<std::string, FileHandle> kept_apps;  // by upper-cased name
    for (std::size_t i = 0; i < doc_.applications.size(); ++i)
      kept_apps.emplace(UpperText(doc_.applications[i]), KeptAt(doc_.file_handles.applications, i));
    if (DwgHoldsMultileaders(version_) && HasMultileaders(doc_)) {
      ctx_.mleaderstyle = ctx_.Allocate();
      ctx_.mleaderstyle_dict = ctx_.Allocate();
    }
    for (const std::string& app : RegisteredApplications(doc_)) {
      const auto kept = kept_apps.find(UpperText(app));
      const Handle h = kept != kept_apps.end() && kept->second != kNoHandle ? kept->second
                       : ctx_.applications.empty() && !ctx_.keeping ? fixed::kAppidAcad
                                                                    : ctx_.Allocate();
      ctx_.applications.emplace(UpperText(app), h);
      applications_.push_back({app, h});
    }
    // Names are made unique as the document's UTF-8 and put in the file's form at the end.
    UniqueNames layer_names({});
    for (std::size_t i = 0; i < doc_.layers.size(); ++i) {
      std::string name = i == 0 ? "0" : layer_names.Make(CleanTableName(doc_.layers[i].name));
      if (i == 0) layer_names.Make("0");
      layer_file_names_.push_back(ctx_.text.Of(name));
      const FileHandle kept = doc_.layers[i].handle;
      ctx_.layers.push_back(ctx_.keeping ? ctx_.KeptOr(kept) : i == 0 ? fixed::kLayer0 : ctx_.Allocate());
      if (references && doc_.layers[i].handle != kNoHandle) ctx_.written_handles.emplace(doc_.layers[i].handle, ctx_.layers.back());
    }
    UniqueNames ltype_names({"ByBlock", "ByLayer", "Continuous"});
    ctx_.line_styles[0] = ctx_.standard.line_styles[0];
    for (std::size_t i = 1; i < kLineStyles.size(); ++i) {
      ltype_names.Make(std::string(kLineStyles[i].linetype));
      ctx_.line_styles[i] = ctx_.KeptOr(ctx_.standard.line_styles[i]);
    }
    for (const Linetype& lt : doc_.linetypes) {
      const std::string wanted = CleanTableName(lt.name);
      const std::string key = CaseKey(wanted);
      Handle same = 0;  // a file linetype named like one of ours is that one
      if (key == "CONTINUOUS") same = ctx_.standard.line_styles[0];
      for (std::size_t i = 1; i < kLineStyles.size(); ++i)
        if (key == CaseKey(kLineStyles[i].linetype)) same = ctx_.line_styles[i];
      if (key == "BYLAYER" || key == "BYBLOCK") same = ctx_.standard.line_styles[0];
      if (same != 0) {
        ctx_.file_linetypes.push_back(same);
        file_ltype_names_.emplace_back();
      } else {
        ctx_.file_linetypes.push_back(ctx_.KeptOr(lt.handle));
        file_ltype_names_.push_back(ctx_.text.Of(ltype_names.Make(wanted)));
      }
      if (references && lt.handle != 0) ctx_.written_handles.emplace(lt.handle, ctx_.file_linetypes.back());
    }
    // Text styles: Standard takes the handle of the standard objects' Standard (the header and
    // the dimension style name it), the others the handles they had or new ones; their names
    // are made unique beside Standard, but for shape files, which have no name.
    UniqueNames style_names({"Standard"});
    for (const TextStyle& t : doc_.text_styles) {
      const bool standard = !t.ShapeFile() && EqualsNoCase(t.name, "Standard") && !own_standard_;
      own_standard_ = own_standard_ || standard;
      ctx_.text_styles.push_back(standard ? ctx_.standard.style_standard : ctx_.KeptOr(t.handle));
      style_file_names_.push_back(standard ? "Standard"
                                  : t.ShapeFile() ? ctx_.text.Of(t.name)
                                                  : ctx_.text.Of(style_names.Make(CleanTableName(t.name))));
    }
    // An anonymous block keeps its "*" and is numbered among the anonymous ones (compared as
    // the document's texts); the others are made unique beside the spaces and them.
    std::vector<std::string> anonymous;  // empty for the others
    for (const Block& b : doc_.blocks) {
      std::string name = CleanTableName(b.name);
      if (b.name.starts_with('*')) name.front() = '*';
      anonymous.push_back(IsAnonymousBlockName(name) ? name : "");
    }
    NumberAnonymousNames(anonymous);
    UniqueNames block_names({"*Model_Space", "*Paper_Space"});
    for (const std::string& name : anonymous)
      if (!name.empty()) block_names.Take(name);
    for (std::size_t i = 0; i < doc_.blocks.size(); ++i) {
      BlockHandles bh;
      bh.name = ctx_.text.Of(anonymous[i].empty() ? block_names.Make(CleanTableName(doc_.blocks[i].name))
                                                  : anonymous[i]);
      const Block& b = doc_.blocks[i];
      bh.header = ctx_.KeptOr(b.handle);
      bh.block = ctx_.KeptOr(b.begin_handle);
      bh.endblk = ctx_.KeptOr(b.end_handle);
      if (references && b.handle != kNoHandle) ctx_.written_handles.emplace(b.handle, bh.header);
      ctx_.blocks.push_back(bh);
    }
    PlanSheets();
  }

  // The layouts of a drawing read from a file: model space's, the active sheet (with the fixed
  // handles of the default paper space, named *Paper_Space) and the other sheets, each with a
  // block record *Paper_Space0, *Paper_Space1 ... in tab order. A document without layouts
  // plans none and is written with the two default layouts.
  void PlanSheets() {
    std::vector<const Layout*> paper;
    for (const Layout& l : doc_.layouts) {
      if (l.model) model_layout_ = &l;
      else paper.push_back(&l);
    }
    if (model_layout_ == nullptr || paper.empty()) {
      model_layout_ = nullptr;
      return;
    }
    std::size_t active = 0;
    for (std::size_t k = 0; k < paper.size(); ++k)
      if (EqualsNoCase(paper[k]->block_name, "*Paper_Space")) {
        active = k;
        break;
      }
    std::rotate(paper.begin(), paper.begin() + static_cast<std::ptrdiff_t>(active),
                paper.begin() + static_cast<std::ptrdiff_t>(active) + 1);
    UniqueNames layout_names({});
    layout_names.Take(model_layout_->name);
    model_layout_name_ = ctx_.text.Of(CleanTableName(model_layout_->name));
    const std::vector<std::string> blocks = SheetBlockNames(paper);
    for (std::size_t k = 0; k < paper.size(); ++k) {
      Sheet s;
      s.layout = paper[k];
      s.layout_name = ctx_.text.Of(layout_names.Make(CleanTableName(paper[k]->name)));
      if (k == 0) {
        s.header = ctx_.standard.paper_space, s.block = ctx_.standard.paper_block;
        s.endblk = ctx_.standard.paper_endblk, s.layout_handle = ctx_.standard.paper_layout;
        s.block_name = "*Paper_Space";
      } else {
        // A sheet read from a file keeps the handles it had.
        s.header = ctx_.KeptOr(paper[k]->block_handle), s.block = ctx_.KeptOr(paper[k]->begin_handle);
        s.endblk = ctx_.KeptOr(paper[k]->end_handle), s.layout_handle = ctx_.KeptOr(paper[k]->handle);
        s.block_name = ctx_.text.Of(blocks[k]);
      }
      sheets_.push_back(std::move(s));
    }
  }

  // The entities of the sheets; model space's extents stay those of the drawing.
  void WriteSheets() {
    const Extents model = ctx_.extents;
    for (std::size_t k = 0; k < sheets_.size(); ++k) {
      Sheet& s = sheets_[k];
      s.contents = WriteEntities(ctx_, s.layout->entities, s.layout->entity_handles, s.header,
                                 k == 0 ? kEntmodePaper : kEntmodeOwned);
    }
    ctx_.extents = model;
  }

  // BLOCK and ENDBLK belong to no entity chain: their links are stored, and null.
  EntityCommon BlockEntity(ObjectType type, Handle h, Handle owner, std::uint8_t entmode) {
    EntityCommon c;
    c.prefix.type = Type(type);
    c.prefix.handle = h;
    c.entmode = entmode;
    if (entmode == kEntmodeOwned) c.owner = owner;
    c.nolinks = false;
    c.prev = c.next = 0;
    c.layer = ctx_.LayerOf(0);
    return c;
  }

  void WriteBlockRecord(Handle header, Handle block, Handle endblk, const std::string& name,
                        const Point& base, ChainResult&& contents, Handle layout,
                        std::uint8_t entmode, std::vector<Handle> inserts = {}, const Block* record = nullptr,
                        const ExtendedData* xdata = nullptr, std::uint32_t xdictionary = 0) {
    BlockHeaderObject h;
    h.entry = Entry(ObjectType::kBlockHeader, header, ctx_.standard.block_control, name);
    if (xdata != nullptr) h.entry.common.prefix.eed = EedOf(ctx_, *xdata);
    h.entry.common.xdictionary = OwnXDictionary(ctx_, xdictionary, header);
    if (record != nullptr) {
      h.description = ctx_.text.Of(record->description);
      h.insert_units = record->units;
      h.explodable = record->explodable;
      h.block_scaling = record->scaling;
    }
    h.base = {Finite(base.x), Finite(base.y), Finite(base.z)};
    h.inserts = std::move(inserts);
    h.block_entity = block;
    h.first_entity = contents.first;
    h.last_entity = contents.last;
    h.entities = std::move(contents.entities);
    h.endblk_entity = endblk;
    h.layout = layout;
    h.anonymous = entmode == kEntmodeOwned && IsAnonymousBlockName(name);  // not the spaces
    stream_.Add(h, header);
    BlockObject b;
    b.common = BlockEntity(ObjectType::kBlock, block, header, entmode);
    b.name = name;
    stream_.Add(b, block);
    EndObject e;
    e.common = BlockEntity(ObjectType::kEndblk, endblk, header, entmode);
    stream_.Add(e, endblk);
  }

  // The contents of the document's blocks; their records follow once every insert is known.
  void WriteBlocks() {
    for (std::size_t i = 0; i < doc_.blocks.size(); ++i) {
      BlockHandles& bh = ctx_.blocks[i];
      ChainResult contents =
          WriteEntities(ctx_, doc_.blocks[i].entities, doc_.blocks[i].entity_handles, bh.header, kEntmodeOwned);
      bh.first = contents.first;
      bh.last = contents.last;
      bh.entities = std::move(contents.entities);
    }
  }

  void WriteBlockRecords() {
    for (std::size_t i = 0; i < doc_.blocks.size(); ++i) {
      BlockHandles& bh = ctx_.blocks[i];
      WriteBlockRecord(bh.header, bh.block, bh.endblk, bh.name, doc_.blocks[i].base,
                       ChainResult{bh.first, bh.last, std::move(bh.entities), {}}, 0, kEntmodeOwned, bh.inserts,
                       &doc_.blocks[i], &doc_.blocks[i].xdata, doc_.blocks[i].xdictionary);
    }
  }

  void WriteSpaceRecords(ChainResult&& model) {
    WriteBlockRecord(ctx_.standard.model_space, ctx_.standard.model_block, ctx_.standard.model_endblk, "*Model_Space",
                     Point{}, std::move(model), ctx_.standard.model_layout, kEntmodeModel, {}, nullptr,
                     &doc_.model_space_xdata, doc_.model_space_xdictionary);
    if (sheets_.empty()) {
      WriteBlockRecord(ctx_.standard.paper_space, ctx_.standard.paper_block, ctx_.standard.paper_endblk, "*Paper_Space",
                       Point{}, ChainResult{}, ctx_.standard.paper_layout, kEntmodePaper, {}, nullptr,
                       &doc_.paper_space_xdata, doc_.paper_space_xdictionary);
      return;
    }
    for (std::size_t k = 0; k < sheets_.size(); ++k) {
      Sheet& s = sheets_[k];
      ChainResult contents = s.contents;
      WriteBlockRecord(s.header, s.block, s.endblk, s.block_name, Point{}, std::move(contents), s.layout_handle,
                       k == 0 ? kEntmodePaper : kEntmodeOwned, {}, nullptr, k == 0 ? &doc_.paper_space_xdata : nullptr,
                       k == 0 ? doc_.paper_space_xdictionary : 0);
    }
  }

  // The model space's extents in the drawing's plane, for the preview. The extents gathered
  // while the entities were written hold an insert by its insertion point: a drawing with
  // inserts is measured again, its blocks' contents where the inserts place them.
  ViewBox PreviewExtents() const {
    for (const Entity& e : doc_.entities)
      if (Holds<InsertGeom>(e.geometry)) return DrawingExtents(doc_);
    ViewBox box;
    if (!ctx_.extents.Empty()) {
      box.Add(ctx_.extents.min_x, ctx_.extents.min_y);
      box.Add(ctx_.extents.max_x, ctx_.extents.max_y);
    }
    return box;
  }

  void WriteControl(ObjectType type, Handle h, std::vector<Handle> entries, Handle extra1 = 0,
                    Handle extra2 = 0) {
    ControlObject c;
    c.common = OwnedBy(Type(type), h, 0);
    c.entries = std::move(entries);
    c.extra1 = extra1;
    c.extra2 = extra2;
    stream_.Add(c, h);
  }

  void WriteLtype(Handle h, const std::string& name, const std::string& description,
                  std::span<const double> dashes, const ExtendedData* xdata = nullptr,
                  std::span<const LinetypeElement> elements = {}, std::uint32_t xdictionary = 0) {
    LtypeObject t;
    t.entry = Entry(ObjectType::kLtype, h, ctx_.standard.ltype_control, name);
    if (xdata != nullptr) t.entry.common.prefix.eed = EedOf(ctx_, *xdata);
    t.entry.common.xdictionary = OwnXDictionary(ctx_, xdictionary, h);
    t.description = ctx_.text.Of(description);
    if (version_ >= Version::R2007) t.text_area.assign(kLtypeUnicodeTextAreaSize, '\0');
    std::size_t area_used = 0;
    for (std::size_t i = 0; i < dashes.size(); ++i) {
      LtypeDash dash;
      dash.length = Finite(dashes[i]);
      t.pattern_length += std::fabs(dash.length);
      if (i < elements.size()) {
        const LinetypeElement& e = elements[i];
        dash.shape_flag = e.flags;
        dash.shape_code = e.shape;
        if (e.flags & (kDashText | kDashShape)) dash.style = ctx_.TextStyleOf(e.style);
        dash.x_offset = Finite(e.x_offset), dash.y_offset = Finite(e.y_offset);
        dash.scale = Finite(e.scale), dash.rotation = Finite(e.rotation);
        if (e.flags & kDashText) dash.shape_code = AddAreaText(t.text_area, area_used, e.text);
      }
      t.dashes.push_back(dash);
    }
    stream_.Add(t, h);
  }

  // Puts a dash's text into a linetype's text area after those before it (NUL-terminated
  // bytes of the code page, from R2007 UTF-16 units) and gives where it starts. A text that
  // does not fit what is left of the area is cut to fit.
  std::uint16_t AddAreaText(std::string& area, std::size_t& used, const std::string& text) const {
    const std::size_t at = used;
    std::string bytes;
    if (version_ < Version::R2007) {
      bytes = ctx_.text.Of(text);
    } else {
      for (char16_t u : Utf16Of(text)) bytes += static_cast<char>(u & 0xFF), bytes += static_cast<char>(u >> 8);
    }
    const std::size_t terminator = version_ < Version::R2007 ? 1 : 2;
    if (at + terminator > area.size()) return static_cast<std::uint16_t>(area.size() - terminator);
    bytes.resize(std::min(bytes.size(), (area.size() - at - terminator) / terminator * terminator));
    area.replace(at, bytes.size(), bytes);
    used = at + bytes.size() + terminator;
    return static_cast<std::uint16_t>(at);
  }

  void WriteTables() {
    // Blocks.
    std::vector<Handle> block_headers;
    for (const BlockHandles& b : ctx_.blocks) block_headers.push_back(b.header);
    for (std::size_t k = 1; k < sheets_.size(); ++k) block_headers.push_back(sheets_[k].header);
    WriteControl(ObjectType::kBlockControl, ctx_.standard.block_control, block_headers,
                 ctx_.standard.model_space, ctx_.standard.paper_space);
    // Layers.
    WriteControl(ObjectType::kLayerControl, ctx_.standard.layer_control, ctx_.layers);
    for (std::size_t i = 0; i < doc_.layers.size(); ++i) {
      const Layer& l = doc_.layers[i];
      LayerObject o;
      o.entry = Entry(ObjectType::kLayer, ctx_.layers[i], ctx_.standard.layer_control, layer_file_names_[i]);
      o.entry.common.prefix.eed = EedOf(ctx_, l.xdata);
      o.entry.common.xdictionary = OwnXDictionary(ctx_, l.xdictionary, ctx_.layers[i]);
      std::uint16_t v = l.plot ? kLayerPlot : 0;
      if (l.frozen) v |= kLayerFrozen;
      if (l.off) v |= kLayerOff;
      if (l.locked) v |= kLayerLocked;
      v = static_cast<std::uint16_t>(
          v | (DwgLineweightIndex(LineweightOfLayerPenWidth(l.pen_width)) << kLayerLineweightShift));
      o.values = v;
      o.color = ObjectColor(LayerAci(l), version_);
      if (version_ >= Version::R2004 && l.true_color != kNoTrueColor) {
        // A true colour, with the standard index nearest to it beside it.
        o.color.index = static_cast<std::uint16_t>(NearestAci(l.true_color));
        o.color.value = kColorMethodTrueColor << 24 | FileRgbOf(l.true_color);
      }
      o.plotstyle = ctx_.standard.plot_style_normal;
      o.ltype = LayerLinetype(l.line_style);
      stream_.Add(o, ctx_.layers[i]);
    }
    WriteTextStyles();
    // Linetypes.
    std::vector<Handle> ltypes{ctx_.standard.line_styles[0]};
    for (std::size_t i = 1; i < kLineStyles.size(); ++i) ltypes.push_back(ctx_.line_styles[i]);
    for (std::size_t i = 0; i < doc_.linetypes.size(); ++i)
      if (!file_ltype_names_[i].empty()) ltypes.push_back(ctx_.file_linetypes[i]);
    WriteControl(ObjectType::kLtypeControl, ctx_.standard.ltype_control, ltypes, ctx_.standard.ltype_byblock,
                 ctx_.standard.ltype_bylayer);
    const auto& standard = doc_.standard_linetypes;
    WriteLtype(ctx_.standard.ltype_byblock, "ByBlock", "", {}, nullptr, {}, standard[kByBlockLinetype].xdictionary);
    WriteLtype(ctx_.standard.ltype_bylayer, "ByLayer", "", {}, nullptr, {}, standard[kByLayerLinetype].xdictionary);
    WriteLtype(ctx_.standard.line_styles[0], "Continuous", "Solid line", {}, nullptr, {},
               standard[kContinuousLinetype].xdictionary);
    for (std::size_t i = 1; i < kLineStyles.size(); ++i) {
      const LineStyleDef& s = kLineStyles[i];
      WriteLtype(ctx_.line_styles[i], std::string(s.linetype), std::string(s.description),
                 std::span<const double>(s.dashes.data(), static_cast<std::size_t>(s.dash_count)));
    }
    for (std::size_t i = 0; i < doc_.linetypes.size(); ++i) {
      if (file_ltype_names_[i].empty()) continue;
      const Linetype& lt = doc_.linetypes[i];
      WriteLtype(ctx_.file_linetypes[i], file_ltype_names_[i], lt.description, lt.dashes, &lt.xdata, lt.elements,
                 lt.xdictionary);
    }
    // Views and UCSs: none.
    WriteControl(ObjectType::kViewControl, ctx_.standard.view_control, {});
    WriteControl(ObjectType::kUcsControl, ctx_.standard.ucs_control, {});
    // The active viewport shows the drawing's extents.
    WriteControl(ObjectType::kVportControl, ctx_.standard.vport_control, {ctx_.standard.vport_active});
    VportObject vp;
    vp.entry = Entry(ObjectType::kVport, ctx_.standard.vport_active, ctx_.standard.vport_control, "*Active");
    SetView(vp);
    stream_.Add(vp, ctx_.standard.vport_active);
    // Application ids: ACAD and every application of the drawing's extended data.
    std::vector<Handle> apps;
    for (const auto& a : applications_) apps.push_back(a.second);
    WriteControl(ObjectType::kAppidControl, ctx_.standard.appid_control, apps);
    for (const auto& [name, h] : applications_) {
      AppidObject app;
      app.entry = Entry(ObjectType::kAppid, h, ctx_.standard.appid_control, ctx_.text.Of(name));
      stream_.Add(app, h);
    }
    // Dimension style.
    WriteControl(ObjectType::kDimstyleControl, ctx_.standard.dimstyle_control, {ctx_.standard.dimstyle_standard});
    DimstyleObject dim;
    dim.entry = Entry(ObjectType::kDimstyle, ctx_.standard.dimstyle_standard, ctx_.standard.dimstyle_control,
                      "Standard");
    dim.txsty = ctx_.standard.style_standard;
    for (CmColor* c : {&dim.v.clrd, &dim.v.clre, &dim.v.clrt, &dim.v.tfillclr}) *c = ObjectColor(c->index, version_);
    stream_.Add(dim, ctx_.standard.dimstyle_standard);
    // Viewport entity headers (R13 to R2000): none, but the control object must be there;
    // later versions have no such table.
    if (version_ < Version::R2004) WriteControl(ObjectType::kVxControl, ctx_.standard.vx_control, {});
  }

  // The document's text styles, Standard first (ours when the document has none).
  void WriteTextStyles() {
    const Handle standard = ctx_.standard.style_standard, control = ctx_.standard.style_control;
    std::vector<Handle> styles{standard};
    for (Handle h : ctx_.text_styles)
      if (h != standard) styles.push_back(h);
    WriteControl(ObjectType::kStyleControl, control, styles);
    if (!own_standard_) {
      StyleObject style;
      style.entry = Entry(ObjectType::kStyle, standard, control, "Standard");
      style.last_height = kStandardLastHeight;
      stream_.Add(style, standard);
    }
    for (std::size_t i = 0; i < doc_.text_styles.size(); ++i) {
      const TextStyle& t = doc_.text_styles[i];
      const Handle h = ctx_.text_styles[i];
      StyleObject o;
      o.entry = Entry(ObjectType::kStyle, h, control, style_file_names_[i]);
      o.entry.common.prefix.eed = EedOf(ctx_, t.xdata);
      o.shape_file = t.ShapeFile();
      o.vertical = (t.flags & kStyleVertical) != 0;
      o.fixed_height = Finite(t.fixed_height);
      o.width_factor = Finite(t.width_factor);
      o.oblique = Finite(t.oblique);
      o.generation = t.generation;
      o.last_height = Finite(t.last_height);
      o.font = ctx_.text.Of(t.font);
      o.bigfont = ctx_.text.Of(t.bigfont);
      stream_.Add(o, h);
    }
  }

  Handle LayerLinetype(std::int32_t style) const {
    if (style == kLineStyleByLayer || style == kLineStyleByBlock) return ctx_.standard.line_styles[0];
    const auto file_index = static_cast<std::int64_t>(style) - kFirstFileLineStyle;
    if (file_index >= 0 && static_cast<std::size_t>(file_index) < ctx_.file_linetypes.size())
      return ctx_.file_linetypes[static_cast<std::size_t>(file_index)];
    return ctx_.line_styles[static_cast<std::size_t>(LineStyleOf(style).code)];
  }

  void SetView(VportObject& vp) const {
    const Extents& e = ctx_.extents;
    if (e.Empty()) {
      vp.view_center = {6, 4.5};
      vp.view_height = 9;
      vp.view_width = 12;
      return;
    }
    constexpr double kMargin = 1.05;
    const double w = std::max(e.max_x - e.min_x, 1e-9), h = std::max(e.max_y - e.min_y, 1e-9);
    vp.view_center = {(e.min_x + e.max_x) / 2, (e.min_y + e.max_y) / 2};
    vp.view_height = std::max(h, w * 3 / 4) * kMargin;
    vp.view_width = vp.view_height * 4 / 3;
  }

  void WriteDictionary(Handle h, Handle owner, std::vector<DictionaryItem> items) {
    DictionaryObject d;
    d.common = owner == 0 ? OwnedBy(Type(ObjectType::kDictionary), h, 0)
                          : InDictionary(Type(ObjectType::kDictionary), h, owner);
    d.items = std::move(items);
    stream_.Add(d, h);
  }

  // The drawing's settings kept as named texts (AcDbVariableDictionary), as CAD programs
  // write them: dimensions associative, texts hidden in hidden-line views.
  void WriteVariables(Handle dict) {
    struct Variable {
      const char* name;
      const char* value;
    };
    static constexpr Variable kVariables[] = {{"DIMASSOC", "2"}, {"HIDETEXT", "1"}};
    std::vector<DictionaryItem> items;
    // The variables of the drawing read come first and take the place of ours of their names.
    std::vector<std::string> read;
    if (doc_.variables != 0 && doc_.variables < doc_.objects.size())
      for (const DictionaryEntry& e : doc_.objects[doc_.variables].entries) {
        const Handle h = OwnXDictionary(ctx_, e.object, dict);
        if (h == 0) continue;
        items.push_back({ctx_.text.Of(e.key), h});
        read.push_back(UpperText(e.key));
      }
    const FileHandle kept[] = {ctx_.standard.dimassoc_var, ctx_.standard.hidetext_var};
    static_assert(std::size(kVariables) == std::size(kept));
    for (std::size_t i = 0; i < std::size(kVariables); ++i) {
      const Variable& v = kVariables[i];
      if (std::find(read.begin(), read.end(), v.name) != read.end()) continue;
      const Handle h = ctx_.KeptOr(kept[i]);
      DictionaryVarObject var;
      var.common = InDictionary(kTypeDictionaryVar, h, dict);
      var.value = v.value;
      stream_.Add(var, h);
      items.push_back({v.name, h});
    }
    WriteDictionary(dict, ctx_.standard.named_objects, std::move(items));
  }

  void WriteDictionaries() {
    const Handle variables = ctx_.KeptOr(ctx_.standard.variables_dict);
    // References to the three dictionaries read that a save makes itself name the save's.
    for (const auto& [object, written] : {std::pair{doc_.named_objects, Handle{ctx_.standard.named_objects}},
                                          std::pair{doc_.variables, variables},
                                          std::pair{doc_.groups, Handle{ctx_.standard.group_dict}}})
      if (object != 0 && object < doc_.objects.size() && doc_.objects[object].handle != 0)
        ctx_.written_handles.insert_or_assign(doc_.objects[object].handle, written);
    std::vector<DictionaryItem> named{{"ACAD_GROUP", ctx_.standard.group_dict},
                                      {"ACAD_LAYOUT", ctx_.standard.layout_dict},
                                      {"ACAD_MLINESTYLE", ctx_.standard.mlinestyle_dict},
                                      {"ACAD_PLOTSETTINGS", ctx_.standard.plot_settings_dict},
                                      {"ACAD_PLOTSTYLENAME", ctx_.standard.plot_style_dict},
                                      {"AcDbVariableDictionary", variables}};
    // From R2004 the header names the dictionaries of colour book colours and of materials:
    // they are there, empty (no entity refers to a book colour or a material).
    if (version_ >= Version::R2004) {
      colors_dict_ = ctx_.KeptOr(ctx_.standard.colors_dict);
      materials_dict_ = ctx_.KeptOr(ctx_.standard.materials_dict);
      named.insert(named.begin(), {{"ACAD_COLOR", colors_dict_}});
      named.insert(named.begin() + 3, {{"ACAD_MATERIAL", materials_dict_}});
    }
    if (ctx_.mleaderstyle != 0) {
      auto at = std::find_if(named.begin(), named.end(), [](const DictionaryItem& i) { return i.name == "ACAD_MLINESTYLE"; });
      named.insert(at, {"ACAD_MLEADERSTYLE", ctx_.mleaderstyle_dict});
    }
    // The entries of the drawing read that a save does not make itself follow ours.
    if (doc_.named_objects != 0 && doc_.named_objects < doc_.objects.size())
      for (const DictionaryEntry& e : doc_.objects[doc_.named_objects].entries)
        if (const Handle h = OwnXDictionary(ctx_, e.object, ctx_.standard.named_objects); h != 0)
          named.push_back({ctx_.text.Of(e.key), h});
    WriteDictionary(ctx_.standard.named_objects, 0, std::move(named));
    if (ctx_.mleaderstyle != 0) {
      WriteDictionary(ctx_.mleaderstyle_dict, ctx_.standard.named_objects, {{"Standard", ctx_.mleaderstyle}});
      MleaderstyleObject style;
      style.common = InDictionary(kTypeMleaderstyle, ctx_.mleaderstyle, ctx_.mleaderstyle_dict);
      style.description = "Standard";
      style.line_color = ObjectColor(kColorByBlock, version_);
      style.text_color = ObjectColor(kColorByBlock, version_);
      style.block_color = ObjectColor(kColorByBlock, version_);
      style.line_type = ctx_.standard.ltype_byblock;
      style.text_style = ctx_.standard.style_standard;
      stream_.Add(style, ctx_.mleaderstyle);
    }
    if (version_ >= Version::R2004) {
      WriteDictionary(colors_dict_, ctx_.standard.named_objects, {});
      WriteDictionary(materials_dict_, ctx_.standard.named_objects, {});
    }
    WriteVariables(variables);
    // The groups of the drawing read (their entities written by then).
    std::vector<DictionaryItem> groups;
    if (doc_.groups != 0 && doc_.groups < doc_.objects.size())
      for (const DictionaryEntry& e : doc_.objects[doc_.groups].entries)
        if (e.object < doc_.objects.size() && doc_.objects[e.object].kind == ObjectKind::kGroup)
          if (const Handle h = OwnXDictionary(ctx_, e.object, ctx_.standard.group_dict); h != 0)
            groups.push_back({ctx_.text.Of(e.key), h});
    WriteDictionary(ctx_.standard.group_dict, ctx_.standard.named_objects, std::move(groups));
    WriteDictionary(ctx_.standard.plot_settings_dict, ctx_.standard.named_objects, {});
    WriteDictionary(ctx_.standard.mlinestyle_dict, ctx_.standard.named_objects,
                    {{"Standard", ctx_.standard.mlinestyle_standard}});
    if (sheets_.empty()) {
      WriteDictionary(ctx_.standard.layout_dict, ctx_.standard.named_objects,
                      {{"Layout1", ctx_.standard.paper_layout}, {"Model", ctx_.standard.model_layout}});
    } else {
      std::vector<DictionaryItem> layouts{{model_layout_name_, ctx_.standard.model_layout}};
      for (const Sheet& s : sheets_) layouts.push_back({s.layout_name, s.layout_handle});
      std::sort(layouts.begin(), layouts.end(),
                [](const DictionaryItem& a, const DictionaryItem& b) { return a.name < b.name; });
      WriteDictionary(ctx_.standard.layout_dict, ctx_.standard.named_objects, std::move(layouts));
    }
    DictionaryObject styles;
    styles.common = InDictionary(kTypeDictionaryWithDefault, ctx_.standard.plot_style_dict, ctx_.standard.named_objects);
    styles.items = {{"Normal", ctx_.standard.plot_style_normal}};
    styles.with_default = true;
    styles.default_entry = ctx_.standard.plot_style_normal;
    stream_.Add(styles, ctx_.standard.plot_style_dict);
    PlaceholderObject normal;
    normal.common = InDictionary(kTypePlaceholder, ctx_.standard.plot_style_normal, ctx_.standard.plot_style_dict);
    stream_.Add(normal, ctx_.standard.plot_style_normal);
    MlinestyleObject ml;
    ml.common = InDictionary(Type(ObjectType::kMlinestyle), ctx_.standard.mlinestyle_standard,
                             ctx_.standard.mlinestyle_dict);
    ml.fill_color = ObjectColor(ml.fill_color.index, version_);
    for (MlineElement& e : ml.elements) {
      e.color = ObjectColor(e.color.index, version_);
      e.ltype_handle = ctx_.standard.ltype_bylayer;
    }
    stream_.Add(ml, ctx_.standard.mlinestyle_standard);
    if (sheets_.empty()) {
      WriteLayout(ctx_.standard.model_layout, "Model", 0, ctx_.standard.model_space, kModelPlotFlags);
      WriteLayout(ctx_.standard.paper_layout, "Layout1", 1, ctx_.standard.paper_space, kPaperPlotFlags);
      return;
    }
    WriteReadLayout(ctx_.standard.model_layout, *model_layout_, model_layout_name_, ctx_.standard.model_space, {});
    for (const Sheet& s : sheets_)
      WriteReadLayout(s.layout_handle, *s.layout, s.layout_name, s.header, s.contents.viewports);
  }

  // A layout as it was read, with its block record and viewports (the sheet's own first).
  void WriteReadLayout(Handle h, const Layout& from, const std::string& name, Handle block,
                       const std::vector<Handle>& viewports) {
    LayoutObject l;
    l.common = InDictionary(kTypeLayout, h, ctx_.standard.layout_dict);
    const PlotSettings& p = from.plot;
    l.page_setup_name = ctx_.text.Of(p.page_setup_name), l.printer_config = ctx_.text.Of(p.printer_config);
    l.plot_flags = p.plot_flags;
    l.left_margin = Finite(p.left_margin), l.bottom_margin = Finite(p.bottom_margin);
    l.right_margin = Finite(p.right_margin), l.top_margin = Finite(p.top_margin);
    l.paper_width = Finite(p.paper_width), l.paper_height = Finite(p.paper_height);
    l.paper_size = ctx_.text.Of(p.paper_size);
    l.plot_origin = {Finite(p.plot_origin_x), Finite(p.plot_origin_y)};
    l.paper_units = p.paper_units, l.plot_rotation = p.plot_rotation, l.plot_type = p.plot_type;
    l.window_min = {Finite(p.window_min_x), Finite(p.window_min_y)};
    l.window_max = {Finite(p.window_max_x), Finite(p.window_max_y)};
    l.plot_view_name = ctx_.text.Of(p.plot_view_name);
    l.paper_units_scale = Finite(p.paper_units_scale), l.drawing_units_scale = Finite(p.drawing_units_scale);
    l.style_sheet = ctx_.text.Of(p.style_sheet);
    l.scale_type = p.scale_type, l.scale_factor = Finite(p.scale_factor);
    l.paper_image_origin = {Finite(p.paper_image_origin_x), Finite(p.paper_image_origin_y)};
    l.shade_plot_mode = p.shade_plot_mode, l.shade_plot_res_level = p.shade_plot_res_level;
    l.shade_plot_custom_dpi = p.shade_plot_custom_dpi;
    l.name = name;
    l.tab_order = from.tab_order, l.flags = from.flags;
    auto v3 = [](const Point& q) { return Vec3{Finite(q.x), Finite(q.y), Finite(q.z)}; };
    l.ucs_origin = v3(from.ucs_origin);
    l.limits_min = {Finite(from.limits_min_x), Finite(from.limits_min_y)};
    l.limits_max = {Finite(from.limits_max_x), Finite(from.limits_max_y)};
    l.insertion_base = v3(from.insertion_base);
    l.ucs_x = v3(from.ucs_x), l.ucs_y = v3(from.ucs_y);
    l.elevation = Finite(from.elevation), l.ortho_view = from.ortho_view;
    l.extents_min = v3(from.extents_min), l.extents_max = v3(from.extents_max);
    l.block_record = block;
    if (!viewports.empty()) l.active_viewport = viewports.front();
    l.viewports = viewports;
    stream_.Add(l, h);
  }

  static constexpr std::uint16_t kModelPlotFlags = 1712;
  static constexpr std::uint16_t kPaperPlotFlags = 688;

  void WriteLayout(Handle h, const char* name, std::uint16_t tab, Handle block,
                   std::uint16_t plot_flags) {
    LayoutObject l;
    l.common = InDictionary(kTypeLayout, h, ctx_.standard.layout_dict);
    l.name = name;
    l.tab_order = tab;
    l.plot_flags = plot_flags;
    l.block_record = block;
    if (block == ctx_.standard.model_space && !ctx_.extents.Empty()) {
      const Extents& e = ctx_.extents;
      l.extents_min = {e.min_x, e.min_y, e.min_z};
      l.extents_max = {e.max_x, e.max_y, e.max_z};
    }
    stream_.Add(l, h);
  }

  HeaderVariables Header() {
    HeaderVariables h;
    h.handseed = ctx_.next;
    // The dates and GUIDs of this save (those of a reproducible save follow from the objects).
    const SaveStamp stamp = StampOfSave(stream_.Writer().Data().subspan(stream_.Room(), stream_.Size()));
    h.tdcreate = stamp.created;
    h.tdupdate = stamp.updated;
    h.fingerprint_guid = stamp.fingerprint_guid;
    h.version_guid = stamp.version_guid;
    h.clayer = ctx_.LayerOf(0);
    h.textstyle = ctx_.standard.style_standard;
    h.celtype = ctx_.standard.ltype_bylayer;
    h.dimstyle = ctx_.standard.dimstyle_standard;
    h.cmlstyle = ctx_.standard.mlinestyle_standard;
    h.dimtxsty = ctx_.standard.style_standard;
    if (!ctx_.extents.Empty()) {
      const Extents& e = ctx_.extents;
      h.extmin = {e.min_x, e.min_y, e.min_z};
      h.extmax = {e.max_x, e.max_y, e.max_z};
    }
    h.ltscale = LinetypeScale(doc_.settings.linetype_scale);
    h.insunits = InsUnits(doc_.settings.units_per_metre);
    h.block_control = ctx_.standard.block_control;
    h.layer_control = ctx_.standard.layer_control;
    h.style_control = ctx_.standard.style_control;
    h.ltype_control = ctx_.standard.ltype_control;
    h.view_control = ctx_.standard.view_control;
    h.ucs_control = ctx_.standard.ucs_control;
    h.vport_control = ctx_.standard.vport_control;
    h.appid_control = ctx_.standard.appid_control;
    h.dimstyle_control = ctx_.standard.dimstyle_control;
    h.vx_control = ctx_.standard.vx_control;
    h.dict_group = ctx_.standard.group_dict;
    h.dict_mlinestyle = ctx_.standard.mlinestyle_dict;
    h.dict_named_objects = ctx_.standard.named_objects;
    h.dict_layouts = ctx_.standard.layout_dict;
    h.dict_plotsettings = ctx_.standard.plot_settings_dict;
    h.dict_plotstyles = ctx_.standard.plot_style_dict;
    h.dict_colors = colors_dict_;
    h.dict_materials = materials_dict_;
    h.block_record_pspace = ctx_.standard.paper_space;
    h.block_record_mspace = ctx_.standard.model_space;
    h.ltype_bylayer = ctx_.standard.ltype_bylayer;
    h.ltype_byblock = ctx_.standard.ltype_byblock;
    h.ltype_continuous = ctx_.standard.line_styles[0];
    for (CmColor* c : {&h.cecolor, &h.dimclrd, &h.dimclre, &h.dimclrt, &h.dimtfillclr, &h.interferecolor})
      *c = ObjectColor(c->index, version_);
    return h;
  }

  // The classes' records (from R2004 with a head naming the highest class number).
  BitWriter Classes() const {
    BitWriter w;
    w.version = version_;
    BitWriter strings;
    if (version_ >= Version::R2007) {
      SplitWriter split(std::move(w), strings);
      ClassFields(split, ctx_.mleaderstyle != 0);
      split.Finish();
      w = std::move(static_cast<BitWriter&>(split));
    } else {
      ClassFields(w, ctx_.mleaderstyle != 0);
    }
    w.Align();
    return w;
  }

  template <class IO>
  static void ClassFields(IO& w, bool multileaders) {
    ClassesHead head;
    head.max_number = multileaders ? kTypeMultileader : kTypeLight;
    Fields(w, head);
    ClassRecord records[] = {
        {kTypeDictionaryWithDefault, 0, "ObjectDBX Classes", "AcDbDictionaryWithDefault",
         "ACDBDICTIONARYWDFLT", false, kClassIsObject},
        {kTypePlaceholder, 0, "ObjectDBX Classes", "AcDbPlaceHolder", "ACDBPLACEHOLDER", false,
         kClassIsObject},
        {kTypeLayout, 0, "ObjectDBX Classes", "AcDbLayout", "LAYOUT", false, kClassIsObject},
        {kTypeDictionaryVar, 0, "ObjectDBX Classes", "AcDbDictionaryVar", "DICTIONARYVAR", false,
         kClassIsObject},
        {kTypeWipeout, kWipeoutProxyFlags, "WipeOut|AutoCAD Express Tool|expresstools@autodesk.com",
         "AcDbWipeout", "WIPEOUT", false, kClassIsEntity},
        {kTypeMesh, kMeshProxyFlags, "ObjectDBX Classes", "AcDbSubDMesh", "MESH", false, kClassIsEntity},
        {kTypeArcDimension, kArcDimensionProxyFlags, "ObjectDBX Classes", "AcDbArcDimension", "ARC_DIMENSION",
         false, kClassIsEntity},
        {kTypeLight, kLightProxyFlags, "SCENEOE", "AcDbLight", "LIGHT", false, kClassIsEntity},
    };
    for (ClassRecord& r : records) Fields(w, r);
    if (!multileaders) return;
    ClassRecord multileader_records[] = {
        {kTypeMleaderstyle, kMleaderstyleProxyFlags, "ACDB_MLEADERSTYLE_CLASS", "AcDbMLeaderStyle", "MLEADERSTYLE",
         false, kClassIsObject},
        {kTypeMultileader, kMultileaderProxyFlags, "ACDB_MLEADER_CLASS", "AcDbMLeader", "MULTILEADER", false,
         kClassIsEntity},
    };
    for (ClassRecord& r : multileader_records) Fields(w, r);
  }

  // The header variables' section data.
  BitWriter HeaderBits(HeaderVariables& vars) const {
    BitWriter w;
    w.version = version_;
    if (version_ >= Version::R2007) {
      BitWriter strings, handles;
      SplitWriter split(std::move(w), strings, &handles);
      Fields(split, vars);
      split.Finish();
      w = std::move(static_cast<BitWriter&>(split));
    } else {
      Fields(w, vars);
    }
    w.Align();
    return w;
  }

  EncodedFile Assemble() { return version_ >= Version::R2004 ? AssembleR2004() : AssembleR2000(); }

  // R2004 and later: the sections in the paged container. The object map's offsets count from
  // the start of the objects section, which starts with the same marker as in R2000.
  EncodedFile AssembleR2004() {
    const FamilyVersion& family = FamilyOf(version_);
    const bool high_size = version_ >= Version::R2018 ||
                           (version_ >= Version::R2010 && family.maintenance > kLastMaintenanceWithoutHighSize);
    HeaderVariables vars = Header();
    const std::string header = FramedSection(kHeaderBegin, HeaderBits(vars), kHeaderEnd, high_size);
    const std::string classes = FramedSection(kClassesBegin, Classes(), kClassesEnd, high_size);
    const std::string aux = AuxHeader(version_, static_cast<std::uint32_t>(ctx_.next), vars.tdcreate, vars.tdupdate);
    const std::string map = ObjectMap(stream_.Map(), kObjectsMarkerSize);
    const std::string tmpl = TemplateSection(InsUnits(doc_.settings.units_per_metre) >= 4 ? 1 : 0);
    // The marker goes into the room kept in front of the first object.
    BitWriter& w = stream_.Writer();
    const std::size_t objects_at = stream_.Room() - kObjectsMarkerSize;
    std::uint8_t marker[kObjectsMarkerSize];
    for (std::size_t i = 0; i < kObjectsMarkerSize; ++i) marker[i] = static_cast<std::uint8_t>(kObjectsMarker >> (8 * i));
    w.PokeBytes(objects_at, marker, kObjectsMarkerSize);
    const std::span<const std::uint8_t> objects = w.Data().subspan(objects_at);
    auto bytes = [](const std::string& s) {
      return std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
    };
    // The preview names the file addresses of its images: it comes first, stored as it is (as
    // CAD programs store it), so that its address is known before the file is made.
    const std::string preview = PreviewSection(DrawThumbnail(doc_, PreviewExtents()), kFirstSectionData);
    const std::string summary = SummaryInfoSection(version_, vars.tdcreate, vars.tdupdate);
    const std::string app_info = AppInfoSection();
    // The section numbers of CAD programs' files; the two that describe the file stored as
    // they are, as AutoCAD stores them.
    const SectionToWrite sections[] = {
        {kSectionPreview, bytes(preview), false, kPreviewSectionId},
        {kSectionSummaryInfo, bytes(summary), false},
        {kSectionAppInfo, bytes(app_info), false},
        {kSectionHeader, bytes(header), true, kHeaderSectionId},
        {kSectionAuxHeader, bytes(aux)},
        {kSectionClasses, bytes(classes)},
        {kSectionHandles, bytes(map)},
        {kSectionTemplate, bytes(tmpl)},
        {kSectionObjects, objects, true, kObjectsSectionId},
    };
    ContainerHeader head;
    const WrittenVersion* written = nullptr;
    for (const WrittenVersion& v : kWrittenVersions)
      if (v.version == version_) written = &v;
    head.magic = written->magic;
    head.maintenance = family.maintenance;
    head.app_version = family.app_version;
    head.app_maintenance = family.app_maintenance;
    head.codepage = FileCodePageNumber();
    head.preview_section = kSectionPreview;
    head.summary_section = kSectionSummaryInfo;
    head.app_info_section = kSectionAppInfo;
    return EncodedFile(WriteR2004Container(head, sections));
  }

  EncodedFile AssembleR2000() {
    std::array<SectionLocator, kLocatorCount> loc{};
    HeaderVariables vars = Header();
    const std::string header = FramedSection(kHeaderBegin, HeaderBits(vars), kHeaderEnd);
    const std::string classes = FramedSection(kClassesBegin, Classes(), kClassesEnd);

    const std::string aux = AuxHeader(version_, static_cast<std::uint32_t>(ctx_.next), vars.tdcreate, vars.tdupdate);
    const std::size_t aux_at = kFileHeaderSize;
    const std::size_t preview_at = aux_at + aux.size();
    const std::string preview = PreviewSection(DrawThumbnail(doc_, PreviewExtents()), static_cast<std::uint32_t>(preview_at));
    const std::size_t header_at = preview_at + preview.size();
    const std::size_t classes_at = header_at + header.size();
    const std::size_t objects_at = classes_at + classes.size() + 4;
    const std::string map = ObjectMap(stream_.Map(), objects_at);
    const std::size_t map_at = objects_at + stream_.Size();
    const std::size_t second_at = map_at + map.size();
    if (second_at > 0xFFFFFF00u) Fail("DWG writer: the file is too large for R2000");
    loc[kLocHeader] = {static_cast<std::uint32_t>(header_at), static_cast<std::uint32_t>(header.size())};
    loc[kLocClasses] = {static_cast<std::uint32_t>(classes_at), static_cast<std::uint32_t>(classes.size())};
    loc[kLocAuxHeader] = {static_cast<std::uint32_t>(aux_at), static_cast<std::uint32_t>(aux.size())};
    loc[kLocObjectMap] = {static_cast<std::uint32_t>(map_at), static_cast<std::uint32_t>(map.size())};
    SecondHeaderHandles hh;
    hh.handles = {ctx_.next,           ctx_.standard.block_control,   ctx_.standard.layer_control,
                  ctx_.standard.style_control, ctx_.standard.ltype_control,   ctx_.standard.view_control,
                  ctx_.standard.ucs_control,   ctx_.standard.vport_control,   ctx_.standard.appid_control,
                  ctx_.standard.dimstyle_control, ctx_.standard.vx_control,  ctx_.standard.named_objects,
                  ctx_.standard.mlinestyle_dict, ctx_.standard.group_dict};
    const std::string second = SecondHeader(static_cast<std::uint32_t>(second_at), loc, hh, FileCodePageNumber());
    const std::size_t template_at = second_at + second.size();
    const std::string tmpl = TemplateSection(InsUnits(doc_.settings.units_per_metre) >= 4 ? 1 : 0);
    loc[kLocTemplate] = {static_cast<std::uint32_t>(template_at), static_cast<std::uint32_t>(tmpl.size())};

    std::string prefix = FileHeader(static_cast<std::uint32_t>(preview_at), loc, FileCodePageNumber());
    prefix += aux;
    prefix += preview;
    prefix += header;
    prefix += classes;
    AppendRl(prefix, kObjectsMarker);
    // The parts after the objects are appended behind them, the parts before them put into
    // the room kept in front, so the objects stay where they were encoded.
    BitWriter& w = stream_.Writer();
    for (const std::string* part : {&map, &second, &tmpl}) w.Bytes(part->data(), part->size());
    const std::size_t room = stream_.Room();
    auto [buffer, end] = w.Release();
    if (prefix.size() <= room) {
      const std::size_t begin = room - prefix.size();
      std::memcpy(buffer.get() + begin, prefix.data(), prefix.size());
      return EncodedFile(std::move(buffer), begin, end);
    }
    // More than the room holds: the file is put together in a new buffer.
    const std::size_t size = prefix.size() + (end - room);
    auto file = std::make_unique<std::uint8_t[]>(size);
    std::memcpy(file.get(), prefix.data(), prefix.size());
    std::memcpy(file.get() + prefix.size(), buffer.get() + room, end - room);
    return EncodedFile(std::move(file), 0, size);
  }

  static constexpr std::size_t kObjectsMarkerSize = 4;
  static constexpr std::uint32_t kHeaderSectionId = 1, kObjectsSectionId = 7, kPreviewSectionId = 10;

  const Document& doc_;
  Version version_;
  ObjectStream stream_;
  WriterContext ctx_;
  std::vector<std::string> layer_file_names_;
  std::vector<std::string> file_ltype_names_;  // empty: the linetype is one of ours
  std::vector<std::string> style_file_names_;  // per document text style, in the file's form
  bool own_standard_ = false;              // the document has a Standard style of its own
  Handle colors_dict_ = 0, materials_dict_ = 0;  // R2004+
  // The sheets of a drawing with layouts, the active one first; none for the default layouts.
  struct Sheet {
    const Layout* layout = nullptr;
    Handle header = 0, block = 0, endblk = 0, layout_handle = 0;
    std::string block_name, layout_name;  // in the file's form
    ChainResult contents;
  };
  std::vector<Sheet> sheets_;
  const Layout* model_layout_ = nullptr;
  std::string model_layout_name_;
  std::vector<std::pair<std::string, Handle>> applications_;  // ACAD first
};

}  // namespace

std::optional<Version> WrittenVersionOf(std::string_view year) {
  for (const WrittenVersion& w : kWrittenVersions)
    if (w.year == year) return w.version;
  return std::nullopt;
}

std::string WrittenVersionList() {
  std::string out;
  constexpr std::size_t n = std::size(kWrittenVersions);
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0) out += i + 1 == n ? " or " : ", ";
    out += kWrittenVersions[i].year;
  }
  return out;
}

EncodedFile EncodeDwg(const Document& doc, std::size_t room, Version version) {
  return FileWriter(doc, room, version).Write();
}

std::string WriteDwg(const Document& doc, Version version) {
  return std::string(EncodeDwg(doc, version).View());
}

}  // namespace vx::drawing::dwg
