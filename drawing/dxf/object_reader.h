#pragma once
// The OBJECTS section of a DXF file: its dictionaries and XRECORDs by handle, taken into the
// document's objects as the extension dictionaries of entities and records ask for them
// (after the section is read: it comes after the entities).
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "drawing/dxf/read_context.h"
#include "drawing/model/document.h"

namespace vx::drawing::dxf {

class ObjectReader {
 public:
  explicit ObjectReader(ReadContext& cx) : cx_(cx) {}

  // Reads the section up to its ENDSEC (its (0, SECTION) and name already read); `also` is
  // given every object's type, groups and place (the reader takes the layouts from them).
  void ReadSection(const std::function<void(std::string_view, std::span<const Group>, std::size_t)>& also);

  // The dictionary of `handle` with what it holds, added to the document's objects (its
  // position there); 0 when the section has no dictionary of that handle. Entries of kinds
  // the document does not keep are left out and counted (Document::objects_left_out).
  std::uint32_t Dictionary(std::uint64_t handle);

  // The root dictionary (the first that no object owns): its entries that a save does not
  // make itself into Document::named_objects, the variables of AcDbVariableDictionary into
  // Document::variables. An entry whose objects were all left out is left out with them.
  void NamedObjects();

 private:
  struct Record {
    ObjectKind kind = ObjectKind::kDictionary;
    std::size_t where = 0;
    DrawingObject object;                                  // entries not yet filled
    std::vector<std::pair<std::string, std::uint64_t>> entries;  // of a dictionary, by handle
  };
  std::uint32_t Object(std::uint64_t handle, int depth);

  ReadContext& cx_;
  std::unordered_map<std::uint64_t, Record> records_;
  std::unordered_map<std::uint64_t, std::string> others_;  // types of the other objects, by handle
  std::unordered_map<std::uint64_t, std::uint32_t> taken_;
  std::uint64_t root_ = 0;
  std::vector<Group> groups_;
};

}  // namespace vx::drawing::dxf
