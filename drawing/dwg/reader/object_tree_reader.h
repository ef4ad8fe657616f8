#pragma once
// Dictionaries and XRECORDs of a DWG file into the document's objects: the extension
// dictionary of an entity or table record with every dictionary and XRECORD it holds. The
// values of every XRECORD are read once, up front, so that the entities they refer to are
// known before the entities are read (those keep their handles, drawing/model/document.h).
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "drawing/dwg/reader/object_source.h"
#include "drawing/model/document.h"

namespace vx::drawing::dwg::reading {

class ObjectTreeReader {
 public:
  ObjectTreeReader(ObjectSource& objects, Document& doc);

  // True for the handle of an object that the values of an XRECORD refer to.
  bool Referenced(std::uint64_t handle) const { return referenced_.contains(handle); }

  // The dictionary of `handle` with what it holds, added to the document's objects (its
  // position there); 0 when the handle names no dictionary. Entries of kinds the document
  // does not keep are left out and counted (Document::objects_left_out).
  std::uint32_t Dictionary(std::uint64_t handle);

  // The named object dictionary of `handle` (0: the dictionary that no object owns): its
  // entries that a save does not make itself into Document::named_objects, the variables of
  // AcDbVariableDictionary into Document::variables. An entry whose objects were all left out
  // is left out with them.
  void NamedObjects(std::uint64_t handle);

  // What could not be kept, one note each; the caller takes them.
  std::vector<std::string>& Notes() { return notes_; }

 private:
  bool IsXRecord(std::uint16_t type) const;
  bool IsDictionary(std::uint16_t type) const;
  bool IsVariable(std::uint16_t type) const;
  std::size_t LeftOutCount() const;
  std::string DxfNameOf(std::uint16_t type) const;
  std::uint32_t Object(std::uint64_t handle, int depth);

  ObjectSource& objects_;
  Document& doc_;
  std::unordered_map<std::uint64_t, std::vector<RecordValue>> values_;  // of the XRECORDs, by handle
  std::unordered_set<std::uint64_t> referenced_;
  std::unordered_map<std::uint64_t, std::uint32_t> taken_;  // objects already in the document
  std::vector<std::string> notes_;
};

}  // namespace vx::drawing::dwg::reading
