// Encoding a document as DWG R2000 bytes in memory, beside the floor of writing as many bytes
// to the page cache (goals: 1,000,000 lines in 0.15 s and within 8 times the floor; 1,000,000
// mixed entities in 0.25 s). Two drawings: 1,000,000 lines, and 1,000,000 mixed entities
// (lines, arcs, circles and 8-vertex polylines on 10 layers). The counters give the medians,
// the file size and how much the peak memory (resident set) grew while the file was made.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cmath>
#include <string>

#include "bench/floor.h"
#include "bench/line_grid.h"
#include "drawing/dwg/writer/dwg_writer.h"

namespace {

using namespace vx::drawing;
constexpr int kEntities = 1'000'000;

Document Mixed() {
  Document d;
  for (int i = 1; i <= 10; ++i) d.AddLayer("Layer " + std::to_string(i));
  d.entities.reserve(kEntities);
  for (int i = 0; i < kEntities; ++i) {
    const double x = i % 1000, y = i / 1000;
    Entity e{LineGeom{}};
    switch (i % 4) {
      case 0: e.geometry = LineGeom{{x, y, 0}, {x + 0.5, y + 0.25, 0}}; break;
      case 1: e.geometry = ArcGeom{{x, y, 0}, 0.4, 0.1 * (i % 7), 2.0 + 0.1 * (i % 5)}; break;
      case 2: e.geometry = CircleGeom{{x, y, 0}, 0.3}; break;
      default: {
        vx::Vertex v[8];
        for (int k = 0; k < 8; ++k)
          v[k] = {x + 0.4 * std::cos(k * 0.785), y + 0.4 * std::sin(k * 0.785), 0, 0};
        e.geometry = PolylineGeom{d.AddVertices(v), false, false};
      }
    }
    e.layer = static_cast<vx::LayerId>(1 + i % 10);
    e.color = 1 + i % 7;
    d.entities.push_back(e);
  }
  return d;
}

long PeakRssKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

void Save(benchmark::State& state, const Document& doc) {
  const long before = PeakRssKb();
  const std::size_t bytes = dwg::EncodeDwg(doc).View().size();
  const long after = PeakRssKb();  // before the floor's own buffers
  vx::bench::Alternate(state, bytes, vx::bench::FloorKind::kWrite, [&] {
    const dwg::EncodedFile file = dwg::EncodeDwg(doc);
    benchmark::DoNotOptimize(file.View().data());
  });
  state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["peak_rss_growth_MB"] = static_cast<double>(after - before) / 1024.0;
  state.counters["peak_rss_MB"] = static_cast<double>(after) / 1024.0;
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kEntities);
}

void BM_SaveDwgLines(benchmark::State& state) {
  static const Document doc = vx::bench::LineGrid(kEntities);
  Save(state, doc);
}
void BM_SaveDwgMixed(benchmark::State& state) {
  static const Document doc = Mixed();
  Save(state, doc);
}

BENCHMARK(BM_SaveDwgLines)->Unit(benchmark::kMillisecond)->Iterations(9)->UseManualTime();
BENCHMARK(BM_SaveDwgMixed)->Unit(benchmark::kMillisecond)->Iterations(9)->UseManualTime();

}  // namespace
