/*
 * Turns the bytes of a DWG file into the entities, layers, linetypes, blocks and settings of a
 * Document. The file map gives each object a position; the type numbers and the marks for "already
 * read" are vectors indexed by that same position. The tables come first and in a fixed order:
 * layers look up linetypes by handle, entities look up layers and linetypes, and inserts look up
 * blocks. After that the entity chain of each block is walked, and each object is opened with a
 * CRC check and converted to world geometry. A damaged object costs only a warning, while a file
 * map that cannot be read or a missing model space fails the whole read.
 */
#include "drawing/dwg/dwg_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <unordered_map>

#include "drawing/dwg/bit_reader.h"
#include "drawing/dwg/dwg_file_map.h"
#include "drawing/dwg/dwg_text.h"
#include "drawing/dwg/field_reader.h"
#include "drawing/dwg/objects/block.h"
#include "drawing/dwg/objects/block_header.h"
#include "drawing/dwg/objects/header_variables.h"
#include "drawing/dwg/objects/circle.h"
#include "drawing/dwg/objects/ellipse.h"
#include "drawing/dwg/objects/insert.h"
#include "drawing/dwg/objects/layer.h"
#include "drawing/dwg/objects/line.h"
#include "drawing/dwg/objects/ltype.h"
#include "drawing/dwg/objects/lwpolyline.h"
#include "drawing/dwg/objects/mtext.h"
#include "drawing/dwg/objects/point.h"
#include "drawing/dwg/objects/polyface.h"
#include "drawing/dwg/objects/solid.h"
#include "drawing/dwg/objects/text.h"
#include "drawing/dwg/reader_fields.h"
#include "drawing/dxf/insunits.h"
#include "drawing/line_styles.h"
#include "drawing/lineweights.h"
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
// Vertices, SEQEND, BLOCK and ENDBLK are not listed because Geometry() never keeps them, and the
// dimension types are not because DxfNameOf() tests them as a range.
constexpr TypeName kOtherEntityNames[] = {
    {kAttrib, "ATTRIB"},   {kAttdef, "ATTDEF"},       {k3dFace, "3DFACE"},   {kPolylineMesh, "POLYLINE"},
    {kTrace, "TRACE"},     {kShape, "SHAPE"},         {kViewport, "VIEWPORT"}, {kSpline, "SPLINE"},
    {kRegion, "REGION"},   {k3dSolid, "3DSOLID"},     {kBody, "BODY"},       {kRay, "RAY"},
    {kXline, "XLINE"},     {kOleFrame, "OLEFRAME"},   {kLeader, "LEADER"},   {kTolerance, "TOLERANCE"},
    {kMLine, "MLINE"},     {kOle2Frame, "OLE2FRAME"},
};

// The second range runs from 0x0A to 0x2F with the dictionary (0x2A) cut out. Type 0, which
// ReadTypes() gives to objects it cannot read, lies outside every range and so is no entity.
bool IsFixedEntity(std::uint16_t t) {
  return (t >= kText && t <= kMinsert) || (t >= kVertex2d && t <= kMLine && t != kDictionary) ||
         t == kOle2Frame || t == kLwPolyline || t == kHatch;
}


// A limit on nested owners (a polyline's vertices, a chain) against loops in damaged files is
// the number of objects itself: no chain can be longer.

std::string Hex(std::uint64_t v) {
  // A 64-bit value has at most 16 hex digits, so 24 bytes hold it with its terminator.
  char buf[24];
  std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(v));
  return buf;
}

// Folds only the letters a to z (97 - 32 = 65 turns 'a' into 'A'), independent of the locale; all
// other bytes must be equal.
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

// The length is tested first, so a shorter string never matches; a string equal to the prefix
// does.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && EqualsNoCase(s.substr(0, prefix.size()), prefix);
}

// One Reader serves one file. It borrows the document, the bytes and the report, which must
// outlive it. The handle tables below are filled by the early steps of Run() and only looked up by
// the later ones.
class Reader {
 public:
  // `keep_handles`: list the handle of every entity read in the report.
  Reader(Document& doc, std::span<const std::uint8_t> file, ReadReport& report, bool keep_handles)
      : doc_(doc), file_(file), report_(report), keep_handles_(keep_handles) {}

  // The order of these calls is a dependency, not a preference: ReadLayers() needs linetypes_, and
  // ReadBlockContents() needs layers_ and a complete block_index_, since an insert may name a
  // block whose header comes later in the file.
  void Run() {
    map_ = ReadFileMap(file_);
    for (std::string& w : map_.warnings) Warn(std::move(w));
    ReadHeader();
    ReadTypes();
    ReadLinetypes();
    ReadLayers();
    ReadBlockHeaders();
    ReadBlockContents();
  }

 private:
  // `first` and `last` are the handles of the ends of the entity chain; a `first` of 0 means an
  // empty block. `index` stays -1 for model and paper space, which get no entry in doc.blocks.
  struct BlockInfo {
    std::uint64_t handle = 0, first = 0, last = 0;
    std::string name;
    Point base;
    bool model = false, paper = false;
    std::ptrdiff_t index = -1;  // in doc.blocks
  };

  // Keeps 200 warnings and then one closing notice. With that notice the size is 201, neither
  // branch applies and later warnings are dropped, so the count in the message of ReadDwg() stops
  // at 201.
  void Warn(std::string w) {
    constexpr std::size_t kMaxWarnings = 200;
    if (report_.warnings.size() < kMaxWarnings) report_.warnings.push_back(std::move(w));
    else if (report_.warnings.size() == kMaxWarnings) report_.warnings.push_back("more warnings left out");
  }

  // Opens the object at map position `i` for its field list: frame and CRC checked.
  FieldReader Open(std::size_t i) const {
    // An object is stored as its size, that many data bytes and a two-byte CRC. The size does not
    // count its own bytes, so the data begins where the head reader stops.
    std::uint32_t offset = map_.objects[i].offset;
    // BitReader counts in bits. The offset is widened before the multiplication, because 32 bits
    // would overflow from an offset of 512 MiB on.
    BitReader head(file_.data(), static_cast<std::size_t>(offset) * 8, file_.size() * 8, map_.version);
    std::uint32_t size = head.MS();
    std::size_t data_begin = head.Position() / 8;
    // Compares by subtraction, so a huge size cannot wrap around. With a file of 1000 bytes and
    // data from 900, a size of 98 passes (2 bytes left for the CRC), 99 fails the second test, and
    // 101 fails the first before the second could wrap.
    if (size > file_.size() - data_begin || file_.size() - data_begin - size < 2)
      FormatFail("its size (" + std::to_string(size) + " bytes) reaches beyond the end of the file");
    std::size_t data_end = data_begin + size;
    // The CRC is stored low byte first: the bytes 34 12 give 0x1234.
    std::uint16_t stored = static_cast<std::uint16_t>(file_[data_end] | file_[data_end + 1] << 8);
    // The sum starts at `offset`, not at `data_begin`, so it covers the size field too.
    if (Crc16(file_.subspan(offset, data_end - offset), kCrcSeed) != stored) FormatFail("it fails its CRC check");
    // The field reader gets the data bytes as its range, without the CRC, so its end is the end of
    // the object and not of the file.
    return FieldReader(file_.data(), data_begin * 8, data_end * 8, map_.version);
  }

  // Reads the object at map position `i` with the field list of T.
  template <class T>
  T Read(std::size_t i) const {
    // The overload of Fields() for T decides what is read. Inserts do not come this way, because
    // InsertFields() needs to be told whether the array fields are present.
    FieldReader io = Open(i);
    T object;
    Fields(io, object);
    return object;
  }

  // Expects a number that went through FixedType(). A class number that the file does not declare
  // counts as no entity.
  bool IsEntityType(std::uint16_t type) const {
    if (type < kFirstClass) return IsFixedEntity(type);
    const DwgClass* c = map_.ClassOf(type);
    return c && c->is_entity;
  }

  // The fixed type of an object, with the classes LWPOLYLINE and HATCH mapped to their numbers.
  std::uint16_t FixedType(std::uint16_t type) const {
    // Class numbers are given out per file, so the switch in Geometry() cannot name them; mapping
    // by DXF name lets a class and its fixed number share one case. Other numbers come back
    // unchanged.
    if (type < kFirstClass) return type;
    const DwgClass* c = map_.ClassOf(type);
    if (!c) return type;
    if (c->dxf_name == "LWPOLYLINE") return kLwPolyline;
    if (c->dxf_name == "HATCH") return kHatch;
    return type;
  }

  // The drawing's unit and linetype scale become the document's two settings. R13 and R14
  // files have no unit variable; their settings stay as they were.
  void ReadHeader() {
    if (map_.version != Version::R2000) return;
    // Both settings are assigned only after all the fields were read, so a header that fails
    // leaves them as they were.
    try {
      FieldReader io(file_.data(), map_.header_begin_bit, map_.header_end_bit, map_.version);
      HeaderVariables h;
      Fields(io, h);
      doc_.settings.units_per_metre = dxf::UnitsPerMetreOf(h.insunits);
      // An empty text stands for a scale of 1, and it also results from a NaN or infinite value,
      // since neither passes the next test.
      doc_.settings.linetype_scale.clear();
      if (h.ltscale != 1 && std::isfinite(h.ltscale)) {
        // to_chars writes the shortest text that reads back to the same double, whatever the
        // locale. That takes at most 24 characters, so 32 are enough.
        char buf[32];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, h.ltscale);
        if (ec == std::errc{}) doc_.settings.linetype_scale.assign(buf, end);
      }
    } catch (const DwgFormatError& e) {
      Warn(std::string("header variables not read: ") + e.what());
    }
  }

  // Reads only the type number at the head of each object, without its CRC; the check follows in
  // Open() when the object itself is read. Both vectors get the length of map_.objects, which the
  // position lookups rely on.
  void ReadTypes() {
    types_.assign(map_.objects.size(), 0);
    taken_.assign(map_.objects.size(), false);
    for (std::size_t i = 0; i < map_.objects.size(); ++i) {
      std::uint32_t offset = map_.objects[i].offset;
      try {
        BitReader io(file_.data(), static_cast<std::size_t>(offset) * 8, file_.size() * 8, map_.version);
        // The size is not needed here, but reading it moves the reader on to the type number.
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
    // map_.objects is sorted by handle, so the callbacks run in handle order, and this fixes the
    // order of new linetypes, layers and blocks in the document. Each callback reads its object
    // before it changes anything, so one that fails its CRC leaves no trace. Errors other than
    // DwgFormatError pass through.
    for (std::size_t i = 0; i < map_.objects.size(); ++i) {
      if (types_[i] != type) continue;
      try {
        read(i);
      } catch (const DwgFormatError& e) {
        Warn(std::string(what) + " " + Hex(map_.objects[i].handle) + " skipped: " + e.what());
      }
    }
  }

  // Gives each linetype of the file a line style code. Names the program knows map to their
  // built-in code; others are added to doc_.linetypes.
  void ReadLinetypes() {
    ForEachOfType(kLinetype, "linetype", [&](std::size_t i) {
      LtypeObject f = Read<LtypeObject>(i);
      std::string name = TextFromFile(f.entry.name);
      // Marks "no match yet", so no built-in line style may use this code.
      std::int32_t code = -1000;
      if (EqualsNoCase(name, "BYLAYER")) code = kLineStyleByLayer;
      else if (EqualsNoCase(name, "BYBLOCK")) code = kLineStyleByBlock;
      else
        for (const LineStyleDef& s : kLineStyles)
          if (EqualsNoCase(name, s.linetype)) code = s.code;
      if (code == -1000) {
        // The position is taken before the push: with two linetypes in the document, the new one
        // gets kFirstFileLineStyle + 2 and lands at index 2.
        code = kFirstFileLineStyle + static_cast<std::int32_t>(doc_.linetypes.size());
        std::vector<double> dashes;
        // Only the lengths of the dashes are kept; whatever else a dash holds is dropped.
        for (const LtypeDash& d : f.dashes) dashes.push_back(d.length);
        doc_.linetypes.push_back(Linetype{name, TextFromFile(f.description), std::move(dashes)});
      }
      linetypes_[f.entry.common.prefix.handle] = code;
    });
  }

  // A handle that is unknown, for example because its linetype was damaged and skipped, falls back
  // to "by layer". ReadLayers() then turns that into solid for layers.
  std::int32_t LineStyleOfHandle(std::uint64_t h) const {
    auto it = linetypes_.find(h);
    return it == linetypes_.end() ? kLineStyleByLayer : it->second;
  }

  void ReadLayers() {
    ForEachOfType(kLayer, "layer", [&](std::size_t i) {
      LayerObject f = Read<LayerObject>(i);
      Layer layer;
      layer.name = TextFromFile(f.entry.name);
      // A negative colour index marks a layer that is off (as in DXF).
      auto color = static_cast<std::int16_t>(f.color);
      // R2000 packs the states into bits of `values`; older versions store them as separate flags.
      bool r2000 = map_.version >= Version::R2000;
      // For example, a stored 0xFFF9 is -7 as a signed number: the layer gets colour 7 and is off,
      // whatever its off flag says.
      layer.color = std::abs(color);
      layer.off = (r2000 ? (f.values & kLayerOff) != 0 : f.off) || color < 0;
      layer.frozen = r2000 ? (f.values & kLayerFrozen) != 0 : f.frozen;
      layer.locked = r2000 ? (f.values & kLayerLocked) != 0 : f.locked;
      layer.line_style = LineStyleOfHandle(f.ltype);
      if (r2000) {
        auto index = static_cast<std::uint8_t>((f.values & kLayerLineweightMask) >> kLayerLineweightShift);
        std::int16_t lw = LineweightOfDwgIndex(index);
        // -1 means that the layer has no pen width of its own. Before R2000 the field keeps the
        // default of Layer.
        layer.pen_width = lw == kLineweightDefault ? -1 : PenWidthOfLineweight(lw);
      }
      // Entities "by layer" take their style from here, so a layer must end with a real style; a
      // reference to itself would resolve to nothing. This also catches an unknown linetype
      // handle.
      if (layer.line_style == kLineStyleByLayer || layer.line_style == kLineStyleByBlock)
        layer.line_style = kLineStyleSolid;
      // A layer the document already has is overwritten in place. It keeps its id, so whatever
      // refers to that id stays valid, and no second layer of the same name appears.
      std::int64_t existing = doc_.FindLayer(layer.name);
      LayerId id;
      if (existing >= 0) {
        id = static_cast<LayerId>(existing);
        // The layer "0" keeps exactly that name, whatever spelling matched it.
        layer.name = doc_.layers[id].name == "0" ? "0" : layer.name;
        doc_.layers[id] = layer;
      } else {
        id = doc_.layers.size();
        doc_.layers.push_back(layer);
      }
      // LayerOf() finds the id through this table. Two layer objects with the same name end at one
      // id.
      layers_[f.entry.common.prefix.handle] = id;
    });
  }

  // Registers every block before any contents are read. Model and paper space stay out of
  // doc_.blocks and of block_index_, so an insert that names one of them is reported as inserting
  // an unknown block.
  void ReadBlockHeaders() {
    ForEachOfType(kBlockHeader, "block", [&](std::size_t i) {
      BlockHeaderObject f = Read<BlockHeaderObject>(i);
      BlockInfo b;
      b.handle = f.entry.common.prefix.handle;
      b.name = TextFromFile(f.entry.name);
      b.base = Point{f.base.x, f.base.y, f.base.z};
      b.model = EqualsNoCase(b.name, "*MODEL_SPACE");
      // A prefix test, since a drawing can have several paper spaces, such as "*PAPER_SPACE" and
      // "*PAPER_SPACE0"; model space has one exact name.
      b.paper = StartsWithNoCase(b.name, "*PAPER_SPACE");
      // Anonymous blocks are named "*D", "*U", "*X" ... here; their BLOCK entity holds the
      // numbered name ("*D3") that inserts and other programs know them by.
      if (f.anonymous) b.name = NumberedName(b.name, f.block_entity);
      b.first = f.first_entity;
      b.last = f.last_entity;
      if (!b.model && !b.paper) {
        // Taken before the push, so it is the index of the new entry. Its entities are empty until
        // ReadBlockContents() fills them.
        b.index = static_cast<std::ptrdiff_t>(doc_.blocks.size());
        doc_.blocks.push_back(Block{b.name, b.base, {}});
        block_index_[b.handle] = static_cast<std::uint32_t>(b.index);
      }
      blocks_.push_back(std::move(b));
    });
    // One empty handle list per block, under the same index as doc_.blocks. The count is final
    // here, as no later step adds a block.
    report_.block_handles.assign(doc_.blocks.size(), {});
  }

  // Gives the longer name from the BLOCK entity if it extends the header's name: "*D" with "*D3"
  // gives "*D3", while "*U7" would be refused. A missing, damaged or different object leaves the
  // short name and makes no warning, since the block can still be used.
  std::string NumberedName(const std::string& name, std::uint64_t block_entity) {
    std::ptrdiff_t i = map_.Find(block_entity);
    if (i < 0) return name;
    try {
      if (types_[static_cast<std::size_t>(i)] != kBlock) return name;
      std::string full = TextFromFile(Read<BlockObject>(static_cast<std::size_t>(i)).name);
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
      // A reference into doc_.blocks, held while the chain is walked. Nothing on that path may add
      // a block, or the vector could move and leave it dangling.
      std::vector<Entity>& out = b.model ? doc_.entities : doc_.blocks[static_cast<std::size_t>(b.index)].entities;
      std::vector<std::uint64_t>& handles =
          b.model ? report_.entity_handles : report_.block_handles[static_cast<std::size_t>(b.index)];
      if (b.model) {
        // Counts the entities of the whole file, those inside blocks and the vertices included. It
        // is only a hint for reserve(), so a count that is too high costs memory but changes no
        // result.
        std::size_t entities = 0;
        for (std::size_t i = 0; i < types_.size(); ++i) entities += IsEntityType(types_[i]);
        out.reserve(entities);
      }
      WalkChain(b, out, handles);
    }
    // A file whose model space header was skipped as damaged ends here too, instead of giving an
    // empty drawing.
    if (!model_found) FormatFail("the drawing has no model space block");
  }

  // Reads the entities of a block in the order of its entity chain, first to last.
  void WalkChain(const BlockInfo& b, std::vector<Entity>& out, std::vector<std::uint64_t>& handles) {
    // The walk follows handles, not file positions. It ends at b.last, at a handle of 0, or with a
    // warning at a missing or repeated object.
    std::uint64_t h = b.first;
    std::size_t steps = 0;
    std::ptrdiff_t hint = -1;
    while (h != 0) {
      // A chain with more steps than there are objects must have come to one of them twice.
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
      // The chains of all blocks together visit each object about once: a damaged or hostile
      // file whose chains run into each other or in circles ends here.
      if (++chain_steps_ > kChainBudgetFactor * map_.objects.size() + kChainBudgetBase) {
        Warn("block " + b.name + ": the entity chains visit more objects than the file has; reading ends here");
        return;
      }
      auto at = static_cast<std::size_t>(i);
      // A top-level entity belongs to one chain; vertices and SEQEND that an unlinked chain
      // passes over were read with their polyline.
      bool owned = IsOwnedType(types_[at]);
      if (!owned && taken_[at]) {
        Warn("block " + b.name + ": its entity chain runs into " + Hex(h) + ", read before; it ends here");
        return;
      }
      // Set before the object is read, so an entity that fails to read is also not tried again by
      // another chain.
      if (!owned) taken_[at] = true;
      // Stays 0 if the object fails before its common data is read. If it fails later, for example
      // on an unknown block, the real link is already set and the walk goes on along it.
      std::uint64_t next = 0;
      ReadEntity(static_cast<std::size_t>(i), out, handles, next);
      // This test has to come before the step: an unlinked entity always names handle + 1 as its
      // next, so only b.last tells where such a chain ends.
      if (h == b.last) return;
      // If entity 2A fails its CRC, for instance, the walk tries 2B; if the file has no 2B,
      // FindNear() returns -1 and the chain ends with a warning.
      if (next == 0 && h != b.last) {
        // A damaged entity: go on with the next handle, as an unlinked chain would.
        next = h + 1;
      }
      h = next;
    }
  }

  // WalkChain() neither tests nor sets taken_ for these types, because an unlinked chain passes
  // over objects that belong to another entity.
  static bool IsOwnedType(std::uint16_t t) {
    return t == kVertex2d || t == kVertex3d || t == kVertexMesh || t == kVertexPface || t == kVertexPfaceFace ||
           t == kSeqend || t == kAttrib;
  }

  // Chains mostly run in handle order, so the object after the last one found is tried before a
  // full search: with hint 4, position 5 is compared. The handle must match, so a poor hint costs
  // time but never gives a wrong object.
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
    // An unknown layer handle puts the entity on the document's first layer.
    LayerId id = it != layers_.end() ? it->second : 0;
    last_layer_handle_ = h;
    last_layer_ = id;
    return id;
  }

  static Point P(const Vec3& v) { return Point{v.x, v.y, v.z}; }
  static Point P(const Vec2& v, double z = 0) { return Point{v.x, v.y, z}; }

  // The attributes every entity has: layer, colour, line style.
  Entity Attributes(const EntityCommon& c) {
    // OtherGeom is a placeholder that each case of Geometry() replaces. The callers set `next`
    // before this call and the geometry after it.
    Entity e{OtherGeom{}};
    e.layer = LayerOf(c.layer);
    auto color = static_cast<std::int16_t>(c.color);
    // Only the size of the number is kept: -3 becomes colour 3. Unlike on a layer, the sign hides
    // nothing here.
    e.color = color < 0 ? -color : color;
    switch (c.ltype_flags) {
      case kStyleByLayer: e.line_style = kLineStyleByLayer; break;
      case kStyleByBlock: e.line_style = kLineStyleByBlock; break;
      case kStyleContinuous: e.line_style = kLineStyleSolid; break;
      default: e.line_style = LineStyleOfHandle(c.ltype); break;
    }
    // Before R2000 the result of the switch above is replaced: `is_bylayer_ltype` and the linetype
    // handle decide alone, and the pen width keeps its default.
    if (map_.version < Version::R2000) e.line_style = c.is_bylayer_ltype ? kLineStyleByLayer : LineStyleOfHandle(c.ltype);
    else e.pen_width = PenWidthOfLineweight(LineweightOfDwgIndex(c.lineweight));
    return e;
  }

  // The next entity of a chain after the one with this common data.
  static std::uint64_t NextOf(const EntityCommon& c) { return c.nolinks ? c.prefix.handle + 1 : c.next; }

  // Stores each type name once in the document's texts, so thousands of entities of one type share
  // a single text index.
  std::uint32_t TypeNameText(std::string_view name) {
    auto it = type_names_.find(std::string(name));
    if (it != type_names_.end()) return it->second;
    std::uint32_t t = doc_.AddText(std::string(name));
    type_names_.emplace(std::string(name), t);
    return t;
  }

  // The fixed names go first, then the dimension range 0x14 to 0x1A under one name, then the
  // classes of the file. A type found in none of them is still kept, as "UNKNOWN".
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
    std::uint64_t key = map_.objects[i].handle;
    try {
      std::uint16_t type = types_[i];
      // An entity chain can lead to a layer or a dictionary in a damaged file; this stops it
      // before Geometry() reads it as an entity.
      if (!IsEntityType(type)) FormatFail("it is no entity");
      Entity e{OtherGeom{}};
      if (!Geometry(i, type, e, next)) return;
      // The entity and its handle are added together, so the two lists stay in step; a throw in
      // Geometry() adds neither.
      out.push_back(std::move(e));
      if (keep_handles_) handles.push_back(key);
    } catch (const DwgFormatError& ex) {
      Warn("entity " + Hex(key) + " skipped: " + ex.what());
    }
  }

  // Reads entity i of the given type into `e`; false when it is not kept on its own (vertices,
  // SEQEND, BLOCK and ENDBLK are read with their owners).
  bool Geometry(std::size_t i, std::uint16_t type, Entity& e, std::uint64_t& next) {
    // Each case sets `next` right after the read and before anything else that can fail, so
    // WalkChain() can go on even if the rest of the entity is refused.
    switch (type) {
      case kLine: {
        LineObject o = Read<LineObject>(i);
        next = NextOf(o.common);
        e = Attributes(o.common);
        e.geometry = LineGeom{P(o.start), P(o.end)};
        return true;
      }
      case kCircle: {
        CircleObject o = Read<CircleObject>(i);
        next = NextOf(o.common);
        e = Attributes(o.common);
        // The centre is stored in the plane given by the extrusion direction, so it is turned into
        // world coordinates.
        e.geometry = CircleGeom{OcsOf(P(o.extrusion)).ToWorld(P(o.center)), o.radius};
        return true;
      }
      case kArc: {
        ArcObject o = Read<ArcObject>(i);
        next = NextOf(o.common);
        e = Attributes(o.common);
        Ocs ocs = OcsOf(P(o.extrusion));
        double s = ocs.AngleToWorld(o.start_angle), t = ocs.AngleToWorld(o.end_angle);
        // A mirrored plane reverses the sense of rotation, and the swap keeps the arc
        // counterclockwise from s to t. Where angle a becomes 180 - a, an arc from 0 to 90 degrees
        // turns into 180 to 90, and after the swap runs from 90 to 180.
        if (ocs.Mirrored()) std::swap(s, t);
        e.geometry = ArcGeom{ocs.ToWorld(P(o.center)), o.radius, s, t};
        return true;
      }
      case kEllipse: {
        EllipseObject o = Read<EllipseObject>(i);
        next = NextOf(o.common);
        e = Attributes(o.common);
        EllipseGeom g;
        g.center = P(o.center);
        // The major axis is a vector from the centre. (3, 4, 0) with ratio 0.5 gives half axes of
        // 5 and 2.5 and a rotation of about 53.13 degrees.
        g.semi_major = std::hypot(o.major_axis.x, o.major_axis.y, o.major_axis.z);
        g.semi_minor = g.semi_major * o.axis_ratio;
        g.rotation = std::atan2(o.major_axis.y, o.major_axis.x);
        g.start_angle = o.start_param;
        g.end_angle = o.end_param;
        // With the normal pointing down, the parameter runs clockwise as seen from above. Negating
        // both ends and exchanging them gives the same curve counterclockwise: 0 to 90 degrees
        // becomes -90 to 0.
        if (Normalized(P(o.extrusion)).z < 0) {
          g.start_angle = -o.end_param;
          g.end_angle = -o.start_param;
        }
        // The full lengths of the two axes (10 and 5 in the example above), not the box around a
        // rotated ellipse.
        g.x_extent = 2 * g.semi_major;
        g.y_extent = 2 * g.semi_minor;
        g.from_file = true;
        e.geometry = g;
        return true;
      }
      case kPoint: {
        PointObject o = Read<PointObject>(i);
        next = NextOf(o.common);
        e = Attributes(o.common);
        e.geometry = PointGeom{P(o.location)};
        return true;
      }
      case kText: {
        TextObject o = Read<TextObject>(i);
        next = NextOf(o.common);
        e = Attributes(o.common);
        Ocs ocs = OcsOf(P(o.extrusion));
        TextGeom g;
        g.text = doc_.AddText(TextFromFile(o.text));
        // The insertion point has only x and y; its height above the plane is the separate
        // elevation.
        g.point = ocs.ToWorld(P(o.insertion, o.elevation));
        g.height = o.height;
        g.rotation = ocs.AngleToWorld(o.rotation);
        e.geometry = g;
        return true;
      }
      case kMText: {
        MtextObject o = Read<MtextObject>(i);
        next = NextOf(o.common);
        e = Attributes(o.common);
        TextGeom g;
        g.text = doc_.AddText(TextFromFile(o.text));
        // Taken as a world point, without the conversion that TEXT needs. The direction comes as a
        // vector too: an x axis of (0, 1) gives a rotation of 90 degrees.
        g.point = P(o.insertion);
        g.height = o.text_height;
        g.rotation = std::atan2(o.x_axis.y, o.x_axis.x);
        g.mtext = true;
        e.geometry = g;
        return true;
      }
      case kSolid: {
        SolidObject o = Read<SolidObject>(i);
        next = NextOf(o.common);
        e = Attributes(o.common);
        Ocs ocs = OcsOf(P(o.extrusion));
        Vertex corners[4];
        for (std::size_t k = 0; k < 4; ++k) {
          Point p = ocs.ToWorld(P(o.corners[k], o.elevation));
          corners[k] = Vertex{p.x, p.y, p.z, 0};
        }
        e.geometry = SolidGeom{doc_.AddVertices(corners)};
        return true;
      }
      case kInsert:
      case kMinsert: {
        InsertObject o;
        FieldReader io = Open(i);
        // INSERT and MINSERT share one object type; the flag says whether the column and row
        // fields are in the data.
        InsertFields(io, o, type == kMinsert);
        next = NextOf(o.common);
        e = Attributes(o.common);
        auto it = block_index_.find(o.block_header);
        // Also reached when the header of the block was damaged and skipped. The insert is
        // dropped, and the walk goes on because `next` is already set.
        if (it == block_index_.end()) FormatFail("it inserts the unknown block " + Hex(o.block_header));
        InsertGeom g;
        g.block = it->second;
        // Unlike with text or arcs, position and rotation are passed on as stored, together with
        // the extrusion, so whoever places the block has to apply the extrusion.
        g.insertion = P(o.insertion);
        g.scale = P(o.scale);
        g.rotation = o.rotation;
        g.extrusion = P(o.extrusion);
        if (type == kMinsert) {
          // A count of 0 or less becomes 1, so the block is placed at least once.
          g.columns = std::max<std::int32_t>(1, o.columns);
          g.rows = std::max<std::int32_t>(1, o.rows);
          g.column_spacing = o.column_spacing;
          g.row_spacing = o.row_spacing;
        }
        e.geometry = g;
        return true;
      }
      case kLwPolyline: {
        LwpolylineObject o = Read<LwpolylineObject>(i);
        next = NextOf(o.common);
        e = Attributes(o.common);
        Ocs ocs = OcsOf(P(o.extrusion));
        // The buffer is shared with the hatch case to save allocations. It must be cleared before
        // use, and its contents last only until the next entity that uses it.
        std::vector<Vertex>& v = scratch_;
        v.clear();
        bool bulged = false;
        for (std::size_t k = 0; k < o.points.size(); ++k) {
          Point p = ocs.ToWorld(P(o.points[k], o.elevation));
          // The list of bulges may be shorter than the list of points; the missing ones mean
          // straight segments.
          double bulge = k < o.bulges.size() ? o.bulges[k] : 0.0;
          // The sign of a bulge tells to which side the arc bends. Mirroring swaps the sides, so a
          // half circle of bulge 1 becomes -1.
          if (ocs.Mirrored()) bulge = -bulge;
          bulged |= bulge != 0;
          v.push_back(Vertex{p.x, p.y, p.z, bulge});
        }
        return Polyline(e, v, (o.flag & kLwClosed) != 0, false, bulged);
      }
      case kPolyline2d:
      case kPolyline3d:
      case kPolylinePface:
        return OldPolyline(i, type, e, next);
      case kHatch: {
        HatchBoundaryObject o = Read<HatchBoundaryObject>(i);
        next = NextOf(o.common);
        e = Attributes(o.common);
        Ocs ocs = OcsOf(P(o.extrusion));
        std::vector<Vertex>& v = scratch_;
        v.clear();
        // All loops go into one vertex list, and the lengths tell them apart: loops of 4 and 3
        // points give 7 vertices and the lengths 4, 3.
        std::vector<std::uint32_t> lengths;
        for (const std::vector<Vec2>& loop : o.loops) {
          for (const Vec2& q : loop) {
            Point p = ocs.ToWorld(P(q, o.elevation));
            v.push_back(Vertex{p.x, p.y, p.z, 0});
          }
          lengths.push_back(static_cast<std::uint32_t>(loop.size()));
        }
        HatchGeom g;
        g.vertices = doc_.AddVertices(v);
        // The start of the range is the size of the pool before the insert below; taken after it,
        // the range would point past the lengths of this hatch.
        g.loops = PoolRange{static_cast<std::uint32_t>(doc_.loop_lengths.size()),
                            static_cast<std::uint32_t>(lengths.size())};
        doc_.loop_lengths.insert(doc_.loop_lengths.end(), lengths.begin(), lengths.end());
        g.pattern = doc_.AddText(TextFromFile(o.pattern));
        g.solid = o.solid;
        e.geometry = g;
        return true;
      }
      default: {
        EntityOnlyObject o = Read<EntityOnlyObject>(i);
        next = NextOf(o.common);
        // These are dropped, but only after their common data was read, since the chain needs
        // their link to go on.
        if (type == kVertex2d || type == kVertex3d || type == kVertexMesh || type == kVertexPface ||
            type == kVertexPfaceFace || type == kSeqend || type == kBlock || type == kEndblk)
          return false;
        e = Attributes(o.common);
        e.geometry = OtherGeom{TypeNameText(DxfNameOf(type))};
        return true;
      }
    }
  }

  // A polyline from a vertex list: a closed one gets its first vertex repeated at the end.
  bool Polyline(Entity& e, std::vector<Vertex>& v, bool closed, bool three_d, bool bulged) {
    if (closed && !v.empty()) {
      Vertex first = v.front();
      // A bulge belongs to the segment that starts at its vertex. The closing segment starts at
      // the last real vertex, and the repeated one starts none. A closed square of 4 vertices is
      // stored as 5.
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
  bool OldPolyline(std::size_t i, std::uint16_t type, Entity& e, std::uint64_t& next) {
    // Only the object of the matching type is filled; the other two keep their defaults. The code
    // below relies on this where it uses the extrusion and elevation of p2.
    Polyline2dObject p2;
    Polyline3dObject p3;
    PolyfaceObject pf;
    std::uint64_t first = 0, last = 0;
    std::uint16_t flags = 0;
    if (type == kPolyline2d) {
      p2 = Read<Polyline2dObject>(i);
      next = NextOf(p2.common);
      e = Attributes(p2.common);
      first = p2.first_vertex, last = p2.last_vertex, flags = p2.flags;
    } else if (type == kPolyline3d) {
      p3 = Read<Polyline3dObject>(i);
      next = NextOf(p3.common);
      e = Attributes(p3.common);
      first = p3.first_vertex, last = p3.last_vertex, flags = p3.flags;
    } else {
      pf = Read<PolyfaceObject>(i);
      next = NextOf(pf.common);
      e = Attributes(pf.common);
      first = pf.first_vertex, last = pf.last_vertex;
    }
    // Used only for 2D vertices. The points of 3D polylines and polyfaces are taken as world
    // coordinates.
    Ocs ocs = OcsOf(P(p2.extrusion));
    std::vector<Vertex> v;
    std::vector<Vertex> faces;
    bool bulged = false;
    // A spline-fitted polyline stores its control points among the curve points. They are left out
    // below, or the line would run through them as well.
    bool spline = flags & kPolylineSplineFit;
    std::uint64_t h = first;
    std::size_t steps = 0;
    std::ptrdiff_t hint = -1;
    while (h != 0 && ++steps <= map_.objects.size()) {
      std::ptrdiff_t k = FindNear(h, hint);
      // A broken vertex chain refuses the whole polyline instead of keeping a part of it. Its
      // `next` is already set, so the block's chain goes on after it.
      if (k < 0) FormatFail("its vertex " + Hex(h) + " is missing");
      hint = k;
      auto at = static_cast<std::size_t>(k);
      // Also stops a vertex chain that runs in a circle, since its second visit finds the mark of
      // the first.
      if (taken_[at]) FormatFail("its vertex chain runs into " + Hex(h) + ", read before");
      taken_[at] = true;
      std::uint16_t vt = types_[at];
      std::uint64_t vertex_next = 0;
      if (vt == kVertex2d) {
        Vertex2dObject vo = Read<Vertex2dObject>(at);
        vertex_next = NextOf(vo.common);
        if (!(spline && (vo.flags & kVertexSplineFrame))) {
          // The height comes from the polyline, so all vertices of a 2D polyline lie in one plane.
          Point p = ocs.ToWorld(Point{vo.point.x, vo.point.y, p2.elevation});
          double bulge = ocs.Mirrored() ? -vo.bulge : vo.bulge;
          bulged |= bulge != 0;
          v.push_back(Vertex{p.x, p.y, p.z, bulge});
        }
      } else if (vt == kVertex3d || vt == kVertexMesh || vt == kVertexPface) {
        VertexObject vo = Read<VertexObject>(at);
        vertex_next = NextOf(vo.common);
        if (!(spline && (vo.flags & kVertexSplineFrame))) v.push_back(Vertex{vo.point.x, vo.point.y, vo.point.z, 0});
      } else if (vt == kVertexPfaceFace) {
        FaceObject fo = Read<FaceObject>(at);
        vertex_next = NextOf(fo.common);
        // The indices are signed 16-bit numbers, so 0xFFFF is -1; in DXF a negative index marks an
        // invisible edge. All four travel in the fields of a Vertex, the fourth in the place of
        // the bulge.
        auto n = [&](std::size_t q) { return static_cast<double>(static_cast<std::int16_t>(fo.index[q])); };
        faces.push_back(Vertex{n(0), n(1), n(2), n(3)});
      } else if (vt == kSeqend) {
        break;
      } else {
        FormatFail("its vertex chain leads to an object of type " + std::to_string(vt));
      }
      // Tested before moving on, because an unlinked last vertex still names handle + 1 as its
      // next.
      if (h == last) break;
      h = vertex_next;
    }
    // Points and faces go to separate ranges. The closed flag plays no part here, as `flags` stays
    // 0 for a polyface.
    if (type == kPolylinePface) {
      PolyfaceGeom g;
      g.vertices = doc_.AddVertices(v);
      g.faces = doc_.AddVertices(faces);
      e.geometry = g;
      return true;
    }
    return Polyline(e, v, flags & kPolylineClosed, type == kPolyline3d, bulged);
  }

  Document& doc_;
  // Borrowed, not copied: the bytes must stay in place until Run() returns.
  std::span<const std::uint8_t> file_;
  ReadReport& report_;
  bool keep_handles_;
  FileMap map_;
  // By map position, after FixedType(); 0 for an object whose type could not be read.
  std::vector<std::uint16_t> types_;
  std::vector<bool> taken_;  // entities (and vertices) already read, by map position
  // Counts over all blocks, unlike the step counter inside WalkChain(), which starts again for
  // each chain.
  std::size_t chain_steps_ = 0;
  // A file with 100 objects allows 264 visits in all. The limit is needed beside taken_, because
  // the owned types are never stopped by that mark and many chains could pass over them again and
  // again.
  static constexpr std::size_t kChainBudgetFactor = 2, kChainBudgetBase = 64;
  std::unordered_map<std::uint64_t, std::int32_t> linetypes_;
  std::unordered_map<std::uint64_t, LayerId> layers_;
  // Block header handle to index in doc.blocks.
  std::unordered_map<std::uint64_t, std::uint32_t> block_index_;
  std::unordered_map<std::string, std::uint32_t> type_names_;
  std::vector<BlockInfo> blocks_;
  std::vector<Vertex> scratch_;
  // Handle 0 with layer 0 is a valid first answer: it is what an unknown handle gives anyway.
  std::uint64_t last_layer_handle_ = 0;
  LayerId last_layer_ = 0;
};

}  // namespace

// Looks only at the two letters, so every release matches, AC1015 as well as AC1021. The size is
// tested first because the bytes are indexed after it.
bool LooksLikeDwg(std::string_view bytes) {
  return bytes.size() >= 6 && bytes[0] == 'A' && bytes[1] == 'C';
}

// Reports failure through the result: DwgFormatError and bad_alloc do not leave this function.
// Entity handles are collected only if the caller passes a report.
FileResult ReadDwg(Document& doc, std::span<const std::uint8_t> bytes, const std::string& file_name,
                   ReadReport* report) {
  ReadReport local;
  ReadReport& r = report ? *report : local;
  // Clears what an earlier read may have left in the caller's report.
  r = ReadReport{};
  // Set before the read, so the version is known to the error message and to the caller even when
  // the read fails.
  if (bytes.size() >= 6) r.version.assign(reinterpret_cast<const char*>(bytes.data()), 6);
  try {
    Reader(doc, bytes, r, report != nullptr).Run();
  } catch (const DwgFormatError& e) {
    std::string version = r.version;
    const VersionInfo* info = FindVersion(version);
    std::string prefix = file_name + ": ";
    // The release is named only for versions that the reader supports; for others the message has
    // just the file name in front of the error text.
    if (info && info->readable) prefix += "DWG " + version + " (" + std::string(info->release) + "): ";
    return FileResult{false, prefix + e.what()};
  } catch (const std::bad_alloc&) {
    return FileResult{false, file_name + ": the file needs more memory than there is"};
  }
  std::string message;
  // Warnings do not make the read fail. The result is still true, and a message that is not empty
  // tells the caller that something was left out or changed.
  if (!r.warnings.empty())
    message = file_name + ": read with " + std::to_string(r.warnings.size()) + " warnings; the first: " +
              r.warnings.front();
  return FileResult{true, message};
}

}  // namespace vx::drawing::dwg
