#include "drawing/dwg/reader/dwg_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <unordered_map>

#include "core/text_case.h"
#include "core/utf8.h"
#include "drawing/dwg/bits/bit_reader.h"
#include "drawing/dwg/container/dwg_file_map.h"
#include "drawing/dwg/text/dwg_text.h"
#include "drawing/dwg/reader/entity_reader.h"
#include "drawing/dwg/reader/extended_data_reader.h"
#include "drawing/dwg/reader/file_colors.h"
#include "drawing/dwg/reader/field_reader.h"
#include "drawing/dwg/reader/object_source.h"
#include "drawing/dwg/objects/appid.h"
#include "drawing/dwg/objects/block.h"
#include "drawing/dwg/objects/block_header.h"
#include "drawing/dwg/objects/dictionary.h"
#include "drawing/dwg/objects/dimstyle.h"
#include "drawing/dwg/objects/header_variables.h"
#include "drawing/dwg/objects/layer.h"
#include "drawing/dwg/objects/layout.h"
#include "drawing/dwg/objects/ltype.h"
#include "drawing/dwg/objects/style.h"
#include "drawing/dwg/objects/vport.h"
#include "drawing/dxf/insunits.h"
#include "drawing/model/block_names.h"
#include "drawing/model/finite.h"
#include "drawing/model/line_styles.h"
#include "drawing/model/lineweights.h"

namespace vx::drawing::dwg {

namespace {

using namespace reading;

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && EqualsNoCase(s.substr(0, prefix.size()), prefix);
}

class Reader {
 public:
  Reader(Document& doc, std::span<const std::uint8_t> file, ReadReport& report, const std::function<void()>& bytes_done)
      : doc_(doc), file_(file), bytes_done_(bytes_done), report_(report) {}

  void Run() {
    map_ = ReadFileMap(file_);
    // The sections of the 2004 family and 2007 are decompressed: the file is read no more.
    if (map_.version >= Version::R2004 && bytes_done_) {
      file_ = {};
      bytes_done_();
    }
    for (std::string& w : map_.warnings) Warn(std::move(w));
    ReadHeader();
    source_.emplace(map_);
    trees_.emplace(*source_, doc_);
    entities_.emplace(*source_, doc_, tables_, *trees_);
    ReadApplications();
    ReadTextStyles();
    ReadLinetypes();
    ReadLayers();
    ReadBlockHeaders();
    ReadLayouts();
    ReadTableXData();
    ReadBlockContents();
    trees_->NamedObjects(named_objects_);
    ReadStandardObjects();
    OrderLayouts();
    // New handles of a save go above every object of the file, kept or not (some programs
    // write a HANDSEED below handles they use).
    if (!map_.objects.empty())  // sorted by handle
      doc_.file_handles.seed = std::max<FileHandle>(doc_.file_handles.seed, map_.objects.back().handle + 1);
    SettleFileHandles(doc_);
    for (std::string& note : entities_->Notes()) Warn(std::move(note));
    for (std::string& note : trees_->Notes()) Warn(std::move(note));
  }

 private:
  // The extended data of a table record, decoded once the layers are read.
  struct PendingXData {
    enum Kind { kLinetype, kTextStyle, kLayer, kBlock, kModelSpace, kPaperSpace } kind;
    std::size_t index;  // in the document's list of that kind
    std::uint64_t handle;
    std::vector<EedBlock> eed;
  };

  struct BlockInfo {
    std::uint64_t handle = 0, first = 0, last = 0;
    FileHandle begin = kNoHandle, end = kNoHandle;  // its BLOCK and ENDBLK, where the file has them
    std::vector<std::uint64_t> owned;  // R2004+: the entities, listed by the block
    std::string name;
    Point base;
    bool model = false, paper = false;
    std::ptrdiff_t index = -1;  // in doc.blocks
  };

  std::string Text(std::string_view raw) const { return TextFromFile(raw, map_.version, CodePageOfFile(map_.code_page)); }

  void Warn(std::string w) {
    constexpr std::size_t kMaxWarnings = 200;
    if (report_.warnings.size() < kMaxWarnings) report_.warnings.push_back(std::move(w));
    else if (report_.warnings.size() == kMaxWarnings) report_.warnings.push_back("more warnings left out");
  }

  // The drawing's unit and linetype scale become the document's two settings. R13 and R14
  // files have no unit variable; their settings stay as they were.
  void ReadHeader() {
    // The drawing keeps its code page, so that a save writes it again.
    doc_.settings.code_page = CodePageOfFile(map_.code_page).number;
    try {
      FieldReader io(map_.header_bytes.data(), map_.header_begin_bit, map_.header_end_bit, map_.version);
      HeaderVariables h;
      Fields(io, h);
      KeepHeaderHandles(h);
      if (map_.version < Version::R2000) return;
      doc_.settings.units_per_metre = dxf::UnitsPerMetreOf(h.insunits);
      named_objects_ = h.dict_named_objects;
      const double arrow = h.dimasz * (h.dimscale > 0 ? h.dimscale : 1);
      if (std::isfinite(arrow) && arrow > 0) tables_.arrow_size = arrow;
      doc_.settings.linetype_scale.clear();
      if (h.ltscale != 1 && std::isfinite(h.ltscale)) {
        char buf[32];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, h.ltscale);
        if (ec == std::errc{}) doc_.settings.linetype_scale.assign(buf, end);
      }
    } catch (const DwgFormatError& e) {
      if (map_.version >= Version::R2000) Warn(std::string("header variables not read: ") + e.what());
    }
  }

  // A handle of the file that names an object it holds, kNoHandle for any other.
  FileHandle Existing(std::uint64_t h) const { return h != 0 && map_.Find(h) >= 0 ? h : kNoHandle; }

  // The handles of the objects every file has, as the header variables name them.
  void KeepHeaderHandles(const HeaderVariables& h) {
    StandardHandles& s = doc_.file_handles.standard;
    doc_.file_handles.seed = h.handseed;
    const std::pair<FileHandle*, std::uint64_t> named[] = {
        {&s.block_control, h.block_control},     {&s.layer_control, h.layer_control},
        {&s.style_control, h.style_control},     {&s.ltype_control, h.ltype_control},
        {&s.view_control, h.view_control},       {&s.ucs_control, h.ucs_control},
        {&s.vport_control, h.vport_control},     {&s.appid_control, h.appid_control},
        {&s.dimstyle_control, h.dimstyle_control}, {&s.vx_control, h.vx_control},
        {&s.named_objects, h.dict_named_objects}, {&s.group_dict, h.dict_group},
        {&s.mlinestyle_dict, h.dict_mlinestyle}, {&s.layout_dict, h.dict_layouts},
        {&s.plot_settings_dict, h.dict_plotsettings}, {&s.plot_style_dict, h.dict_plotstyles},
        {&s.colors_dict, h.dict_colors},         {&s.materials_dict, h.dict_materials},
        {&s.ltype_byblock, h.ltype_byblock},     {&s.ltype_bylayer, h.ltype_bylayer},
        {&s.line_styles[0], h.ltype_continuous},
    };
    for (const auto& [kept, handle] : named) *kept = Existing(handle);
  }

  // The first record of a table type with the name (without case), kNoHandle for none. A
  // record that cannot be read is passed over: the save gives a new handle in its place.
  template <class T>
  FileHandle RecordNamed(std::uint16_t type, std::string_view name) {
    for (std::size_t i = 0; i < source_->Count(); ++i) {
      if (source_->TypeAt(i) != type) continue;
      try {
        if (EqualsNoCase(Text(source_->Read<T>(i).entry.name), name)) return source_->HandleAt(i);
      } catch (const DwgFormatError&) {
      }
    }
    return kNoHandle;
  }

  // The entries of a dictionary of the file (none for a handle that names no dictionary).
  std::vector<DictionaryItem> EntriesOf(FileHandle h) {
    const std::ptrdiff_t at = map_.Find(h);
    if (h == kNoHandle || at < 0) return {};
    try {
      return source_->Read<DictionaryObject>(static_cast<std::size_t>(at)).items;
    } catch (const DwgFormatError&) {
      return {};
    }
  }
  FileHandle EntryOf(const std::vector<DictionaryItem>& items, std::string_view name) {
    for (const DictionaryItem& item : items)
      if (EqualsNoCase(Text(item.name), name)) return Existing(item.object);
    return kNoHandle;
  }

  // The standard objects that only their tables and dictionaries name.
  void ReadStandardObjects() {
    StandardHandles& s = doc_.file_handles.standard;
    s.style_standard = RecordNamed<StyleObject>(kStyleRecord, "Standard");
    s.dimstyle_standard = RecordNamed<DimstyleObject>(kDimstyleRecord, "Standard");
    s.vport_active = RecordNamed<VportObject>(kVportRecord, "*Active");
    const std::vector<DictionaryItem> named = EntriesOf(s.named_objects);
    auto entry = [&](FileHandle& kept, const char* name) {
      if (kept == kNoHandle) kept = EntryOf(named, name);
    };
    entry(s.group_dict, "ACAD_GROUP");
    entry(s.layout_dict, "ACAD_LAYOUT");
    entry(s.mlinestyle_dict, "ACAD_MLINESTYLE");
    entry(s.plot_settings_dict, "ACAD_PLOTSETTINGS");
    entry(s.plot_style_dict, "ACAD_PLOTSTYLENAME");
    entry(s.colors_dict, "ACAD_COLOR");
    entry(s.materials_dict, "ACAD_MATERIAL");
    entry(s.variables_dict, "AcDbVariableDictionary");
    s.mlinestyle_standard = EntryOf(EntriesOf(s.mlinestyle_dict), "Standard");
    s.plot_style_normal = EntryOf(EntriesOf(s.plot_style_dict), "Normal");
    const std::vector<DictionaryItem> variables = EntriesOf(s.variables_dict);
    s.dimassoc_var = EntryOf(variables, "DIMASSOC");
    s.hidetext_var = EntryOf(variables, "HIDETEXT");
  }

  // Runs `read` for every object of a type; an object that cannot be read is skipped.
  template <class F>
  void ForEachOfType(std::uint16_t type, const char* what, F&& read) {
    for (std::size_t i = 0; i < source_->Count(); ++i) {
      if (source_->TypeAt(i) != type) continue;
      try {
        read(i);
      } catch (const DwgFormatError& e) {
        Warn(std::string(what) + " " + Hex(source_->HandleAt(i)) + " skipped: " + e.what());
      }
    }
  }

  // The registered applications, which name the extended data of every object.
  void ReadApplications() {
    ForEachOfType(kAppid, "application", [&](std::size_t i) {
      AppidObject f = source_->Read<AppidObject>(i);
      std::string name = Text(f.entry.name);
      tables_.applications[f.entry.common.prefix.handle] = name;
      doc_.applications.push_back(std::move(name));
      doc_.file_handles.applications.push_back(f.entry.common.prefix.handle);
    });
  }

  // The extended data of the table records, once every layer they may name is known.
  void ReadTableXData() {
    const XDataNames names{tables_.applications, tables_.layers};
    std::vector<std::string> notes;
    for (PendingXData& p : pending_xdata_) {
      ExtendedData x = XDataOf(p.eed, map_.version, CodePageOfFile(map_.code_page), names, doc_, notes, p.handle);
      switch (p.kind) {
        case PendingXData::kLinetype: doc_.linetypes[p.index].xdata = std::move(x); break;
        case PendingXData::kTextStyle: doc_.text_styles[p.index].xdata = std::move(x); break;
        case PendingXData::kLayer: doc_.layers[p.index].xdata = std::move(x); break;
        case PendingXData::kBlock: doc_.blocks[p.index].xdata = std::move(x); break;
        case PendingXData::kModelSpace: doc_.model_space_xdata = std::move(x); break;
        case PendingXData::kPaperSpace:
          // The first paper space is the one a save writes.
          if (doc_.paper_space_xdata.empty()) doc_.paper_space_xdata = std::move(x);
          break;
      }
    }
    pending_xdata_.clear();
    for (std::string& n : notes) Warn(std::move(n));
  }

  // The extension dictionary of a table record in the document's objects (0: none).
  std::uint32_t XDictionaryOf(const ObjectCommon& c) {
    return c.xdictionary != 0 && !c.xdictionary_missing ? trees_->Dictionary(c.xdictionary) : 0;
  }

  void Defer(PendingXData::Kind kind, std::size_t index, const ObjectPrefix& prefix) {
    if (!prefix.eed.empty()) pending_xdata_.push_back(PendingXData{kind, index, prefix.handle, prefix.eed});
  }

  void ReadLinetypes() {
    ForEachOfType(kLinetype, "linetype", [&](std::size_t i) {
      LtypeObject f = source_->Read<LtypeObject>(i);
      std::string name = Text(f.entry.name);
      std::int32_t code = -1000;
      if (EqualsNoCase(name, "BYLAYER")) code = kLineStyleByLayer;
      else if (EqualsNoCase(name, "BYBLOCK")) code = kLineStyleByBlock;
      else
        for (const LineStyleDef& s : kLineStyles)
          if (EqualsNoCase(name, s.linetype)) code = s.code;
      const FileHandle handle = f.entry.common.prefix.handle;
      StandardHandles& kept = doc_.file_handles.standard;
      if (code == kLineStyleByLayer) kept.ltype_bylayer = handle;
      else if (code == kLineStyleByBlock) kept.ltype_byblock = handle;
      else if (code >= 0) kept.line_styles[static_cast<std::size_t>(code)] = handle;
      if (code == -1000) {
        code = kFirstFileLineStyle + static_cast<std::int32_t>(doc_.linetypes.size());
        std::vector<double> dashes;
        for (const LtypeDash& d : f.dashes) {
          if (!std::isfinite(d.length)) FormatFail("a dash length is not a finite number");
          dashes.push_back(d.length);
        }
        Defer(PendingXData::kLinetype, doc_.linetypes.size(), f.entry.common.prefix);
        doc_.linetypes.push_back(Linetype{name, Text(f.description), std::move(dashes)});
        doc_.linetypes.back().handle = handle;
        doc_.linetypes.back().elements = ElementsOf(f);
        doc_.linetypes.back().xdictionary = XDictionaryOf(f.entry.common);
      }
      tables_.linetypes[f.entry.common.prefix.handle] = code;
      if (const int standard = StandardLinetypeOf(name); standard >= 0)
        doc_.standard_linetypes[static_cast<std::size_t>(standard)] = {XDictionaryOf(f.entry.common),
                                                                        f.entry.common.prefix.handle};
    });
  }

  // Every text style, Standard and the shape files among them; texts name them by position,
  // those of Standard as 0.
  void ReadTextStyles() {
    ForEachOfType(kStyleRecord, "text style", [&](std::size_t i) {
      StyleObject f = source_->Read<StyleObject>(i);
      TextStyle t;
      t.name = Text(f.entry.name);
      t.font = Text(f.font);
      t.bigfont = Text(f.bigfont);
      t.fixed_height = f.fixed_height;
      t.width_factor = f.width_factor;
      t.oblique = f.oblique;
      t.last_height = f.last_height;
      t.generation = f.generation;
      t.flags = static_cast<std::uint8_t>((f.shape_file ? kStyleShapeFile : 0) | (f.vertical ? kStyleVertical : 0));
      for (double v : {t.fixed_height, t.width_factor, t.oblique, t.last_height})
        if (!std::isfinite(v)) FormatFail("a size or angle is not a finite number");
      const bool standard = !t.ShapeFile() && EqualsNoCase(t.name, "STANDARD");
      if (standard && doc_.FindTextStyle(t.name) >= 0) return;  // the first Standard counts
      if (!standard) t.handle = f.entry.common.prefix.handle;    // Standard's is a standard object's
      Defer(PendingXData::kTextStyle, doc_.text_styles.size(), f.entry.common.prefix);
      doc_.text_styles.push_back(std::move(t));
      tables_.text_styles[f.entry.common.prefix.handle] =
          standard ? 0 : static_cast<std::uint32_t>(doc_.text_styles.size());
    });
  }

  // The shapes and texts of a complex linetype's dashes (none for a simple one). A text dash
  // names the start of its text in the linetype's text area: bytes of the code page up to a
  // NUL, from R2007 UTF-16 units up to a 0.
  std::vector<LinetypeElement> ElementsOf(const LtypeObject& f) const {
    const bool complex = std::any_of(f.dashes.begin(), f.dashes.end(),
                                     [](const LtypeDash& d) { return d.shape_flag != 0 || d.style != 0; });
    std::vector<LinetypeElement> out;
    if (!complex) return out;
    for (const LtypeDash& d : f.dashes) {
      LinetypeElement e;
      e.flags = d.shape_flag;
      e.style = tables_.TextStyleOf(d.style);
      e.x_offset = d.x_offset, e.y_offset = d.y_offset, e.scale = d.scale, e.rotation = d.rotation;
      for (double v : {e.x_offset, e.y_offset, e.scale, e.rotation})
        if (!std::isfinite(v)) FormatFail("a dash's offset, scale or rotation is not a finite number");
      if (d.shape_flag & kDashText) e.text = AreaText(f.text_area, d.shape_code);
      else e.shape = d.shape_code;
      out.push_back(std::move(e));
    }
    return out;
  }

  std::string AreaText(const std::string& area, std::size_t at) const {
    std::string raw;
    if (map_.version < Version::R2007) {
      for (; at < area.size() && area[at] != '\0'; ++at) raw += area[at];
      return Text(raw);
    }
    for (; at + 1 < area.size(); at += 2) {
      const char32_t unit = static_cast<unsigned char>(area[at]) | static_cast<unsigned char>(area[at + 1]) << 8;
      if (unit == 0) break;
      // A surrogate, which no linetype's text needs, stands for what cannot be shown.
      AppendUtf8(raw, unit >= 0xD800 && unit < 0xE000 ? char32_t{0xFFFD} : unit);
    }
    return Text(raw);
  }

  void ReadLayers() {
    ForEachOfType(kLayer, "layer", [&](std::size_t i) {
      LayerObject f = source_->Read<LayerObject>(i);
      Layer layer;
      layer.name = Text(f.entry.name);
      layer.handle = f.entry.common.prefix.handle;
      // A negative colour index marks a layer that is off (as in DXF).
      FileColor c = ObjectColorOf(f.color, map_.version);
      const std::int32_t color = c.index;
      bool r2000 = map_.version >= Version::R2000;
      layer.color = std::abs(color);
      layer.true_color = c.true_color;
      layer.off = (r2000 ? (f.values & kLayerOff) != 0 : f.off) || color < 0;
      layer.frozen = r2000 ? (f.values & kLayerFrozen) != 0 : f.frozen;
      layer.locked = r2000 ? (f.values & kLayerLocked) != 0 : f.locked;
      layer.plot = !r2000 || (f.values & kLayerPlot) != 0;
      layer.line_style = tables_.LineStyleOf(f.ltype);
      if (r2000) {
        auto index = static_cast<std::uint8_t>((f.values & kLayerLineweightMask) >> kLayerLineweightShift);
        std::int16_t lw = LineweightOfDwgIndex(index);
        layer.pen_width = lw == kLineweightDefault ? -1 : PenWidthOfLineweight(lw);
      }
      if (layer.line_style == kLineStyleByLayer || layer.line_style == kLineStyleByBlock)
        layer.line_style = kLineStyleSolid;
      layer.xdictionary = XDictionaryOf(f.entry.common);
      layer.handle = f.entry.common.prefix.handle;
      std::int64_t existing = doc_.FindLayer(layer.name);
      LayerId id;
      if (existing >= 0) {
        id = static_cast<LayerId>(existing);
        layer.name = doc_.layers[id].name == "0" ? "0" : layer.name;
        doc_.layers[id] = layer;
      } else {
        id = doc_.layers.size();
        doc_.layers.push_back(layer);
      }
      tables_.layers[f.entry.common.prefix.handle] = id;
      Defer(PendingXData::kLayer, id, f.entry.common.prefix);
    });
  }

  void ReadBlockHeaders() {
    ForEachOfType(kBlockHeader, "block", [&](std::size_t i) {
      BlockHeaderObject f = source_->Read<BlockHeaderObject>(i);
      BlockInfo b;
      b.handle = f.entry.common.prefix.handle;
      b.name = Text(f.entry.name);
      b.base = Point{f.base.x, f.base.y, f.base.z};
      if (!IsFinitePoint(b.base)) FormatFail("its base point is not a finite number");
      b.model = EqualsNoCase(b.name, "*MODEL_SPACE");
      b.paper = StartsWithNoCase(b.name, "*PAPER_SPACE");
      // Anonymous blocks are named "*D", "*U", "*X" ... here; their BLOCK entity holds the
      // numbered name ("*D3") that inserts and other programs know them by.
      // So are the sheets' blocks beyond the first ("*Paper_Space0" ...).
      if (f.anonymous || b.paper) b.name = NumberedName(b.name, f.block_entity);
      b.first = f.first_entity;
      b.last = f.last_entity;
      b.begin = Existing(f.block_entity), b.end = Existing(f.endblk_entity);
      b.owned = std::move(f.entities);
      StandardHandles& kept = doc_.file_handles.standard;
      if (b.model && kept.model_space == kNoHandle) {
        kept.model_space = b.handle;
        kept.model_block = Existing(f.block_entity), kept.model_endblk = Existing(f.endblk_entity);
        kept.model_layout = Existing(f.layout);
      }
      if (EqualsNoCase(b.name, "*PAPER_SPACE") && kept.paper_space == kNoHandle) {
        kept.paper_space = b.handle;
        kept.paper_block = Existing(f.block_entity), kept.paper_endblk = Existing(f.endblk_entity);
        kept.paper_layout = Existing(f.layout);
      }
      if (b.model) Defer(PendingXData::kModelSpace, 0, f.entry.common.prefix);
      if (b.model) doc_.model_space_xdictionary = XDictionaryOf(f.entry.common);
      // The first paper space is the one a save writes.
      if (EqualsNoCase(b.name, "*PAPER_SPACE") && doc_.paper_space_xdictionary == 0)
        doc_.paper_space_xdictionary = XDictionaryOf(f.entry.common);
      if (EqualsNoCase(b.name, "*PAPER_SPACE")) Defer(PendingXData::kPaperSpace, 0, f.entry.common.prefix);
      if (!b.model && !b.paper) {
        b.index = static_cast<std::ptrdiff_t>(doc_.blocks.size());
        Defer(PendingXData::kBlock, doc_.blocks.size(), f.entry.common.prefix);
        Block block;
        block.name = b.name;
        block.base = b.base;
        block.handle = b.handle;
        block.begin_handle = Existing(f.block_entity);
        block.end_handle = Existing(f.endblk_entity);
        block.description = Text(f.description);
        block.units = f.insert_units;
        block.explodable = f.explodable;
        block.scaling = f.block_scaling;
        block.xdictionary = XDictionaryOf(f.entry.common);
        doc_.blocks.push_back(std::move(block));
        tables_.blocks[b.handle] = static_cast<std::uint32_t>(b.index);
      }
      blocks_.push_back(std::move(b));
    });
    NumberAnonymousBlocks(doc_.blocks);
    for (BlockInfo& b : blocks_)
      if (b.index >= 0) b.name = doc_.blocks[static_cast<std::size_t>(b.index)].name;
  }

  // The LAYOUT objects, each with the block record it draws. R13 and R14 files of CAD programs
  // have none (those of other programs may), their paper space becomes one layout when it is read.
  void ReadLayouts() {
    for (std::size_t i = 0; i < source_->Count(); ++i) {
      const std::uint16_t type = source_->TypeAt(i);
      // Most files declare LAYOUT as a class; some give it the fixed type of later releases.
      if (type != kLayoutType && (type < kFirstClass || source_->DxfNameOf(type) != "LAYOUT")) continue;
      try {
        LayoutObject o = source_->Read<LayoutObject>(i);
        doc_.layouts.push_back(LayoutOf(o));
        doc_.layouts.back().handle = o.common.prefix.handle;
        layout_blocks_.push_back(o.block_record);
        layouts_in_file_ = true;
      } catch (const DwgFormatError& e) {
        Warn("layout " + Hex(source_->HandleAt(i)) + " skipped: " + e.what());
      }
    }
  }

  Layout LayoutOf(const LayoutObject& o) const {
    Layout l;
    PlotSettings& p = l.plot;
    p.page_setup_name = Text(o.page_setup_name), p.printer_config = Text(o.printer_config);
    p.plot_flags = o.plot_flags;
    p.left_margin = o.left_margin, p.bottom_margin = o.bottom_margin;
    p.right_margin = o.right_margin, p.top_margin = o.top_margin;
    p.paper_width = o.paper_width, p.paper_height = o.paper_height;
    p.paper_size = Text(o.paper_size);
    p.plot_origin_x = o.plot_origin.x, p.plot_origin_y = o.plot_origin.y;
    p.paper_units = o.paper_units, p.plot_rotation = o.plot_rotation, p.plot_type = o.plot_type;
    p.window_min_x = o.window_min.x, p.window_min_y = o.window_min.y;
    p.window_max_x = o.window_max.x, p.window_max_y = o.window_max.y;
    p.plot_view_name = Text(o.plot_view_name);
    p.paper_units_scale = o.paper_units_scale, p.drawing_units_scale = o.drawing_units_scale;
    p.style_sheet = Text(o.style_sheet);
    p.scale_type = o.scale_type, p.scale_factor = o.scale_factor;
    p.paper_image_origin_x = o.paper_image_origin.x, p.paper_image_origin_y = o.paper_image_origin.y;
    p.shade_plot_mode = o.shade_plot_mode, p.shade_plot_res_level = o.shade_plot_res_level;
    p.shade_plot_custom_dpi = o.shade_plot_custom_dpi;
    l.name = Text(o.name);
    l.tab_order = o.tab_order, l.flags = o.flags;
    l.ucs_origin = Point{o.ucs_origin.x, o.ucs_origin.y, o.ucs_origin.z};
    l.limits_min_x = o.limits_min.x, l.limits_min_y = o.limits_min.y;
    l.limits_max_x = o.limits_max.x, l.limits_max_y = o.limits_max.y;
    l.insertion_base = Point{o.insertion_base.x, o.insertion_base.y, o.insertion_base.z};
    l.ucs_x = Point{o.ucs_x.x, o.ucs_x.y, o.ucs_x.z}, l.ucs_y = Point{o.ucs_y.x, o.ucs_y.y, o.ucs_y.z};
    l.elevation = o.elevation, l.ortho_view = o.ortho_view;
    l.extents_min = Point{o.extents_min.x, o.extents_min.y, o.extents_min.z};
    l.extents_max = Point{o.extents_max.x, o.extents_max.y, o.extents_max.z};
    return l;
  }

  // The layout that draws a block record: the one the file pairs with it, or for the active
  // paper space of a file without layouts (R13, R14) a new one.
  Layout* LayoutOfBlock(const BlockInfo& b) {
    for (std::size_t k = 0; k < layout_blocks_.size(); ++k)
      if (layout_blocks_[k] == b.handle) {
        Layout& l = doc_.layouts[k];
        l.block_name = b.name;
        l.model = b.model;
        l.block_handle = b.handle, l.begin_handle = b.begin, l.end_handle = b.end;
        return &l;
      }
    if (!EqualsNoCase(b.name, "*PAPER_SPACE") || map_.version >= Version::R2000 || r14_sheet_read_ ||
        layouts_in_file_)
      return nullptr;
    r14_sheet_read_ = true;
    if (doc_.layouts.empty()) {
      Layout model;
      model.name = "Model";
      model.model = true;
      model.block_name = "*Model_Space";
      doc_.layouts.push_back(std::move(model));
      layout_blocks_.push_back(0);
    }
    Layout paper;
    paper.name = "Layout1";
    paper.tab_order = 1;
    paper.block_name = b.name;
    paper.block_handle = b.handle, paper.begin_handle = b.begin, paper.end_handle = b.end;
    doc_.layouts.push_back(std::move(paper));
    layout_blocks_.push_back(b.handle);
    return &doc_.layouts.back();
  }

  // Layouts in their tab order (model space's first); one the file pairs with no block record
  // it holds is dropped with a warning.
  void OrderLayouts() {
    std::vector<Layout> kept;
    for (Layout& l : doc_.layouts) {
      if (l.block_name.empty()) {
        Warn("layout " + l.name + " skipped: its block record is not in the file");
        continue;
      }
      kept.push_back(std::move(l));
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const Layout& a, const Layout& b) { return a.tab_order < b.tab_order; });
    doc_.layouts = std::move(kept);
    // A file whose model space has no layout keeps no layouts at all: its sheets could not be
    // told from model space's.
    bool model = false;
    for (const Layout& l : doc_.layouts) model = model || l.model;
    if (!model) doc_.layouts.clear();
  }

  // The clip boundaries of a layout's viewports, as positions in its entity list.
  void ResolveClipBoundaries(Layout& layout, const std::vector<std::uint64_t>& handles) {
    std::unordered_map<std::uint64_t, std::int64_t> at;
    for (std::size_t k = 0; k < handles.size(); ++k) at.emplace(handles[k], static_cast<std::int64_t>(k));
    for (const auto& [entity, handle] : clips_) {
      auto it = at.find(handle);
      if (entity < layout.entities.size() && it != at.end())
        As<ViewportGeom>(layout.entities[entity].geometry).clip_entity = it->second;
    }
    clips_.clear();
  }

  std::string NumberedName(const std::string& name, std::uint64_t block_entity) {
    std::ptrdiff_t i = map_.Find(block_entity);
    if (i < 0) return name;
    try {
      if (source_->TypeAt(static_cast<std::size_t>(i)) != kBlock) return name;
      std::string full = Text(source_->Read<BlockObject>(static_cast<std::size_t>(i)).name);
      if (full.size() > name.size() && StartsWithNoCase(full, name)) return full;
    } catch (const DwgFormatError&) {
    }
    return name;
  }

  void ReadBlockContents() {
    bool model_found = false;
    for (const BlockInfo& b : blocks_) {
      if (b.paper) {
        ReadPaperSpace(b);
        continue;
      }
      if (b.model) {
        model_found = true;
        LayoutOfBlock(b);
      }
      std::vector<Entity>& out = b.model ? doc_.entities : doc_.blocks[static_cast<std::size_t>(b.index)].entities;
      std::vector<FileHandle>& handles =
          b.model ? doc_.file_handles.entities : doc_.blocks[static_cast<std::size_t>(b.index)].entity_handles;
      if (b.model) {
        std::size_t entities = 0;
        for (std::size_t i = 0; i < source_->Count(); ++i) entities += source_->IsEntityType(source_->TypeAt(i));
        out.reserve(entities);
      }
      if (map_.version >= Version::R2004) WalkList(b, out, handles);
      else WalkChain(b, out, handles);
    }
    if (!model_found) FormatFail("the drawing has no model space block");
  }

  // The entities of a paper space block into its layout, their handles listed so that the
  // viewports' clip boundaries can be found among them.
  void ReadPaperSpace(const BlockInfo& b) {
    Layout* layout = LayoutOfBlock(b);
    if (layout == nullptr) return;
    std::vector<FileHandle>& handles = layout->entity_handles;
    if (map_.version >= Version::R2004) WalkList(b, layout->entities, handles);
    else WalkChain(b, layout->entities, handles);
    ResolveClipBoundaries(*layout, handles);
  }

  // Reads the entities of a block in the order of its entity chain, first to last.
  void WalkChain(const BlockInfo& b, std::vector<Entity>& out, std::vector<std::uint64_t>& handles) {
    std::uint64_t h = b.first;
    std::size_t steps = 0;
    std::ptrdiff_t hint = -1;
    while (h != 0) {
      if (++steps > map_.objects.size()) {
        Warn("block " + b.name + ": its entity chain runs in a loop; it ends here");
        return;
      }
      std::ptrdiff_t i = source_->FindNear(h, hint);
      if (i < 0) {
        Warn("block " + b.name + ": its entity chain leads to the missing handle " + Hex(h));
        return;
      }
      hint = i;
      // The chains of all blocks together visit each object about once: a damaged or hostile
      // file whose chains run into each other or in circles ends here.
      if (++chain_steps_ > kChainBudgetFactor * map_.objects.size() + kChainBudgetBase) {
        Warn("block " + b.name + ": the entity chains visit more objects than the file has; reading ends here");
        return;
      }
      auto at = static_cast<std::size_t>(i);
      // A top-level entity belongs to one chain; vertices and SEQEND that an unlinked chain
      // passes over were read with their polyline.
      bool owned = IsOwnedType(source_->TypeAt(at));
      if (!owned && !source_->Claim(at)) {
        Warn("block " + b.name + ": its entity chain runs into " + Hex(h) + ", read before; it ends here");
        return;
      }
      std::uint64_t next = 0;
      ReadEntity(static_cast<std::size_t>(i), out, handles, next);
      if (h == b.last) return;
      if (next == 0 && h != b.last) {
        // A damaged entity: go on with the next handle, as an unlinked chain would.
        next = h + 1;
      }
      h = next;
    }
  }

  // Reads the entities a block lists (R2004+), in their order.
  void WalkList(const BlockInfo& b, std::vector<Entity>& out, std::vector<std::uint64_t>& handles) {
    std::ptrdiff_t hint = -1;
    for (std::uint64_t h : b.owned) {
      std::ptrdiff_t i = source_->FindNear(h, hint);
      if (i < 0) {
        Warn("block " + b.name + ": it lists the missing entity " + Hex(h));
        continue;
      }
      hint = i;
      auto at = static_cast<std::size_t>(i);
      if (!IsOwnedType(source_->TypeAt(at)) && !source_->Claim(at)) {
        Warn("block " + b.name + ": it lists " + Hex(h) + ", read before");
        continue;
      }
      std::uint64_t next = 0;
      ReadEntity(at, out, handles, next);
    }
  }

  static bool IsOwnedType(std::uint16_t t) {
    return t == kVertex2d || t == kVertex3d || t == kVertexMesh || t == kVertexPface || t == kVertexPfaceFace ||
           t == kSeqend || t == kAttrib;
  }

  // Reads the entity at map position i into `out`; `next` is the next entity of its chain. An
  // entity that cannot be read is skipped with a warning.
  void ReadEntity(std::size_t i, std::vector<Entity>& out, std::vector<std::uint64_t>& handles,
                  std::uint64_t& next) {
    ObjectSource& src = *source_;
    std::uint64_t key = src.HandleAt(i);
    try {
      std::uint16_t type = src.TypeAt(i);
      if (!src.IsEntityType(type)) FormatFail("it is no entity");
      // The entity is made in place at the end of the list, and taken back when it is not kept.
      out.push_back(Entity{OtherGeom{}});
      bool kept = false;
      // What the entity brings along (the attributes of an insert) goes with it, or not at all.
      std::vector<EntityReader::Follower> followers;
      try {
        kept = entities_->Read(i, type, out.back(), next);
        followers.swap(entities_->Followers());
      } catch (...) {
        entities_->Followers().clear();
        out.pop_back();
        throw;
      }
      if (!kept) {
        out.pop_back();
        return;
      }
      if (!HoldsOnlyFiniteValues(doc_, out.back())) {
        out.pop_back();
        FormatFail("it holds a coordinate or size that is not a finite number");
      }
      handles.push_back(key);
      if (const std::uint64_t clip = entities_->TakeClipBoundary(); clip != 0) clips_.emplace_back(out.size() - 1, clip);
      // The attributes of an insert follow it.
      for (EntityReader::Follower& f : followers) {
        if (!HoldsOnlyFiniteValues(doc_, f.entity)) {
          Warn("entity " + Hex(f.handle) + " skipped: it holds a coordinate or size that is not a finite number");
          continue;
        }
        out.push_back(std::move(f.entity));
        handles.push_back(f.handle);
      }
    } catch (const DwgFormatError& ex) {
      Warn("entity " + Hex(key) + " skipped: " + ex.what());
    }
  }

  Document& doc_;
  std::span<const std::uint8_t> file_;
  const std::function<void()>& bytes_done_;
  ReadReport& report_;
  FileMap map_;
  std::optional<ObjectSource> source_;
  TableLookups tables_;
  std::optional<ObjectTreeReader> trees_;
  std::uint64_t named_objects_ = 0;  // from the header variables (R2000+)
  std::optional<EntityReader> entities_;
  std::vector<BlockInfo> blocks_;
  std::vector<PendingXData> pending_xdata_;
  bool r14_sheet_read_ = false;  // an R13/R14 file's one sheet is made
  bool layouts_in_file_ = false;
  std::vector<Handle> layout_blocks_;  // per document layout: the block record it draws
  std::vector<std::pair<std::size_t, std::uint64_t>> clips_;  // viewport position, clip boundary handle
  std::size_t chain_steps_ = 0;
  static constexpr std::size_t kChainBudgetFactor = 2, kChainBudgetBase = 64;
};

}  // namespace

bool LooksLikeDwg(std::string_view bytes) {
  return bytes.size() >= 6 && bytes[0] == 'A' && bytes[1] == 'C';
}

FileResult ReadDwg(Document& doc, std::span<const std::uint8_t> bytes, const std::string& file_name,
                   ReadReport* report, const std::function<void()>& bytes_done) {
  ReadReport local;
  ReadReport& r = report ? *report : local;
  r = ReadReport{};
  if (bytes.size() >= 6) r.version.assign(reinterpret_cast<const char*>(bytes.data()), 6);
  try {
    Reader(doc, bytes, r, bytes_done).Run();
    if (report != nullptr) {
      r.entity_handles = doc.file_handles.entities;
      for (const Block& b : doc.blocks) r.block_handles.push_back(b.entity_handles);
    }
  } catch (const DwgFormatError& e) {
    std::string version = r.version;
    const VersionInfo* info = FindVersion(version);
    std::string prefix = file_name + ": ";
    if (info && info->readable) prefix += "DWG " + version + " (" + std::string(info->release) + "): ";
    return FileResult{false, prefix + e.what(), {}};
  } catch (const std::bad_alloc&) {
    return FileResult{false, file_name + ": the file needs more memory than there is", {}};
  }
  std::string message;
  if (r.warnings.size() == 1) message = file_name + ": read with 1 warning: " + r.warnings.front();
  if (r.warnings.size() > 1)
    message = file_name + ": read with " + std::to_string(r.warnings.size()) + " warnings; the first: " +
              r.warnings.front();
  return FileResult{true, message, {}};
}

}  // namespace vx::drawing::dwg
