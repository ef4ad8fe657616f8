#pragma once
// The handles a drawing read from a DWG or DXF file had. A save writes every entity, table
// record and standard object it keeps with the handle it had, and gives whatever is new a
// handle at or above the file's next free handle (HANDSEED): CAD programs keep an object's
// handle for its life, and hosts and other programs link their data to handles (a handle in
// extended data, group 1005, names the entity it refers to).
//
// A document made by the drawing calls or a panel job reads nothing: its `seed` stays
// kNoHandle and a save gives the handles it always gave.
//
// The handles of entities are kept beside the entity lists, not in the entities (whose record
// has a fixed budget): entity i of a list read from a file has the handle at position i of
// the list's handles; entities appended after the read (a host's, after LoadEntities) lie
// beyond it and get new handles.
#include <array>
#include <cstdint>
#include <vector>

namespace vx::drawing {

struct Document;

using FileHandle = std::uint64_t;
inline constexpr FileHandle kNoHandle = 0;

// The objects every file we write holds, as the file read had them (kNoHandle where it had
// none, or where the handle was taken by something else).
struct StandardHandles {
  FileHandle block_control = kNoHandle, layer_control = kNoHandle, style_control = kNoHandle,
             ltype_control = kNoHandle, view_control = kNoHandle, ucs_control = kNoHandle,
             vport_control = kNoHandle, appid_control = kNoHandle, dimstyle_control = kNoHandle,
             vx_control = kNoHandle;
  FileHandle named_objects = kNoHandle, group_dict = kNoHandle, layout_dict = kNoHandle,
             mlinestyle_dict = kNoHandle, plot_settings_dict = kNoHandle, plot_style_dict = kNoHandle,
             variables_dict = kNoHandle, colors_dict = kNoHandle, materials_dict = kNoHandle;
  FileHandle plot_style_normal = kNoHandle, mlinestyle_standard = kNoHandle;
  FileHandle dimassoc_var = kNoHandle, hidetext_var = kNoHandle;  // of AcDbVariableDictionary
  FileHandle style_standard = kNoHandle, dimstyle_standard = kNoHandle, vport_active = kNoHandle;
  FileHandle ltype_byblock = kNoHandle, ltype_bylayer = kNoHandle;
  // The linetypes of the engine's line style codes (0 Continuous, 1.. ours), line_styles.h.
  std::array<FileHandle, 6> line_styles{};
  FileHandle model_space = kNoHandle, model_block = kNoHandle, model_endblk = kNoHandle,
             model_layout = kNoHandle;
  FileHandle paper_space = kNoHandle, paper_block = kNoHandle, paper_endblk = kNoHandle,
             paper_layout = kNoHandle;
};

struct FileHandles {
  // The file's next free handle (at least one above every handle kept); kNoHandle: nothing
  // keeps a handle (the document was not read from a file).
  FileHandle seed = kNoHandle;
  StandardHandles standard;
  std::vector<FileHandle> entities;      // beside Document::entities
  std::vector<FileHandle> applications;  // beside Document::applications

  bool Kept() const { return seed != kNoHandle; }
};

// The handle kept at position i of a list of handles (kNoHandle beyond it).
inline FileHandle KeptAt(const std::vector<FileHandle>& handles, std::size_t i) {
  return i < handles.size() ? handles[i] : kNoHandle;
}

// Ends a read: every handle kept once (a handle met again, in a damaged file, is dropped from
// the later holder: it gets a new one on a save; standard objects first, then table records,
// then entities), and the seed above every one of them. A document that kept no handle (an
// R12 DXF has none) is saved as one that read nothing.
void SettleFileHandles(Document& doc);

// Drops every handle kept: a save then numbers the drawing as one made anew.
void ForgetFileHandles(Document& doc);

}  // namespace vx::drawing
