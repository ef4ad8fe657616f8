// Writing and reading a drawing of 1,000,000 lines as DXF (R2000, ASCII), and the same for
// 1,000,000 mixed entities (lines, arcs, circles, 8-vertex polylines on 10 layers).
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <string>

#include "bench/line_grid.h"
#include "drawing/dxf/dxf_reader.h"
#include "drawing/dxf/dxf_writer.h"

namespace {

using vx::drawing::Document;
using vx::drawing::Entity;
constexpr int kEntities = 1'000'000;

// The index alone picks each entity's kind, layer and colour, so every run builds the same
// drawing. Nine layers are added but ids 0 to 9 are used, which relies on a new document already
// having layer 0.
Document Mixed() {
  Document doc;
  for (int l = 1; l < 10; ++l) doc.AddLayer("Layer " + std::to_string(l));
  doc.entities.reserve(kEntities);
  for (int i = 0; i < kEntities; ++i) {
    // Integer division gives the row: entity 2503 is in column 503, row 2, so x = 754.5 and y = 3.
    double x = (i % 1000) * 1.5, y = (i / 1000) * 1.5;
    Entity e;
    switch (i % 4) {
      case 0: e.geometry = vx::drawing::LineGeom{{x, y, 0}, {x + 0.5, y + 0.25, 0}}; break;
      case 1: e.geometry = vx::drawing::ArcGeom{{x, y, 0}, 0.5, 0.25, 2.5}; break;
      case 2: e.geometry = vx::drawing::CircleGeom{{x, y, 0}, 0.4}; break;
      default: {
        vx::Vertex v[8];
        for (int k = 0; k < 8; ++k) v[k] = vx::Vertex{x + 0.1 * k, y + (k % 2) * 0.2, 0, 0};
        e.geometry = vx::drawing::PolylineGeom{doc.AddVertices(v), false, false};
      }
    }
    // Both 4 and 10 are even, so kind and layer are linked: lines and circles land on even layer
    // ids, arcs and polylines on odd ones.
    e.layer = static_cast<vx::LayerId>(i % 10);
    e.color = 1 + i % 7;
    doc.entities.push_back(e);
  }
  return doc;
}

// This is the high-water mark of the whole process (ru_maxrss is in KiB on Linux) and never falls,
// so it includes building the input and any benchmark run earlier in the process.
double PeakRssMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void Write(benchmark::State& state, Document (*make)()) {
  Document doc = make();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string file = vx::drawing::dxf::WriteDxf(doc);
    bytes = file.size();
    benchmark::DoNotOptimize(file.data());
  }
  state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["peak_RSS_MB"] = PeakRssMb();
}

void Read(benchmark::State& state, Document (*make)()) {
  // The source document is a temporary, freed before the timed loop starts; only its text stays.
  std::string file = vx::drawing::dxf::WriteDxf(make());
  for (auto _ : state) {
    // A fresh document per pass keeps entities from piling up; its destruction is timed too.
    Document doc;
    vx::drawing::FileResult r = vx::drawing::dxf::ReadDxf(doc, file, "bench.dxf");
    if (!r.ok) state.SkipWithError(r.message.c_str());
    benchmark::DoNotOptimize(doc.entities.data());
  }
  state.counters["file_MB"] = static_cast<double>(file.size()) / 1e6;
  state.counters["peak_RSS_MB"] = PeakRssMb();
}

void BM_WriteDxfLines(benchmark::State& state) { Write(state, [] { return vx::bench::LineGrid(kEntities); }); }
void BM_ReadDxfLines(benchmark::State& state) { Read(state, [] { return vx::bench::LineGrid(kEntities); }); }
void BM_WriteDxfMixed(benchmark::State& state) { Write(state, Mixed); }
void BM_ReadDxfMixed(benchmark::State& state) { Read(state, Mixed); }

}  // namespace

BENCHMARK(BM_WriteDxfLines)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadDxfLines)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WriteDxfMixed)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadDxfMixed)->Unit(benchmark::kMillisecond)->Iterations(3);
