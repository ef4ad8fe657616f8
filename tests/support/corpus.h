#pragma once
// The real drawings of other programs that the tests read (tests/data/third_party, by version
// folder: AC1012 ... AC1032, dxf). A file or folder that is missing fails the test with the
// path it looked for, and the test goes on with nothing rather than crashing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace vx::testing {

inline const std::filesystem::path kCorpusDir = VX_CORPUS_DIR;

// The path of one corpus file, "AC1015/libredwg__sample_2000.dwg".
inline std::filesystem::path CorpusFile(std::string_view relative) {
  std::filesystem::path p = kCorpusDir / relative;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(p, ec)) ADD_FAILURE() << "test data missing: " << p.string();
  return p;
}

// The files of the given version folders whose extension is `extension`, sorted by path.
inline std::vector<std::filesystem::path> CorpusFiles(std::initializer_list<const char*> folders,
                                                      std::string_view extension = ".dwg") {
  std::vector<std::filesystem::path> out;
  for (const char* folder : folders) {
    const std::filesystem::path dir = kCorpusDir / folder;
    std::error_code ec;
    std::size_t before = out.size();
    for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec))
      if (it->path().extension() == extension) out.push_back(it->path());
    if (out.size() == before) ADD_FAILURE() << "test data missing: no " << extension << " files in " << dir.string();
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The bytes of a file (none when it cannot be read, which the caller's checks then show).
inline std::vector<std::uint8_t> FileBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace vx::testing
