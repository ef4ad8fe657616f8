/*
 * Copies dictionaries, XRECORDs, groups and dictionary variables into the document's object list,
 * where entries name each other by position and 0 stands for none. The constructor goes over the
 * whole file first and gathers the XRECORD values and the handles that XRECORDs and groups refer
 * to. NamedObjects and Dictionary then both work through Object, which calls itself for the
 * entries of a dictionary. The map taken_ ties handles to positions, so a shared object is added
 * once and loops come to an end.
 */
#include "drawing/dwg/reader/object_tree_reader.h"

#include "drawing/dwg/objects/dictionary.h"
#include "drawing/dwg/objects/group.h"
#include "drawing/dwg/objects/xrecord_values.h"
#include "drawing/dwg/text/dwg_text.h"

namespace vx::drawing::dwg::reading {

namespace {

// Dictionaries nest a few levels in real drawings; a deeper nesting is a damaged file's loop.
constexpr int kMaxDepth = 64;

// DXF names of the fixed object types a dictionary may hold.
struct FixedObjectName {
  std::uint16_t type;
  const char* name;
};
constexpr FixedObjectName kFixedObjectNames[] = {
    {0x48, "GROUP"}, {0x49, "MLINESTYLE"}, {0x50, "ACDBPLACEHOLDER"}, {0x51, "VBA_PROJECT"}, {0x52, "LAYOUT"},
};

}  // namespace

// The table above is asked first because ObjectSource knows no names for these types: 0x52 gives
// LAYOUT here and would give UNKNOWN there.
std::string ObjectTreeReader::DxfNameOf(std::uint16_t type) const {
  for (const FixedObjectName& f : kFixedObjectNames)
    if (f.type == type) return f.name;
  return objects_.DxfNameOf(type);
}

ObjectTreeReader::ObjectTreeReader(ObjectSource& objects, Document& doc) : objects_(objects), doc_(doc) {
  for (std::size_t i = 0; i < objects_.Count(); ++i) {
    // The entities of groups keep their handles too.
    if (objects_.TypeAt(i) == kTypeGroup) {
      // A group that cannot be read is passed over without a note here; Object notes it if a
      // dictionary leads to it.
      try {
        for (Handle member : objects_.Read<GroupObject>(i).entities) referenced_.insert(member);
      } catch (const DwgFormatError&) {
      }
      continue;
    }
    if (!IsXRecord(objects_.TypeAt(i))) continue;
    try {
      XRecordObject x = objects_.Read<XRecordObject>(i);
      std::vector<RecordValue> values = ValuesOfXRecord(x.data, objects_.FileVersion(), *objects_.FileCodePage());
      for (const RecordValue& v : values)
        if (RecordValueTypeOf(v.code) == RecordValueType::kObjectId && v.handle != 0) referenced_.insert(v.handle);
      // Only XRECORDs read without error get an entry, and Object takes a missing one to mean that
      // the note has been written already.
      values_.emplace(objects_.HandleAt(i), std::move(values));
    } catch (const DwgFormatError& e) {
      notes_.push_back("XRECORD " + Hex(objects_.HandleAt(i)) + " left out: " + e.what());
    }
  }
}

bool ObjectTreeReader::IsXRecord(std::uint16_t type) const {
  if (type == kTypeXRecord) return true;
  const DwgClass* c = type >= kFirstClass ? objects_.Map().ClassOf(type) : nullptr;
  return c != nullptr && c->dxf_name == "XRECORD";
}

bool ObjectTreeReader::IsVariable(std::uint16_t type) const {
  const DwgClass* c = type >= kFirstClass ? objects_.Map().ClassOf(type) : nullptr;
  return c != nullptr && c->dxf_name == "DICTIONARYVAR";
}

// Finds the root dictionary, sends the variables and groups to their own places in the document
// and collects the remaining entries in `kept`. Without a usable root the document is left as it
// was.
void ObjectTreeReader::NamedObjects(std::uint64_t handle) {
  if (handle == 0) {  // R13 and R14: the header variables are not read; the root has no owner
    // The loop ends at the first dictionary without an owner, as setting the handle breaks its
    // condition.
    for (std::size_t i = 0; i < objects_.Count() && handle == 0; ++i) {
      if (objects_.TypeAt(i) != kDictionary) continue;
      try {
        if (objects_.Read<DictionaryObject>(i).common.owner == 0) handle = objects_.HandleAt(i);
      } catch (const DwgFormatError&) {
      }
    }
  }
  const std::ptrdiff_t at = handle == 0 ? -1 : objects_.Map().Find(handle);
  if (at < 0 || objects_.TypeAt(static_cast<std::size_t>(at)) != kDictionary) return;
  DictionaryObject root;
  try {
    root = objects_.Read<DictionaryObject>(static_cast<std::size_t>(at));
  } catch (const DwgFormatError& e) {
    notes_.push_back("named object dictionary " + Hex(handle) + " not read: " + e.what());
    return;
  }
  taken_.emplace(handle, 0);  // an entry that names the root again is none
  DrawingObject kept;
  kept.handle = handle;
  kept.hard_owner = root.hard_owner != 0;
  kept.cloning = root.cloning;
  for (const DictionaryItem& item : root.items) {
    const std::string key = TextFromFile(item.name, objects_.FileVersion(), *objects_.FileCodePage());
    if (key == kVariableDictionary) {
      doc_.variables = Object(item.object, 1);
      continue;
    }
    if (key == "ACAD_GROUP") {
      doc_.groups = Object(item.object, 1);
      continue;
    }
    // Tested before Object is called, so nothing below such an entry is copied or counted as left
    // out.
    if (IsEntryASaveMakes(key)) continue;
    // The count before and after tells why a dictionary came out empty. If it went from 3 to 5,
    // two objects were left out and the entry is dropped; if it stayed at 3 and the dictionary was
    // empty in the file, the entry is kept.
    const std::size_t left_out = LeftOutCount();
    const std::uint32_t entry = Object(item.object, 1);
    const DrawingObject* o = entry == 0 ? nullptr : &doc_.objects[entry];
    const bool emptied = o != nullptr && o->kind == ObjectKind::kDictionary && o->entries.empty() &&
                         LeftOutCount() > left_out;
    if (entry != 0 && !emptied) kept.entries.push_back(DictionaryEntry{key, entry});
  }
  // The root is added after everything it names, and only when an entry remains.
  if (!kept.entries.empty()) doc_.named_objects = doc_.AddObject(std::move(kept));
}

std::size_t ObjectTreeReader::LeftOutCount() const {
  std::size_t n = 0;
  for (const auto& kind : doc_.objects_left_out) n += kind.second;
  return n;
}

// Both kinds are read with the field list of a plain dictionary.
bool ObjectTreeReader::IsDictionary(std::uint16_t type) const {
  if (type == kDictionary) return true;
  const DwgClass* c = type >= kFirstClass ? objects_.Map().ClassOf(type) : nullptr;
  return c != nullptr && c->dxf_name == "ACDBDICTIONARYWDFLT";
}

// The type is tested before Object is called, because Object would also accept an XRECORD or a
// group, and would note or count a handle that leads elsewhere.
std::uint32_t ObjectTreeReader::Dictionary(std::uint64_t handle) {
  const std::ptrdiff_t i = objects_.Map().Find(handle);
  if (i < 0 || !IsDictionary(objects_.TypeAt(static_cast<std::size_t>(i)))) return 0;
  return Object(handle, 0);
}

// Gives the position of the object in the document, adding it and what it holds on the first call.
// A result of 0 means that there is nothing to refer to, and callers drop the entry.
std::uint32_t ObjectTreeReader::Object(std::uint64_t handle, int depth) {
  if (handle == 0) return 0;  // an entry that names nothing (files have them)
  if (auto it = taken_.find(handle); it != taken_.end()) return it->second;
  const std::ptrdiff_t at = objects_.Map().Find(handle);
  if (at < 0) {
    notes_.push_back("dictionary entry " + Hex(handle) + " left out: the file has no such object");
    return 0;
  }
  const auto i = static_cast<std::size_t>(at);
  const std::uint16_t type = objects_.TypeAt(i);
  if (IsXRecord(type)) {
    auto v = values_.find(handle);
    if (v == values_.end()) return 0;  // noted when its values were read
    DrawingObject o;
    o.kind = ObjectKind::kXRecord;
    o.handle = handle;
    o.values = v->second;
    // The values were read up front; this second read is for the cloning flag alone, and a failure
    // leaves its default.
    try {
      o.cloning = objects_.Read<XRecordObject>(i).cloning;
    } catch (const DwgFormatError&) {
    }
    const std::uint32_t index = doc_.AddObject(std::move(o));
    taken_.emplace(handle, index);
    return index;
  }
  if (type == kTypeGroup) {
    try {
      const GroupObject g = objects_.Read<GroupObject>(i);
      DrawingObject o;
      o.kind = ObjectKind::kGroup;
      o.handle = handle;
      // A group is kept as a list of coded values like an XRECORD: description and two flags
      // first, then one handle for each member in file order.
      o.values = {RText(kGroupDescription, TextFromFile(g.description, objects_.FileVersion(), *objects_.FileCodePage())),
                  RInt(kGroupUnnamed, g.unnamed), RInt(kGroupSelectable, g.selectable)};
      for (Handle member : g.entities) o.values.push_back(RHandle(kGroupEntity, member));
      const std::uint32_t index = doc_.AddObject(std::move(o));
      taken_.emplace(handle, index);
      return index;
    } catch (const DwgFormatError& e) {
      notes_.push_back("GROUP " + Hex(handle) + " left out: " + e.what());
      return 0;
    }
  }
  if (IsVariable(type)) {
    try {
      const DictionaryVarObject v = objects_.Read<DictionaryVarObject>(i);
      DrawingObject o = Variable(TextFromFile(v.value, objects_.FileVersion(), *objects_.FileCodePage()));
      // The schema number goes into the first value, so Variable has to return at least one.
      o.values.front().integer = v.schema;
      o.handle = handle;
      const std::uint32_t index = doc_.AddObject(std::move(o));
      taken_.emplace(handle, index);
      return index;
    } catch (const DwgFormatError& e) {
      notes_.push_back("DICTIONARYVAR " + Hex(handle) + " left out: " + e.what());
      return 0;
    }
  }
  if (!IsDictionary(type)) {
    doc_.LeaveOutObject(DxfNameOf(type));
    return 0;
  }
  // Dictionary starts at depth 0 and NamedObjects at 1; depth 64 is still read and 65 is refused.
  // Loops end at taken_, so this bounds the recursion for long chains of different dictionaries.
  if (depth > kMaxDepth) {
    notes_.push_back("dictionary " + Hex(handle) + " left out: dictionaries nest too deep");
    return 0;
  }
  DictionaryObject d;
  try {
    d = objects_.Read<DictionaryObject>(i);
  } catch (const DwgFormatError& e) {
    notes_.push_back("dictionary " + Hex(handle) + " left out: " + e.what());
    return 0;
  }
  DrawingObject o;
  o.kind = ObjectKind::kDictionary;
  o.handle = handle;
  o.cloning = d.cloning;
  o.hard_owner = d.hard_owner != 0;
  // Added while still empty, so that its position is known before its entries are followed.
  const std::uint32_t index = doc_.AddObject(std::move(o));
  taken_.emplace(handle, index);  // before its entries: a loop back to it ends here
  for (const DictionaryItem& item : d.items) {
    const std::uint32_t entry = Object(item.object, depth + 1);
    // The dictionary is looked up by position each time because the call above may have added
    // objects, and a reference held across it could be left dangling.
    if (entry != 0)
      doc_.objects[index].entries.push_back(
          DictionaryEntry{TextFromFile(item.name, objects_.FileVersion(), *objects_.FileCodePage()), entry});
  }
  return index;
}

}  // namespace vx::drawing::dwg::reading
