// Reading a DWG 2007 file of 1,000,000 lines against the same drawing as DWG R2000 (goal: the
// 2007 file costs at most 1.5 times the 2000 one, page decoding and decompression included).
//
// The product writes R2000 only, so the 2007 file is built here, in a child process (so that
// its making does not count towards this process's peak memory), by the cheapest honest
// means: the sections of a corpus file saved by AutoCAD 2007 (acadsharp__sample_2007.dwg: its
// header variables, classes, tables and objects as AutoCAD wrote them), with 1,000,000 LINE
// entities added to its model space. The lines are written through the same field lists the
// reader uses, in the 2007 object layout (bench/r2007_object_writer.h); the model space block
// record is written anew to list them, the object map made again, and the container built
// around the sections (tests/support/r2007_file.h: our compressor, the Reed-Solomon parity,
// checksums). The R2000 twin is what our reader takes from the 2007 file, saved by our writer
// (which leaves out the base drawing's hundred entities of kinds it does not write, dimensions,
// tables and the like). Both files are read alternately in one run; the counters give the
// medians and their ratio.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/r2007_lines_file.h"
#include "drawing/dwg/dwg_writer.h"
#include "drawing/files/files.h"

namespace {

namespace fs = std::filesystem;
using namespace vx::drawing;
using namespace vx::drawing::dwg;
using Bytes = std::vector<std::uint8_t>;

constexpr int kLines = 1'000'000;
const fs::path kBase = fs::path(VX_CORPUS_DIR) / "AC1021/acadsharp__sample_2007.dwg";

Bytes FileBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& p, const void* data, std::size_t size) {
  fs::path tmp = p;
  tmp += ".part";
  std::ofstream(tmp, std::ios::binary).write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  fs::rename(tmp, p);
}

// The two files, made once by a child process.
std::pair<std::string, std::string> BenchFiles() {
  const fs::path f2007 = fs::temp_directory_path() / "vx_bench_1m_lines_2007.dwg";
  const fs::path f2000 = fs::temp_directory_path() / "vx_bench_1m_lines_2007_as_2000.dwg";
  if (!fs::exists(f2007) || !fs::exists(f2000)) {
    pid_t child = fork();
    if (child == 0) {
      const Bytes file = vx::bench::LinesFile2007(FileBytes(kBase), kLines);
      WriteFile(f2007, file.data(), file.size());
      Document doc;
      if (!OpenFile(doc, f2007.string()).ok) _exit(1);
      const std::string r2000 = WriteDwg(doc);
      WriteFile(f2000, r2000.data(), r2000.size());
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
  }
  return {f2007.string(), f2000.string()};
}

double ReadSeconds(const std::string& file, std::size_t& entities, std::string& error) {
  const auto t0 = std::chrono::steady_clock::now();
  Document doc;
  FileResult r = OpenFile(doc, file);
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  if (!r.ok || !r.message.empty()) error = r.message.empty() ? "read failed" : r.message;
  entities = doc.entities.size();
  benchmark::DoNotOptimize(doc.entities.data());
  return s;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void BM_ReadDwg2007AgainstR2000(benchmark::State& state) {
  const auto [f2007, f2000] = BenchFiles();
  std::vector<double> t2007, t2000, ratio;
  std::size_t e2007 = 0, e2000 = 0;
  std::string error;
  for (auto _ : state) {
    const double a = ReadSeconds(f2000, e2000, error), b = ReadSeconds(f2007, e2007, error);
    if (!error.empty() || e2000 < static_cast<std::size_t>(kLines) || e2007 < e2000) {
      state.SkipWithError(error.empty() ? "the files do not hold the lines" : error.c_str());
      return;
    }
    t2000.push_back(a), t2007.push_back(b), ratio.push_back(b / a);
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["entities2007"] = static_cast<double>(e2007);
  state.counters["entities2000"] = static_cast<double>(e2000);
  state.counters["r2000_ms"] = 1000 * Median(t2000);
  state.counters["r2007_ms"] = 1000 * Median(t2007);
  state.counters["ratio"] = Median(ratio);
  state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  state.counters["file2007_MB"] = static_cast<double>(fs::file_size(f2007)) / (1024.0 * 1024.0);
  state.counters["file2000_MB"] = static_cast<double>(fs::file_size(f2000)) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ReadDwg2007AgainstR2000)->Unit(benchmark::kMillisecond)->Iterations(7);

}  // namespace
