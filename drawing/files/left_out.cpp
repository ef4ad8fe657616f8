/*
 * Builds the warning texts for a save by examining the document; nothing is written here. The
 * entities of the document and then those of each block are counted into one shared map keyed by
 * DXF name, so a kind found in several places gives one figure. Listed turns a map of counts into
 * a sentence, with one sentence for entities and another for dictionary objects. An empty result
 * means there is nothing to name.
 */
#include "drawing/files/left_out.h"

#include <algorithm>
#include <map>
#include <utility>

#include "drawing/dwg/writer/modeler_versions.h"
#include "drawing/dwg/writer/multileader_versions.h"
#include "drawing/model/dxf_names.h"

namespace vx::drawing {

namespace {

void CountLeftOut(const Document& doc, const std::vector<Entity>& list, FileFormat format, dwg::Version version,
                  std::map<std::string, std::size_t>& counts) {
  for (const Entity& e : list) {
    if (e.expansion_part) continue;
    const MlineGeom* m = AsIf<MlineGeom>(&e.geometry);
    const ModelerGeom* body = AsIf<ModelerGeom>(&e.geometry);
    // The version tests apply to DWG alone, so with DXF a multileader or a modeler body is not
    // counted, while tables count in both formats.
    if (std::holds_alternative<OtherGeom>(e.geometry) || Holds<TableGeom>(e.geometry) ||
        (Holds<MultileaderGeom>(e.geometry) && format == FileFormat::kDwg && !dwg::DwgHoldsMultileaders(version)) || (m != nullptr && !OfStandardStyle(*m)) ||
        (body != nullptr && format == FileFormat::kDwg && !dwg::DwgHoldsModeler(*body, version)))
      ++counts[std::string(DxfNameOf(doc, e))];
  }
}

// "3 entities not written: MULTILEADER 2, LIGHT 1": the kinds by count, the most first.
std::string Listed(const std::map<std::string, std::size_t>& counts, const char* one, const char* many) {
  std::vector<std::pair<std::string, std::size_t>> kinds(counts.begin(), counts.end());
  // The map yields names in sorted order and the stable sort keeps it among equal counts: LIGHT 1,
  // MULTILEADER 2, RAY 1 becomes MULTILEADER 2, LIGHT 1, RAY 1.
  std::stable_sort(kinds.begin(), kinds.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  std::size_t total = 0;
  std::string list;
  for (const auto& [name, n] : kinds) {
    total += n;
    list += (list.empty() ? "" : ", ") + (name.empty() ? std::string("(unnamed)") : name) + " " + std::to_string(n);
  }
  return std::to_string(total) + " " + (total == 1 ? one : many) + " not written: " + list;
}

}  // namespace

std::vector<std::string> LeftOutOfSave(const Document& doc, FileFormat format, dwg::Version dwg_version) {
  std::map<std::string, std::size_t> counts;
  CountLeftOut(doc, doc.entities, format, dwg_version, counts);
  for (const Block& b : doc.blocks) CountLeftOut(doc, b.entities, format, dwg_version, counts);
  std::vector<std::string> out;
  // Listed has no case for an empty map and would report a total of 0, hence the check first.
  if (!counts.empty()) out.push_back(Listed(counts, "entity", "entities"));
  if (!doc.objects_left_out.empty()) {
    std::map<std::string, std::size_t> objects(doc.objects_left_out.begin(), doc.objects_left_out.end());
    out.push_back(Listed(objects, "object", "objects") + " (held by dictionaries)");
  }
  return out;
}

}  // namespace vx::drawing

