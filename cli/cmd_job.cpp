// vextrane job: one panel job file to a drawing or picture (-o), and optionally to pictures
// and to the document as JSON.
#include <CLI/CLI.hpp>
#include <memory>

#include "cli/commands.h"
#include "cli/job_reports.h"
#include "cli/job_runner.h"
#include "cli/outputs.h"
#include "cli/report.h"
#include "cli/streams.h"
#include "core/error.h"

namespace vx::cli {

namespace {

struct JobOptions {
  std::string job, templates;
  bool strict = false;
  DrawingOutputs outputs;
};

// The output options are checked first, so a usage mistake is reported before the library is
// loaded or the job is run. Each later stage needs the one before it: no library, no run.
int RunJob(JobOptions& o) {
  if (const std::string why = CheckOutputs(o.outputs); !why.empty()) return BadUsage(why);
  host::TemplateLibrary library;
  try {
    library = host::TemplateLibrary::Load(o.templates);
  } catch (const CadError& e) {
    return Failed(e.what());
  }
  if (!ReportLibraryProblems(o.templates, library, o.strict)) return kExitFailed;
  Progress progress;
  progress.Show("running " + o.job);
  // An empty name tells the run to save nothing itself; the drawing is then written by
  // WriteOutputs below.
  const std::string engine_out = o.outputs.SavedByComponent() ? o.outputs.out : std::string();
  JobRunResult run =
      RunJobFile(o.job, library, engine_out, o.outputs.NeedsDrawing(), {o.outputs.write.dwg_version, o.strict, {}});
  ReportJobProblems(o.job, run.problems, o.strict);
  int exit_code = kExitOk;
  // A run with an error may still have yielded a drawing, which is written all the same. The exit
  // code stays failed, since a successful write never resets it.
  if (!run.error.empty()) exit_code = Failed(InputName(o.job) + ": " + run.error);
  if (run.read && run.outcome.drawing && !WriteOutputs(*run.outcome.drawing, o.outputs, progress))
    exit_code = kExitFailed;
  return exit_code;
}

}  // namespace

// The shared options outlive this call because the runner holds them, as CLI11 writes into them
// only when it parses.
Runner SetUpJob(CLI::App& sub) {
  auto o = std::make_shared<JobOptions>();
  sub.add_option("JOB", o->job, "The panel job file; - for standard input")->required();
  sub.add_option("--templates", o->templates, "The template library: a file of [NAME] sections or a folder of NAME.tpl files")
      ->required()
      ->type_name("LIB");
  AddDrawingOutputs(sub, o->outputs);
  AddStrictOption(sub, o->strict);
  return [o] { return RunJob(*o); };
}

}  // namespace vx::cli
