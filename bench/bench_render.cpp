// Pictures of a large drawing: a million entities of the kinds panel jobs draw (lines, arcs,
// filled pies, rectangles, polygons, texts) turned into view primitives and written as SVG.
#include <benchmark/benchmark.h>

#include <string>

#include "drawing/engine.h"
#include "drawing/model/geometry.h"
#include "drawing/render/svg.h"
#include "drawing/render/view.h"

namespace {

using namespace vx;
using namespace vx::drawing;

constexpr int kEntities = 1'000'000;

// A grid of panels, each a cell of 100 x 100 units holding ten entities.
const Document& LargeDrawing() {
  static const Document doc = [] {
    EngineDocument d;
    d.SetTextSetting("20");
    d.AddLayer("PANEL");
    constexpr int kPerCell = 10;
    constexpr int kColumns = 300;
    for (int i = 0; i < kEntities / kPerCell; ++i) {
      double x = (i % kColumns) * 100.0, y = -(i / kColumns) * 100.0;
      auto p = [&](double dx, double dy) { return Point{x + dx, y + dy, 0}; };
      d.AddRectangle(p(0, 0), 90, -90);
      for (int k = 0; k < 4; ++k) {
        EntityId line = d.AddLine(p(5 + k * 20, -5), p(5 + k * 20, -85));
        d.SetColor(line, 1 + k);
        d.SetLineStyle(line, k % 3);
      }
      EntityId bore = d.AddArc(p(30, -30), 4, -6.2821853, 0);
      d.SetFillColor(bore, 5);
      d.SetFillPattern(bore, 1);
      d.AddArc(p(60, -60), 10, 3.14159265, 3.14159265);
      d.AddArc(p(45, -45), 20, 0, kPi / 2);
      d.AddPolyline(VertexList{p(10, -70), p(30, -70), p(30, -80), p(10, -80), p(10, -70)});
      d.AddText("P" + std::to_string(i), p(2, -2), 3);
    }
    return d.Data();
  }();
  return doc;
}

void BM_MakeView(benchmark::State& state) {
  const Document& doc = LargeDrawing();
  for (auto _ : state) {
    ViewPrimitives v = MakeView(doc);
    benchmark::DoNotOptimize(v.points.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(doc.entities.size()));
}
BENCHMARK(BM_MakeView)->Unit(benchmark::kMillisecond);

void BM_WriteSvg(benchmark::State& state) {
  ViewPrimitives v = MakeView(LargeDrawing());
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string svg = MakeSvg(v);
    bytes = svg.size();
    benchmark::DoNotOptimize(svg.data());
  }
  state.counters["svg_MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["points"] = static_cast<double>(v.points.size());
  state.counters["primitives"] = static_cast<double>(v.order.size());
}
BENCHMARK(BM_WriteSvg)->Unit(benchmark::kMillisecond);

// The whole way from the document to the SVG text.
void BM_DrawingToSvg(benchmark::State& state) {
  const Document& doc = LargeDrawing();
  for (auto _ : state) {
    std::string svg = MakeSvg(MakeView(doc));
    benchmark::DoNotOptimize(svg.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(doc.entities.size()));
}
BENCHMARK(BM_DrawingToSvg)->Unit(benchmark::kMillisecond);

}  // namespace
