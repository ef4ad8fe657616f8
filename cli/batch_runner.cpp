#include "cli/batch_runner.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include "cli/job_runner.h"
#include "drawing/files/files.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vx::cli {

namespace {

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

// One job into its output: saved by the component, or (a DXF of another version or form than
// the component writes) kept and saved here.
JobRunResult RunJob(const std::string& job, const std::string& output, host::TemplateLibrary& library,
                    const JobSettings& settings) {
  const bool saved_here = !settings.dxf.IsDefault() && drawing::IsDxfName(output);
  JobRunResult run = RunJobFile(job, library, saved_here ? std::string() : output, saved_here, settings);
  if (!saved_here || !run.error.empty()) return run;
  if (!run.outcome.drawing) {
    run.error = "the job made no drawing";
    return run;
  }
  drawing::SaveOptions save;
  save.dxf = settings.dxf;
  const drawing::FileResult saved = drawing::SaveFile(*run.outcome.drawing, output, drawing::FileFormat::kDxf, save);
  if (!saved.ok) run.error = "cannot save the drawing: " + saved.message;
  run.outcome.drawing.reset();
  return run;
}

}  // namespace

std::vector<BatchJobResult> RunJobs(const std::vector<std::string>& jobs, const std::vector<std::string>& outputs,
                                    host::TemplateLibrary& library, int threads, const BatchProgress& progress,
                                    const JobSettings& settings) {
  KeepFreedMemoryForReuse();
  // Each job's result has its own slot; only the counters and the progress are shared.
  std::vector<BatchJobResult> results(jobs.size());
  std::atomic<std::size_t> next{0};
  std::mutex progress_mutex;
  std::size_t done = 0, failed = 0;
  auto worker = [&] {
    for (std::size_t i = next++; i < jobs.size(); i = next++) {
      JobRunResult run = RunJob(jobs[i], outputs[i], library, settings);
      results[i] = BatchJobResult{std::move(run.error), std::move(run.problems)};
      std::lock_guard<std::mutex> lock(progress_mutex);
      ++done;
      if (!results[i].error.empty()) ++failed;
      if (progress) progress(done, failed);
    }
  };
  std::vector<std::thread> pool;
  const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(std::max(threads, 1)), jobs.size());
  for (std::size_t t = 0; t < count; ++t) pool.emplace_back(worker);
  for (std::thread& t : pool) t.join();
  return results;
}

}  // namespace vx::cli
