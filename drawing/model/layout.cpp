#include "drawing/model/layout.h"

#include <set>

#include "core/text_case.h"

namespace vx::drawing {

std::vector<std::string> SheetBlockNames(const std::vector<const Layout*>& sheets) {
  constexpr std::string_view kActive = "*Paper_Space";
  std::vector<std::string> names(sheets.size());
  std::set<std::string> taken{UpperText(kActive)};
  for (std::size_t k = 1; k < sheets.size(); ++k) {
    const std::string& read = sheets[k]->block_name;
    const std::string key = UpperText(read);
    if (key.size() > kActive.size() && key.starts_with(UpperText(kActive)) && taken.insert(key).second)
      names[k] = std::string(kActive) + read.substr(kActive.size());
  }
  names[0] = std::string(kActive);
  int n = 0;
  for (std::size_t k = 1; k < sheets.size(); ++k) {
    if (!names[k].empty()) continue;
    std::string name;
    do {
      name = std::string(kActive) + std::to_string(n++);
    } while (!taken.insert(UpperText(name)).second);
    names[k] = name;
  }
  return names;
}

std::vector<const ViewportGeom*> ModelViewportsOf(const Layout& layout) {
  std::vector<const ViewportGeom*> out;
  bool sheet_seen = false;
  for (const Entity& e : layout.entities) {
    const ViewportGeom* v = AsIf<ViewportGeom>(&e.geometry);
    if (v == nullptr) continue;
    // The sheet's own viewport is the one numbered 1, or without numbers the first.
    const bool sheet = v->id == 1 || (v->id == 0 && !sheet_seen);
    sheet_seen = sheet_seen || sheet;
    if (!sheet) out.push_back(v);
  }
  return out;
}

}  // namespace vx::drawing
