// vextrane draw: runs a drawing script (cli/draw_script.h) on a cad object, then saves the
// drawing (DWG, or DXF by the extension of OUT), writes pictures and prints it as JSON.
// Exit codes: 0 done, 1 the script is bad or an output could not be written, 2 bad usage.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "cli/commands.h"
#include "cli/draw_script.h"
#include "cli/outputs.h"
#include "component/cad.h"
#include "window/frm_cad.h"

namespace vx::cli {

namespace {

constexpr const char* kUsage = "usage: vextrane draw SCRIPT [-o OUT] [--svg F] [--png F] [--json]\n";

int BadUsage(const std::string& why) {
  std::fprintf(stderr, "vextrane draw: %s\n%s", why.c_str(), kUsage);
  return kExitUsage;
}

}  // namespace

int RunDraw(const Args& args) {
  std::string script;
  DrawingOutputs outputs;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const OptionTaken taken = TakeOutputOption(args, i, outputs);
    if (taken == OptionTaken::MissingValue) return BadUsage(a + " needs a file name");
    if (taken == OptionTaken::Taken) {
      continue;
    } else if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      std::fputs("script methods (one call a line):\n", stdout);
      for (const std::string& m : DrawScriptMethods()) std::printf("  %s\n", m.c_str());
      return kExitOk;
    } else if (a.size() > 1 && a[0] == '-') {
      return BadUsage("unknown option '" + a + "'");
    } else if (script.empty()) {
      script = a;
    } else {
      return BadUsage("more than one script");
    }
  }
  if (script.empty()) return BadUsage("no script");

  std::string text;
  {
    std::ifstream in(script, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "vextrane draw: %s: cannot be read\n", script.c_str());
      return kExitFailed;
    }
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
  }
  const ScriptParse parsed = ParseDrawScript(text);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "vextrane draw: %s: %s\n", script.c_str(), parsed.error.c_str());
    return kExitFailed;
  }

  cad drawer;
  RunDrawScript(parsed.calls, drawer);
  drawing::EngineDocument& document = window::ThreadWindow().vdSt().Engine();

  int exit_code = kExitOk;
  if (!outputs.out.empty() && !document.Save(outputs.out, window::kSaveFormatDwg)) {
    std::fprintf(stderr, "vextrane draw: %s\n", document.LastFileMessage().c_str());
    exit_code = kExitFailed;
  }
  if (!WritePicturesAndJson("draw", document.Data(), outputs)) exit_code = kExitFailed;
  return exit_code;
}

}  // namespace vx::cli
