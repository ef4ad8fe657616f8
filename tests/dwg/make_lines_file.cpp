// Writes a reading benchmark's input at a small size, for the independent readers to check:
// make_lines_file BASE.dwg OUT.dwg LINES (BASE a file saved by AutoCAD 2007, 2010, 2013 or 2018).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "bench/lines_file.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: make_lines_file BASE.dwg OUT.dwg LINES\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<std::uint8_t> base((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  try {
    const bool is2007 = base.size() >= 6 && std::memcmp(base.data(), "AC1021", 6) == 0;
    const int lines = std::atoi(argv[3]);
    const std::vector<std::uint8_t> out = is2007 ? vx::bench::LinesFile2007(base, lines)
                                                 : vx::bench::LinesFile2010On(base, lines);
    std::ofstream(argv[2], std::ios::binary).write(reinterpret_cast<const char*>(out.data()),
                                                   static_cast<std::streamsize>(out.size()));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_lines_file: %s\n", e.what());
    return 1;
  }
  return 0;
}
