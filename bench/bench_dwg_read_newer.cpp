// Reading DWG 2007 and 2018 files of 1,000,000 lines against the same drawing as DWG R2000
// (goal: each costs at most 1.5 times the 2000 one, page decoding and decompression included).
//
// The newer files are built here, in a child process (so that their making does not count
// towards this process's peak memory), from the sections of a corpus file saved by AutoCAD in
// that version (acadsharp__sample_2007 and acadsharp__sample_2018: header variables, classes,
// tables and objects as AutoCAD wrote them), with 1,000,000 LINE entities added to its model
// space. The lines are written by the product's objects stream in the object layout of the
// version; the model space block record is written anew to list them, the object map made
// again, and the container built around the sections (bench/lines_file.h: for 2007 our
// compressor with the Reed-Solomon parity, for 2018 the product's container writer, every page
// compressed, checksums). The R2000 twin is what our reader takes from
// the newer file, saved by our writer (which leaves out the base drawing's entities of kinds it
// does not write, dimensions, tables and the like). Both files are read alternately in one run;
// the counters give the medians and their ratio.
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

#include "bench/floor.h"
#include "bench/lines_file.h"
#include "drawing/dwg/writer/dwg_writer.h"
#include "drawing/files/files.h"

namespace {

namespace fs = std::filesystem;
using namespace vx::drawing;
using namespace vx::drawing::dwg;
using Bytes = std::vector<std::uint8_t>;

constexpr int kLines = 1'000'000;

// A newer version, the corpus file its input is made from, and how.
struct NewerVersion {
  const char* name;  // "2007"
  const char* base;  // in the corpus
  Bytes (*make)(const Bytes& base, int lines);
};

const NewerVersion k2007{"2007", "AC1021/acadsharp__sample_2007.dwg", vx::bench::LinesFile2007};
const NewerVersion k2018{"2018", "AC1032/acadsharp__sample_2018.dwg", vx::bench::LinesFile2010On};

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

// The newer file and its R2000 twin, made once by a child process.
std::pair<std::string, std::string> BenchFiles(const NewerVersion& v) {
  const std::string stem = std::string("vx_bench_1m_lines_") + v.name;
  const fs::path newer = fs::temp_directory_path() / (stem + ".dwg");
  const fs::path r2000 = fs::temp_directory_path() / (stem + "_as_2000.dwg");
  if (!fs::exists(newer) || !fs::exists(r2000)) {
    pid_t child = fork();
    if (child == 0) {
      const Bytes file = v.make(FileBytes(fs::path(VX_CORPUS_DIR) / v.base), kLines);
      WriteFile(newer, file.data(), file.size());
      Document doc;
      if (!OpenFile(doc, newer.string()).ok) _exit(1);
      const std::string twin = WriteDwg(doc);
      WriteFile(r2000, twin.data(), twin.size());
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
  }
  return {newer.string(), r2000.string()};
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

void ReadAgainstR2000(benchmark::State& state, const NewerVersion& v) {
  const auto [newer, r2000] = BenchFiles(v);
  std::vector<double> t_newer, t_r2000, ratio;
  std::size_t e_newer = 0, e_r2000 = 0;
  std::string error;
  for (auto _ : state) {
    const double a = ReadSeconds(r2000, e_r2000, error), b = ReadSeconds(newer, e_newer, error);
    if (!error.empty() || e_r2000 < static_cast<std::size_t>(kLines) || e_newer < e_r2000) {
      state.SkipWithError(error.empty() ? "the files do not hold the lines" : error.c_str());
      return;
    }
    t_r2000.push_back(a), t_newer.push_back(b), ratio.push_back(b / a);
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const std::string name = v.name;
  state.counters["entities" + name] = static_cast<double>(e_newer);
  state.counters["entities2000"] = static_cast<double>(e_r2000);
  state.counters["r2000_ms"] = 1000 * vx::bench::Median(t_r2000);
  state.counters["r" + name + "_ms"] = 1000 * vx::bench::Median(t_newer);
  state.counters["ratio"] = vx::bench::Median(ratio);
  state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  state.counters["file" + name + "_MB"] = static_cast<double>(fs::file_size(newer)) / (1024.0 * 1024.0);
  state.counters["file2000_MB"] = static_cast<double>(fs::file_size(r2000)) / (1024.0 * 1024.0);
}

void BM_ReadDwg2007AgainstR2000(benchmark::State& state) { ReadAgainstR2000(state, k2007); }
void BM_ReadDwg2018AgainstR2000(benchmark::State& state) { ReadAgainstR2000(state, k2018); }
BENCHMARK(BM_ReadDwg2007AgainstR2000)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_ReadDwg2018AgainstR2000)->Unit(benchmark::kMillisecond)->Iterations(7);

}  // namespace
