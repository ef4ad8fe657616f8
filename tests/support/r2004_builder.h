#pragma once
// Test and benchmark support: a file of the R2004 family made from decompressed sections, so
// that tests can damage what the container's checks would otherwise catch first (the objects,
// the object map) and benchmarks can make large inputs. The packing is the product's container
// writer (drawing/dwg/container_r2004_writer.h); this only takes the sections of a real file.
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "drawing/dwg/container/container_r2004.h"
#include "drawing/dwg/container/container_r2004_writer.h"
#include "drawing/dwg/container/lz77_r2004_encoder.h"

namespace vx::testing {

inline std::vector<std::uint8_t> Lz77Encode(std::span<const std::uint8_t> in) { return drawing::dwg::Lz77Compress(in); }

struct NamedSection {
  std::string name;
  std::vector<std::uint8_t> bytes;
};

// The four sections a drawing needs, decompressed from a real file of the family.
inline std::vector<NamedSection> DrawingSectionsOf(std::span<const std::uint8_t> file) {
  using namespace drawing::dwg;
  R2004Container c(file);
  std::vector<NamedSection> out;
  for (const char* name : {kSectionHeader, kSectionClasses, kSectionHandles, kSectionObjects})
    if (auto bytes = c.Read(name)) out.push_back({name, std::move(*bytes)});
  return out;
}

// A file of the given version ("AC1032") holding the sections, all compressed.
inline std::vector<std::uint8_t> BuildR2004File(const char* magic, std::uint8_t maintenance,
                                                const std::vector<NamedSection>& sections) {
  using namespace drawing::dwg;
  ContainerHeader header;
  header.magic = std::string_view(magic, 6);
  header.maintenance = maintenance;
  std::vector<SectionToWrite> list;
  for (const NamedSection& s : sections) list.push_back({s.name, s.bytes, true});
  return WriteR2004Container(header, list);
}

}  // namespace vx::testing
