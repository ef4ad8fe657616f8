// vextrane convert IN OUT [--format dwg|dxf] [--dwg-version YEAR] [--dxf-version V] [--dxf-binary]
// Opens a DWG or DXF file and saves the document as OUT: DWG (R2000, or the version of
// --dwg-version) or DXF (R2000 text, or the version of --dxf-version, binary with
// --dxf-binary) by --format or OUT's extension. OUT is replaced only when the whole file was written.
#include <CLI/CLI.hpp>
#include <memory>

#include "cli/commands.h"
#include "cli/documents.h"

namespace vx::cli {

namespace {

struct ConvertOptions {
  std::string in, out;
  WriteOptions write;
};

int RunConvert(ConvertOptions& o) {
  std::string why;
  const std::optional<OutputFormat> format = ResolveFormat(o.out, o.write, kDrawingFormats, why);
  if (!format) return BadUsage(why);
  drawing::Document doc;
  Progress progress;
  if (!OpenDrawing(o.in, doc, progress, why)) return Failed(why);
  why = WriteDocument(doc, o.out, *format, progress, {}, o.write.Save());
  if (!why.empty()) return Failed(why);
  return kExitOk;
}

}  // namespace

Runner SetUpConvert(CLI::App& sub) {
  auto o = std::make_shared<ConvertOptions>();
  sub.add_option("IN", o->in, "The CAD file to read: " + ReadableFilesText() + "; - for standard input")->required();
  sub.add_option("OUT", o->out, "The file to write, as DWG (.dwg: R2000, or the --dwg-version) or DXF (.dxf: R2000, or the --dxf-version); - for standard output")
      ->required();
  AddWriteOptions(sub, o->write, kDrawingFormats,
                  "What OUT is written as, needed for OUT - and for a name of another extension");
  return [o] { return RunConvert(*o); };
}

}  // namespace vx::cli
