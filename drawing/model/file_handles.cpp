#include "drawing/model/file_handles.h"

#include <algorithm>
#include <unordered_set>

#include "drawing/model/document.h"

namespace vx::drawing {
namespace {

// Every handle the document keeps, in the order of who keeps a handle met twice.
template <class F>
void ForEachKept(Document& doc, F&& visit) {
  StandardHandles& s = doc.file_handles.standard;
  for (FileHandle* h :
       {&s.block_control, &s.layer_control, &s.style_control, &s.ltype_control, &s.view_control,
        &s.ucs_control, &s.vport_control, &s.appid_control, &s.dimstyle_control, &s.vx_control,
        &s.named_objects, &s.group_dict, &s.layout_dict, &s.mlinestyle_dict, &s.plot_settings_dict,
        &s.plot_style_dict, &s.variables_dict, &s.colors_dict, &s.materials_dict, &s.plot_style_normal,
        &s.mlinestyle_standard, &s.dimassoc_var, &s.hidetext_var, &s.style_standard, &s.dimstyle_standard,
        &s.vport_active, &s.ltype_byblock, &s.ltype_bylayer, &s.model_space, &s.model_block,
        &s.model_endblk, &s.model_layout, &s.paper_space, &s.paper_block, &s.paper_endblk, &s.paper_layout})
    visit(*h);
  for (FileHandle& h : s.line_styles) visit(h);
  for (FileHandle& h : doc.file_handles.applications) visit(h);
  for (Layer& l : doc.layers) visit(l.handle);
  for (Linetype& t : doc.linetypes) visit(t.handle);
  for (TextStyle& t : doc.text_styles) visit(t.handle);
  for (Block& b : doc.blocks) {
    visit(b.handle);
    visit(b.begin_handle);
    visit(b.end_handle);
  }
  for (FileHandle& h : doc.file_handles.entities) visit(h);
  for (Block& b : doc.blocks)
    for (FileHandle& h : b.entity_handles) visit(h);
  // Model space's and the active sheet's layout and block record are standard ones (above).
  for (Layout& l : doc.layouts) {
    visit(l.handle);
    visit(l.block_handle);
    visit(l.begin_handle);
    visit(l.end_handle);
    for (FileHandle& h : l.entity_handles) visit(h);
  }
  // Dictionaries and XRECORDs; the three dictionaries a save makes itself (the named object
  // dictionary, its variables' and its groups') are standard objects above.
  for (std::size_t i = 1; i < doc.objects.size(); ++i)
    if (i != doc.named_objects && i != doc.variables && i != doc.groups) visit(doc.objects[i].handle);
}

// Above this many handle numbers per kept handle the numbers are tracked in a set, below it
// in a bit a number.
constexpr std::size_t kDenseFactor = 64;
constexpr std::size_t kDenseSlack = 4096;
// A handle above this (of a damaged or hostile file) is not kept, so that the new handles of
// a save, counted up from the seed, cannot run past the largest handle a file holds.
constexpr FileHandle kHighestKept = FileHandle{1} << 62;

}  // namespace

void SettleFileHandles(Document& doc) {
  FileHandle highest = kNoHandle;
  std::size_t count = 0;
  ForEachKept(doc, [&](FileHandle& h) {
    if (h > kHighestKept) h = kNoHandle;
    if (h == kNoHandle) return;
    highest = std::max(highest, h);
    ++count;
  });
  if (highest < kDenseFactor * count + kDenseSlack) {
    std::vector<bool> seen(static_cast<std::size_t>(highest) + 1);
    ForEachKept(doc, [&](FileHandle& h) {
      if (h == kNoHandle) return;
      if (seen[static_cast<std::size_t>(h)]) h = kNoHandle;
      else seen[static_cast<std::size_t>(h)] = true;
    });
  } else {
    std::unordered_set<FileHandle> seen;
    seen.reserve(count);
    ForEachKept(doc, [&](FileHandle& h) {
      if (h != kNoHandle && !seen.insert(h).second) h = kNoHandle;
    });
  }
  FileHandles& f = doc.file_handles;
  if (highest == kNoHandle) {  // nothing to keep (an R12 DXF without handles): as if nothing was read
    f.seed = kNoHandle;
    return;
  }
  if (f.seed > kHighestKept + 1) f.seed = kNoHandle;
  f.seed = std::max(f.seed, highest + 1);
}

void ForgetFileHandles(Document& doc) {
  ForEachKept(doc, [](FileHandle& h) { h = kNoHandle; });
  doc.file_handles = FileHandles{};
  for (Block& b : doc.blocks) b.entity_handles.clear();
}

}  // namespace vx::drawing
