// vextrane info FILE [--json]
// A CAD file in brief, as ogrinfo -so or ezdxf info give it: format and version, code page,
// units, extents, the layers with their states, entity counts per kind in model space and in
// every block.
#include <CLI/CLI.hpp>

#include <map>
#include <memory>

#include "cli/commands.h"
#include "cli/documents.h"
#include "cli/report.h"
#include "cli/streams.h"
#include "core/color.h"
#include "drawing/dxf/insunits.h"
#include "drawing/files/json.h"
#include "drawing/model/dxf_names.h"
#include "drawing/render/view.h"

namespace vx::cli {

namespace {

// The drawing units by their $INSUNITS code.
constexpr const char* kUnitNames[] = {
    "unitless",   "inches",     "feet",        "miles",      "millimetres", "centimetres", "metres",
    "kilometres", "microinches", "mils",       "yards",      "angstroms",   "nanometres",  "microns",
    "decimetres", "decametres", "hectometres", "gigametres", "astronomical units", "light years", "parsecs",
};

// CLI11 fills these fields while it parses, and RunInfo reads them afterwards. json and
// list_layouts may both be set; the layout list then wins.
struct InfoOptions {
  std::string file;
  bool json = false;
  bool list_layouts = false;
};

// Entities per kind, by DXF name (LINE, SPLINE, MULTILEADER): an entity the readers carry
// without reading its geometry counts under its file's type name.
using KindCounts = std::map<std::string, std::size_t>;

KindCounts CountKinds(const drawing::Document& doc, const std::vector<drawing::Entity>& entities) {
  KindCounts counts;
  for (const drawing::Entity& e : entities) ++counts[std::string(drawing::DxfNameOf(doc, e))];
  return counts;
}

std::string CountsJson(const KindCounts& counts) {
  std::string text = "{";
  for (const auto& [kind, n] : counts)
    text += (text.size() > 1 ? ", " : "") + drawing::JsonString(kind) + ": " + std::to_string(n);
  return text + "}";
}

std::string CountsText(const KindCounts& counts) {
  std::string text;
  for (const auto& [kind, n] : counts) text += (text.empty() ? "" : ", ") + kind + " " + std::to_string(n);
  return text.empty() ? "none" : text;
}

std::string Bool(bool value) { return value ? "true" : "false"; }
std::string Yes(bool value) { return value ? "yes" : "no"; }

// A layer's true colour from the file, beside its standard index: " (RGB r,g,b)" in the text,
// ", "rgb": [r, g, b]" in the JSON; nothing where the file gave none.
std::string RgbList(std::int32_t rgb, const char* separator) {
  const Rgb16 c = SplitRgb(rgb);
  return std::to_string(c.red) + separator + std::to_string(c.green) + separator + std::to_string(c.blue);
}

// kNoTrueColor marks a layer without a true colour and must be tested before the value is split,
// or the marker itself would be printed as a colour.
std::string TrueColorText(std::int32_t rgb) {
  return rgb == drawing::kNoTrueColor ? std::string() : " (RGB " + RgbList(rgb, ",") + ")";
}

// The piece brings its own leading comma because InfoJson sets it straight after the "color"
// value; a layer without a true colour then has no "rgb" key at all.
std::string TrueColorJson(std::int32_t rgb) {
  return rgb == drawing::kNoTrueColor ? std::string() : ", \"rgb\": [" + RgbList(rgb, ", ") + "]";
}

// Builds the object by hand, so each text from the file or the command line has to pass through
// JsonString, or a quote in a layer name would break the JSON. `units` indexes kUnitNames directly
// and must lie from 0 to 20, the codes that table names.
std::string InfoJson(const InfoOptions& o, const drawing::Document& doc, const drawing::FileFacts& facts,
                     std::int32_t units, const drawing::ViewBox& box) {
  using drawing::JsonNumber;
  using drawing::JsonString;
  std::string j = "{\n  \"file\": " + JsonString(InputName(o.file)) + ",\n  \"format\": " + JsonString(facts.format) +
                  ", \"version\": " + JsonString(facts.version) + ", \"release\": " + JsonString(facts.release) +
                  ", \"code_page\": " + JsonString(facts.code_page) + ",\n  \"units\": {\"insunits\": " +
                  std::to_string(units) + ", \"name\": " + JsonString(kUnitNames[units]) +
                  ", \"units_per_metre\": " + JsonNumber(doc.settings.units_per_metre) + "},\n  \"extents\": ";
  // An empty box has no corners worth printing, so the extents become null and a reader of the
  // JSON can tell "nothing drawn" from a box at the origin.
  j += box.empty ? std::string("null")
                 : "{\"min\": [" + JsonNumber(box.min_x) + ", " + JsonNumber(box.min_y) + "], \"max\": [" +
                       JsonNumber(box.max_x) + ", " + JsonNumber(box.max_y) + "]}";
  j += ",\n  \"layers\": [";
  for (std::size_t i = 0; i < doc.layers.size(); ++i) {
    const drawing::Layer& l = doc.layers[i];
    // The comma goes before each element but the first, which leaves none trailing after the last.
    // The layer stores `off` while the output says "on", hence the negation here and in InfoText.
    j += std::string(i ? "," : "") + "\n    {\"name\": " + JsonString(l.name) + ", \"color\": " + std::to_string(l.color) +
         TrueColorJson(l.true_color) + ", \"linetype\": " + JsonString(drawing::LinetypeNameOf(doc, l.line_style)) + ", \"on\": " + Bool(!l.off) +
         ", \"frozen\": " + Bool(l.frozen) + ", \"locked\": " + Bool(l.locked) + "}";
  }
  // The total is the size of the entity list and the kinds are counted from the same list, so the
  // numbers under "kinds" add up to "entities". The blocks below keep the same rule.
  j += "\n  ],\n  \"model_space\": {\"entities\": " + std::to_string(doc.entities.size()) +
       ", \"kinds\": " + CountsJson(CountKinds(doc, doc.entities)) + "},\n  \"blocks\": [";
  for (std::size_t i = 0; i < doc.blocks.size(); ++i) {
    const drawing::Block& b = doc.blocks[i];
    j += std::string(i ? "," : "") + "\n    {\"name\": " + JsonString(b.name) + ", \"entities\": " +
         std::to_string(b.entities.size()) + ", \"kinds\": " + CountsJson(CountKinds(doc, b.entities)) + "}";
  }
  // With no blocks the bracket closes on the line that opened it, giving "blocks": []; otherwise
  // it goes on a line of its own under the last block.
  j += doc.blocks.empty() ? "]\n}\n" : "\n  ]\n}\n";
  return j;
}

// Tells the same facts as InfoJson in lines for a person. A fact the file lacks is treated
// differently: an empty version or release is left out and an empty code page reads "not given",
// where the JSON keeps its keys with empty strings.
std::string InfoText(const InfoOptions& o, const drawing::Document& doc, const drawing::FileFacts& facts,
                     std::int32_t units, const drawing::ViewBox& box) {
  std::string t = "file: " + InputName(o.file) + "\nformat: " + facts.format;
  if (!facts.version.empty()) t += " " + facts.version;
  if (!facts.release.empty()) t += " (" + facts.release + ")";
  t += "\ncode page: " + (facts.code_page.empty() ? std::string("not given") : facts.code_page);
  t += "\nunits: " + std::string(kUnitNames[units]) + " (INSUNITS " + std::to_string(units) + ")";
  t += "\nextents: " + (box.empty ? std::string("empty")
                                  : "(" + drawing::JsonNumber(box.min_x) + ", " + drawing::JsonNumber(box.min_y) +
                                        ") to (" + drawing::JsonNumber(box.max_x) + ", " +
                                        drawing::JsonNumber(box.max_y) + ")");
  t += "\nlayers: " + std::to_string(doc.layers.size()) + "\n";
  for (const drawing::Layer& l : doc.layers) {
    // Names go through JsonString in the plain text too: the quotes show where a name with blanks
    // ends, and a control character in it is escaped and cannot break the line.
    t += "  " + drawing::JsonString(l.name) + " colour " + std::to_string(l.color) + TrueColorText(l.true_color) +
         ", linetype " +
         drawing::LinetypeNameOf(doc, l.line_style) + ", on " + Yes(!l.off) + ", frozen " + Yes(l.frozen) +
         ", locked " + Yes(l.locked) + "\n";
  }
  t += "model space: " + Counted(doc.entities.size(), "entity", "entities") + ": " + CountsText(CountKinds(doc, doc.entities));
  t += "\nblocks: " + std::to_string(doc.blocks.size()) + "\n";
  for (const drawing::Block& b : doc.blocks) {
    t += "  " + drawing::JsonString(b.name) + ": " + Counted(b.entities.size(), "entity", "entities") +
         ": " + CountsText(CountKinds(doc, b.entities)) + "\n";
  }
  return t;
}

// The layouts, one a line in tab order: name, tab order, entities drawn on it and viewports
// (model space's layout counts the model space entities and has no viewports). A drawing
// without layouts read from a file has the two a save gives it.
std::string LayoutsText(const drawing::Document& doc) {
  if (doc.layouts.empty()) {
    return "layouts: 2\n  \"Model\" tab 0: model space, " + Counted(doc.entities.size(), "entity", "entities") +
           "\n  \"Layout1\" tab 1: 0 entities, 0 viewports\n";
  }
  std::string t = "layouts: " + std::to_string(doc.layouts.size()) + "\n";
  for (const drawing::Layout& l : doc.layouts) {
    t += "  " + drawing::JsonString(l.name) + " tab " + std::to_string(l.tab_order) + ": ";
    // Model space's entities are held by the document, so the count comes from doc.entities and
    // not from the layout's own list. The viewport tally below is skipped.
    if (l.model) {
      t += "model space, " + Counted(doc.entities.size(), "entity", "entities") + "\n";
      continue;
    }
    std::size_t viewports = 0;
    // Holds adds one for a viewport and zero for anything else. The viewports come from the same
    // list, so the subtraction below cannot drop under zero: five entities of which two are
    // viewports print as "3 entities, 2 viewports".
    for (const drawing::Entity& e : l.entities) viewports += drawing::Holds<drawing::ViewportGeom>(e.geometry);
    t += Counted(l.entities.size() - viewports, "entity", "entities") + ", " +
         Counted(viewports, "viewport", "viewports") + " (block " + drawing::JsonString(l.block_name) + ")\n";
  }
  return t;
}

// Reads the drawing, makes the whole report as one text and writes it in one go, so a file that
// fails to open leaves nothing on standard output.
int RunInfo(InfoOptions& o) {
  drawing::Document doc;
  drawing::FileFacts facts;
  Progress progress;
  std::string why;
  // The reason from OpenDrawing already names the file and is passed on unchanged; the one from
  // WriteOutput below gets "standard output: " put before it here.
  if (!OpenDrawing(o.file, doc, progress, why, &facts)) return Failed(why);
  progress.Finish();
  const std::int32_t units = drawing::dxf::InsUnitsOf(doc.settings.units_per_metre);
  const drawing::ViewBox box = drawing::DrawingExtents(doc);
  // The layout list is tested first, so --list-layouts gives its plain text even when --json is
  // set as well.
  const std::string text = o.list_layouts ? LayoutsText(doc)
                           : o.json       ? InfoJson(o, doc, facts, units, box)
                                          : InfoText(o, doc, facts, units, box);
  if (!WriteOutput(std::string(kStandardStream), text, why)) return Failed("standard output: " + why);
  return kExitOk;
}

}  // namespace

// CLI11 keeps references to the option fields and fills them when it parses, after this function
// has returned. The options therefore live on the heap, and the returned runner's share of the
// pointer is what keeps them alive: the runner must be held until parsing is done.
Runner SetUpInfo(CLI::App& sub) {
  auto o = std::make_shared<InfoOptions>();
  sub.add_option("FILE", o->file, "The CAD file (" + ReadableFilesText() + "); - for standard input")->required();
  sub.add_flag("--json", o->json, "The same as one JSON object");
  sub.add_flag("--list-layouts", o->list_layouts,
               "List the layouts only: name, tab order, entities and viewports of each");
  return [o] { return RunInfo(*o); };
}

}  // namespace vx::cli
