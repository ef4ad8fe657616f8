// vextrane job: one panel job file to a DWG or DXF file (by the extension of OUT), and
// optionally to pictures and to the document as JSON.
#include <cstdio>

#include "cli/commands.h"
#include "cli/job_runner.h"
#include "cli/outputs.h"
#include "core/error.h"

namespace vx::cli {

namespace {

constexpr const char* kUsage = "usage: vextrane job JOB --templates LIB [-o OUT] [--svg F] [--png F] [--json]\n";

int BadUsage(const std::string& why) {
  std::fprintf(stderr, "vextrane job: %s\n%s", why.c_str(), kUsage);
  return kExitUsage;
}

}  // namespace

// Nothing is loaded until the job, the library and at least one output are known. Unlike the batch
// command, this one can go on to use the drawing after the job has run.
int RunJob(const Args& args) {
  std::string job, templates;
  DrawingOutputs outputs;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // The shared output options get the first look at each argument; only what TakeOutputOption
    // leaves is tested below.
    const OptionTaken taken = TakeOutputOption(args, i, outputs);
    if (taken == OptionTaken::MissingValue) return BadUsage(a + " needs a file name");
    if (taken == OptionTaken::Taken) {
      continue;
    } else if (a == "--templates") {
      if (i + 1 >= args.size()) return BadUsage("--templates needs a library");
      templates = args[++i];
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
  // Without an output the job would run and leave no result.
  if (!outputs.Any()) return BadUsage("no output (-o, --svg, --png or --json)");

  host::TemplateLibrary library;
  try {
    library = host::TemplateLibrary::Load(templates);
  } catch (const CadError& e) {
    std::fprintf(stderr, "vextrane job: %s\n", e.what());
    return kExitFailed;
  }

  // The last argument is true only when a picture or the JSON is wanted, since those are made from
  // run.outcome.drawing afterwards. With -o alone it is false.
  JobRunResult run = RunJobFile(job, library, outputs.out, outputs.json || !outputs.svg.empty() || !outputs.png.empty());
  int exit_code = kExitOk;
  // An error does not end the command here. If the job was read and left a drawing, the pictures
  // and JSON are still written, and the exit code stays kExitFailed.
  if (!run.error.empty()) {
    std::fprintf(stderr, "vextrane job: %s: %s\n", job.c_str(), run.error.c_str());
    exit_code = kExitFailed;
  }
  if (!run.read) return exit_code;
  if (run.outcome.drawing && !WritePicturesAndJson("job", *run.outcome.drawing, outputs)) exit_code = kExitFailed;
  return exit_code;
}

}  // namespace vx::cli
