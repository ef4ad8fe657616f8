// vextrane dump FILE --json
// The document that opening a DWG or DXF file gives, as JSON (docs/document-json.md).
#include <cstdio>
#include <string>

#include "cli/commands.h"
#include "drawing/files/files.h"
#include "drawing/files/json.h"

namespace vx::cli {

namespace {
constexpr const char* kDumpUsage = "usage: vextrane dump FILE --json\n";
}

int RunDump(const Args& args) {
  std::string file;
  bool json = false;
  for (const std::string& a : args) {
    if (a == "--json") json = true;
    else if (a == "-h" || a == "--help") {
      std::fputs(kDumpUsage, stdout);
      return kExitOk;
    } else if (!a.empty() && a[0] == '-') {
      std::fprintf(stderr, "vextrane dump: unknown option %s\n%s", a.c_str(), kDumpUsage);
      return kExitUsage;
    } else if (file.empty()) file = a;
    else {
      std::fprintf(stderr, "vextrane dump: one file only\n%s", kDumpUsage);
      return kExitUsage;
    }
  }
  if (file.empty() || !json) {
    std::fputs(kDumpUsage, stderr);
    return kExitUsage;
  }
  drawing::Document doc;
  drawing::FileResult r = drawing::OpenFile(doc, file);
  if (!r.ok) {
    std::fprintf(stderr, "vextrane dump: %s\n", r.message.c_str());
    return kExitFailed;
  }
  if (!r.message.empty()) std::fprintf(stderr, "vextrane dump: %s\n", r.message.c_str());
  std::string out = drawing::DocumentJson(doc);
  out += '\n';
  std::fwrite(out.data(), 1, out.size(), stdout);
  return kExitOk;
}

}  // namespace vx::cli
