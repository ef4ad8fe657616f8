#pragma once
// Reading a DWG file (R13, R14 and 2000: AC1012, AC1014, AC1015) into a document: layers,
// linetypes, block definitions and the model space entities in the order of the model space
// block's entity chain. Later versions are refused with a message naming the version.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/model/document.h"
#include "drawing/model/file_result.h"

namespace vx::drawing::dwg {

// What a read found besides the document: the version, warnings about objects that were
// skipped, and the handle of every entity read (for comparisons with other readers).
struct ReadReport {
  std::string version;  // "AC1015"
  std::vector<std::string> warnings;
  std::vector<std::uint64_t> entity_handles;               // parallel to doc.entities
  std::vector<std::vector<std::uint64_t>> block_handles;   // parallel to doc.blocks[i].entities
};

// Whether the bytes begin like a DWG file ("AC" and four version characters).
bool LooksLikeDwg(std::string_view bytes);

// Reads the whole file into `doc` (which should be a fresh document). On failure the message
// names the file, the version and what was wrong and where; `doc` is then to be thrown away.
// `bytes_done`, when given, is called once the bytes are needed no more (a file of the 2004
// family or 2007, whose sections are decompressed first), so that the caller may free them
// before the objects are read.
FileResult ReadDwg(Document& doc, std::span<const std::uint8_t> bytes, const std::string& file_name,
                   ReadReport* report = nullptr, const std::function<void()>& bytes_done = {});

}  // namespace vx::drawing::dwg
