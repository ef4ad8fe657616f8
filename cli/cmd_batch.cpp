// vextrane batch: many panel job files to OUTDIR/<job name>.dwg on N threads. Each thread
// has its own export window and drawing document; each job gets a fresh variable set.
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "cli/commands.h"
#include "cli/job_runner.h"
#include "core/error.h"

namespace vx::cli {

namespace {

constexpr const char* kUsage = "usage: vextrane batch -j N --templates LIB -o OUTDIR JOB...\n";
constexpr int kMostThreads = 256;

int BadUsage(const std::string& why) {
  std::fprintf(stderr, "vextrane batch: %s\n%s", why.c_str(), kUsage);
  return kExitUsage;
}

// Progress on a terminal: one line, rewritten as jobs finish.
class Progress {
 public:
  // When stderr is redirected nothing is shown, so log files get no carriage returns.
  explicit Progress(std::size_t total) : total_(total), shown_(isatty(fileno(stderr)) != 0) {}
  // Called from all the workers. The lock covers the print as well as the counters, so the totals
  // shown belong together and do not go backwards. The carriage return lets the next call
  // overwrite the line.
  void JobDone(bool failed) {
    std::lock_guard<std::mutex> lock(mutex_);
    ++done_;
    if (failed) ++failed_;
    if (shown_) std::fprintf(stderr, "\rvextrane batch: %zu/%zu jobs, %zu failed", done_, total_, failed_);
  }
  // Takes no lock, so it belongs after the workers have been joined.
  void Finish() {
    if (shown_) std::fprintf(stderr, "\n");
  }

 private:
  std::mutex mutex_;
  std::size_t total_, done_ = 0, failed_ = 0;
  bool shown_;
};

}  // namespace

// The arguments and output names are checked before anything is created or loaded, so a usage
// error leaves no folder behind. After that, a failing job does not stop the others; it only turns
// the exit code into kExitFailed.
int RunBatch(const Args& args) {
  std::string templates, outdir;
  long threads = 0;
  std::vector<std::string> jobs;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Checked once for all three options, so that the ++i in the branches below stays inside args.
    if ((a == "-j" || a == "--templates" || a == "-o") && i + 1 >= args.size()) {
      return BadUsage(a + " needs a value");
    }
    if (a == "-j") {
      char* end = nullptr;
      threads = std::strtol(args[++i].c_str(), &end, 10);
      // The end test refuses "4x". An empty value parses as 0 and an overflowing one as the
      // largest long, so the range test refuses both.
      if (*end != '\0' || threads < 1 || threads > kMostThreads) {
        return BadUsage("-j takes a number of threads from 1 to " + std::to_string(kMostThreads));
      }
    } else if (a == "--templates") {
      templates = args[++i];
    } else if (a == "-o") {
      outdir = args[++i];
    } else if (!a.empty() && a[0] == '-') {
      return BadUsage("unknown option '" + a + "'");
    } else {
      jobs.push_back(a);
    }
  }
  if (templates.empty()) return BadUsage("no template library (--templates LIB)");
  if (outdir.empty()) return BadUsage("no output folder (-o OUTDIR)");
  if (jobs.empty()) return BadUsage("no job files");
  // hardware_concurrency may return 0 when the number is not known; one thread is used then.
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());

  namespace fs = std::filesystem;
  std::vector<std::string> outputs;
  std::set<std::string> names;
  for (const std::string& job : jobs) {
    std::string name = fs::path(job).stem().string();
    // Only the stem names the output, so a/side.txt and b/side.txt would both become side.dwg.
    // Refusing this here keeps two threads from writing the same file.
    if (!names.insert(name).second) return BadUsage("two jobs would both write " + name + ".dwg");
    outputs.push_back((fs::path(outdir) / (name + ".dwg")).string());
  }
  std::error_code ec;
  // A folder that already exists is not an error and leaves ec clear.
  fs::create_directories(outdir, ec);
  if (ec) {
    std::fprintf(stderr, "vextrane batch: %s: cannot make the output folder: %s\n", outdir.c_str(),
                 ec.message().c_str());
    return kExitFailed;
  }

  host::TemplateLibrary library;
  try {
    library = host::TemplateLibrary::Load(templates);
  } catch (const CadError& e) {
    std::fprintf(stderr, "vextrane batch: %s\n", e.what());
    return kExitFailed;
  }

  // The library is only read while the jobs run; each job's result has its own slot.
  std::vector<std::string> errors(jobs.size());
  std::atomic<std::size_t> next{0};
  Progress progress(jobs.size());
  auto worker = [&] {
    // Each next++ hands out an index once, so a free thread takes the next job whatever the others
    // are doing. With 3 jobs and 2 threads, indexes 0 to 2 are run, 3 and 4 end the two loops, and
    // the counter stops at 5.
    for (std::size_t i = next++; i < jobs.size(); i = next++) {
      JobRunResult run = RunJobFile(jobs[i], library, outputs[i], false);
      errors[i] = run.error;
      progress.JobDone(!run.error.empty());
    }
  };
  std::vector<std::thread> pool;
  // More threads than jobs would find nothing to do.
  const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(threads), jobs.size());
  for (std::size_t t = 0; t < count; ++t) pool.emplace_back(worker);
  // The workers hold references to the locals of this function, so they must end before it goes on
  // to read errors or returns.
  for (std::thread& t : pool) t.join();
  progress.Finish();

  std::size_t failed = 0;
  // Reported in command line order, not in the order the jobs finished.
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    if (errors[i].empty()) continue;
    ++failed;
    std::fprintf(stderr, "vextrane batch: %s: %s\n", jobs[i].c_str(), errors[i].c_str());
  }
  if (failed) {
    std::fprintf(stderr, "vextrane batch: %zu of %zu jobs failed\n", failed, jobs.size());
    return kExitFailed;
  }
  std::printf("vextrane batch: %zu jobs written to %s\n", jobs.size(), outdir.c_str());
  return kExitOk;
}

}  // namespace vx::cli
