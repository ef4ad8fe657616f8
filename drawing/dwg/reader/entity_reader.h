#pragma once
// Entities of a DWG file into document entities: geometry (in world coordinates),
// layer, colour, line style and pen width; 2D/3D polylines and polyface meshes with their
// vertex chains; splines, 3D faces, rays, construction lines, tolerances, multilines,
// wipeouts and multileaders; the kinds we do not take in as "other" entities with their DXF name.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "drawing/model/document.h"
#include "drawing/dwg/reader/object_source.h"
#include "drawing/dwg/reader/object_tree_reader.h"
#include "drawing/dwg/objects/attrib.h"
#include "drawing/dwg/objects/common.h"
#include "drawing/dwg/objects/insert.h"
#include "drawing/dwg/objects/spline.h"
#include "drawing/dwg/objects/viewport.h"

namespace vx::drawing::dwg::reading {

// What the tables of a file gave, by handle: layers, linetypes (as line style codes) and the
// positions of block definitions in the document.
struct TableLookups {
  std::unordered_map<std::uint64_t, LayerId> layers;
  std::unordered_map<std::uint64_t, std::int32_t> linetypes;
  std::unordered_map<std::uint64_t, std::uint32_t> blocks;
  std::unordered_map<std::uint64_t, std::string> applications;  // APPID records by handle
  std::unordered_map<std::uint64_t, std::uint32_t> text_styles;  // STYLE records as TextLayout::style
  double arrow_size = kDefaultArrowSize;  // of leaders: DIMASZ times DIMSCALE

  // The line style code of a linetype handle ("by layer" for one the file does not have).
  std::int32_t LineStyleOf(std::uint64_t handle) const;
  // The text style of a style handle (Standard for one the file does not have).
  std::uint32_t TextStyleOf(std::uint64_t handle) const;
};

class EntityReader {
 public:
  // `trees` reads the entities' extension dictionaries.
  EntityReader(ObjectSource& objects, Document& doc, const TableLookups& tables, ObjectTreeReader& trees);

  // Reads entity i (of the given type) into `e` (a fresh entity) and gives the next entity of
  // its chain.
  // False for entities that are read with their owners (vertices, SEQEND, BLOCK, ENDBLK).
  // Raises DwgFormatError when the entity cannot be read.
  bool Read(std::size_t i, std::uint16_t type, Entity& e, std::uint64_t& next);

  // Entities read with the last one that belong after it in its list (the attributes of an
  // insert), with their handles; the caller takes them.
  struct Follower {
    Entity entity{OtherGeom{}};
    std::uint64_t handle = 0;
  };
  std::vector<Follower>& Followers() { return followers_; }
  // What could not be read of the entities' extended data, one note each; the caller takes them.
  std::vector<std::string>& Notes() { return notes_; }
  // The clip boundary handle of the last viewport read (0 for none); the caller takes it.
  std::uint64_t TakeClipBoundary() { return std::exchange(clip_boundary_, 0); }

 private:
  // The layer, colour, line style and pen width of an entity.
  void SetAttributes(Entity& e, const EntityCommon& c);
  // The thickness of the entity's own fields, kept in its extras (after SetAttributes).
  void SetThickness(Entity& e, double thickness);
  // Most entities in a row share their layer and linetype: the last answers are kept.
  LayerId LayerOf(std::uint64_t handle);
  std::int32_t LineStyleOf(std::uint64_t handle);
  std::uint32_t TypeNameText(std::string_view name);
  // A text of the file as the document keeps it.
  std::string Text(std::string_view raw) const;
  bool Polyline(Entity& e, std::vector<Vertex>& v, bool closed, bool three_d, bool bulged);
  SplineGeom SplineOf(const SplineObject& o);
  std::string MlineStyleName(std::uint64_t handle);
  // A MULTILEADER (multileader_reader.cpp); raises DwgFormatError when its data do not read.
  bool Multileader(std::size_t i, Entity& e, std::uint64_t& next);
  // The name of a table record, or of an object by its entry in the dictionary that owns it;
  // empty when the file has none.
  std::string NameOfHandle(std::uint64_t handle, bool dictionary_entry);
  TextGeom LineText(const TextObject& o, TextLayout layout);
  TextGeom Attribute(const AttribObject& o, TextKind kind);
  void Attributes(const InsertObject& insert);
  ViewportGeom ViewportOf(const ViewportObject& o);
  bool OldPolyline(std::size_t i, std::uint16_t type, Entity& e, std::uint64_t& next);

  ObjectSource& objects_;
  Document& doc_;
  const TableLookups& tables_;
  ObjectTreeReader& trees_;
  std::unordered_map<std::string, std::uint32_t> type_names_;
  std::unordered_map<std::uint64_t, std::string> mline_styles_;  // style names by handle
  std::unordered_map<std::uint64_t, std::string> names_;  // of NameOfHandle
  std::vector<Vertex> scratch_;
  std::vector<Follower> followers_;
  std::vector<std::string> notes_;
  std::uint64_t clip_boundary_ = 0;
  std::uint64_t last_layer_handle_ = 0;
  LayerId last_layer_ = 0;
  std::uint64_t last_linetype_handle_ = ~std::uint64_t{0};
  std::int32_t last_line_style_ = 0;
};

}  // namespace vx::drawing::dwg::reading
