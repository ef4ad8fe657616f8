// The drawing calls as a host makes them: each converts its values, resolves the layer, adds
// one entity and sets its attributes (with sixteen palette reads per colour).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "component/cad.h"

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

}  // namespace
