#pragma once
// What the DXF writer decides before it writes: the handle of every table entry and object,
// the names the file uses for layers, blocks and linetypes (CAD programs refuse some
// characters in names), and where the handles of entities begin.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "drawing/dxf/dxf_version.h"
#include "drawing/dxf/text_codec.h"
#include "drawing/model/document.h"

namespace vx::drawing::dxf {

using Handle = std::uint64_t;


struct WritePlan {
  Handle vport_table = 0, ltype_table = 0, layer_table = 0, style_table = 0, view_table = 0,
         ucs_table = 0, appid_table = 0, dimstyle_table = 0, block_record_table = 0;
  Handle vport_active = 0, ltype_byblock = 0, ltype_bylayer = 0, ltype_continuous = 0;
  std::vector<Handle> ltype_ours;  // line style codes 1.. of kLineStyles
  std::vector<Handle> ltype_file;  // document.linetypes
  std::vector<Handle> layers;
  Handle style_standard = 0, appid_acad = 0, dimstyle_standard = 0;
  Handle record_model = 0, record_paper = 0;
  std::vector<Handle> record_blocks;
  Handle begin_model = 0, end_model = 0, begin_paper = 0, end_paper = 0;
  std::vector<Handle> begin_blocks, end_blocks;
  Handle dict_root = 0, dict_group = 0, dict_layout = 0, layout_model = 0, layout_paper = 0,
         dict_mlinestyle = 0, mlinestyle_standard = 0, dict_plotsettings = 0,
         dict_plotstylename = 0, placeholder_normal = 0;
  // The multileader style dictionary and its standard style: only in a file of 2007 or later
  // whose drawing holds multileaders (0 otherwise).
  Handle dict_mleaderstyle = 0, mleaderstyle_standard = 0;
  std::vector<Handle> objects;  // of the document's dictionaries and XRECORDs (none for a document without any)
  Handle first_entity = 0;  // entity handles run from here ...
  Handle entities_end = 0;  // ... to here
  Handle seed = 0;          // the next free handle after everything

  // Names as the file writes them (cleaned by FileNames, then encoded for the file).
  std::vector<std::string> layer_names, block_names, file_linetype_names;
  // The document's text styles: their handles (Standard's is style_standard) and names as the
  // file writes them; whether one of them is Standard (else ours is written).
  std::vector<Handle> text_styles;
  std::vector<std::string> text_style_names;
  bool own_standard = false;
  // The APPID records (names encoded for the file): ACAD first, with appid_acad.
  std::vector<std::pair<std::string, Handle>> applications;
  std::unordered_map<std::string, std::string> application_names;  // upper-cased name -> as registered
  TextEncoding encoding = CodePageText(1252);  // of the file's texts

  // The sheets of a document with layouts, the active one first on the handles of the default
  // paper space (none for a document without layouts, written with Model and Layout1): each
  // with its block record, BLOCK and ENDBLK, LAYOUT and the handles of its entities. R12
  // files take the active sheet only.
  struct Sheet {
    const Layout* layout = nullptr;
    Handle record = 0, begin = 0, end = 0, layout_handle = 0, first_entity = 0;
    std::string block_name, name;  // encoded for the file
  };
  std::vector<Sheet> sheets;
  const Layout* model_layout = nullptr;
  std::string model_layout_name;
  std::vector<std::string> sheets_left_out;  // names of the layouts R12 cannot hold

  // Standard colour index of each palette index of the document.
  std::array<std::int16_t, 256> aci{};
};

// The owners of the document's extension dictionaries as a save writes them, in the order
// they were written, and the handles read that references are written with again (an entity
// kept its handle read: drawing/model/document.h).
struct ObjectOwners {
  std::vector<std::pair<std::uint32_t, Handle>> xdictionaries;  // (object, owner)
  std::vector<bool> taken;                                       // per object: in xdictionaries
  std::unordered_map<std::uint64_t, Handle> written;
  bool kept = true;  // false: the file holds no objects (R12)

  // The handle of the extension dictionary `object` owned by `owner`; 0 for none, or when an
  // earlier owner took that dictionary.
  Handle Own(const WritePlan& plan, std::uint32_t object, Handle owner);
};

// Symbol table names as the file writes them: characters CAD programs refuse in names
// (< > / \ " : ; ? * | , = `) and control characters become "_", an empty name "_", and a
// name that then equals an earlier one (ignoring case) gets "_2", "_3", ... appended.
std::vector<std::string> FileNames(const std::vector<std::string>& names,
                                   const std::vector<std::string>& taken);

// Block names as the file writes them: an anonymous block (drawing/model/block_names.h) keeps
// its leading "*", the rest of its name cleaned as above, and is numbered among the anonymous
// blocks by their rule; the others are cleaned and made unique as FileNames does, beside
// *Model_Space and *Paper_Space (and R12's $MODEL_SPACE and $PAPER_SPACE).
std::vector<std::string> BlockFileNames(const std::vector<std::string>& names);

// The linetype name of a line style code (ByLayer, ByBlock, ours or one of the document's
// file linetypes); codes that name nothing are Continuous.
const std::string& LinetypeNameOf(const WritePlan& plan, std::int32_t code);

// The name of a text's style (TextLayout::style) as the file writes it.
const std::string& TextStyleNameOf(const WritePlan& plan, std::uint32_t style);

// The handle of the linetype record of a line style code (Continuous for codes that name
// nothing).
Handle LinetypeHandleOf(const WritePlan& plan, std::int32_t code);

// True when the file's version holds multileaders (2007 and later).
bool HoldsMultileaders(DxfVersion version);

// The name the file writes for a layer name of the document (one the document lacks as it
// stands, encoded).
std::string LayerFileName(const Document& doc, const WritePlan& plan, std::string_view name);
// The name the file registers an application under (encoded).
std::string ApplicationFileName(const WritePlan& plan, std::string_view name);

// How many handles the records of an entity take (0 for one that is not written), and those
// of a list (with the SEQENDs after inserts' attributes).
Handle HandlesOf(const Document& doc, const Entity& e);
Handle HandlesOf(const Document& doc, std::span<const Entity> list);

}  // namespace vx::drawing::dxf
