#include "drawing/dwg/dwg_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <unordered_map>

#include "drawing/dwg/bit_reader.h"
#include "drawing/dwg/dwg_file_map.h"
#include "drawing/dwg/dwg_text.h"
#include "drawing/dwg/reader_fields.h"
#include "drawing/line_styles.h"
#include "drawing/ocs.h"

namespace vx::drawing::dwg {

namespace {

// Object types with fixed numbers (R13 to R2000).
enum TypeCode : std::uint16_t {
  kText = 1, kAttrib = 2, kAttdef = 3, kBlock = 4, kEndblk = 5, kSeqend = 6, kInsert = 7,
  kMinsert = 8, kVertex2d = 0x0A, kVertex3d = 0x0B, kVertexMesh = 0x0C, kVertexPface = 0x0D,
  kVertexPfaceFace = 0x0E, kPolyline2d = 0x0F, kPolyline3d = 0x10, kArc = 0x11, kCircle = 0x12,
  kLine = 0x13, kDimensionFirst = 0x14, kDimensionLast = 0x1A, kPoint = 0x1B, k3dFace = 0x1C,
  kPolylinePface = 0x1D, kPolylineMesh = 0x1E, kSolid = 0x1F, kTrace = 0x20, kShape = 0x21,
  kViewport = 0x22, kEllipse = 0x23, kSpline = 0x24, kRegion = 0x25, k3dSolid = 0x26, kBody = 0x27,
  kRay = 0x28, kXline = 0x29, kDictionary = 0x2A, kOleFrame = 0x2B, kMText = 0x2C, kLeader = 0x2D,
  kTolerance = 0x2E, kMLine = 0x2F, kBlockHeader = 0x31, kLayer = 0x33, kLinetype = 0x39,
  kOle2Frame = 0x4A, kLwPolyline = 0x4D, kHatch = 0x4E, kFirstClass = 500,
};

// DXF names of the fixed entity types that we keep only as "other" entities.
struct TypeName {
  std::uint16_t type;
  const char* name;
};
constexpr TypeName kOtherEntityNames[] = {
    {kAttrib, "ATTRIB"},   {kAttdef, "ATTDEF"},       {k3dFace, "3DFACE"},   {kPolylineMesh, "POLYLINE"},
    {kTrace, "TRACE"},     {kShape, "SHAPE"},         {kViewport, "VIEWPORT"}, {kSpline, "SPLINE"},
    {kRegion, "REGION"},   {k3dSolid, "3DSOLID"},     {kBody, "BODY"},       {kRay, "RAY"},
    {kXline, "XLINE"},     {kOleFrame, "OLEFRAME"},   {kLeader, "LEADER"},   {kTolerance, "TOLERANCE"},
    {kMLine, "MLINE"},     {kOle2Frame, "OLE2FRAME"},
};

bool IsFixedEntity(std::uint16_t t) {
  return (t >= kText && t <= kMinsert) || (t >= kVertex2d && t <= kMLine && t != kDictionary) ||
         t == kOle2Frame || t == kLwPolyline || t == kHatch;
}

// Handle codes of the linetype references of R2000 entities.
enum LinetypeFlags : std::uint8_t { kLtByLayer = 0, kLtByBlock = 1, kLtContinuous = 2, kLtHandle = 3 };

// A limit on nested owners (a polyline's vertices, a chain) against loops in damaged files is
// the number of objects itself: no chain can be longer.

std::string Hex(std::uint64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(v));
  return buf;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && EqualsNoCase(s.substr(0, prefix.size()), prefix);
}

// One object opened for reading: its data and handle streams.
struct OpenObject {
  std::uint64_t handle = 0;
  std::uint16_t type = 0;
  BitReader data;
  BitReader handles;
};

// The common data of an entity.
struct CommonData {
  std::uint8_t entmode = 0;
  bool nolinks = true;
  std::int32_t color = kColorByLayer;
  std::uint8_t linetype_flags = kLtByLayer;
  std::uint64_t owner = 0, layer = 0, linetype = 0, next = 0;
};

class Reader {
 public:
  Reader(Document& doc, std::span<const std::uint8_t> file, ReadReport& report)
      : doc_(doc), file_(file), report_(report) {}

  void Run() {
    map_ = ReadFileMap(file_);
    for (std::string& w : map_.warnings) Warn(std::move(w));
    ReadTypes();
    ReadLinetypes();
    ReadLayers();
    ReadBlockHeaders();
    ReadBlockContents();
  }

 private:
  struct BlockInfo {
    std::uint64_t handle = 0, first = 0, last = 0;
    std::string name;
    Point base;
    bool model = false, paper = false;
    std::ptrdiff_t index = -1;  // in doc.blocks
  };

  void Warn(std::string w) {
    constexpr std::size_t kMaxWarnings = 200;
    if (report_.warnings.size() < kMaxWarnings) report_.warnings.push_back(std::move(w));
    else if (report_.warnings.size() == kMaxWarnings) report_.warnings.push_back("more warnings left out");
  }

  // Opens the object at map position `i`: frame, CRC, type, handle, extended data.
  OpenObject Open(std::size_t i) const {
    std::uint32_t offset = map_.objects[i].offset;
    BitReader head(file_.data(), static_cast<std::size_t>(offset) * 8, file_.size() * 8, map_.version);
    std::uint32_t size = head.MS();
    std::size_t data_begin = head.Position() / 8;
    if (size > file_.size() - data_begin || file_.size() - data_begin - size < 2)
      FormatFail("its size (" + std::to_string(size) + " bytes) reaches beyond the end of the file");
    std::size_t data_end = data_begin + size;
    std::uint16_t stored = static_cast<std::uint16_t>(file_[data_end] | file_[data_end + 1] << 8);
    if (Crc16(file_.subspan(offset, data_end - offset), kCrcSeed) != stored) FormatFail("it fails its CRC check");
    OpenObject o{0, 0, BitReader(file_.data(), data_begin * 8, data_end * 8, map_.version),
                 BitReader(file_.data(), data_end * 8, data_end * 8, map_.version)};
    o.type = o.data.BS();
    std::uint32_t bitsize = 0;
    if (map_.version >= Version::R2000) bitsize = o.data.RL();
    o.handle = o.data.H().value;
    SkipExtendedData(o.data);
    if (map_.version < Version::R2000 && !IsEntityType(o.type)) bitsize = o.data.RL();
    if (map_.version < Version::R2000 && IsEntityType(o.type)) {
      SkipPreview(o.data);
      bitsize = o.data.RL();
    }
    if (bitsize > size * 8ull) FormatFail("its data size reaches beyond the object");
    o.handles = BitReader(file_.data(), data_begin * 8 + bitsize, data_end * 8, map_.version);
    return o;
  }

  static void SkipExtendedData(BitReader& io) {
    for (;;) {
      std::uint16_t n = io.BS();
      if (n == 0) return;
      io.H();
      io.SkipBytes(n);
    }
  }
  static void SkipPreview(BitReader& io) {
    if (io.B()) io.SkipBytes(io.RL());
  }

  bool IsEntityType(std::uint16_t type) const {
    if (type < kFirstClass) return IsFixedEntity(type);
    const DwgClass* c = map_.ClassOf(type);
    return c && c->is_entity;
  }

  // The fixed type of an object, with the classes LWPOLYLINE and HATCH mapped to their numbers.
  std::uint16_t FixedType(std::uint16_t type) const {
    if (type < kFirstClass) return type;
    const DwgClass* c = map_.ClassOf(type);
    if (!c) return type;
    if (c->dxf_name == "LWPOLYLINE") return kLwPolyline;
    if (c->dxf_name == "HATCH") return kHatch;
    return type;
  }

  // The common data of a non-entity object (after the extended data) and its common handles.
  void ObjectCommon(OpenObject& o) const {
    std::uint32_t reactors = o.data.BL();
    o.handles.H();  // owner
    SkipHandles(o.handles, reactors);
    o.handles.H();  // extension dictionary
  }

  static void SkipHandles(BitReader& hs, std::uint32_t n) {
    if (n > hs.Remaining() / 8) FormatFail("more handles than its handle data holds");
    for (std::uint32_t i = 0; i < n; ++i) hs.H();
  }

  CommonData ReadEntityCommon(OpenObject& o) const {
    CommonData c;
    BitReader& io = o.data;
    bool by_layer_linetype = true;
    if (map_.version >= Version::R2000) SkipPreview(io);
    c.entmode = io.BB();
    std::uint32_t reactors = io.BL();
    if (map_.version < Version::R2000) by_layer_linetype = io.B();
    c.nolinks = io.B();
    c.color = io.CMC();
    io.BD();  // linetype scale
    std::uint8_t plotstyle_flags = 0;
    if (map_.version >= Version::R2000) {
      c.linetype_flags = io.BB();
      plotstyle_flags = io.BB();
    } else {
      c.linetype_flags = by_layer_linetype ? kLtByLayer : kLtHandle;
    }
    io.BS();  // invisibility
    if (map_.version >= Version::R2000) io.RC();  // lineweight

    BitReader& hs = o.handles;
    if (c.entmode == 0) c.owner = Resolve(hs.H(), o.handle);
    SkipHandles(hs, reactors);
    hs.H();  // extension dictionary
    HandleRef next{};
    if (map_.version < Version::R2000) {
      c.layer = Resolve(hs.H(), o.handle);
      if (c.linetype_flags == kLtHandle) c.linetype = Resolve(hs.H(), o.handle);
    }
    if (!c.nolinks) {
      hs.H();  // previous
      next = hs.H();
    }
    if (map_.version >= Version::R2000) {
      c.layer = Resolve(hs.H(), o.handle);
      if (c.linetype_flags == kLtHandle) c.linetype = Resolve(hs.H(), o.handle);
      if (plotstyle_flags == kLtHandle) hs.H();
    }
    c.next = c.nolinks ? o.handle + 1 : (next.value == 0 && next.code < 6 ? 0 : Resolve(next, o.handle));
    return c;
  }

  void ReadTypes() {
    types_.assign(map_.objects.size(), 0);
    for (std::size_t i = 0; i < map_.objects.size(); ++i) {
      std::uint32_t offset = map_.objects[i].offset;
      try {
        BitReader io(file_.data(), static_cast<std::size_t>(offset) * 8, file_.size() * 8, map_.version);
        io.MS();
        types_[i] = FixedType(io.BS());
      } catch (const DwgFormatError&) {
        types_[i] = 0;
      }
    }
  }

  // Runs `read` for every object of a type; an object that cannot be read is skipped.
  template <class F>
  void ForEachOfType(std::uint16_t type, const char* what, F&& read) {
    for (std::size_t i = 0; i < map_.objects.size(); ++i) {
      if (types_[i] != type) continue;
      try {
        OpenObject o = Open(i);
        ObjectCommon(o);
        read(o);
      } catch (const DwgFormatError& e) {
        Warn(std::string(what) + " " + Hex(map_.objects[i].handle) + " skipped: " + e.what());
      }
    }
  }

  void ReadLinetypes() {
    ForEachOfType(kLinetype, "linetype", [&](OpenObject& o) {
      LinetypeFields f;
      Fields(o.data, f);
      std::string name = TextFromFile(f.record.name);
      std::int32_t code = -1000;
      if (EqualsNoCase(name, "BYLAYER")) code = kLineStyleByLayer;
      else if (EqualsNoCase(name, "BYBLOCK")) code = kLineStyleByBlock;
      else
        for (const LineStyleDef& s : kLineStyles)
          if (EqualsNoCase(name, s.linetype)) code = s.code;
      if (code == -1000) {
        code = kFirstFileLineStyle + static_cast<std::int32_t>(doc_.linetypes.size());
        doc_.linetypes.push_back(Linetype{name, TextFromFile(f.description), f.dashes});
      }
      linetypes_[o.handle] = code;
    });
  }

  std::int32_t LineStyleOfHandle(std::uint64_t h) const {
    auto it = linetypes_.find(h);
    return it == linetypes_.end() ? kLineStyleByLayer : it->second;
  }

  void ReadLayers() {
    ForEachOfType(kLayer, "layer", [&](OpenObject& o) {
      LayerFields f;
      Fields(o.data, f);
      o.handles.H();  // xref block
      if (map_.version >= Version::R2000) o.handles.H();  // plot style
      std::uint64_t linetype = Resolve(o.handles.H(), o.handle);
      Layer layer;
      layer.name = TextFromFile(f.record.name);
      // A negative colour index marks a layer that is off (as in DXF).
      layer.color = std::abs(f.color);
      layer.off = (f.flags & kLayerOff) || f.color < 0;
      layer.frozen = f.flags & kLayerFrozen;
      layer.locked = f.flags & kLayerLocked;
      layer.line_style = LineStyleOfHandle(linetype);
      if (layer.line_style == kLineStyleByLayer || layer.line_style == kLineStyleByBlock)
        layer.line_style = kLineStyleSolid;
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
      layers_[o.handle] = id;
    });
  }

  void ReadBlockHeaders() {
    ForEachOfType(kBlockHeader, "block", [&](OpenObject& o) {
      BlockHeaderFields f;
      Fields(o.data, f);
      BlockInfo b;
      b.handle = o.handle;
      b.name = TextFromFile(f.record.name);
      b.base = f.base;
      b.model = EqualsNoCase(b.name, "*MODEL_SPACE");
      b.paper = StartsWithNoCase(b.name, "*PAPER_SPACE");
      o.handles.H();  // xref block (null)
      std::uint64_t block_entity = Resolve(o.handles.H(), o.handle);
      // Anonymous blocks are named "*D", "*U", "*X" ... here; their BLOCK entity holds the
      // numbered name ("*D3") that inserts and other programs know them by.
      if (f.anonymous) b.name = NumberedName(b.name, block_entity);
      if (!f.is_xref && !f.overlaid) {
        b.first = Resolve(o.handles.H(), o.handle);
        b.last = Resolve(o.handles.H(), o.handle);
      }
      if (!b.model && !b.paper) {
        b.index = static_cast<std::ptrdiff_t>(doc_.blocks.size());
        doc_.blocks.push_back(Block{b.name, b.base, {}});
        block_index_[b.handle] = static_cast<std::uint32_t>(b.index);
      }
      blocks_.push_back(std::move(b));
    });
    report_.block_handles.assign(doc_.blocks.size(), {});
  }

  std::string NumberedName(const std::string& name, std::uint64_t block_entity) {
    std::ptrdiff_t i = map_.Find(block_entity);
    if (i < 0) return name;
    try {
      OpenObject o = Open(static_cast<std::size_t>(i));
      if (FixedType(o.type) != kBlock) return name;
      ReadEntityCommon(o);
      std::string full = TextFromFile(o.data.TV());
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
        for (std::size_t i = 0; i < types_.size(); ++i) entities += IsEntityType(types_[i]);
        out.reserve(entities);
      }
      WalkChain(b, out, handles);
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
      std::ptrdiff_t i = FindNear(h, hint);
      if (i < 0) {
        Warn("block " + b.name + ": its entity chain leads to the missing handle " + Hex(h));
        return;
      }
      hint = i;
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

  std::ptrdiff_t FindNear(std::uint64_t h, std::ptrdiff_t hint) const {
    if (hint >= 0) {
      std::size_t n = static_cast<std::size_t>(hint) + 1;
      if (n < map_.objects.size() && map_.objects[n].handle == h) return static_cast<std::ptrdiff_t>(n);
    }
    return map_.Find(h);
  }

  // Most entities in a row share their layer: the last answer is kept.
  LayerId LayerOf(std::uint64_t h) {
    if (h == last_layer_handle_) return last_layer_;
    auto it = layers_.find(h);
    LayerId id = it != layers_.end() ? it->second : 0;
    last_layer_handle_ = h;
    last_layer_ = id;
    return id;
  }

  Entity Attributes(const CommonData& c) {
    Entity e{OtherGeom{}};
    e.layer = LayerOf(c.layer);
    e.color = c.color < 0 ? -c.color : c.color;
    switch (c.linetype_flags) {
      case kLtByLayer: e.line_style = kLineStyleByLayer; break;
      case kLtByBlock: e.line_style = kLineStyleByBlock; break;
      case kLtContinuous: e.line_style = kLineStyleSolid; break;
      default: e.line_style = LineStyleOfHandle(c.linetype); break;
    }
    return e;
  }

  std::uint32_t TypeNameText(std::string_view name) {
    auto it = type_names_.find(std::string(name));
    if (it != type_names_.end()) return it->second;
    std::uint32_t t = doc_.AddText(std::string(name));
    type_names_.emplace(std::string(name), t);
    return t;
  }

  std::string DxfNameOf(std::uint16_t type) const {
    for (const TypeName& t : kOtherEntityNames)
      if (t.type == type) return t.name;
    if (type >= kDimensionFirst && type <= kDimensionLast) return "DIMENSION";
    if (const DwgClass* c = map_.ClassOf(type)) return c->dxf_name;
    return "UNKNOWN";
  }

  // Reads the entity at map position i into `out`; `next` is the next entity of its chain.
  void ReadEntity(std::size_t i, std::vector<Entity>& out, std::vector<std::uint64_t>& handles,
                  std::uint64_t& next) {
    std::uint64_t handle = map_.objects[i].handle;
    try {
      OpenObject o = Open(i);
      if (!IsEntityType(o.type)) FormatFail("it is no entity");
      std::uint16_t type = FixedType(o.type);
      CommonData c = ReadEntityCommon(o);
      next = c.next;
      // Entities that belong to another one are read with their owner.
      if (type == kVertex2d || type == kVertex3d || type == kVertexMesh || type == kVertexPface ||
          type == kVertexPfaceFace || type == kSeqend || type == kBlock || type == kEndblk)
        return;
      Entity e = Attributes(c);
      if (!Geometry(o, type, c, e)) return;
      out.push_back(std::move(e));
      handles.push_back(handle);
    } catch (const DwgFormatError& ex) {
      Warn("entity " + Hex(handle) + " skipped: " + ex.what());
    }
  }

  static bool ZUp(const Point& n) { return n.x == 0 && n.y == 0 && n.z == 1; }

  // Fills the geometry of an entity; false when it is not kept.
  bool Geometry(OpenObject& o, std::uint16_t type, const CommonData& c, Entity& e) {
    BitReader& io = o.data;
    switch (type) {
      case kLine: {
        LineFields f;
        Fields(io, f);
        e.geometry = LineGeom{f.start, f.end};
        return true;
      }
      case kCircle:
      case kArc: {
        CircleFields f;
        Fields(io, f, type == kArc);
        Ocs ocs = OcsOf(f.extrusion);
        Point center = ocs.ToWorld(f.center);
        if (type == kCircle) {
          e.geometry = CircleGeom{center, f.radius};
        } else {
          double s = ocs.AngleToWorld(f.start_angle), t = ocs.AngleToWorld(f.end_angle);
          if (ocs.Mirrored()) std::swap(s, t);
          e.geometry = ArcGeom{center, f.radius, s, t};
        }
        return true;
      }
      case kEllipse: {
        EllipseFields f;
        Fields(io, f);
        EllipseGeom g;
        g.center = f.center;
        g.semi_major = std::hypot(f.major_axis.x, f.major_axis.y, f.major_axis.z);
        g.semi_minor = g.semi_major * f.ratio;
        g.rotation = std::atan2(f.major_axis.y, f.major_axis.x);
        g.start_angle = f.start_param;
        g.end_angle = f.end_param;
        if (Normalized(f.extrusion).z < 0) {
          g.start_angle = -f.end_param;
          g.end_angle = -f.start_param;
        }
        g.x_extent = 2 * g.semi_major;
        g.y_extent = 2 * g.semi_minor;
        g.from_file = true;
        e.geometry = g;
        return true;
      }
      case kPoint: {
        PointFields f;
        Fields(io, f);
        e.geometry = PointGeom{f.location};
        return true;
      }
      case kText: {
        TextFields f;
        Fields(io, f);
        Ocs ocs = OcsOf(f.extrusion);
        TextGeom g;
        g.text = doc_.AddText(TextFromFile(f.text));
        g.point = ocs.ToWorld(f.insertion);
        g.height = f.height;
        g.rotation = ocs.AngleToWorld(f.rotation);
        e.geometry = g;
        return true;
      }
      case kMText: {
        MTextFields f;
        Fields(io, f);
        TextGeom g;
        g.text = doc_.AddText(TextFromFile(f.text));
        g.point = f.insertion;
        g.height = f.height;
        g.rotation = std::atan2(f.x_axis.y, f.x_axis.x);
        g.mtext = true;
        e.geometry = g;
        return true;
      }
      case kSolid: {
        SolidFields f;
        Fields(io, f);
        Ocs ocs = OcsOf(f.extrusion);
        Vertex corners[4];
        for (int k = 0; k < 4; ++k) {
          Point p = ocs.ToWorld(f.corners[k]);
          corners[k] = Vertex{p.x, p.y, p.z, 0};
        }
        e.geometry = SolidGeom{doc_.AddVertices(corners)};
        return true;
      }
      case kInsert:
      case kMinsert: {
        InsertFields f;
        Fields(io, f, type == kMinsert);
        std::uint64_t block = Resolve(o.handles.H(), o.handle);
        auto it = block_index_.find(block);
        if (it == block_index_.end()) FormatFail("it inserts the unknown block " + Hex(block));
        InsertGeom g;
        g.block = it->second;
        g.insertion = f.insertion;
        g.scale = f.scale;
        g.rotation = f.rotation;
        g.extrusion = f.extrusion;
        if (type == kMinsert) {
          g.columns = std::max<std::int32_t>(1, f.columns);
          g.rows = std::max<std::int32_t>(1, f.rows);
          g.column_spacing = f.column_spacing;
          g.row_spacing = f.row_spacing;
        }
        e.geometry = g;
        return true;
      }
      case kLwPolyline: {
        LwPolylineFields f;
        Fields(io, f);
        Ocs ocs = OcsOf(f.extrusion);
        std::vector<Vertex>& v = scratch_;
        v.clear();
        bool bulged = false;
        for (std::size_t k = 0; k < f.points.size(); ++k) {
          Point p = ocs.ToWorld(Point{f.points[k].x, f.points[k].y, f.elevation});
          double bulge = k < f.bulges.size() ? f.bulges[k] : 0.0;
          if (ocs.Mirrored()) bulge = -bulge;
          bulged |= bulge != 0;
          v.push_back(Vertex{p.x, p.y, p.z, bulge});
        }
        return Polyline(e, v, (f.flags & kLwClosed) != 0, false, bulged);
      }
      case kPolyline2d:
      case kPolyline3d:
      case kPolylinePface:
        return OldPolyline(o, type, c, e);
      case kHatch: {
        HatchFields f;
        ReadHatch(io, f);
        Ocs ocs = OcsOf(f.extrusion);
        std::vector<Vertex>& v = scratch_;
        v.clear();
        std::vector<std::uint32_t> lengths;
        for (const std::vector<Point>& loop : f.loops) {
          for (const Point& q : loop) {
            Point p = ocs.ToWorld(Point{q.x, q.y, f.elevation});
            v.push_back(Vertex{p.x, p.y, p.z, 0});
          }
          lengths.push_back(static_cast<std::uint32_t>(loop.size()));
        }
        HatchGeom g;
        g.vertices = doc_.AddVertices(v);
        g.loops = PoolRange{static_cast<std::uint32_t>(doc_.loop_lengths.size()),
                            static_cast<std::uint32_t>(lengths.size())};
        doc_.loop_lengths.insert(doc_.loop_lengths.end(), lengths.begin(), lengths.end());
        g.pattern = doc_.AddText(TextFromFile(f.pattern));
        g.solid = f.solid;
        e.geometry = g;
        return true;
      }
      default:
        e.geometry = OtherGeom{TypeNameText(DxfNameOf(type))};
        return true;
    }
  }

  // A polyline from a vertex list: a closed one gets its first vertex repeated at the end.
  bool Polyline(Entity& e, std::vector<Vertex>& v, bool closed, bool three_d, bool bulged) {
    if (closed && !v.empty()) {
      Vertex first = v.front();
      first.bulge = 0;
      v.push_back(first);
    }
    PolylineGeom g;
    g.vertices = doc_.AddVertices(v);
    g.closed = closed;
    g.plines_3d = three_d;
    e.geometry = g;
    e.bulged = bulged;
    return true;
  }

  // POLYLINE_2D, POLYLINE_3D and POLYFACE: the entity, then its vertices from the first to the
  // last (their own chain), then SEQEND.
  bool OldPolyline(OpenObject& o, std::uint16_t type, const CommonData&, Entity& e) {
    BitReader& io = o.data;
    Polyline2dFields f2;
    Polyline3dFields f3;
    PolyfaceFields pf;
    if (type == kPolyline2d) Fields(io, f2);
    else if (type == kPolyline3d) Fields(io, f3);
    else Fields(io, pf);
    std::uint64_t first = Resolve(o.handles.H(), o.handle);
    std::uint64_t last = Resolve(o.handles.H(), o.handle);
    Ocs ocs = OcsOf(f2.extrusion);
    std::vector<Vertex> v;
    std::vector<Vertex> faces;
    bool bulged = false;
    bool spline = (type == kPolyline2d ? f2.flags : f3.flags) & kPolylineSplineFit;
    std::uint64_t h = first;
    std::size_t steps = 0;
    std::ptrdiff_t hint = -1;
    while (h != 0 && ++steps <= map_.objects.size()) {
      std::ptrdiff_t i = FindNear(h, hint);
      if (i < 0) FormatFail("its vertex " + Hex(h) + " is missing");
      hint = i;
      OpenObject vo = Open(static_cast<std::size_t>(i));
      std::uint16_t vt = FixedType(vo.type);
      CommonData vc = ReadEntityCommon(vo);
      if (vt == kVertex2d) {
        Vertex2dFields vf;
        Fields(vo.data, vf);
        if (!(spline && (vf.flags & kVertexSplineFrame))) {
          Point p = ocs.ToWorld(Point{vf.point.x, vf.point.y, f2.elevation});
          double bulge = ocs.Mirrored() ? -vf.bulge : vf.bulge;
          bulged |= bulge != 0;
          v.push_back(Vertex{p.x, p.y, p.z, bulge});
        }
      } else if (vt == kVertex3d || vt == kVertexMesh || vt == kVertexPface) {
        Vertex3dFields vf;
        Fields(vo.data, vf);
        if (!(spline && (vf.flags & kVertexSplineFrame)))
          v.push_back(Vertex{vf.point.x, vf.point.y, vf.point.z, 0});
      } else if (vt == kVertexPfaceFace) {
        FaceFields ff;
        Fields(vo.data, ff);
        faces.push_back(Vertex{double(ff.index[0]), double(ff.index[1]), double(ff.index[2]), double(ff.index[3])});
      } else if (vt == kSeqend) {
        break;
      } else {
        FormatFail("its vertex chain leads to an object of type " + std::to_string(vt));
      }
      if (h == last) break;
      h = vc.next;
    }
    if (type == kPolylinePface) {
      PolyfaceGeom g;
      g.vertices = doc_.AddVertices(v);
      g.faces = doc_.AddVertices(faces);
      e.geometry = g;
      return true;
    }
    bool closed = (type == kPolyline2d ? f2.flags : f3.flags) & kPolylineClosed;
    return Polyline(e, v, closed, type == kPolyline3d, bulged);
  }

  // Points along an elliptical arc (a circular one has ratio 1 and major axis (r, 0)); a
  // clockwise edge has its angles measured clockwise.
  static void SampleArc(std::vector<Point>& loop, const Point& c, const Point& major, double ratio,
                        double s, double t, bool ccw, int steps) {
    if (!ccw) {
      s = -s;
      t = -t;
    }
    double minor_x = -major.y * ratio, minor_y = major.x * ratio;
    for (int m = 0; m <= steps; ++m) {
      double a = s + (t - s) * m / steps;
      double ca = std::cos(a), sa = std::sin(a);
      loop.push_back(Point{c.x + major.x * ca + minor_x * sa, c.y + major.y * ca + minor_y * sa, 0});
    }
  }

  // HATCH up to its boundary paths (what follows them is not needed).
  static void ReadHatch(BitReader& io, HatchFields& f) {
    constexpr int kArcSteps = 16;
    f.elevation = io.BD();
    f.extrusion = io.BD3();
    f.pattern = io.TV();
    f.solid = io.B();
    io.B();  // associative
    std::uint32_t paths = io.BL();
    if (paths > io.Remaining() / 8) FormatFail("a HATCH path count beyond its object");
    for (std::uint32_t p = 0; p < paths; ++p) {
      std::uint32_t flags = io.BL();
      std::vector<Point> loop;
      if (!(flags & kPathPolyline)) {
        std::uint32_t edges = io.BL();
        if (edges > io.Remaining() / 8) FormatFail("a HATCH edge count beyond its object");
        for (std::uint32_t k = 0; k < edges; ++k) {
          switch (io.RC()) {
            case kEdgeLine: {
              Point a = io.RD2(), b = io.RD2();
              if (loop.empty()) loop.push_back(a);
              loop.push_back(b);
              break;
            }
            case kEdgeArc: {
              Point c = io.RD2();
              double r = io.BD();
              double s = io.BD(), t = io.BD();
              bool ccw = io.B();
              SampleArc(loop, c, Point{r, 0, 0}, 1.0, s, t, ccw, kArcSteps);
              break;
            }
            case kEdgeEllipse: {
              Point c = io.RD2();
              Point major = io.RD2();
              double ratio = io.BD();
              double s = io.BD(), t = io.BD();
              bool ccw = io.B();
              SampleArc(loop, c, major, ratio, s, t, ccw, kArcSteps);
              break;
            }
            case kEdgeSpline: {
              std::uint32_t degree = io.BL();
              (void)degree;
              bool rational = io.B();
              io.B();  // periodic
              std::uint32_t knots = io.BL(), controls = io.BL();
              if (knots > io.Remaining() / 2 || controls > io.Remaining() / 2)
                FormatFail("a HATCH spline count beyond its object");
              for (std::uint32_t n = 0; n < knots; ++n) io.BD();
              for (std::uint32_t n = 0; n < controls; ++n) {
                loop.push_back(io.RD2());
                if (rational) io.BD();
              }
              break;
            }
            default: FormatFail("a HATCH edge of unknown type");
          }
        }
      } else {
        bool bulges = io.B();
        bool closed = io.B();
        std::uint32_t n = io.BL();
        if (n > io.Remaining() / 8) FormatFail("a HATCH vertex count beyond its object");
        for (std::uint32_t k = 0; k < n; ++k) {
          loop.push_back(io.RD2());
          if (bulges) io.BD();
        }
        if (closed && !loop.empty()) loop.push_back(loop.front());
      }
      std::uint32_t boundary = io.BL();
      (void)boundary;
      f.loops.push_back(std::move(loop));
    }
  }

  Document& doc_;
  std::span<const std::uint8_t> file_;
  ReadReport& report_;
  FileMap map_;
  std::vector<std::uint16_t> types_;
  std::unordered_map<std::uint64_t, std::int32_t> linetypes_;
  std::unordered_map<std::uint64_t, LayerId> layers_;
  std::unordered_map<std::uint64_t, std::uint32_t> block_index_;
  std::unordered_map<std::string, std::uint32_t> type_names_;
  std::vector<BlockInfo> blocks_;
  std::vector<Vertex> scratch_;
  std::uint64_t last_layer_handle_ = 0;
  LayerId last_layer_ = 0;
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
    Reader(doc, bytes, r).Run();
  } catch (const DwgFormatError& e) {
    std::string version = r.version;
    const VersionInfo* info = FindVersion(version);
    std::string prefix = file_name + ": ";
    if (info && info->readable) prefix += "DWG " + version + " (" + std::string(info->release) + "): ";
    return FileResult{false, prefix + e.what()};
  } catch (const std::bad_alloc&) {
    return FileResult{false, file_name + ": the file needs more memory than there is"};
  }
  std::string message;
  if (!r.warnings.empty())
    message = file_name + ": read with " + std::to_string(r.warnings.size()) + " warnings; the first: " +
              r.warnings.front();
  return FileResult{true, message};
}

}  // namespace vx::drawing::dwg
