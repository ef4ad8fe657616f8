// vextrane job: one panel job file to a DWG or DXF file (by the extension of OUT), and
// optionally to pictures and to the document as JSON.
#include <cstdio>

#include "cli/commands.h"
#include "cli/job_runner.h"
#include "cli/pictures.h"
#include "core/error.h"
#include "drawing/json.h"

namespace vx::cli {

namespace {

constexpr const char* kUsage = "usage: vextrane job JOB --templates LIB [-o OUT] [--svg F] [--png F] [--json]\n";

int BadUsage(const std::string& why) {
  std::fprintf(stderr, "vextrane job: %s\n%s", why.c_str(), kUsage);
  return kExitUsage;
}

}  // namespace

int RunJob(const Args& args) {
  std::string job, templates, out, svg, png;
  bool json = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& target) {
      if (i + 1 >= args.size()) return false;
      target = args[++i];
      return true;
    };
    if (a == "--templates") {
      if (!value(templates)) return BadUsage("--templates needs a library");
    } else if (a == "-o") {
      if (!value(out)) return BadUsage("-o needs a file name");
    } else if (a == "--svg") {
      if (!value(svg)) return BadUsage("--svg needs a file name");
    } else if (a == "--png") {
      if (!value(png)) return BadUsage("--png needs a file name");
    } else if (a == "--json") {
      json = true;
    } else if (!a.empty() && a[0] == '-') {
      return BadUsage("unknown option '" + a + "'");
    } else if (job.empty()) {
      job = a;
    } else {
      return BadUsage("more than one job file");
    }
  }
  if (job.empty()) return BadUsage("no job file");
  if (templates.empty()) return BadUsage("no template library (--templates LIB)");
  if (out.empty() && svg.empty() && png.empty() && !json) return BadUsage("no output (-o, --svg, --png or --json)");

  host::TemplateLibrary library;
  try {
    library = host::TemplateLibrary::Load(templates);
  } catch (const CadError& e) {
    std::fprintf(stderr, "vextrane job: %s\n", e.what());
    return kExitFailed;
  }

  JobRunResult run = RunJobFile(job, library, out, json || !svg.empty() || !png.empty());
  int exit_code = kExitOk;
  if (!run.error.empty()) {
    std::fprintf(stderr, "vextrane job: %s: %s\n", job.c_str(), run.error.c_str());
    exit_code = kExitFailed;
  }
  if (!run.read) return exit_code;
  if (run.outcome.drawing) {
    if (json) std::fputs((drawing::DocumentJson(*run.outcome.drawing) + "\n").c_str(), stdout);
    for (const std::string& picture : {svg, png}) {
      if (picture.empty()) continue;
      std::string why = WritePicture(*run.outcome.drawing, picture);
      if (!why.empty()) {
        std::fprintf(stderr, "vextrane job: %s\n", why.c_str());
        exit_code = kExitFailed;
      }
    }
  }
  return exit_code;
}

}  // namespace vx::cli
