// Writing 1,000,000 lines as DWG 2004, 2010, 2013 and 2018 against the same drawing as DWG R2000
// (goal for 2018: at most 1.5 times the R2000 time, the LZ77 compression of every page
// included, and a file no larger than the R2000 one). The two are encoded alternately in one
// run; the counters give the medians, their ratio and the file sizes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench/floor.h"
#include "bench/line_grid.h"
#include "drawing/dwg/writer/dwg_writer.h"

namespace {

using namespace vx::drawing;
constexpr int kLines = 1'000'000;

double EncodeSeconds(const Document& doc, dwg::Version v, std::size_t& bytes) {
  const auto t0 = std::chrono::steady_clock::now();
  const dwg::EncodedFile file = dwg::EncodeDwg(doc, v);
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  bytes = file.View().size();
  benchmark::DoNotOptimize(file.View().data());
  return s;
}

void WriteAgainstR2000(benchmark::State& state, dwg::Version version, const char* name) {
  static const Document doc = vx::bench::LineGrid(kLines);
  std::vector<double> t_newer, t_r2000, ratio;
  std::size_t b_newer = 0, b_r2000 = 0;
  for (auto _ : state) {
    const double a = EncodeSeconds(doc, dwg::Version::R2000, b_r2000);
    const double b = EncodeSeconds(doc, version, b_newer);
    t_r2000.push_back(a), t_newer.push_back(b), ratio.push_back(b / a);
    state.SetIterationTime(b);
  }
  const std::string n = name;
  state.counters["r2000_ms"] = 1000 * vx::bench::Median(t_r2000);
  state.counters["r" + n + "_ms"] = 1000 * vx::bench::Median(t_newer);
  state.counters["ratio"] = vx::bench::Median(ratio);
  state.counters["file2000_MB"] = static_cast<double>(b_r2000) / 1e6;
  state.counters["file" + n + "_MB"] = static_cast<double>(b_newer) / 1e6;
  state.counters["size_ratio"] = static_cast<double>(b_newer) / static_cast<double>(b_r2000);
}

void BM_WriteDwg2018AgainstR2000(benchmark::State& s) { WriteAgainstR2000(s, dwg::Version::R2018, "2018"); }
void BM_WriteDwg2013AgainstR2000(benchmark::State& s) { WriteAgainstR2000(s, dwg::Version::R2013, "2013"); }
void BM_WriteDwg2010AgainstR2000(benchmark::State& s) { WriteAgainstR2000(s, dwg::Version::R2010, "2010"); }
void BM_WriteDwg2004AgainstR2000(benchmark::State& s) { WriteAgainstR2000(s, dwg::Version::R2004, "2004"); }
BENCHMARK(BM_WriteDwg2018AgainstR2000)->Unit(benchmark::kMillisecond)->Iterations(9)->UseManualTime();
BENCHMARK(BM_WriteDwg2013AgainstR2000)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_WriteDwg2010AgainstR2000)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_WriteDwg2004AgainstR2000)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

}  // namespace
