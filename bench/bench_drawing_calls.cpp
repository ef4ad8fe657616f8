// The drawing calls as a host makes them: each converts its values, resolves the layer, adds
// one entity and sets its attributes (with sixteen palette reads per colour).
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/floor.h"
#include "component/cad.h"
#include "window/frm_cad.h"

namespace {

void Prepared(vx::cad& c) {
  c.Termina();
  c.Init("", 10);
  std::string layer = "Bench";
  c.SetCurrentLayer(layer);
}

void BM_DrawLine(benchmark::State& state) {
  vx::cad c;
  Prepared(c);
  double x = 0;
  for (auto _ : state) {
    c.DrawLine(x, 0, x + 100, 50, 0x0000FF, 0, 1);
    x += 1;
    if (x > 1e5) {
      Prepared(c);
      x = 0;
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawLine);

void BM_DrawPolygon(benchmark::State& state) {
  vx::cad c;
  Prepared(c);
  std::vector<double> pts;
  for (int k = 0; k < state.range(0); ++k) {
    pts.push_back(k * 1.5);
    pts.push_back((k % 7) * 2.25);
  }
  const vx::RealArray array = vx::RealArray::Of(pts);
  // Start a new drawing after about a million vertices, so that memory stays bounded.
  const std::int64_t per_drawing = std::max<std::int64_t>(1, 1000000 / state.range(0));
  std::int64_t drawn = 0;
  for (auto _ : state) {
    c.DrawPolygon(array, 0x00FF00, 0, 1);
    if (++drawn % per_drawing == 0) Prepared(c);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DrawPolygon)->Arg(4)->Arg(100)->Arg(1000);

void BM_DrawString2(benchmark::State& state) {
  vx::cad c;
  Prepared(c);
  std::int64_t drawn = 0;
  for (auto _ : state) {
    c.DrawString2("Panel 400 x 300", 10, 20, 2.5, 0.3, 0);
    if (++drawn % 100000 == 0) Prepared(c);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawString2);

// A host's whole drawing of 1,000,000 DrawLine calls and its DWG save, in a child process of
// its own (as a fresh process makes them: its document grows from empty), beside the floor of
// writing the saved file's bytes to the page cache.
void BM_MillionLinesAndSave(benchmark::State& state) {
  constexpr int kLines = 1'000'000;
  const char* dir = std::getenv("VX_BENCH_DIR");
  const std::filesystem::path file =
      (dir ? std::filesystem::path(dir) : std::filesystem::temp_directory_path()) / "vx_bench_calls_and_save.dwg";
  auto run = [&] {
    const pid_t pid = fork();
    if (pid == 0) {
      vx::cad c;
      c.Init("", 10);
      std::string layer = "Bench";
      c.SetCurrentLayer(layer);
      for (int i = kLines; i > 0; --i)
        c.DrawLine(i % 1000 + 0.5, -(i % 777), 112.25, i % 333, 255, 0, 1);
      // Saved as the command line's draw saves (the component's Save shows the export window).
      vx::window::ThreadWindow().vdSt().Engine().Save(file.string(), vx::window::kSaveFormatDwg);
      std::error_code ec;
      std::_Exit(std::filesystem::exists(file, ec) ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("the drawing was not saved");
  };
  std::error_code ec;
  std::filesystem::remove(file, ec);
  run();
  if (!std::filesystem::exists(file, ec)) return;
  vx::bench::Alternate(state, static_cast<std::size_t>(std::filesystem::file_size(file)), vx::bench::FloorKind::kWrite, run);
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(file)) / 1e6;
  std::filesystem::remove(file, ec);
}
BENCHMARK(BM_MillionLinesAndSave)->Unit(benchmark::kMillisecond)->Iterations(7)->UseManualTime();

}  // namespace
