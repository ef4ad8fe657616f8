// vextrane batch: many panel job files to OUTDIR/<job name>.dwg (or .dxf) on N threads. Each
// thread has its own export window and drawing document; each job gets a fresh variable set.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "cli/batch_runner.h"
#include "cli/commands.h"
#include "cli/formats.h"
#include "cli/job_reports.h"
#include "cli/report.h"
#include "core/error.h"
#include "drawing/files/files.h"

namespace vx::cli {

namespace {

constexpr int kMostThreads = 256;

struct BatchOptions {
  std::string templates, outdir;
  int threads = 0;  // 0: one a core
  bool strict = false;
  std::vector<std::string> jobs;
  WriteOptions write;
};

int RunBatch(BatchOptions& o) {
  std::string why;
  // Every job is written under its own name with the extension of the format.
  const std::optional<OutputFormat> format = ResolveFormat("jobs.dwg", o.write, kDrawingFormats, why);
  if (!format) return BadUsage(why);
  const std::string extension = std::string(".") + FormatName(*format);
  const int threads = o.threads > 0 ? o.threads : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

  namespace fs = std::filesystem;
  std::vector<std::string> outputs;
  std::set<std::string> names;
  for (const std::string& job : o.jobs) {
    const std::string name = fs::path(drawing::PathFromUtf8(job)).stem().string();
    if (!names.insert(name).second) return BadUsage("two jobs would both write " + name + extension);
    outputs.push_back((fs::path(drawing::PathFromUtf8(o.outdir)) / (name + extension)).string());
  }
  std::error_code ec;
  fs::create_directories(drawing::PathFromUtf8(o.outdir), ec);
  if (ec) return Failed(o.outdir + ": cannot make the output folder: " + ec.message());

  host::TemplateLibrary library;
  try {
    library = host::TemplateLibrary::Load(o.templates);
  } catch (const CadError& e) {
    return Failed(e.what());
  }
  if (!ReportLibraryProblems(o.templates, library, o.strict)) return kExitFailed;

  // On a terminal the count is shown as it grows; elsewhere (--progress) a line for about
  // every hundredth of the jobs, not one for each.
  Progress progress;
  const std::size_t total = o.jobs.size(), step = std::max<std::size_t>(1, total / 100);
  const std::vector<BatchJobResult> results =
      RunJobs(o.jobs, outputs, library, threads, [&](std::size_t done, std::size_t failed_so_far) {
        if (done % step != 0 && done != total) return;
        progress.Show(std::to_string(done) + "/" + Counted(total, "job", "jobs") + ", " +
                      std::to_string(failed_so_far) + " failed");
      }, {o.write.dwg_version, o.strict, o.write.Save().dxf});
  progress.Finish();

  std::size_t failed = 0;
  for (std::size_t i = 0; i < o.jobs.size(); ++i) {
    ReportJobProblems(o.jobs[i], results[i].problems, o.strict);
    if (results[i].error.empty()) continue;
    ++failed;
    Failed(o.jobs[i] + ": " + results[i].error);
  }
  if (failed) return Failed(std::to_string(failed) + " of " + Counted(o.jobs.size(), "job", "jobs") + " failed");
  Note(Counted(o.jobs.size(), "job", "jobs") + " written to " + o.outdir);
  return kExitOk;
}

}  // namespace

Runner SetUpBatch(CLI::App& sub) {
  auto o = std::make_shared<BatchOptions>();
  sub.add_option("-j,--jobs", o->threads, "Threads to run the jobs on (default: one a core)")
      ->check(CLI::Range(1, kMostThreads))
      ->type_name("N");
  sub.add_option("--templates", o->templates, "The template library: a file of [NAME] sections or a folder of NAME.tpl files")
      ->required()
      ->type_name("LIB");
  sub.add_option("-o,--output", o->outdir, "The folder the drawings are written to, as OUTDIR/<job>.dwg")
      ->required()
      ->type_name("OUTDIR");
  AddWriteOptions(sub, o->write, kDrawingFormats, "What every job is written as, OUTDIR/<job>.dwg or .dxf (default dwg)");
  AddStrictOption(sub, o->strict);
  sub.add_option("JOB", o->jobs, "The panel job files")->required();
  return [o] { return RunBatch(*o); };
}

}  // namespace vx::cli
