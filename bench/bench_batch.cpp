// Batch export as `vextrane batch` runs it: 1,000 typical panel jobs (bench_job's) read from job
// files and saved as DWG files into one folder, on 1 and on N threads, timed alternately in one
// run. The figure is the N-thread time against ideal scaling (the 1-thread time / N); beside it
// the floor: the same number of files of the same size written by N threads into one folder as
// a save writes them (under a temporary name, then renamed). The folder is VX_BENCH_DIR, by
// default /dev/shm (a RAM file system, so that no disk decides); set it to a disk-backed
// folder to measure one.
#include <benchmark/benchmark.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/batch_runner.h"
#include "floor.h"
#include "host/template_library.h"
#include "typical_job.h"

namespace {

namespace fs = std::filesystem;

using vx::bench::kJob;
using vx::bench::kLibrary;

constexpr int kJobs = 1000;

fs::path BenchFolder() {
  const char* dir = std::getenv("VX_BENCH_DIR");
  std::error_code ec;
  if (dir) return fs::path(dir);
  if (fs::is_directory("/dev/shm", ec)) return "/dev/shm";
  return fs::temp_directory_path();
}

// The job files, and the output folders made afresh for each run.
class BatchFolder {
 public:
  BatchFolder() : root_(BenchFolder() / "vx_bench_batch") {
    fs::remove_all(root_);
    fs::create_directories(root_ / "jobs");
    for (int i = 0; i < kJobs; ++i) {
      const fs::path job = root_ / "jobs" / ("j" + std::to_string(i) + ".job");
      std::ofstream(job, std::ios::binary) << kJob;
      jobs_.push_back(job.string());
    }
  }
  ~BatchFolder() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  const std::vector<std::string>& Jobs() const { return jobs_; }
  // A fresh, empty output folder and the job's file names in it.
  std::vector<std::string> Outputs(const std::string& run, const char* extension) {
    const fs::path out = root_ / run;
    fs::remove_all(out);
    fs::create_directories(out);
    std::vector<std::string> names;
    for (int i = 0; i < kJobs; ++i) names.push_back((out / ("j" + std::to_string(i) + extension)).string());
    return names;
  }

 private:
  fs::path root_;
  std::vector<std::string> jobs_;
};

// The floor: each file written under a temporary name beside it and renamed, on N threads.
void WriteFiles(const std::vector<std::string>& names, const std::string& bytes, int threads) {
  std::atomic<std::size_t> next{0};
  auto worker = [&] {
    for (std::size_t i = next++; i < names.size(); i = next++) {
      const std::string temp = names[i] + ".tmp";
      {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      }
      std::error_code ec;
      fs::rename(temp, names[i], ec);
    }
  };
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) pool.emplace_back(worker);
  for (std::thread& t : pool) t.join();
}

void BM_BatchOfJobs(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0));
  vx::host::TemplateLibrary library = vx::host::TemplateLibrary::Parse(kLibrary, "bench");
  BatchFolder folder;
  // One job's file, for the floor's bytes.
  std::vector<std::string> one = folder.Outputs("size", ".dwg");
  vx::cli::RunJobs({folder.Jobs()[0]}, {one[0]}, library, 1);
  std::string bytes;
  {
    std::ifstream in(one[0], std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::vector<double> serial, parallel, floors;
  std::size_t failed = 0;
  for (auto _ : state) {
    std::vector<std::string> out = folder.Outputs("one", ".dwg");
    serial.push_back(vx::bench::Seconds([&] {
      for (const vx::cli::BatchJobResult& r : vx::cli::RunJobs(folder.Jobs(), out, library, 1)) failed += !r.error.empty();
    }));
    out = folder.Outputs("many", ".dwg");
    const double s = vx::bench::Seconds([&] {
      for (const vx::cli::BatchJobResult& r : vx::cli::RunJobs(folder.Jobs(), out, library, threads)) failed += !r.error.empty();
    });
    parallel.push_back(s);
    state.SetIterationTime(s);
    out = folder.Outputs("floor", ".dwg");
    floors.push_back(vx::bench::Seconds([&] { WriteFiles(out, bytes, threads); }));
  }
  const double one_thread = vx::bench::Median(serial), many = vx::bench::Median(parallel);
  const double ideal = one_thread / threads;
  state.counters["one_thread_ms"] = 1000 * one_thread;
  state.counters["median_ms"] = 1000 * many;
  state.counters["ideal_ms"] = 1000 * ideal;
  state.counters["x_ideal"] = many / ideal;
  state.counters["floor_write_ms"] = 1000 * vx::bench::Median(floors);
  state.counters["file_KB"] = static_cast<double>(bytes.size()) / 1024;
  state.counters["failed"] = static_cast<double>(failed);
}
BENCHMARK(BM_BatchOfJobs)->Arg(1)->Arg(4)->Arg(8)->Arg(16)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
