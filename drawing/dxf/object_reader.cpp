/*
 * Reads the OBJECTS section in two phases. ReadSection stores dictionaries, groups, variables and
 * XRECORDs by handle, and just the type of other objects. Later, Dictionary and NamedObjects have
 * Object copy what is reachable into the document, turning file handles into positions in its
 * object list. The split lets an entry name an object that stands later in the section. Position 0
 * means no object throughout, and taken_ remembers what was already copied.
 */
#include "drawing/dxf/object_reader.h"

#include <charconv>
#include <utility>

#include "drawing/dxf/record_groups.h"

namespace vx::drawing::dxf {

namespace {

// Code 280 has two names because it is the hard owner flag in a dictionary but the cloning flag in
// a DICTIONARYVAR or XRECORD.
constexpr int kHandleCode = 5, kSubclass = 100, kEntryName = 3, kCloning = 280, kHardOwnerFlag = 280,
              kDictionaryCloning = 281;
constexpr int kFirstOwnerCode = 350, kLastOwnerCode = 360;  // an entry's soft (350) or hard (360) owner
constexpr std::string_view kXRecordSubclass = "AcDbXrecord";
constexpr int kOwnerCode = 330;
constexpr std::string_view kGroupSubclass = "AcDbGroup";
constexpr int kMaxDepth = 64;

// Upper-case hexadecimal for warnings, so 0x2af reads 2AF. A 64-bit value has at most 16 digits,
// which fit the buffer.
std::string Hex(std::uint64_t h) {
  char buffer[24];
  auto end = std::to_chars(buffer, buffer + sizeof buffer, h, 16).ptr;
  std::string s(buffer, end);
  for (char& c : s) c = static_cast<char>(c >= 'a' && c <= 'f' ? c - 32 : c);
  return s;
}

}  // namespace

void ObjectReader::ReadSection(
    const std::function<void(std::string_view, std::span<const Group>, std::size_t)>& also) {
  Group g;
  while (cx_.in.Next(g)) {
    // ReadRecord leaves the next (0, type) group unread, so each turn of the loop starts on a new
    // object.
    if (g.code != 0) continue;
    if (g.text == "ENDSEC") return;
    const std::string type(g.text);
    const std::size_t where = g.where;
    cx_.ReadRecord(groups_);
    // Called before the handle is checked, so objects without a usable handle are passed on too,
    // though they are not stored.
    also(type, groups_, where);
    const Fields f{groups_};
    const std::uint64_t handle = f.Has(kHandleCode) ? HandleOfGroup(*f.First(kHandleCode)) : 0;
    if (handle == 0) continue;
    if (type == "DICTIONARY" || type == "ACDBDICTIONARYWDFLT") {
      Record r;
      r.where = where;
      r.object.kind = ObjectKind::kDictionary;
      r.object.handle = handle;
      r.object.hard_owner = f.Int(kHardOwnerFlag) != 0;
      r.object.cloning = static_cast<std::uint16_t>(f.Int(kDictionaryCloning, kCloningKeepExisting));
      std::string key;
      // A name waits in key until an owner handle takes it, and the exchange empties it again.
      // With 3 "A", 350 "1F", 360 "20" the result is one entry, A to 1F. A 360 ahead of the first
      // name, as in an extension dictionary group, is ignored.
      for (const Group& e : groups_) {
        if (e.code == kEntryName) key = cx_.Decode(e.text);
        else if ((e.code == kFirstOwnerCode || e.code == kLastOwnerCode) && !key.empty())
          r.entries.emplace_back(std::exchange(key, {}), HandleOfGroup(e));
      }
      if (root_ == 0 && (!f.Has(kOwnerCode) || HandleOfGroup(*f.First(kOwnerCode)) == 0)) root_ = handle;
      records_.emplace(handle, std::move(r));
    } else if (type == "GROUP") {
      Record r;
      r.where = where;
      r.kind = ObjectKind::kGroup;
      r.object.kind = ObjectKind::kGroup;
      r.object.handle = handle;
      std::size_t at = 0;
      while (at < groups_.size() && !(groups_[at].code == kSubclass && groups_[at].text == kGroupSubclass)) ++at;
      // Steps past the marker. Without a marker, at is already the size, and the subspan below is
      // empty rather than out of range.
      if (at < groups_.size()) ++at;
      r.object.values = RecordValuesOfGroups(cx_, std::span<const Group>(groups_).subspan(at));
      records_.emplace(handle, std::move(r));
    } else if (type == "DICTIONARYVAR") {
      Record r;
      r.where = where;
      r.object = Variable(cx_.Decode(f.Text(1)));
      r.object.values.front().integer = f.Int(kCloning);
      // Set after Variable's result is assigned, since that assignment replaces the whole object.
      r.object.handle = handle;
      r.kind = ObjectKind::kVariable;
      records_.emplace(handle, std::move(r));
    } else if (type == "XRECORD") {
      Record r;
      r.where = where;
      r.object.kind = ObjectKind::kXRecord;
      r.object.handle = handle;
      // The values follow the subclass marker and the cloning flag.
      std::size_t at = 0;
      while (at < groups_.size() && !(groups_[at].code == kSubclass && groups_[at].text == kXRecordSubclass)) ++at;
      if (at < groups_.size()) ++at;
      // Just a 280 directly after the marker is the flag; a later one is data. For 280 = 1, 280 =
      // 5 the cloning is 1 and the first value is 5.
      if (at < groups_.size() && groups_[at].code == kCloning)
        r.object.cloning = static_cast<std::uint16_t>(groups_[at++].integer);
      r.object.values = RecordValuesOfGroups(cx_, std::span<const Group>(groups_).subspan(at));
      records_.emplace(handle, std::move(r));
    } else {
      // Kept so that Object can tell an object of a kind not kept from a handle that is nowhere in
      // the section.
      others_.emplace(handle, type);
    }
  }
  throw ReadError(cx_.in.Here() + ": the file ends inside the OBJECTS section");
}

void ObjectReader::NamedObjects() {
  auto it = records_.find(root_);
  if (root_ == 0 || it == records_.end()) return;
  taken_.emplace(root_, 0);  // an entry that names the root again is none
  const Record& root = it->second;
  DrawingObject kept = root.object;
  auto left_out = [&] {
    std::size_t n = 0;
    for (const auto& kind : cx_.doc.objects_left_out) n += kind.second;
    return n;
  };
  // Variables and groups go to their own fields of the document and skip the rest of the loop, so
  // they do not appear among the named objects.
  for (const auto& [key, handle] : root.entries) {
    if (key == kVariableDictionary) {
      cx_.doc.variables = Object(handle, 1);
      continue;
    }
    if (key == "ACAD_GROUP") {
      cx_.doc.groups = Object(handle, 1);
      continue;
    }
    if (IsEntryASaveMakes(key)) continue;
    const std::size_t before = left_out();
    const std::uint32_t entry = Object(handle, 1);
    const DrawingObject* o = entry == 0 ? nullptr : &cx_.doc.objects[entry];
    // The rise in the count separates a dictionary that lost its entries from one that was empty
    // in the file: the first is dropped, the second kept.
    const bool emptied = o != nullptr && o->kind == ObjectKind::kDictionary && o->entries.empty() && left_out() > before;
    if (entry != 0 && !emptied) kept.entries.push_back(DictionaryEntry{key, entry});
  }
  if (!kept.entries.empty()) cx_.doc.named_objects = cx_.doc.AddObject(std::move(kept));
}

// The kind is checked first, so the handle of an XRECORD gives 0 and copies nothing.
std::uint32_t ObjectReader::Dictionary(std::uint64_t handle) {
  auto it = records_.find(handle);
  if (it == records_.end() || it->second.object.kind != ObjectKind::kDictionary) return 0;
  return Object(handle, 0);
}

// Copies an object and, depth first, what its entries name. An object named twice is copied once,
// and both entries get the same position.
std::uint32_t ObjectReader::Object(std::uint64_t handle, int depth) {
  if (handle == 0) return 0;  // an entry that names nothing (files have them)
  if (auto t = taken_.find(handle); t != taken_.end()) return t->second;
  auto it = records_.find(handle);
  if (it == records_.end()) {
    auto other = others_.find(handle);
    if (other != others_.end()) cx_.doc.LeaveOutObject(other->second);
    else cx_.Warn(0, "dictionary entry " + Hex(handle) + " left out: the file has no such object");
    return 0;
  }
  Record& r = it->second;
  if (depth > kMaxDepth) {
    cx_.Warn(r.where, "dictionary left out: dictionaries nest too deep");
    return 0;
  }
  const std::uint32_t index = cx_.doc.AddObject(r.object);
  taken_.emplace(handle, index);  // before its entries: a loop back to it ends here
  for (const auto& [key, entry] : r.entries) {
    const std::uint32_t object = Object(entry, depth + 1);
    // The object is looked up by index again each time, because the recursive call adds to the
    // same list and a reference kept across it could dangle.
    if (object != 0) cx_.doc.objects[index].entries.push_back(DictionaryEntry{key, object});
  }
  return index;
}

}  // namespace vx::drawing::dxf
