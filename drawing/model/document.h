#pragma once
// A drawing document: entity list, layer table, block definitions, the 256-entry palette and
// the two document settings. Plain data; the operations that the component asks for are in
// engine.h, file reading and writing in dwg/ and dxf/, pictures in render/.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "drawing/model/drawing_objects.h"
#include "drawing/model/entity.h"
#include "drawing/model/extended_data.h"
#include "drawing/model/file_handles.h"
#include "drawing/model/layout.h"
#include "drawing/model/lineweights.h"
#include "drawing/model/text_layout.h"
#include "drawing/model/text_style.h"

namespace vx::drawing {

struct Layer {
  std::string name;
  std::int32_t color = 7;          // standard colour index of the layer colour (7: white/black)
  std::int32_t true_color = kNoTrueColor;
  std::int32_t line_style = 0;     // line style code
  double pen_width = -1;           // -1: default lineweight
  bool off = false, frozen = false, locked = false;
  bool plot = true;                // printed (DXF 290); a layer that is not stays on screen only
  ExtendedData xdata{};            // of the layer record (its description and transparency among them)
  std::uint32_t xdictionary = 0;   // its extension dictionary in Document::objects (0: none)
  FileHandle handle = kNoHandle;   // of the record in the file read (file_handles.h)
};

// What a dash of a complex linetype draws at its place: a text or a shape of a style, moved by
// its offsets, scaled and turned (DXF 74, 75, 340, 46, 50, 44, 45, 9).
inline constexpr std::uint16_t kDashRotationAbsolute = 1;  // else along the line
inline constexpr std::uint16_t kDashText = 2;
inline constexpr std::uint16_t kDashShape = 4;
struct LinetypeElement {
  std::uint16_t flags = 0;   // kDashText, kDashShape, kDashRotationAbsolute (other bits as read)
  std::uint16_t shape = 0;   // the shape's number in its shape file (0 for a text)
  std::uint32_t style = 0;   // as TextLayout::style: the text style or shape file; 0 Standard
  double x_offset = 0, y_offset = 0, scale = 1, rotation = 0;  // drawing units at scale 1; radians
  std::string text;          // what a text dash shows
  bool operator==(const LinetypeElement&) const = default;
};

// A linetype read from a file that is none of the engine's own line styles. Entities and
// layers refer to it with the line style code kFirstFileLineStyle + its position.
struct Linetype {
  std::string name;
  std::string description;
  std::vector<double> dashes;  // dash lengths; negative = gap, 0 = dot
  ExtendedData xdata{};        // of the linetype record
  std::uint32_t xdictionary = 0;  // its extension dictionary in Document::objects (0: none)
  FileHandle handle = kNoHandle;  // of the record in the file read
  // A complex linetype's: one per dash (a simple dash's with no flags); empty for a simple one.
  std::vector<LinetypeElement> elements{};
};
inline constexpr std::int32_t kFirstFileLineStyle = 100;

// How a block's inserts may be scaled (DWG 2007+ and DXF 2000+ BLOCK_RECORD 281).
inline constexpr std::uint8_t kBlockScalesAnyway = 0, kBlockScalesUniformly = 1;

struct Block {
  std::string name;
  Point base;
  std::vector<Entity> entities;  // their pool ranges refer to the document's pools
  ExtendedData xdata{};          // of the block record
  std::uint32_t xdictionary = 0;  // of the block record, in Document::objects (0: none)
  // In the file read: the block record, its BLOCK and ENDBLK, and its entities (file_handles.h).
  FileHandle handle = kNoHandle, begin_handle = kNoHandle, end_handle = kNoHandle;
  std::vector<FileHandle> entity_handles{};
  // Of the block record, as files keep them: the description, the units its contents are
  // drawn in (an INSUNITS code, 0 unitless), whether its inserts may be exploded and how they
  // scale. DWG keeps the last three from 2007, DXF from 2000; older files take the defaults.
  std::string description{};
  std::uint16_t units = 0;
  bool explodable = true;
  std::uint8_t scaling = kBlockScalesAnyway;
};

// What an entity holds beyond its record, kept for the few that have it (entities read from
// files, or marked by a host): its extended data and the properties of files that the
// drawing calls do not set. The defaults are what an entity without extras has.
inline constexpr std::uint32_t kTransparencyByLayer = 0;
struct EntityExtras {
  ExtendedData xdata;
  double linetype_scale = 1;
  // As files store it: 0 by layer, 0x01000000 by block, 0x02000000 | alpha (0 clear, 255 opaque).
  std::uint32_t transparency = kTransparencyByLayer;
  bool invisible = false;
  // Thickness (DXF 39) of a line, arc, circle, point, text, solid, trace or 2D polyline.
  double thickness = 0;
  // The file's lineweight where the pen width cannot say it (by block, default, 0.00 mm;
  // lineweights.h); by layer: the pen width's. A new pen width clears it.
  std::int16_t lineweight = kLineweightByLayer;
  // The entity's extension dictionary in Document::objects (0: none).
  std::uint32_t xdictionary = 0;
  // The handle the entity had in the file it was read from, kept for the entities that
  // carry an extension dictionary or that the values of XRECORDs refer to (0: none), so that
  // a save points those references at the entity again.
  std::uint64_t handle = 0;

  bool operator==(const EntityExtras&) const = default;
};

// Positions in Document::standard_linetypes.
enum StandardLinetypeIndex : std::size_t { kByBlockLinetype, kByLayerLinetype, kContinuousLinetype };
// The position of a linetype name among them (without case), or -1.
int StandardLinetypeOf(std::string_view name);

// 256 entries of RGB (red in the low byte).
using Palette = std::array<std::int32_t, 256>;

// The palette a drawing control is created with (entry 0 white, 1 red, ... 255 white).
const Palette& StoredPalette();

struct Settings {
  // The numeric setting: drawing units per metre (1000 = millimetres); 0 = unitless.
  double units_per_metre = 0;
  // The text setting: the linetype scale, as a text ("20"); empty = 1.
  std::string linetype_scale;
  // The drawing's code page, as the file read gave it: a Windows number (core/code_pages.h);
  // 0 when none was given. Files before 2007 are written in it (in 1252 without one).
  int code_page = 0;
};

struct Document {
  std::vector<Entity> entities;
  std::vector<Layer> layers{Layer{"0"}};  // layer "0" always exists and comes first
  std::vector<Block> blocks;
  std::vector<Linetype> linetypes;        // linetypes of a file beyond the engine's own
  // The text styles of a file, in its order (Standard among them, shape files too); none for
  // a drawing of the drawing calls, whose texts are all Standard.
  std::vector<TextStyle> text_styles;
  std::vector<Vertex> vertices;           // pool of polyline vertices, corners and faces
  std::vector<std::string> texts;         // pool of texts and names
  std::vector<TextLayout> text_layouts{TextLayout{}};  // entry 0: the plain single-line text
  std::vector<EntityExtras> extras{EntityExtras{}};  // entry 0: none
  ExtendedData model_space_xdata, paper_space_xdata;  // of the two spaces' block records
  std::uint32_t model_space_xdictionary = 0, paper_space_xdictionary = 0;  // theirs, in objects
  // The linetype records every file has (ByBlock, ByLayer, Continuous), which the document
  // holds no Linetype for: their extension dictionaries and handles read.
  struct StandardLinetype {
    std::uint32_t xdictionary = 0;
    std::uint64_t handle = 0;
  };
  std::array<StandardLinetype, 3> standard_linetypes{};
  // The named object dictionary: the entries of the file's that a save does not make itself
  // (dictionaries, XRECORDs and variables an application keeps there), and the variables of
  // AcDbVariableDictionary (which a save merges with its own); dictionaries in objects, 0 none.
  std::uint32_t named_objects = 0, variables = 0;
  // The groups (the dictionary ACAD_GROUP of the file read, its GROUP objects), 0 none.
  std::uint32_t groups = 0;
  // Dictionaries and XRECORDs (drawing_objects.h); entry 0 stands for none.
  std::vector<DrawingObject> objects{DrawingObject{}};
  // Objects of the extension dictionaries read that the document does not keep, by their DXF
  // names with their counts (a save names them in its warning).
  std::vector<std::pair<std::string, std::size_t>> objects_left_out;
  // The layouts a file held (model space's among them), in the file's order; none for a drawing
  // of the drawing calls, which a save gives the two default layouts.
  std::vector<Layout> layouts;
  // Registered application names of a file (its APPID records), kept in their order; the
  // names the extended data use are registered on a save whether listed here or not.
  std::vector<std::string> applications;
  Palette palette = StoredPalette();
  Settings settings;
  FileHandles file_handles;  // of the file read (file_handles.h)

  // Empties everything but the palette: no entities, blocks or pools, only layer "0".
  void Clear();

  // Pools.
  PoolRange AddVertices(std::span<const Vertex> list);
  std::span<const Vertex> VerticesOf(PoolRange range) const;
  std::span<Vertex> VerticesOf(PoolRange range);
  std::uint32_t AddText(std::string text);
  const std::string& TextOf(std::uint32_t index) const;
  // A layout's position in the pool: 0 for the plain single-line text, else a new entry.
  std::uint32_t AddTextLayout(const TextLayout& layout);
  // The layout of a text (the plain one for a position outside the pool).
  const TextLayout& LayoutOf(const TextGeom& text) const;

  // The style a text layout names: the document's, or Standard as a save writes it when the
  // document has none of that name.
  const TextStyle& StyleOf(const TextLayout& layout) const;
  // The position of the text style named `name` (without case) among text_styles; -1: none.
  std::int64_t FindTextStyle(std::string_view name) const;

  // The extras of an entity (the empty entry 0 for one that has none), and the entry to change,
  // made when the entity had none.
  const EntityExtras& ExtrasOf(const Entity& e) const;
  EntityExtras& ExtrasFor(Entity& e);
  // The position of new extras in the pool (0, without an entry, when they are the defaults).
  std::uint32_t AddExtras(EntityExtras x);
  // The position of a new object in the pool.
  std::uint32_t AddObject(DrawingObject o);
  // Counts an object of kind `dxf_name` among those left out.
  void LeaveOutObject(std::string_view dxf_name);

  // Layer by name, without case as in CAD files (core/text_case.h); the first of that name;
  // -1 when none. Found through an index, so that drawings with very many layers stay fast.
  std::int64_t FindLayer(std::string_view name) const;
  LayerId AddLayer(std::string name);
  const std::string& LayerNameOf(const Entity& e) const { return layers[e.layer].name; }

 private:
  // The index of FindLayer over `layers`: it catches up with layers appended since (by
  // AddLayer or by a reader), and is made anew by Clear, when the list has shrunk or when a
  // name no longer fits it. So `layers` is only appended to (or emptied by Clear), and a
  // layer's name is changed in place only to one equal without case.
  struct LayerIndex {
    std::unordered_map<std::string, LayerId> by_name;  // upper-cased name -> first layer
    std::size_t indexed = 0;                           // layers[0, indexed) are in by_name
    std::string last_name;                             // the name of the last lookup ...
    LayerId last_layer = 0;                            // ... and its layer
    bool last_valid = false;
  };
  void IndexLayers() const;
  mutable LayerIndex layer_index_;
};

// The applications a save registers: ACAD, those the document's file registered, then every
// other one its extended data name; each once (without case), in that order.
std::vector<std::string> RegisteredApplications(const Document& doc);

// True when the drawing has a multileader, in model space or in a block (not counting the
// parts of an expansion).
bool HasMultileaders(const Document& doc);

// The linetype name a line style code stands for in files: "ByLayer", "ByBlock", one of the
// engine's own styles, or a linetype the document took from a file.
std::string LinetypeNameOf(const Document& doc, std::int32_t line_style);

}  // namespace vx::drawing
