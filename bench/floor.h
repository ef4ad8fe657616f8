#pragma once
// The floor a figure is measured beside, in the same run: writing the same number of bytes to
// a file in the page cache (open, write, close) and reading them back, so that the ratio of a
// figure to its floor holds on any machine, busy or quiet. A benchmark times its figure and
// the floor alternately (Alternate) and reports the medians and their ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace vx::bench {

inline double Seconds(const std::function<void()>& work) {
  const auto t = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

inline double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// A file of `bytes` bytes in the temporary folder (by default; VX_BENCH_DIR names another,
// for instance a RAM file system or a disk-backed folder).
class PageCacheFloor {
 public:
  explicit PageCacheFloor(std::size_t bytes) : data_(bytes, 'x') {
    const char* dir = std::getenv("VX_BENCH_DIR");
    path_ = (dir ? std::filesystem::path(dir) : std::filesystem::temp_directory_path()) /
            ("vx_bench_floor_" + std::to_string(bytes));
  }
  ~PageCacheFloor() {
    std::error_code ec;
    std::filesystem::remove(path_, ec);
  }
  double WriteSeconds() {
    return Seconds([&] {
      std::FILE* f = std::fopen(path_.string().c_str(), "wb");
      if (!f) return;
      std::fwrite(data_.data(), 1, data_.size(), f);
      std::fclose(f);
    });
  }
  double ReadSeconds() {
    std::string back(data_.size(), '\0');
    return Seconds([&] {
      std::FILE* f = std::fopen(path_.string().c_str(), "rb");
      if (!f) return;
      const std::size_t n = std::fread(back.data(), 1, back.size(), f);
      benchmark::DoNotOptimize(n);
      std::fclose(f);
    });
  }

 private:
  std::string data_;
  std::filesystem::path path_;
};

enum class FloorKind { kWrite, kRead };

// Runs the figure once per benchmark iteration (timed as the iteration) and the floor after
// it (not timed), and reports both medians and figure / floor as counters.
inline void Alternate(benchmark::State& state, std::size_t floor_bytes, FloorKind kind,
                      const std::function<void()>& figure) {
  PageCacheFloor floor(floor_bytes);
  if (kind == FloorKind::kRead) floor.WriteSeconds();
  std::vector<double> figures, floors;
  for (auto _ : state) {
    const double s = Seconds(figure);
    state.SetIterationTime(s);
    figures.push_back(s);
    floors.push_back(kind == FloorKind::kWrite ? floor.WriteSeconds() : floor.ReadSeconds());
  }
  const double figure_median = Median(figures), floor_median = Median(floors);
  state.counters["median_ms"] = 1000 * figure_median;
  state.counters[kind == FloorKind::kWrite ? "floor_write_ms" : "floor_read_ms"] = 1000 * floor_median;
  state.counters["x_floor"] = floor_median > 0 ? figure_median / floor_median : 0;
}

}  // namespace vx::bench
