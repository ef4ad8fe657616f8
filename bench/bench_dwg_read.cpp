// Reading a DWG R2000 file of 1,000,000 lines into a document, beside the floor of reading as
// many bytes from the page cache (goals: 0.2 s on one core, peak memory 130 MB). The file is written once by a child process (so that its making
// does not count towards this process's peak memory) with our DWG writer; where the writer is
// not built in, the largest R2000 file of the corpus is read instead.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench/floor.h"
#include "drawing/files/files.h"

#if __has_include("drawing/dwg/writer/dwg_writer.h")
#include "drawing/dwg/writer/dwg_writer.h"
#define VX_HAVE_DWG_WRITER 1
#endif

namespace {

namespace fs = std::filesystem;
constexpr int kLines = 1'000'000;

std::string BenchFile() {
#ifdef VX_HAVE_DWG_WRITER
  fs::path p = fs::temp_directory_path() / "vx_bench_1m_lines.dwg";
  if (fs::exists(p)) return p.string();
  pid_t child = fork();
  if (child == 0) {
    vx::drawing::Document doc;
    doc.entities.reserve(kLines);
    for (int i = 0; i < kLines; ++i) {
      double x = i % 1000, y = i / 1000;
      doc.entities.push_back(vx::drawing::Entity{vx::drawing::LineGeom{{x, y, 0}, {x + 0.5, y + 0.25, 0}}});
    }
    std::string bytes = vx::drawing::dwg::WriteDwg(doc);
    fs::path tmp = p;
    tmp += ".part";
    std::ofstream(tmp, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    fs::rename(tmp, p);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (fs::exists(p)) return p.string();
#endif
  return (fs::path(VX_CORPUS_DIR) / "AC1015/acadsharp__sample_AC1015.dwg").string();
}

void BM_ReadDwg(benchmark::State& state) {
  std::string file = BenchFile();
  std::size_t entities = 0;
  bool failed = false;
  auto read = [&] {
    vx::drawing::Document doc;
    vx::drawing::FileResult r = vx::drawing::OpenFile(doc, file);
    failed = failed || !r.ok;
    entities = doc.entities.size();
    benchmark::DoNotOptimize(doc.entities.data());
  };
  read();  // the peak memory of a read, before the floor's own buffers
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  if (failed) {
    state.SkipWithError("the file cannot be read");
    return;
  }
  vx::bench::Alternate(state, static_cast<std::size_t>(fs::file_size(file)), vx::bench::FloorKind::kRead, read);
  state.counters["entities"] = static_cast<double>(entities);
  state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  state.counters["file_MB"] = static_cast<double>(fs::file_size(file)) / (1024.0 * 1024.0);
  state.SetLabel(fs::path(file).filename().string());
}
BENCHMARK(BM_ReadDwg)->Unit(benchmark::kMillisecond)->Iterations(9)->UseManualTime();

}  // namespace
