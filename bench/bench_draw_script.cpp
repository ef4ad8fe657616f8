// Drawing scripts as `vextrane draw` runs them: N DrawLine lines read from a stream and run
// as they are read, against the floor of the same N drawing calls made directly. Each run is
// a child process of its own, so that its peak memory (ru_maxrss) is its own: the counters
// give the script's peak, the floor's peak and their ratio (the goal is at most 1.5), and the
// time of each.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <istream>
#include <streambuf>
#include <string>

#include "cli/draw_script.h"
#include "component/cad.h"

namespace {

// The text of N DrawLine lines, made as it is read (the script is never held whole).
class LinesSource final : public std::streambuf {
 public:
  explicit LinesSource(std::int64_t lines) : left_(lines) {}

 protected:
  int_type underflow() override {
    block_.clear();
    while (left_ > 0 && block_.size() < kBlock) {
      const std::int64_t i = left_--;
      char line[96];
      const int n = std::snprintf(line, sizeof line, "DrawLine %lld.5 -%lld 112.25 %lld 255 0 1\n",
                                  static_cast<long long>(i % 1000), static_cast<long long>(i % 777),
                                  static_cast<long long>(i % 333));
      block_.append(line, static_cast<std::size_t>(n));
    }
    if (block_.empty()) return traits_type::eof();
    setg(block_.data(), block_.data(), block_.data() + block_.size());
    return traits_type::to_int_type(block_[0]);
  }

 private:
  static constexpr std::size_t kBlock = 1 << 16;
  std::int64_t left_;
  std::string block_;
};

void Prepare(vx::cad& c) {
  c.Init("", 10);
  std::string layer = "Bench";
  c.SetCurrentLayer(layer);
}

void RunScript(std::int64_t lines) {
  vx::cad c;
  Prepare(c);
  LinesSource source(lines);
  std::istream in(&source);
  const std::string error =
      vx::cli::ReadDrawScript(in, [&](const vx::cli::ScriptCall& call) { vx::cli::RunScriptCall(call, c); });
  if (!error.empty()) std::_Exit(2);
}

void RunCalls(std::int64_t lines) {
  vx::cad c;
  Prepare(c);
  for (std::int64_t i = lines; i > 0; --i)
    c.DrawLine(static_cast<double>(i % 1000) + 0.5, -static_cast<double>(i % 777), 112.25,
               static_cast<double>(i % 333), 255, 0, 1);
}

struct ChildRun {
  double seconds = 0;
  double peak_mb = 0;
};

// Runs `work` in a child process; its wall time and peak resident memory.
template <class F>
ChildRun InChild(F work) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    work();
    std::_Exit(0);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  ChildRun r;
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.peak_mb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) r.peak_mb = -1;
  return r;
}

void BM_DrawScriptLines(benchmark::State& state) {
  const std::int64_t lines = state.range(0);
  ChildRun script, floor;
  for (auto _ : state) {
    script = InChild([&] { RunScript(lines); });
    floor = InChild([&] { RunCalls(lines); });
    state.SetIterationTime(script.seconds);
  }
  state.counters["script_s"] = script.seconds;
  state.counters["calls_s"] = floor.seconds;
  state.counters["script_peak_MB"] = script.peak_mb;
  state.counters["calls_peak_MB"] = floor.peak_mb;
  state.counters["peak_ratio"] = floor.peak_mb > 0 ? script.peak_mb / floor.peak_mb : 0;
  state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_DrawScriptLines)->Arg(1'000'000)->Arg(10'000'000)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
