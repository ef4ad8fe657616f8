#include "drawing/dxf/write_plan.h"

#include <string_view>
#include <unordered_set>

#include "core/text_case.h"
#include "drawing/model/line_styles.h"

namespace vx::drawing::dxf {

namespace {

constexpr std::string_view kRefusedInNames = "<>/\\\":;?*|,=`";

std::string CleanName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (char c : name) {
    bool refused = static_cast<unsigned char>(c) < 0x20 || kRefusedInNames.find(c) != std::string_view::npos;
    out += refused ? '_' : c;
  }
  if (out.empty()) out = "_";
  return out;
}

}  // namespace

std::vector<std::string> FileNames(const std::vector<std::string>& names,
                                   const std::vector<std::string>& taken) {
  std::unordered_set<std::string> used;
  for (const std::string& t : taken) used.insert(UpperText(t));
  auto is_used = [&](const std::string& upper) { return used.count(upper) != 0; };
  std::vector<std::string> out;
  out.reserve(names.size());
  for (const std::string& name : names) {
    std::string clean = CleanName(name);
    std::string candidate = clean;
    for (int n = 2; is_used(UpperText(candidate)); ++n) candidate = clean + "_" + std::to_string(n);
    used.insert(UpperText(candidate));
    out.push_back(std::move(candidate));
  }
  return out;
}

const std::string& LinetypeNameOf(const WritePlan& plan, std::int32_t code) {
  static const std::string kByLayer = "ByLayer", kByBlock = "ByBlock";
  static const std::vector<std::string> kOurs = [] {
    std::vector<std::string> names;
    for (const LineStyleDef& def : kLineStyles) names.emplace_back(def.linetype);
    return names;
  }();
  if (code == kLineStyleByLayer) return kByLayer;
  if (code == kLineStyleByBlock) return kByBlock;
  if (code >= kFirstFileLineStyle) {
    auto i = static_cast<std::size_t>(code - kFirstFileLineStyle);
    if (i < plan.file_linetype_names.size()) return plan.file_linetype_names[i];
  }
  for (std::size_t i = 0; i < kLineStyles.size(); ++i) {
    if (kLineStyles[i].code == code) return kOurs[i];
  }
  return kOurs[0];
}

}  // namespace vx::drawing::dxf
