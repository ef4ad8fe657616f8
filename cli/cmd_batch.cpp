// vextrane batch: many panel job files to OUTDIR/<job name>.dwg (or .dxf) on N threads. Each
// thread has its own export window and drawing document; each job gets a fresh variable set.
#include <CLI/CLI.hpp>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "cli/commands.h"
#include "cli/formats.h"
#include "cli/job_runner.h"
#include "cli/report.h"
#include "core/error.h"
#include "drawing/files/files.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vx::cli {

namespace {

constexpr int kMostThreads = 256;

// Each job takes and frees about the same memory as the one before it on its thread. The C
// library would give the freed top of a thread's heap back to the system after every job, and
// serve its larger blocks by mapping and unmapping: each of these makes every core running a
// thread of the process flush its address cache, and each page is faulted in again by the
// next job. Kept, the memory is reused; the batch's peak is not raised by it.
void KeepFreedMemoryForReuse() {
#if defined(__GLIBC__)
  constexpr int kTrimAbove = 256 << 20, kMapAbove = 16 << 20;
  mallopt(M_TRIM_THRESHOLD, kTrimAbove);
  mallopt(M_MMAP_THRESHOLD, kMapAbove);
#endif
}

struct BatchOptions {
  std::string templates, outdir;
  int threads = 0;  // 0: one a core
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

  KeepFreedMemoryForReuse();
  // The library is only read while the jobs run; each job's result has its own slot.
  std::vector<std::string> errors(o.jobs.size());
  std::atomic<std::size_t> next{0}, done{0}, failed_so_far{0};
  Progress progress;
  auto worker = [&] {
    for (std::size_t i = next++; i < o.jobs.size(); i = next++) {
      JobRunResult run = RunJobFile(o.jobs[i], library, outputs[i], false);
      errors[i] = run.error;
      if (!run.error.empty()) ++failed_so_far;
      progress.Show(std::to_string(++done) + "/" + std::to_string(o.jobs.size()) + " jobs, " +
                    std::to_string(failed_so_far.load()) + " failed");
    }
  };
  std::vector<std::thread> pool;
  const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(threads), o.jobs.size());
  for (std::size_t t = 0; t < count; ++t) pool.emplace_back(worker);
  for (std::thread& t : pool) t.join();
  progress.Finish();

  std::size_t failed = 0;
  for (std::size_t i = 0; i < o.jobs.size(); ++i) {
    if (errors[i].empty()) continue;
    ++failed;
    Failed(o.jobs[i] + ": " + errors[i]);
  }
  if (failed) return Failed(std::to_string(failed) + " of " + std::to_string(o.jobs.size()) + " jobs failed");
  Note(std::to_string(o.jobs.size()) + " jobs written to " + o.outdir);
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
  AddWriteOptions(sub, o->write, kDrawingFormats);
  sub.add_option("JOB", o->jobs, "The panel job files")->required();
  return [o] { return RunBatch(*o); };
}

}  // namespace vx::cli
