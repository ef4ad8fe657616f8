/*
 * Settles the names a DXF file uses and looks up names and handles in a finished WritePlan. Naming
 * runs in two steps, cleaning refused characters and then making names unique without regard to
 * case, and the order of the input decides who keeps the plain name. The lookups fall back to a
 * default such as Continuous or Standard rather than fail. ObjectOwners is the part that changes
 * during a save: it notes which extension dictionaries already have an owner.
 */
#include "drawing/dxf/write_plan.h"

#include <string_view>
#include <unordered_set>

#include "core/text_case.h"
#include "drawing/model/block_names.h"
#include "drawing/dxf/text_codec.h"
#include "drawing/model/line_styles.h"

namespace vx::drawing::dxf {

namespace {

constexpr std::string_view kRefusedInNames = "<>/\\\":;?*|,=`";

// Works byte by byte. The cast to unsigned matters: where char is signed, bytes of 0x80 and up
// would count as below 0x20, and non-ASCII letters would turn into underscores.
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

// The name, or the name with "_2", "_3", ... appended, whichever is not used yet (ignoring case).
std::string Unused(const std::string& clean, std::unordered_set<std::string>& used) {
  std::string candidate = clean;
  // With "Wall" in use, "wall" becomes "wall_2", and a third one "_3", since the set holds
  // upper-cased names.
  for (int n = 2; used.count(UpperText(candidate)) != 0; ++n) candidate = clean + "_" + std::to_string(n);
  used.insert(UpperText(candidate));
  return candidate;
}

}  // namespace

std::vector<std::string> FileNames(const std::vector<std::string>& names,
                                   const std::vector<std::string>& taken) {
  std::unordered_set<std::string> used;
  for (const std::string& t : taken) used.insert(UpperText(t));
  std::vector<std::string> out;
  out.reserve(names.size());
  // One set serves the whole list, so result i belongs to names[i] and avoids both the taken names
  // and the earlier results.
  for (const std::string& name : names) out.push_back(Unused(CleanName(name), used));
  return out;
}

std::vector<std::string> BlockFileNames(const std::vector<std::string>& names) {
  std::vector<std::string> out;
  out.reserve(names.size());
  for (const std::string& name : names) {
    std::string clean = CleanName(name);
    // CleanName turns the star into an underscore, so "*U3" comes back as "_U3" and gets its star
    // again here.
    if (name.starts_with('*')) clean.front() = '*';
    if (!IsAnonymousBlockName(clean)) clean.front() = CleanName(name).front();  // a space's name
    out.push_back(std::move(clean));
  }
  // Numbering may change the anonymous names, so it has to come before they are entered as used
  // below.
  NumberAnonymousNames(out);
  // The spaces' names, and those R12 files give them.
  std::unordered_set<std::string> used{"*MODEL_SPACE", "*PAPER_SPACE", "$MODEL_SPACE", "$PAPER_SPACE"};
  // Anonymous names are reserved first, so an ordinary name gives way to them wherever it stands
  // in the list.
  for (const std::string& name : out)
    if (IsAnonymousBlockName(name)) used.insert(UpperText(name));
  for (std::string& name : out)
    if (!IsAnonymousBlockName(name)) name = Unused(name, used);
  return out;
}

// Returns a reference to a function-local static or into the plan, so the plan must outlive the
// use of the result. kOurs runs parallel to kLineStyles, index for index.
const std::string& LinetypeNameOf(const WritePlan& plan, std::int32_t code) {
  static const std::string kByLayer = "ByLayer", kByBlock = "ByBlock";
  static const std::vector<std::string> kOurs = [] {
    std::vector<std::string> names;
    for (const LineStyleDef& def : kLineStyles) names.emplace_back(def.linetype);
    return names;
  }();
  if (code == kLineStyleByLayer) return kByLayer;
  if (code == kLineStyleByBlock) return kByBlock;
  // A file linetype code beyond the plan's list goes on to the search below and, if unmatched,
  // ends at kOurs[0].
  if (code >= kFirstFileLineStyle) {
    auto i = static_cast<std::size_t>(code - kFirstFileLineStyle);
    if (i < plan.file_linetype_names.size()) return plan.file_linetype_names[i];
  }
  for (std::size_t i = 0; i < kLineStyles.size(); ++i) {
    if (kLineStyles[i].code == code) return kOurs[i];
  }
  return kOurs[0];
}

Handle LinetypeHandleOf(const WritePlan& plan, std::int32_t code) {
  if (code == kLineStyleByLayer) return plan.ltype_bylayer;
  if (code == kLineStyleByBlock) return plan.ltype_byblock;
  if (code >= kFirstFileLineStyle) {
    auto i = static_cast<std::size_t>(code - kFirstFileLineStyle);
    if (i < plan.ltype_file.size()) return plan.ltype_file[i];
  }
  // ltype_ours leaves out entry 0 of kLineStyles, hence i - 1: style 1 has its handle at index 0.
  // A code matching only entry 0 gets ltype_continuous.
  for (std::size_t i = 1; i < kLineStyles.size() && i - 1 < plan.ltype_ours.size(); ++i)
    if (kLineStyles[i].code == code) return plan.ltype_ours[i - 1];
  return plan.ltype_continuous;
}

bool HoldsMultileaders(DxfVersion version) { return version >= DxfVersion::kR2007; }

const std::string& TextStyleNameOf(const WritePlan& plan, std::uint32_t style) {
  static const std::string kStandard = "Standard";
  // Styles count from 1: style 1 is text_style_names[0], while 0 and numbers past the end give
  // Standard.
  return style > 0 && style <= plan.text_style_names.size() ? plan.text_style_names[style - 1] : kStandard;
}

std::string LayerFileName(const Document& doc, const WritePlan& plan, std::string_view name) {
  const std::int64_t id = doc.FindLayer(name);
  if (id >= 0 && static_cast<std::size_t>(id) < plan.layer_names.size()) return plan.layer_names[static_cast<std::size_t>(id)];
  return EncodeText(name, plan.encoding);
}

std::string ApplicationFileName(const WritePlan& plan, std::string_view name) {
  auto found = plan.application_names.find(UpperText(name));
  return found != plan.application_names.end() ? found->second : EncodeText(name, plan.encoding);
}

// The first owner to ask gets the dictionary and is recorded; later ones get 0, so each dictionary
// is written with a single owner. Index 0 means no object.
Handle ObjectOwners::Own(const WritePlan& plan, std::uint32_t object, Handle owner) {
  if (!kept || object == 0 || object >= plan.objects.size()) return 0;
  taken.resize(plan.objects.size());
  if (taken[object]) return 0;
  taken[object] = true;
  xdictionaries.emplace_back(object, owner);
  return plan.objects[object];
}

}  // namespace vx::drawing::dxf
