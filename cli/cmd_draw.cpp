// vextrane draw: runs a drawing script (cli/draw_script.h) on a cad object, then writes the
// drawing and its pictures and prints it as JSON.
// Exit codes: 0 done, 1 the script is bad or an output could not be written, 2 bad usage.
#include <CLI/CLI.hpp>
#include <fstream>
#include <memory>

#include "cli/commands.h"
#include "cli/draw_script.h"
#include "cli/outputs.h"
#include "cli/report.h"
#include "cli/streams.h"
#include "component/cad.h"
#include "window/frm_cad.h"

namespace vx::cli {

namespace {

struct DrawOptions {
  std::string script;
  DrawingOutputs outputs;
};

int RunDraw(DrawOptions& o) {
  if (const std::string why = CheckOutputs(o.outputs); !why.empty()) return BadUsage(why);
  std::ifstream file;
  std::string why;
  std::istream* in = OpenInput(o.script, file, why);
  if (!in) return Failed(InputName(o.script) + ": " + why);

  // Each line runs as it is read, so that the script is never held whole; a bad line stops
  // the run before anything is written.
  Progress progress;
  progress.Show("drawing");
  constexpr int kLinesPerProgress = 1 << 16;
  cad drawer;
  const std::string error = ReadDrawScript(*in, [&](const ScriptCall& call) {
    RunScriptCall(call, drawer);
    if (call.line % kLinesPerProgress == 0) progress.Show("drawing: line " + std::to_string(call.line));
  });
  // A read error is no end of the script: nothing is saved.
  if (InputReadFailed(o.script, *in, why)) return Failed(InputName(o.script) + ": " + why);
  if (!error.empty()) return Failed(InputName(o.script) + ": " + error);
  drawing::EngineDocument& document = window::ThreadWindow().vdSt().Engine();

  int exit_code = kExitOk;
  if (o.outputs.SavedByComponent()) {
    progress.Show("writing " + o.outputs.out);
    document.SetSaveVersion(o.outputs.write.dwg_version);  // checked when the options were read
    if (!document.Save(o.outputs.out, window::kSaveFormatDwg)) exit_code = Failed(document.LastFileMessage());
  }
  if (!WriteOutputs(document.Data(), o.outputs, progress)) exit_code = kExitFailed;
  return exit_code;
}

std::string MethodsText() {
  std::string text = "Script methods (one call a line):\n";
  for (const std::string& m : DrawScriptMethods()) text += "  " + m + "\n";
  return text;
}

}  // namespace

Runner SetUpDraw(CLI::App& sub) {
  auto o = std::make_shared<DrawOptions>();
  sub.add_option("SCRIPT", o->script, "The drawing script; - for standard input")->required();
  AddDrawingOutputs(sub, o->outputs);
  sub.footer(MethodsText());
  return [o] { return RunDraw(*o); };
}

}  // namespace vx::cli
