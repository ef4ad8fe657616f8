#pragma once
// A DWG file of many lines made from a corpus file saved by AutoCAD in that version: its
// sections as AutoCAD wrote them, with LINE entities added to its model space (x = i % 1000,
// y = i / 1000, each 0.5 by 0.25 long). The lines are written by the product's objects stream
// (drawing/dwg/writer/object_stream.h) in the object layout of the version; the model space block
// record is written anew to list them, the object map made again, and the container built
// around the sections (2007, which the product does not write: tests/support/r2007_file.h;
// 2010 to 2018: the product's container writer, through tests/support/r2004_builder.h). For the reading
// benchmarks, and for the tests that hand small ones to the independent readers.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/ascii.h"
#include "drawing/dwg/container/container_r2004.h"
#include "drawing/dwg/container/container_r2007.h"
#include "drawing/dwg/container/dwg_file_map.h"
#include "drawing/dwg/container/file_sections.h"
#include "drawing/dwg/writer/object_stream.h"
#include "drawing/dwg/reader/object_source.h"
#include "drawing/dwg/objects/block_header.h"
#include "drawing/dwg/objects/layer.h"
#include "drawing/dwg/objects/line.h"
#include "drawing/dwg/container/r2004_records.h"
#include "tests/support/r2004_builder.h"
#include "tests/support/r2007_file.h"

namespace vx::bench {

// The objects and object map sections of `base` with `lines` lines added.
struct LinesSections {
  std::vector<std::uint8_t> objects, handles;
};

inline LinesSections AddLines(const std::vector<std::uint8_t>& base, int lines) {
  using namespace drawing;
  using namespace drawing::dwg;
  const FileMap map = ReadFileMap(base);
  reading::ObjectSource source(map);
  Handle model = 0, layer0 = 0, next = 0;
  std::size_t model_at = 0;
  BlockHeaderObject model_space;
  for (std::size_t i = 0; i < source.Count(); ++i) {
    next = std::max(next, source.HandleAt(i) + 1);
    if (source.TypeAt(i) == reading::kBlockHeader) {
      BlockHeaderObject b = source.Read<BlockHeaderObject>(i);
      if (EqualsNoCase(b.entry.name, "*Model_Space")) model = source.HandleAt(i), model_at = i, model_space = b;
    } else if (source.TypeAt(i) == reading::kLayer && source.Read<LayerObject>(i).entry.name == "0") {
      layer0 = source.HandleAt(i);
    }
  }
  LinesSections out;
  out.objects.assign(map.object_bytes.begin(), map.object_bytes.end());
  std::vector<MapEntry> entries;
  for (const ObjectLocation& o : map.objects) entries.push_back({o.handle, o.offset});
  constexpr std::size_t kBytesPerLine = 40;
  ObjectStream stream(kBytesPerLine * static_cast<std::size_t>(lines), 0, map.version);
  const auto add = [&](auto& object, Handle h) { stream.Add(object, h); };
  for (int i = 0; i < lines; ++i) {
    LineObject line;
    line.common.prefix.type = reading::kLine;
    line.common.prefix.handle = next + static_cast<Handle>(i);
    line.common.xdictionary_missing = true;
    line.common.owner = model;
    line.common.layer = layer0;
    const double x = i % 1000, y = i / 1000;
    line.start = {x, y, 0};
    line.end = {x + 0.5, y + 0.25, 0};
    add(line, line.common.prefix.handle);
    model_space.entities.push_back(line.common.prefix.handle);
  }
  // The block record again, listing the lines; the object map points to the new one.
  entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(model_at));
  add(model_space, model);
  const std::size_t added_at = out.objects.size();
  const std::span<const std::uint8_t> added = stream.Writer().Data();
  out.objects.insert(out.objects.end(), added.begin(), added.end());
  for (const MapEntry& e : stream.Map()) entries.push_back({e.handle, added_at + e.offset});
  const std::string handles = ObjectMap(entries, 0);
  out.handles.assign(handles.begin(), handles.end());
  return out;
}

// `base`, an AutoCAD 2007 file, with `lines` lines added to its model space.
inline std::vector<std::uint8_t> LinesFile2007(const std::vector<std::uint8_t>& base, int lines) {
  using namespace drawing::dwg;
  R2007Container container(base);
  LinesSections added = AddLines(base, lines);
  std::vector<vx::testing::R2007SectionSpec> specs;
  for (const R2007Section& s : container.Sections()) {
    vx::testing::R2007SectionSpec spec{s.name, *container.Read(s.name), s.entry.encoding,
                                       static_cast<std::size_t>(s.entry.max_page_size)};
    if (s.name == kSectionObjects) spec.bytes = std::move(added.objects);
    if (s.name == kSectionHandles) spec.bytes = std::move(added.handles);
    specs.push_back(std::move(spec));
  }
  return vx::testing::R2007FileBuilder().Build(specs);
}

// `base`, an AutoCAD file of 2010, 2013 or 2018, with `lines` lines added to its model space.
// Every section the container reads goes into the new file; the pages are compressed again.
inline std::vector<std::uint8_t> LinesFile2010On(const std::vector<std::uint8_t>& base, int lines) {
  using namespace drawing::dwg;
  R2004Container container(base);
  LinesSections added = AddLines(base, lines);
  std::vector<vx::testing::NamedSection> sections;
  for (const R2004Section& s : container.Sections()) {
    if (s.name.empty() || s.description.encrypted != 0) continue;
    vx::testing::NamedSection section{s.name, {}};
    if (s.name == kSectionObjects) section.bytes = std::move(added.objects);
    else if (s.name == kSectionHandles) section.bytes = std::move(added.handles);
    else if (auto bytes = container.Read(s.name)) section.bytes = std::move(*bytes);
    sections.push_back(std::move(section));
  }
  return vx::testing::BuildR2004File(reinterpret_cast<const char*>(base.data()), base[kR2004MaintenanceAt], sections);
}

}  // namespace vx::bench
