// Pictures of a file of 1,000,000 lines, and of one of 1,000,000 entities of mixed kinds (lines,
// arcs, circles, splines, hatches with patterns and gradients, texts): reading it into a
// document, then its PNG and its SVG made from the document as the command line makes them
// (goals: each picture within 1.5 times the time of reading the file, and the process's peak
// memory while it is made at most 1.5 times the document's own).
// The file is written once by a child process with our DWG writer, so that its making does
// not count towards this process's memory. Memory is read from /proc/self/status: the
// resident size after reading (the document, with the program), and the peak while a picture
// is made (the peak is reset before: /proc/self/clear_refs).
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "cli/png_picture.h"
#include "drawing/render/svg.h"
#include "drawing/dwg/writer/dwg_writer.h"
#include "drawing/files/files.h"

namespace {

namespace fs = std::filesystem;
using namespace vx;
constexpr int kLines = 1'000'000;

enum class Content { kOnlyLines, kMixed };

// One entity of the mixed file at (x, y), the kind by its number: of every ten, five lines, an
// arc, a circle, a cubic spline, a hatch (patterned or a gradient, by turns) and a text.
drawing::Entity MixedEntity(drawing::Document& doc, int i, double x, double y, double dx, double dy) {
  using namespace drawing;
  switch (i % 10) {
    case 5: return Entity{ArcGeom{{x, y, 0}, std::fabs(dx) / 2 + 1, 0.5, 2.5}};
    case 6: return Entity{CircleGeom{{x, y, 0}, std::fabs(dy) / 2 + 1}};
    case 7: {
      SplineGeom s;
      s.knots = {0, 0, 0, 0, 0.5, 1, 1, 1, 1};
      s.control_points = {{x, y, 0}, {x + dx, y, 0}, {x + dx, y + dy, 0}, {x, y + dy, 0}, {x - dx, y + 2 * dy, 0}};
      return Entity{s};
    }
    case 8: {
      HatchGeom h;
      h.loops.push_back(HatchLoop{});
      for (const auto& [cx, cy] : {std::pair{0.0, 0.0}, {20.0, 0.0}, {20.0, 20.0}, {0.0, 20.0}})
        h.loops[0].vertices.push_back({x + cx, y + cy, 0});
      if (i % 20 == 8) {
        h.gradient = HatchGradient{true, "SPHERICAL", 0, 0, 0, false, {{0, 5, -1}, {1, 2, -1}}};
      } else {
        h.pattern.name = "ANSI31";
        h.pattern.solid = false;
        h.pattern.lines.push_back(HatchPatternLine{0.785398, {0, 0}, {-2.245, 2.245}, {}});
      }
      return Entity{h};
    }
    case 9: return Entity{TextGeom{doc.AddText("Part " + std::to_string(i)), 0, {x, y, 0}, 2.5, 0}};
    default: return Entity{LineGeom{{x, y, 0}, {x + dx, y + dy, 0}}};
  }
}

// Short lines (or entities of mixed kinds) scattered over a square, as a drawing of many parts
// looks.
std::string BenchFile(Content content) {
  fs::path p = fs::temp_directory_path() /
               (content == Content::kOnlyLines ? "vx_bench_pictures_1m_lines.dwg" : "vx_bench_pictures_1m_mixed.dwg");
  if (fs::exists(p)) return p.string();
  pid_t child = fork();
  if (child == 0) {
    drawing::Document doc;
    doc.entities.reserve(kLines);
    std::mt19937 random(17);
    std::uniform_real_distribution<double> where(0, 10000), along(-50, 50);
    for (int i = 0; i < kLines; ++i) {
      double x = where(random), y = where(random);
      const double dx = along(random), dy = along(random);
      doc.entities.push_back(content == Content::kOnlyLines
                                 ? drawing::Entity{drawing::LineGeom{{x, y, 0}, {x + dx, y + dy, 0}}}
                                 : MixedEntity(doc, i, x, y, dx, dy));
    }
    // 2004, the first version with gradient hatches.
    std::string bytes = content == Content::kOnlyLines ? drawing::dwg::WriteDwg(doc)
                                                       : drawing::dwg::WriteDwg(doc, drawing::dwg::Version::R2004);
    fs::path tmp = p;
    tmp += ".part";
    std::ofstream(tmp, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    fs::rename(tmp, p);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return p.string();
}

// A field of /proc/self/status in MB (VmRSS: resident now, VmHWM: the peak).
double StatusMb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(field, 0) == 0) return std::stod(line.substr(std::string(field).size() + 1)) / 1024;
  }
  return 0;
}

void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// The picture of the document into the file, as the command line makes it (PNG or SVG).
std::string WritePicture(const drawing::Document& doc, const std::string& file) {
  std::unique_ptr<std::FILE, decltype(&std::fclose)> out(std::fopen(file.c_str(), "wb"), &std::fclose);
  if (!out) return file + ": cannot be written";
  drawing::ViewReport report;
  if (file.ends_with(".png")) return cli::DrawPng(doc, drawing::ViewOptions{}, out.get(), report);
  drawing::SvgWriter writer([&](std::string_view piece) { std::fwrite(piece.data(), 1, piece.size(), out.get()); });
  drawing::DrawView(doc, drawing::ViewOptions{}, writer);
  return {};
}

struct Memory {
  double document_mb = 0, peak_mb = 0;  // both over the program's own memory before reading
};

// Reads the file and makes the picture in a child process of its own (so that nothing this
// process holds or has freed counts): the document's memory, and the peak while the picture
// is made.
Memory MeasureMemory(Content content, const std::string& extension) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return {};
  pid_t child = fork();
  if (child == 0) {
    close(pipe_ends[0]);
    double base = StatusMb("VmRSS:");
    Memory m;
    {
      drawing::Document doc;
      drawing::OpenFile(doc, BenchFile(content));
      m.document_mb = StatusMb("VmRSS:") - base;
      ResetPeak();
      WritePicture(doc, (fs::temp_directory_path() / "vx_bench_picture_memory").string() + extension);
      m.peak_mb = StatusMb("VmHWM:") - base;
    }
    if (write(pipe_ends[1], &m, sizeof m) != static_cast<ssize_t>(sizeof m)) _exit(1);
    _exit(0);
  }
  close(pipe_ends[1]);
  Memory m;
  if (read(pipe_ends[0], &m, sizeof m) != static_cast<ssize_t>(sizeof m)) m = Memory{};
  close(pipe_ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  fs::remove((fs::temp_directory_path() / "vx_bench_picture_memory").string() + extension);
  return m;
}

// Means of the reads (which run first) for the pictures' ratios: lines, mixed kinds.
double read_ms[2] = {};

void Read(benchmark::State& state, Content content) {
  std::string file = BenchFile(content);
  double total = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    drawing::Document doc;
    drawing::FileResult r = drawing::OpenFile(doc, file);
    if (!r.ok) state.SkipWithError(r.message.c_str());
    benchmark::DoNotOptimize(doc.entities.data());
    total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  read_ms[static_cast<int>(content)] = total / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * kLines);
}

void Picture(benchmark::State& state, Content content, const char* extension) {
  static drawing::Document docs[2];
  drawing::Document& doc = docs[static_cast<int>(content)];
  if (doc.entities.empty()) drawing::OpenFile(doc, BenchFile(content));
  std::string file = (fs::temp_directory_path() / "vx_bench_picture").string() + extension;
  double total = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    std::string error = WritePicture(doc, file);
    if (!error.empty()) state.SkipWithError(error.c_str());
    total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  fs::remove(file);
  Memory m = MeasureMemory(content, extension);
  state.counters["document_MB"] = m.document_mb;
  state.counters["peak_MB"] = m.peak_mb;
  state.counters["peak_per_document"] = m.document_mb > 0 ? m.peak_mb / m.document_mb : 0;
  const double read = read_ms[static_cast<int>(content)];
  state.counters["time_per_read"] = read > 0 ? total / static_cast<double>(state.iterations()) / read : 0;
  state.SetItemsProcessed(state.iterations() * kLines);
}

void BM_ReadFile(benchmark::State& state) { Read(state, Content::kOnlyLines); }
void BM_PngOfDocument(benchmark::State& state) { Picture(state, Content::kOnlyLines, ".png"); }
void BM_SvgOfDocument(benchmark::State& state) { Picture(state, Content::kOnlyLines, ".svg"); }
void BM_ReadMixedFile(benchmark::State& state) { Read(state, Content::kMixed); }
void BM_PngOfMixedDocument(benchmark::State& state) { Picture(state, Content::kMixed, ".png"); }
void BM_SvgOfMixedDocument(benchmark::State& state) { Picture(state, Content::kMixed, ".svg"); }
BENCHMARK(BM_ReadFile)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly();
BENCHMARK(BM_PngOfDocument)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly();
BENCHMARK(BM_SvgOfDocument)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly();
BENCHMARK(BM_ReadMixedFile)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly();
BENCHMARK(BM_PngOfMixedDocument)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly();
BENCHMARK(BM_SvgOfMixedDocument)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly();

}  // namespace
