// Test-only tool of the DXF interoperability checks:
//   dxf_interop_tool write OUTDIR   the sample documents as OUTDIR/NAME.dxf (R2000, the
//                                   default), OUTDIR/NAME.VERSION.dxf and NAME.VERSION.bin.dxf
//                                   (every version, ASCII and binary), with
//                                   OUTDIR/NAME.json (the document written),
//                                   OUTDIR/NAME.VERSION.warnings (the writer's warnings) and
//                                   OUTDIR/stored_palette.json (the standard colour table)
//   dxf_interop_tool read FILE      the document our reader makes of FILE, as JSON
//                                   (exit 1 with the message when it cannot be read)
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "drawing/dxf/dxf_reader.h"
#include "drawing/dxf/dxf_writer.h"
#include "drawing/files/json.h"
#include "tests/dxf/sample_documents.h"

namespace {

using vx::drawing::Document;

bool Put(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

int Write(const std::string& dir) {
  const std::pair<const char*, Document> docs[] = {
      {"drawn", vx::drawing::test::DrawnDocument()},
      {"file_kinds", vx::drawing::test::FileKindsDocument()},
  };
  for (const auto& [name, doc] : docs) {
    std::string base = dir + "/" + name;
    if (!Put(base + ".dxf", vx::drawing::dxf::WriteDxf(doc)) || !Put(base + ".json", vx::drawing::DocumentJson(doc))) {
      std::cerr << "cannot write " << base << "\n";
      return 1;
    }
    for (const vx::drawing::dxf::DxfVersionInfo& v : vx::drawing::dxf::kDxfVersions) {
      for (bool binary : {false, true}) {
        std::vector<std::string> warnings;
        const std::string file = vx::drawing::dxf::WriteDxf(doc, {v.version, binary}, &warnings);
        std::string listed;
        for (const std::string& w : warnings) listed += w + "\n";
        const std::string stem = base + "." + std::string(v.name);
        if (!Put(stem + (binary ? ".bin.dxf" : ".dxf"), file) || !Put(stem + ".warnings", listed)) {
          std::cerr << "cannot write " << stem << "\n";
          return 1;
        }
      }
    }
  }
  const vx::drawing::Palette& p = vx::drawing::StoredPalette();
  std::string json = "[";
  for (std::size_t i = 0; i < p.size(); ++i) {
    json += (i ? "," : "") + std::string("[") + std::to_string(p[i] & 255) + "," + std::to_string((p[i] >> 8) & 255) +
            "," + std::to_string((p[i] >> 16) & 255) + "]";
  }
  return Put(dir + "/stored_palette.json", json + "]\n") ? 0 : 1;
}

int Read(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::cerr << file << ": cannot be opened\n";
    return 1;
  }
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Document doc;
  vx::drawing::FileResult r = vx::drawing::dxf::ReadDxf(doc, bytes, file);
  if (!r.ok) {
    std::cerr << r.message << "\n";
    return 1;
  }
  if (!r.message.empty()) std::cerr << r.message << "\n";
  std::cout << vx::drawing::DocumentJson(doc);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "write") return Write(argv[2]);
  if (argc == 3 && std::string(argv[1]) == "read") return Read(argv[2]);
  std::cerr << "usage: dxf_interop_tool write OUTDIR | read FILE\n";
  return 2;
}
