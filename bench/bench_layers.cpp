// Drawing calls that each go to a layer of their own: N layers made through SetCurrentLayer
// and a DrawLine each, then one more line on every layer, found again. The layer table is
// searched through its index, so the cost per call stays flat as the layers grow.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "component/cad.h"

namespace {

void BM_OneLayerPerCall(benchmark::State& state) {
  const auto layers = static_cast<int>(state.range(0));
  std::vector<std::string> names;
  for (int i = 0; i < layers; ++i) names.push_back("Layer " + std::to_string(i));
  for (auto _ : state) {
    vx::cad c;
    c.Termina();
    c.Init("", 1);
    for (int pass = 0; pass < 2; ++pass)
      for (int i = 0; i < layers; ++i) {
        std::string name = names[static_cast<std::size_t>(i)];
        c.SetCurrentLayer(name);
        c.DrawLine(i, 0, i + 1, 1, 0xFF, 0, 1);
      }
  }
  state.SetItemsProcessed(state.iterations() * 2 * layers);
}
BENCHMARK(BM_OneLayerPerCall)->Arg(10'000)->Arg(40'000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
