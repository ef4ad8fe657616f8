// vextrane dump FILE [--json]
// The document that opening a DWG or DXF file gives, as JSON (docs/document-json.md).
#include <CLI/CLI.hpp>
#include <memory>

#include "cli/commands.h"
#include "cli/documents.h"
#include "cli/streams.h"
#include "drawing/files/json.h"

namespace vx::cli {

namespace {

struct DumpOptions {
  std::string file;
  bool json = true;
};

int RunDump(DumpOptions& o) {
  drawing::Document doc;
  Progress progress;
  std::string why;
  if (!OpenDrawing(o.file, doc, progress, why)) return Failed(why);
  progress.Finish();
  if (!WriteJsonOutput(doc, why)) return Failed("standard output: " + why);
  return kExitOk;
}

}  // namespace

Runner SetUpDump(CLI::App& sub) {
  auto o = std::make_shared<DumpOptions>();
  sub.add_option("FILE", o->file, "The CAD file (" + ReadableFilesText() + "); - for standard input")->required();
  sub.add_flag("--json", o->json, "The document as JSON (the only form, and the default)");
  return [o] { return RunDump(*o); };
}

}  // namespace vx::cli
