#pragma once
// What the parts of the DWG writer share while one document is written: the fixed handles of
// the objects every file has, the handles given to the document's layers, linetypes and
// blocks, the standard colour index of each palette entry, and the objects stream.
#include <array>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "drawing/model/aci.h"
#include "drawing/dwg/objects/common.h"
#include "drawing/model/document.h"
#include "drawing/dwg/text/text_encoding.h"
#include "drawing/dwg/writer/object_stream.h"

namespace vx::drawing::dwg {

// Handles of the objects every file we write holds (the values CAD programs use).
namespace fixed {
inline constexpr Handle kBlockControl = 0x1;
inline constexpr Handle kLayerControl = 0x2;
inline constexpr Handle kStyleControl = 0x3;
inline constexpr Handle kLtypeControl = 0x5;
inline constexpr Handle kViewControl = 0x6;
inline constexpr Handle kUcsControl = 0x7;
inline constexpr Handle kVportControl = 0x8;
inline constexpr Handle kAppidControl = 0x9;
inline constexpr Handle kDimstyleControl = 0xA;
inline constexpr Handle kVxControl = 0xB;
inline constexpr Handle kNamedObjects = 0xC;
inline constexpr Handle kGroupDict = 0xD;
inline constexpr Handle kPlotStyleDict = 0xE;
inline constexpr Handle kPlotStyleNormal = 0xF;
inline constexpr Handle kLayer0 = 0x10;
inline constexpr Handle kStyleStandard = 0x11;
inline constexpr Handle kAppidAcad = 0x12;
inline constexpr Handle kLtypeByBlock = 0x14;
inline constexpr Handle kLtypeByLayer = 0x15;
inline constexpr Handle kLtypeContinuous = 0x16;
inline constexpr Handle kMlinestyleDict = 0x17;
inline constexpr Handle kMlinestyleStandard = 0x18;
inline constexpr Handle kPlotSettingsDict = 0x19;
inline constexpr Handle kLayoutDict = 0x1A;
inline constexpr Handle kPaperSpace = 0x1B;
inline constexpr Handle kPaperBlock = 0x1C;
inline constexpr Handle kPaperEndblk = 0x1D;
inline constexpr Handle kPaperLayout = 0x1E;
inline constexpr Handle kModelSpace = 0x1F;
inline constexpr Handle kModelBlock = 0x20;
inline constexpr Handle kModelEndblk = 0x21;
inline constexpr Handle kModelLayout = 0x22;
inline constexpr Handle kDimstyleStandard = 0x23;
inline constexpr Handle kVportActive = 0x24;
inline constexpr Handle kFirstFree = 0x25;
}  // namespace fixed

// Object types of the classes we declare (type = 500 + position in the classes section).
inline constexpr std::uint16_t kTypeDictionaryWithDefault = kFirstClassType + 0;
inline constexpr std::uint16_t kTypePlaceholder = kFirstClassType + 1;
inline constexpr std::uint16_t kTypeLayout = kFirstClassType + 2;
inline constexpr std::uint16_t kTypeDictionaryVar = kFirstClassType + 3;
inline constexpr std::uint16_t kTypeWipeout = kFirstClassType + 4;
inline constexpr std::uint16_t kTypeMesh = kFirstClassType + 5;
inline constexpr std::uint16_t kTypeArcDimension = kFirstClassType + 6;
inline constexpr std::uint16_t kTypeLight = kFirstClassType + 7;
// Declared only in files that hold multileaders.
inline constexpr std::uint16_t kTypeMleaderstyle = kFirstClassType + 8;
inline constexpr std::uint16_t kTypeMultileader = kFirstClassType + 9;

struct Extents {
  double min_x = std::numeric_limits<double>::infinity(), min_y = min_x, min_z = min_x;
  double max_x = -min_x, max_y = -min_x, max_z = -min_x;
  void Add(double x, double y, double z) {
    min_x = x < min_x ? x : min_x, max_x = x > max_x ? x : max_x;
    min_y = y < min_y ? y : min_y, max_y = y > max_y ? y : max_y;
    min_z = z < min_z ? z : min_z, max_z = z > max_z ? z : max_z;
  }
  bool Empty() const { return !(min_x <= max_x); }
};

struct BlockHandles {
  Handle header = 0, block = 0, endblk = 0;
  Handle first = 0, last = 0;  // first and last entity of the contents
  std::vector<Handle> entities;  // R2004+: all of them, in order
  std::string name;
  std::vector<Handle> inserts;  // the INSERTs of this block, in the order written
};

// The handles of the standard objects of the file being written: the fixed ones above for a
// document read from no file; for one read from a file those it had (file_handles.h), and new
// ones above its seed where it had none. The objects the writer numbers as it goes (the
// variables' dictionary and its entries, the colour and material dictionaries, the engine's
// own linetypes) stay kNoHandle here unless the file had them.
StandardHandles FixedStandardHandles();

struct WriterContext {
  WriterContext(const Document& d, ObjectStream& s)
      : doc(d), stream(s), keeping(d.file_handles.Kept()), next(keeping ? d.file_handles.seed : fixed::kFirstFree) {
    standard = keeping ? d.file_handles.standard : FixedStandardHandles();
    if (keeping) AllocateMissing();
  }
  const Document& doc;
  ObjectStream& stream;
  FileTextForm text;  // how the file keeps its texts
  std::uint16_t code_page_number = 0;  // the DWG number of the file's code page
  std::array<std::int16_t, 256> aci{};
  std::vector<Handle> layers;           // per document layer
  std::array<Handle, 6> line_styles{};  // per engine line style code
  std::vector<Handle> file_linetypes;   // per document linetype
  std::vector<Handle> text_styles;      // per document text style
  std::vector<BlockHandles> blocks;     // per document block
  std::unordered_map<std::string, Handle> applications;  // APPID records by upper-cased name
  // The standard multileader style and its dictionary, in a file that holds multileaders (0
  // otherwise): new handles (above those kept).
  Handle mleaderstyle = 0, mleaderstyle_dict = 0;
  // Dictionaries and XRECORDs: the handle of each of the document's objects (none for a
  // document without any; the handle read where the document keeps handles), the extension
  // dictionaries in the order their owners were written (object, owner), and the handle each
  // handle read is written with (the same where the document keeps handles; new ones for a
  // DXF file read, whose handles a save does not keep): references of XRECORDs and groups
  // name what a save writes, and as none what it leaves out.
  std::vector<Handle> objects;
  std::vector<std::pair<std::uint32_t, Handle>> xdictionaries;
  std::vector<bool> xdictionary_taken;  // per object: in xdictionaries
  std::unordered_map<std::uint64_t, Handle> written_handles;
  bool keeping;  // the document keeps the handles of the file it was read from
  Handle next;
  StandardHandles standard;
  Extents extents;

  Handle Allocate(std::uint64_t count = 1) {
    const Handle h = next;
    next += count;
    return h;
  }
  // A handle kept from the file, or a new one (a document that keeps no handles may still
  // know those of a DXF file it was read from, for references: they are not written).
  Handle KeptOr(FileHandle kept) { return keeping && kept != kNoHandle ? kept : Allocate(); }
  Handle LayerOf(LayerId id) const {
    return id < layers.size() ? layers[id] : layers.empty() ? fixed::kLayer0 : layers.front();
  }
  // The STYLE record of a text's style (TextLayout::style).
  Handle TextStyleOf(std::uint32_t style) const {
    return style > 0 && style <= text_styles.size() ? text_styles[style - 1] : standard.style_standard;
  }

 private:
  // New handles for the standard objects with fixed handles that the file read did not have.
  void AllocateMissing();
};

// The colour an entity, its fill or a layer is written with: the standard index, and from
// R2004 the RGB (red in the low byte) of a colour that is not exactly that standard colour.
struct WrittenColor {
  std::int32_t aci = kColorByLayer;
  std::int32_t rgb = kNoTrueColor;
};

// A colour `color` of an entity (a palette index, or with `standard` a standard index with
// the file's true colour `true_color` beside it, if any).
inline WrittenColor ColorWritten(std::int32_t color, bool standard, std::int32_t true_color, const Palette& palette,
                                 const std::array<std::int16_t, 256>& table, Version v) {
  WrittenColor w{ColorAci(color, standard, true_color, table), kNoTrueColor};
  if (v < Version::R2004) return w;
  if (standard) {
    w.rgb = true_color;
  } else if (color >= kFirstAci && color <= kLastAci) {
    const std::int32_t rgb = palette[static_cast<std::size_t>(color)];
    if (rgb != StoredPalette()[static_cast<std::size_t>(w.aci)]) w.rgb = rgb;
  }
  return w;
}

// Writes the entities of one space or block, chained in order. Owner and entity mode say
// where they belong (model space, or a block record that owns them).
struct ChainResult {
  Handle first = 0, last = 0;
  std::vector<Handle> entities;  // R2004+: all of the chain, in order
  std::vector<Handle> viewports;  // the VIEWPORTs among them, in order
};
// `kept`: the handles the entities had in the file read (file_handles.h), as far as it goes.
ChainResult WriteEntities(WriterContext& ctx, std::span<const Entity> entities, std::span<const FileHandle> kept,
                          Handle owner, std::uint8_t entmode);

// The extended data of an object as its prefix writes them (every application registered in
// `applications`; a layer named by its handle, layer "0" for a name the document lacks).
std::vector<EedBlock> EedOf(const WriterContext& ctx, const ExtendedData& data);

// The handle of the extension dictionary `object` (a position in the document's objects)
// owned by `owner`, which its tree is written under; 0 for none, or when an earlier owner
// took that dictionary (a host may have copied an entity's extras).
Handle OwnXDictionary(WriterContext& ctx, std::uint32_t object, Handle owner);
// Writes the extension dictionaries owned so far with the dictionaries and XRECORDs they hold
// (after everything else, so that every reference is known).
void WriteObjectTrees(WriterContext& ctx);

// Raises CadError unless the value is finite.
double Finite(double v);

}  // namespace vx::drawing::dwg
