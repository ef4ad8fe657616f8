#include "drawing/dwg/reader/extended_data_reader.h"

#include "drawing/dwg/bits/bit_reader.h"
#include "drawing/dwg/objects/eed_records.h"
#include "drawing/dwg/reader/object_source.h"

namespace vx::drawing::dwg::reading {

namespace {
// Notes beyond these are not kept (the reader keeps fewer warnings still): a hostile file
// whose every entity holds damaged data costs no memory per entity.
constexpr std::size_t kKeptNotes = 256;
}  // namespace

ExtendedData XDataOf(const std::vector<EedBlock>& eed, Version v, const CodePage& page, const XDataNames& names,
                     const Document& doc, std::vector<std::string>& notes, std::uint64_t handle) {
  ExtendedData out;
  auto layer_name = [&](Handle h) -> std::string {
    auto it = names.layers.find(h);
    return it != names.layers.end() && it->second < doc.layers.size() ? doc.layers[it->second].name : std::string();
  };
  for (const EedBlock& block : eed) {
    auto app = names.applications.find(block.app);
    if (app == names.applications.end()) {
      if (notes.size() < kKeptNotes)
        notes.push_back("extended data of object " + Hex(handle) + " left out: application " + Hex(block.app) +
                        " is not registered");
      continue;
    }
    try {
      std::vector<XDataItem> items = ItemsOfEed(block.data, v, page, layer_name);
      // An application's data may come in several blocks: they are one group.
      XDataGroup* group = nullptr;
      for (XDataGroup& g : out)
        if (g.application == app->second) group = &g;
      if (group == nullptr) group = &out.emplace_back(XDataGroup{app->second, {}});
      for (XDataItem& i : items) group->items.push_back(std::move(i));
    } catch (const DwgFormatError& e) {
      if (notes.size() < kKeptNotes)
        notes.push_back("extended data of object " + Hex(handle) + " for " + app->second + " left out: " + e.what());
    }
  }
  return out;
}

}  // namespace vx::drawing::dwg::reading
