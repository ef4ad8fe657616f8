#pragma once
// The outputs that the drawing commands (draw, job) share: -o OUT (a drawing or a picture, by
// --format or the name's extension), --svg F and --png F (a picture of that kind whatever the
// name), --json (the document on standard output). At most one of them goes to standard
// output ("-").
#include <string>

#include "cli/formats.h"
#include "cli/report.h"
#include "drawing/model/document.h"

namespace vx::cli {

struct DrawingOutputs {
  std::string out, svg, png;
  bool json = false;
  WriteOptions write;
  OutputFormat out_format = OutputFormat::kDwg;  // what -o writes, once checked

  bool Any() const { return !out.empty() || !svg.empty() || !png.empty() || json; }
  // Whether the component's own save writes -o as asked: a file, as DWG, or as DXF R2000 text
  // when the name ends in .dxf (the rule of the engine's save).
  bool SavedByComponent() const;
  // Whether anything but -o needs the drawing after the run.
  bool NeedsDrawing() const { return Any() && !(SavedByComponent() && svg.empty() && png.empty() && !json); }
};

void AddDrawingOutputs(CLI::App& sub, DrawingOutputs& outputs);

// Checks the outputs after parsing and settles what -o writes. An empty text when they are
// good, else what is wrong (bad usage).
std::string CheckOutputs(DrawingOutputs& outputs);

// Writes every output that the component did not save, reporting each failure. Returns false
// when one failed.
bool WriteOutputs(const drawing::Document& doc, const DrawingOutputs& outputs, Progress& progress);

}  // namespace vx::cli
