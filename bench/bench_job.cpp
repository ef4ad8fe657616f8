// A typical panel job through ElaboraJob with the default host: a cabinet side with two rows of
// shelf-pin holes on each large face, hinge plates, a groove, edge bores on four edges and
// dimension marks. No file is written, so the figure is our own time for one job.
#include <benchmark/benchmark.h>

#include "component/cad.h"
#include "drawing/model/document.h"
#include "host/environment.h"
#include "host/template_library.h"
#include "typical_job.h"

namespace {

using vx::bench::kJob;
using vx::bench::kLibrary;

void BM_TypicalPanelJob(benchmark::State& state) {
  vx::host::TemplateLibrary library = vx::host::TemplateLibrary::Parse(kLibrary, "bench");
  std::size_t entities = 0;
  for (auto _ : state) {
    vx::host::DefaultEnvironment environment(&library);
    vx::cad component;
    vx::JobOutcome outcome;
    component.ElaboraJob(false, kJob, "", nullptr, &library, &environment, &outcome);
    benchmark::DoNotOptimize(outcome.saved);
  }
  // One more run to count what a job draws.
  vx::host::DefaultEnvironment environment(&library);
  vx::cad component;
  vx::JobOutcome outcome;
  outcome.keep_drawing = true;
  component.ElaboraJob(false, kJob, "", nullptr, &library, &environment, &outcome);
  if (outcome.drawing) entities = outcome.drawing->entities.size();
  state.counters["entities"] = static_cast<double>(entities);
}
BENCHMARK(BM_TypicalPanelJob)->Unit(benchmark::kMicrosecond);

}  // namespace
