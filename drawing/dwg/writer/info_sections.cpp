#include "drawing/dwg/writer/info_sections.h"

#include <string_view>

#include "drawing/dwg/container/file_sections.h"
#include "vextrane/version.h"

namespace vx::drawing::dwg {
namespace {

constexpr int kSummaryTexts = 8;  // title, subject, author, keywords, comments, saved by, revision, hyperlink base
constexpr std::size_t kChecksumSize = 16;
constexpr std::uint32_t kAppInfoFormat = 3;  // the class version AutoCAD writes
constexpr std::uint32_t kAppInfoTexts = 3;   // version, comment, product

// A 16-bit count of characters (the closing NUL counted), then the characters and the NUL:
// a byte each, or (wide) two bytes each. Our texts here are ASCII.
void AppendText(std::string& out, std::string_view text, bool wide) {
  AppendRs(out, static_cast<std::uint16_t>(text.size() + 1));
  for (char c : text) {
    out += c;
    if (wide) out += '\0';
  }
  out += '\0';
  if (wide) out += '\0';
}

void AppendTime(std::string& out, const JulianTime& t) {
  AppendRl(out, t.days);
  AppendRl(out, t.ms);
}

}  // namespace

std::string SummaryInfoSection(Version version, const JulianTime& created, const JulianTime& updated) {
  const bool wide = version >= Version::R2007;
  std::string s;
  for (int i = 0; i < kSummaryTexts; ++i) AppendText(s, "", wide);
  AppendTime(s, JulianTime{0, 0});  // time spent editing
  AppendTime(s, created);
  AppendTime(s, updated);
  AppendRs(s, 0);  // custom properties
  AppendRl(s, 0);
  AppendRl(s, 0);
  return s;
}

std::string AppInfoSection() {
  static constexpr std::string_view kName = "AppInfoDataList";
  static constexpr std::string_view kComment = "Written by Vextrane";
  const std::string version = VEXTRANE_VERSION_TEXT;
  const std::string product = "<ProductInformation name =\"Vextrane\" build_version=\"" + version +
                              "\" registry_version=\"" + version +
                              "\" install_id_string=\"Vextrane\" registry_localeID=\"1033\"/>";
  std::string s;
  AppendRl(s, kAppInfoFormat);
  AppendText(s, kName, true);
  AppendRl(s, kAppInfoTexts);
  for (std::string_view text : {std::string_view(version), kComment, std::string_view(product)}) {
    s.append(kChecksumSize, '\0');
    AppendText(s, text, true);
  }
  return s;
}

}  // namespace vx::drawing::dwg
