#pragma once
// DICTIONARY (42) and ACDBDICTIONARYWDFLT (a class): names and the objects they stand for;
// the second kind adds a default entry. DICTIONARYVAR and ACDBPLACEHOLDER, the objects such
// dictionaries hold.
#include <string>
#include <vector>

#include "drawing/dwg/objects/common.h"

namespace vx::drawing::dwg {

struct DictionaryItem {
  std::string name;
  Handle object = 0;
};

struct DictionaryObject {
  ObjectCommon common;
  std::uint16_t cloning = 1;   // 1: keep existing entries when cloning
  std::uint8_t hard_owner = 0;
  std::vector<DictionaryItem> items;
  bool with_default = false;  // ACDBDICTIONARYWDFLT
  Handle default_entry = 0;
};

template <class IO>
void Fields(IO& io, DictionaryObject& o) {
  ObjectData(io, o.common);
  auto n = static_cast<std::uint32_t>(o.items.size());
  io.BL(n);
  // R14 stores the hard owner flag alone (as do late R13 releases, which we read without it).
  if (io.version >= Version::R2000) io.BS(o.cloning);
  if (io.version >= Version::R14) io.RC(o.hard_owner);
  io.Items(o.items, n);
  for (DictionaryItem& item : o.items) io.TV(item.name);
  io.HandleStream();
  ObjectHandles(io, o.common);
  const RefCode code = o.hard_owner ? RefCode::kHardOwner : RefCode::kSoftOwner;
  for (DictionaryItem& item : o.items) io.H(item.object, code);
  if (o.with_default) io.H(o.default_entry, RefCode::kHardPointer);
}

// DICTIONARYVAR (a class): one named setting of the drawing, as a text (the entries of the
// dictionary AcDbVariableDictionary).
struct DictionaryVarObject {
  ObjectCommon common;
  std::uint8_t schema = 0;
  std::string value;
};

template <class IO>
void Fields(IO& io, DictionaryVarObject& o) {
  ObjectData(io, o.common);
  io.RC(o.schema);
  io.TV(o.value);
  io.HandleStream();
  ObjectHandles(io, o.common);
}

// ACDBPLACEHOLDER (a class): no data of its own (the default plot style name object).
struct PlaceholderObject {
  ObjectCommon common;
};

template <class IO>
void Fields(IO& io, PlaceholderObject& o) {
  ObjectData(io, o.common);
  io.HandleStream();
  ObjectHandles(io, o.common);
}

}  // namespace vx::drawing::dwg
