#include "drawing/dwg/reader/dwg_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <unordered_map>

#include "core/text_case.h"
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
#include "drawing/dwg/objects/header_variables.h"
#include "drawing/dwg/objects/layer.h"
#include "drawing/dwg/objects/ltype.h"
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
  // `keep_handles`: list the handle of every entity read in the report.
  Reader(Document& doc, std::span<const std::uint8_t> file, ReadReport& report, bool keep_handles)
      : doc_(doc), file_(file), report_(report), keep_handles_(keep_handles) {}

  void Run() {
    map_ = ReadFileMap(file_);
    for (std::string& w : map_.warnings) Warn(std::move(w));
    ReadHeader();
    source_.emplace(map_);
    trees_.emplace(*source_, doc_);
    entities_.emplace(*source_, doc_, tables_, *trees_);
    ReadApplications();
    ReadLinetypes();
    ReadLayers();
    ReadBlockHeaders();
    ReadTableXData();
    ReadBlockContents();
    trees_->NamedObjects(named_objects_);
    for (std::string& note : entities_->Notes()) Warn(std::move(note));
    for (std::string& note : trees_->Notes()) Warn(std::move(note));
  }

 private:
  // The extended data of a table record, decoded once the layers are read.
  struct PendingXData {
    enum Kind { kLinetype, kLayer, kBlock, kModelSpace, kPaperSpace } kind;
    std::size_t index;  // in the document's list of that kind
    std::uint64_t handle;
    std::vector<EedBlock> eed;
  };

  struct BlockInfo {
    std::uint64_t handle = 0, first = 0, last = 0;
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
    if (map_.version < Version::R2000) return;
    try {
      FieldReader io(map_.header_bytes.data(), map_.header_begin_bit, map_.header_end_bit, map_.version);
      HeaderVariables h;
      Fields(io, h);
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
      Warn(std::string("header variables not read: ") + e.what());
    }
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
      if (code == -1000) {
        code = kFirstFileLineStyle + static_cast<std::int32_t>(doc_.linetypes.size());
        std::vector<double> dashes;
        for (const LtypeDash& d : f.dashes) {
          if (!std::isfinite(d.length)) FormatFail("a dash length is not a finite number");
          dashes.push_back(d.length);
        }
        Defer(PendingXData::kLinetype, doc_.linetypes.size(), f.entry.common.prefix);
        doc_.linetypes.push_back(Linetype{name, Text(f.description), std::move(dashes)});
        doc_.linetypes.back().xdictionary = XDictionaryOf(f.entry.common);
        doc_.linetypes.back().handle = f.entry.common.prefix.handle;
      }
      tables_.linetypes[f.entry.common.prefix.handle] = code;
      if (const int standard = StandardLinetypeOf(name); standard >= 0)
        doc_.standard_linetypes[static_cast<std::size_t>(standard)] = {XDictionaryOf(f.entry.common),
                                                                        f.entry.common.prefix.handle};
    });
  }

  void ReadLayers() {
    ForEachOfType(kLayer, "layer", [&](std::size_t i) {
      LayerObject f = source_->Read<LayerObject>(i);
      Layer layer;
      layer.name = Text(f.entry.name);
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
      if (f.anonymous) b.name = NumberedName(b.name, f.block_entity);
      b.first = f.first_entity;
      b.last = f.last_entity;
      b.owned = std::move(f.entities);
      if (b.model) Defer(PendingXData::kModelSpace, 0, f.entry.common.prefix);
      if (b.model) doc_.model_space_xdictionary = XDictionaryOf(f.entry.common);
      // The first paper space is the one a save writes.
      if (EqualsNoCase(b.name, "*PAPER_SPACE") && doc_.paper_space_xdictionary == 0)
        doc_.paper_space_xdictionary = XDictionaryOf(f.entry.common);
      if (EqualsNoCase(b.name, "*PAPER_SPACE")) Defer(PendingXData::kPaperSpace, 0, f.entry.common.prefix);
      if (!b.model && !b.paper) {
        b.index = static_cast<std::ptrdiff_t>(doc_.blocks.size());
        Defer(PendingXData::kBlock, doc_.blocks.size(), f.entry.common.prefix);
        doc_.blocks.push_back(Block{b.name, b.base, {}});
        doc_.blocks.back().xdictionary = XDictionaryOf(f.entry.common);
        doc_.blocks.back().handle = b.handle;
        tables_.blocks[b.handle] = static_cast<std::uint32_t>(b.index);
      }
      blocks_.push_back(std::move(b));
    });
    NumberAnonymousBlocks(doc_.blocks);
    for (BlockInfo& b : blocks_)
      if (b.index >= 0) b.name = doc_.blocks[static_cast<std::size_t>(b.index)].name;
    report_.block_handles.assign(doc_.blocks.size(), {});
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
      if (b.paper) continue;
      if (b.model) model_found = true;
      std::vector<Entity>& out = b.model ? doc_.entities : doc_.blocks[static_cast<std::size_t>(b.index)].entities;
      std::vector<std::uint64_t>& handles =
          b.model ? report_.entity_handles : report_.block_handles[static_cast<std::size_t>(b.index)];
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
      if (keep_handles_) handles.push_back(key);
      // The attributes of an insert follow it.
      for (EntityReader::Follower& f : followers) {
        if (!HoldsOnlyFiniteValues(doc_, f.entity)) {
          Warn("entity " + Hex(f.handle) + " skipped: it holds a coordinate or size that is not a finite number");
          continue;
        }
        out.push_back(std::move(f.entity));
        if (keep_handles_) handles.push_back(f.handle);
      }
    } catch (const DwgFormatError& ex) {
      Warn("entity " + Hex(key) + " skipped: " + ex.what());
    }
  }

  Document& doc_;
  std::span<const std::uint8_t> file_;
  ReadReport& report_;
  bool keep_handles_;
  FileMap map_;
  std::optional<ObjectSource> source_;
  TableLookups tables_;
  std::optional<ObjectTreeReader> trees_;
  std::uint64_t named_objects_ = 0;  // from the header variables (R2000+)
  std::optional<EntityReader> entities_;
  std::vector<BlockInfo> blocks_;
  std::vector<PendingXData> pending_xdata_;
  std::size_t chain_steps_ = 0;
  static constexpr std::size_t kChainBudgetFactor = 2, kChainBudgetBase = 64;
};

}  // namespace

bool LooksLikeDwg(std::string_view bytes) {
  return bytes.size() >= 6 && bytes[0] == 'A' && bytes[1] == 'C';
}

FileResult ReadDwg(Document& doc, std::span<const std::uint8_t> bytes, const std::string& file_name,
                   ReadReport* report) {
  ReadReport local;
  ReadReport& r = report ? *report : local;
  r = ReadReport{};
  if (bytes.size() >= 6) r.version.assign(reinterpret_cast<const char*>(bytes.data()), 6);
  try {
    Reader(doc, bytes, r, report != nullptr).Run();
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
