#pragma once
// What the DXF reader keeps while it reads: the document being filled, the text encoding of
// the file, lookups of layers, linetypes and blocks by name, inserts whose block is named
// but not yet known, and warnings about records it had to skip.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/ascii.h"
#include "drawing/model/document.h"
#include "drawing/dxf/group_reader.h"
#include "drawing/dxf/text_codec.h"

namespace vx::drawing::dxf {

// A record that cannot be read; the reader skips it with a warning and goes on, since the
// next record starts at the next (0, type) group whatever this one held.
class RecordError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The groups of one record, with lookups by code (the first group of a code counts).
struct Fields {
  std::span<const Group> groups;

  const Group* First(int code) const {
    for (const Group& g : groups) {
      if (g.code == code) return &g;
    }
    return nullptr;
  }
  double Real(int code, double fallback = 0) const {
    const Group* g = First(code);
    return g ? g->real : fallback;
  }
  std::int64_t Int(int code, std::int64_t fallback = 0) const {
    const Group* g = First(code);
    return g ? g->integer : fallback;
  }
  std::string_view Text(int code) const {
    const Group* g = First(code);
    return g ? g->text : std::string_view{};
  }
  bool Has(int code) const { return First(code) != nullptr; }
  Point Xyz(int code, const Point& fallback = {}) const {
    return Point{Real(code, fallback.x), Real(code + 10, fallback.y), Real(code + 20, fallback.z)};
  }
};

// An insert of a block named before its definition was read.
struct PendingInsert {
  std::int64_t block = -1;  // the block whose entity list holds the insert; -1 the document's
  std::size_t entity = 0;
  std::string name;         // decoded block name
  std::size_t where = 0;
};

// An extension dictionary a record names, taken in once the OBJECTS section is read.
struct PendingXDictionary {
  enum Kind { kEntity, kLayer, kLinetype, kStandardLinetype } kind;
  // Of the entity's extras, of the layer, of the linetype or in Document::standard_linetypes.
  std::size_t index;
  std::uint64_t handle;
};

// Where an entity of a handle went (the references of XRECORDs find it there once the
// OBJECTS section is read).
struct EntityPlace {
  std::uint64_t handle;
  std::int64_t block;  // -1 the document's list, else the block's (sheets' entities have none)
  std::size_t index;
};

// Entity lists of paper space blocks have block codes from kFirstSheetBlock down: sheet k is
// kFirstSheetBlock - k (-1 is model space, -2 a list that is dropped).
inline constexpr std::int64_t kFirstSheetBlock = -3;

// A viewport whose clip boundary is named by handle, found once its sheet is read.
struct PendingClip {
  std::size_t sheet = 0, entity = 0;
  std::string handle;  // upper-cased hexadecimal
};

class ReadContext {
 public:
  ReadContext(Document& d, GroupReader& r);

  Document& doc;
  GroupReader& in;
  TextEncoding encoding = CodePageText(1252);
  std::vector<PendingInsert> pending_inserts;  // of INSERTs and of DIMENSIONs' blocks
  double arrow_size = kDefaultArrowSize;       // of leaders: $DIMASZ times $DIMSCALE
  double dimscale = 1;
  std::vector<PendingXDictionary> pending_xdictionaries;
  std::vector<EntityPlace> entity_places;  // of the entities with a handle, while the file is read
  std::vector<Group> record;  // the groups of the entity being read (kept to save allocations)
  // The names of the table records by "TABLE:HANDLE" (handle upper-cased as the file gives it),
  // for the entities that refer to records by handle (multileaders).
  std::unordered_map<std::string, std::string> record_names;

  // Paper space: the entities of each sheet by its block name (upper-cased, "$" of R12 as "*"),
  // the handles of their entities and the viewports' clip boundaries; layers by handle, for
  // the layers frozen in a viewport.
  std::vector<std::vector<Entity>> sheets;
  std::vector<std::string> sheet_keys;   // upper-cased block names
  std::vector<std::string> sheet_names;  // block names as the file gives them
  std::vector<std::unordered_map<std::string, std::size_t>> sheet_handles;
  std::vector<PendingClip> pending_clips;
  std::unordered_map<std::string, LayerId> layer_handles;
  // The sheet of a block name, made when it is new.
  std::size_t SheetOf(std::string_view name);

  std::string Decode(std::string_view raw) const {
    return NeedsDecoding(raw) ? DecodeText(raw, encoding) : std::string(raw);
  }
  // The layer of a raw name from the file, made when the file has not defined it.
  LayerId LayerOf(std::string_view raw);
  // The line style code of a raw linetype name; a name the file has not defined becomes a
  // linetype of the document without dashes.
  std::int32_t LinetypeOf(std::string_view raw);
  // The file linetype of a name, made when needed (for LTYPE table entries).
  drawing::Linetype* FileLinetype(std::string_view decoded);
  // The text style of a raw style name as TextLayout::style (0 for Standard or no name); a
  // name the file has not defined becomes a style of the document with the default fields.
  std::uint32_t TextStyleOf(std::string_view raw);
  // The style record of a STYLE table entry: the one its name was met by before, or a new
  // one (every shape file is one of its own).
  drawing::TextStyle& StyleRecord(std::string_view raw, bool shape_file);

  // Reads the groups of the record whose (0, type) group was just read, up to the next
  // (0, ...) group, which stays unread. Extended data (from group 1001 on) go to `xdata`
  // when it is given; embedded objects (from group 101 to the extended data) are left out.
  void ReadRecord(std::vector<Group>& groups, std::vector<Group>* xdata = nullptr);
  // Skips records up to and including the (0, end) group; false when the file ends first.
  bool SkipTo(std::string_view end);

  void Warn(std::size_t where, const std::string& what);
  const std::vector<std::string>& Warnings() const { return warnings_; }
  std::size_t WarningCount() const { return warning_count_; }

 private:
  std::unordered_map<std::string, LayerId> layers_;       // raw name as it stands
  std::unordered_map<std::string, LayerId> layer_names_;  // upper-cased decoded name
  std::unordered_map<std::string, std::size_t> linetype_names_;  // upper-cased decoded name
  std::string last_layer_raw_;                            // most entities share the layer before
  LayerId last_layer_ = 0;
  std::unordered_map<std::string, std::int32_t> linetypes_;  // raw name as it stands
  std::unordered_map<std::string, std::uint32_t> text_styles_;  // raw name as it stands
  std::string last_style_raw_;                                  // most texts share the style before
  std::uint32_t last_style_ = 0;
  std::vector<std::string> warnings_;
  std::size_t warning_count_ = 0;
};

}  // namespace vx::drawing::dxf
