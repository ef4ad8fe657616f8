// vextrane convert IN OUT
// Opens a DWG or DXF file and saves the document as OUT: DXF when OUT ends in ".dxf" (any
// case), DWG R2000 otherwise. OUT is replaced only when the whole file was written.
#include <cstdio>
#include <string>

#include "cli/commands.h"
#include "drawing/files/files.h"

namespace vx::cli {

namespace {
constexpr const char* kConvertUsage =
    "usage: vextrane convert IN OUT\n"
    "  IN   a DWG (R13 to R2018) or DXF file\n"
    "  OUT  written as DXF R2000 when it ends in .dxf, as DWG R2000 otherwise\n";
}

int RunConvert(const Args& args) {
  std::string in, out;
  for (const std::string& a : args) {
    if (a == "-h" || a == "--help") {
      std::fputs(kConvertUsage, stdout);
      return kExitOk;
    }
    if (a.size() > 1 && a[0] == '-') {
      std::fprintf(stderr, "vextrane convert: unknown option %s\n%s", a.c_str(), kConvertUsage);
      return kExitUsage;
    }
    if (in.empty()) in = a;
    else if (out.empty()) out = a;
    else {
      std::fprintf(stderr, "vextrane convert: two files only\n%s", kConvertUsage);
      return kExitUsage;
    }
  }
  if (out.empty()) {
    std::fputs(kConvertUsage, stderr);
    return kExitUsage;
  }
  drawing::Document doc;
  drawing::FileResult r = drawing::OpenFile(doc, in);
  if (!r.ok) {
    std::fprintf(stderr, "vextrane convert: %s\n", r.message.c_str());
    return kExitFailed;
  }
  if (!r.message.empty()) std::fprintf(stderr, "vextrane convert: %s\n", r.message.c_str());
  r = drawing::SaveFile(doc, out);
  if (!r.ok) {
    std::fprintf(stderr, "vextrane convert: %s\n", r.message.c_str());
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace vx::cli
