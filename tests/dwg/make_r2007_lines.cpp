// Writes the benchmark's 2007 input at a small size, for the independent readers to check:
// make_r2007_lines BASE.dwg OUT.dwg LINES (BASE a file saved by AutoCAD 2007).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "bench/r2007_lines_file.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: make_r2007_lines BASE.dwg OUT.dwg LINES\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<std::uint8_t> base((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  try {
    const std::vector<std::uint8_t> out = vx::bench::LinesFile2007(base, std::atoi(argv[3]));
    std::ofstream(argv[2], std::ios::binary).write(reinterpret_cast<const char*>(out.data()),
                                                   static_cast<std::streamsize>(out.size()));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_r2007_lines: %s\n", e.what());
    return 1;
  }
  return 0;
}
