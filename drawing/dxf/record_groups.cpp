/*
 * Converts between the raw groups of a record and the typed values the document keeps, in both
 * directions. A value's type follows from its group code through RecordValueTypeOf, which reading
 * and writing share, so a code read as one type is written as the same type. Handles are parsed
 * here too, with 0 for none, and the group that names an extension dictionary is found and
 * written.
 */
#include "drawing/dxf/record_groups.h"

#include "core/hex_digits.h"
#include "drawing/dxf/read_context.h"

namespace vx::drawing::dxf {

namespace {

constexpr int kControl = 102, kHardOwner = 360;
constexpr std::string_view kXDictionaryOpen = "{ACAD_XDICTIONARY", kControlClose = "}";
constexpr int kYOffset = 10, kZOffset = 20;

}  // namespace

// Each digit shifts the value by 4 bits: "1F" is 1, then 1 * 16 + 15 = 31. Empty text and a
// character that is no hex digit give 0.
std::uint64_t HandleOfGroup(const Group& g) {
  std::uint64_t h = 0;
  for (char c : g.text) {
    const int d = HexDigit(c);
    // If the top 4 bits are in use, another digit would push them out, so 16 digits fit and a 17th
    // gives 0 unless the number has leading zeros.
    if (d < 0 || h >> 60 != 0) return 0;
    h = h << 4 | static_cast<std::uint64_t>(d);
  }
  return h;
}

std::uint64_t XDictionaryOfGroups(std::span<const Group> groups) {
  bool inside = false;
  for (const Group& g : groups) {
    // Any other 102 group, the closing brace included, ends the part, so a 360 elsewhere in the
    // record is not mistaken for the extension dictionary.
    if (g.code == kControl) inside = g.text == kXDictionaryOpen;
    else if (inside && g.code == kHardOwner) return HandleOfGroup(g);
  }
  return 0;
}

std::vector<RecordValue> RecordValuesOfGroups(const ReadContext& cx, std::span<const Group> groups) {
  std::vector<RecordValue> out;
  int coordinate = 0;  // the coordinate of the point before that comes next: 1 y, 2 z, 0 none
  for (const Group& g : groups) {
    // The y and z of the point before, each once, in their order.
    if (!out.empty() && coordinate != 0 && RecordValueTypeOf(out.back().code) == RecordValueType::kPoint) {
      // After a point of code 10, y is expected as 20 and then z as 30, and the three make one
      // value. A second 20 in place of the 30 ends the point and is treated as a group of its own.
      const int offset = coordinate == 1 ? kYOffset : kZOffset;
      if (g.code == out.back().code + offset) {
        (coordinate == 1 ? out.back().point.y : out.back().point.z) = g.real;
        coordinate = coordinate == 1 ? 2 : 0;
        continue;
      }
    }
    coordinate = 0;
    RecordValue v;
    v.code = static_cast<std::int16_t>(g.code);
    switch (RecordValueTypeOf(g.code)) {
      case RecordValueType::kText: v.text = cx.Decode(g.text); break;
      // A binary file holds the bytes themselves, a text file their hex digits.
      case RecordValueType::kBinary: v.text = cx.in.Binary() ? std::string(g.text) : BytesOfHex(g.text); break;
      case RecordValueType::kPoint:
        v.point.x = g.real;
        coordinate = 1;
        break;
      case RecordValueType::kReal: v.real = g.real; break;
      case RecordValueType::kInt8:
      case RecordValueType::kBool:
      case RecordValueType::kInt16:
      case RecordValueType::kInt32:
      case RecordValueType::kInt64: v.integer = g.integer; break;
      case RecordValueType::kHandle:
      case RecordValueType::kObjectId: v.handle = HandleOfGroup(g); break;
      // Continues the outer loop, so the group is dropped before the push below.
      case RecordValueType::kInvalid: continue;
    }
    out.push_back(std::move(v));
  }
  return out;
}

// The reverse of RecordValuesOfGroups: values go out in their order under their own codes, and a
// point becomes its coordinate groups again.
void WriteRecordValues(GroupWriter& w, const std::vector<RecordValue>& values,
                       const std::function<std::uint64_t(std::uint64_t)>& written) {
  for (const RecordValue& v : values) {
    switch (RecordValueTypeOf(v.code)) {
      case RecordValueType::kText: w.Text(v.code, v.text); break;
      case RecordValueType::kBinary: w.Chunk(v.code, v.text); break;
      case RecordValueType::kPoint: w.Xyz(v.code, v.point); break;
      case RecordValueType::kReal: w.Real(v.code, v.real); break;
      case RecordValueType::kInt8:
      case RecordValueType::kBool:
      case RecordValueType::kInt16:
      case RecordValueType::kInt32:
      case RecordValueType::kInt64: w.Int(v.code, v.integer); break;
      case RecordValueType::kHandle: w.Handle(v.code, v.handle); break;
      // Object references pass through the caller's function, which gives the handle to write;
      // plain handles above go out unchanged.
      case RecordValueType::kObjectId: w.Handle(v.code, written(v.handle)); break;
      case RecordValueType::kInvalid: break;
    }
  }
}

// Writes the form that XDictionaryOfGroups looks for, and nothing at all for 0.
void WriteXDictionary(GroupWriter& w, std::uint64_t dictionary) {
  if (dictionary == 0) return;
  w.Raw(kControl, kXDictionaryOpen);
  w.Handle(kHardOwner, dictionary);
  w.Raw(kControl, kControlClose);
}

}  // namespace vx::drawing::dxf
