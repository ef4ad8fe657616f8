/*
 * Declares, checks and writes the outputs that drawing commands share. AddDrawingOutputs binds the
 * options to the fields of one DrawingOutputs, which must therefore outlive the parse.
 * CheckOutputs then settles out_format, on which SavedByComponent relies to decide whether
 * WriteOutputs leaves -o alone, so it has to run before either of them.
 */
#include "cli/outputs.h"

#include <CLI/CLI.hpp>
#include <cstdio>

#include "cli/documents.h"
#include "cli/streams.h"
#include "drawing/files/files.h"
#include "drawing/files/json.h"

namespace vx::cli {

bool DrawingOutputs::SavedByComponent() const {
  if (out.empty() || IsStandardStream(out)) return false;
  // The component's save writes DXF R2000 as text; other DXF versions and forms are written here.
  if (out_format == OutputFormat::kDxf && !write.Save().dxf.IsDefault()) return false;
  // Format and name must agree: DWG asked for under a .dxf name, or DXF under another extension,
  // is written by WriteOutputs instead.
  return (out_format == OutputFormat::kDwg && !drawing::IsDxfName(out)) ||
         (out_format == OutputFormat::kDxf && drawing::IsDxfName(out));
}

void AddDrawingOutputs(CLI::App& sub, DrawingOutputs& outputs) {
  sub.add_option("-o,--output", outputs.out, "The drawing (DWG, DXF) or picture (SVG, PNG, PDF) to write; - for standard output")
      ->type_name("OUT");
  AddWriteOptions(sub, outputs.write, kEveryFormat,
                  "What -o writes, needed for -o - and for a name of another extension");
  sub.add_option("--svg", outputs.svg, "Also an SVG picture of the drawing")->type_name("FILE");
  sub.add_option("--png", outputs.png, "Also a PNG picture of the drawing")->type_name("FILE");
  sub.add_flag("--json", outputs.json, "Print the drawing as JSON (docs/document-json.md)");
}

std::string CheckOutputs(DrawingOutputs& outputs) {
  if (!outputs.Any()) return "no output (-o, --svg, --png or --json)";
  // Counts claims on standard output, where two outputs would run together: --json with -o - makes
  // 2 and is refused. An empty name is an output not asked for.
  int to_standard_output = outputs.json ? 1 : 0;
  for (const std::string* name : {&outputs.out, &outputs.svg, &outputs.png})
    if (IsStandardStream(*name)) ++to_standard_output;
  if (to_standard_output > 1) return "only one output can go to standard output";
  if (!outputs.out.empty()) {
    std::string why;
    std::optional<OutputFormat> format = ResolveFormat(outputs.out, outputs.write, kEveryFormat, why);
    if (!format) return why;
    outputs.out_format = *format;
  } else if (!outputs.write.format.empty()) {
    return "--format tells what -o writes, and there is no -o";
  }
  return {};
}

bool WriteOutputs(const drawing::Document& doc, const DrawingOutputs& outputs, Progress& progress) {
  bool ok = true;
  auto write = [&](const std::string& name, OutputFormat format) {
    if (name.empty()) return;
    // A failure is reported and remembered, but the remaining outputs are still tried.
    const std::string why = WriteDocument(doc, name, format, progress, {}, outputs.write.Save());
    if (!why.empty()) {
      Failed(why);
      ok = false;
    }
  };
  // Skipped when the component's save covers -o, so the file is not written twice.
  if (!outputs.SavedByComponent()) write(outputs.out, outputs.out_format);
  write(outputs.svg, OutputFormat::kSvg);
  write(outputs.png, OutputFormat::kPng);
  if (outputs.json) {
    std::string why;
    if (!WriteJsonOutput(doc, why)) {
      Failed("standard output: " + why);
      ok = false;
    }
  }
  return ok;
}

}  // namespace vx::cli
