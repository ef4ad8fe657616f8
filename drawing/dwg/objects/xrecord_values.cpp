/*
 * Turns the data bytes of an XRECORD into a list of values and back. Both directions let
 * RecordValueTypeOf choose the layout from the group code, so a layout changed in one switch has
 * to change in the other. Writing also gathers the object references in value order, for Fields to
 * repeat in the handle stream.
 */
#include "drawing/dwg/objects/xrecord_values.h"

#include <algorithm>
#include <limits>

#include "drawing/dwg/bits/bit_reader.h"
#include "drawing/dwg/text/dwg_text.h"
#include "drawing/dwg/writer/split_writer.h"

namespace vx::drawing::dwg {

namespace {

constexpr std::size_t kHandleBytes = 8;
constexpr std::size_t kMaxTextUnits = 0xFFFF;  // an RS length
constexpr std::size_t kMaxBinaryBytes = 0xFF;  // an RC length
constexpr int kFirstObjectId = 330, kCodesPerRefKind = 10;

}  // namespace

// Code 345 gives (345 - 330) / 10 = 1, a hard pointer. Codes outside 330 to 369 are clamped to the
// nearest kind: 320 counts as a soft pointer, 390 as a hard owner.
RefCode RefCodeOfGroup(int code) {
  static constexpr RefCode kKinds[] = {RefCode::kSoftPointer, RefCode::kHardPointer, RefCode::kSoftOwner,
                                       RefCode::kHardOwner};
  const int kind = std::clamp((code - kFirstObjectId) / kCodesPerRefKind, 0, 3);
  return kKinds[kind];
}

std::vector<RecordValue> ValuesOfXRecord(std::string_view data, Version v, const CodePage& page) {
  std::vector<RecordValue> values;
  // Empty data give an empty list. The end is tested only between values, so data that stop within
  // one raise this message.
  ByteCursor c(data, "its XRECORD values end inside a value");
  while (!c.AtEnd()) {
    RecordValue value;
    value.code = static_cast<std::int16_t>(c.Le(2));
    switch (RecordValueTypeOf(value.code)) {
      case RecordValueType::kText:
        if (v >= Version::R2007) {
          value.text = TextOfUnits(c, static_cast<std::size_t>(c.Le(2)), v, page);
        } else {
          const auto n = static_cast<std::size_t>(c.Le(2));
          c.Le(1);  // the code page: texts are taken as the drawing's
          value.text = TextFromFile(c.Bytes(n), v, page);
        }
        break;
      case RecordValueType::kBinary: value.text = std::string(c.Bytes(static_cast<std::size_t>(c.Le(1)))); break;
      case RecordValueType::kPoint:
        value.point.x = c.Real();
        value.point.y = c.Real();
        value.point.z = c.Real();
        break;
      case RecordValueType::kReal: value.real = c.Real(); break;
      case RecordValueType::kInt8:
      // The byte is not sign-extended: 0xFF reads as 255, whereas 0xFFFF in a 16-bit value reads
      // as -1.
      case RecordValueType::kBool: value.integer = static_cast<std::int64_t>(c.Le(1)); break;
      case RecordValueType::kInt16: value.integer = static_cast<std::int16_t>(c.Le(2)); break;
      case RecordValueType::kInt32: value.integer = static_cast<std::int32_t>(static_cast<std::uint32_t>(c.Le(4))); break;
      case RecordValueType::kInt64: value.integer = static_cast<std::int64_t>(c.Le(8)); break;
      case RecordValueType::kHandle:
      case RecordValueType::kObjectId: value.handle = c.Le(kHandleBytes); break;
      case RecordValueType::kInvalid:
        // A value's size follows from its code alone, so after an unknown code the start of the
        // next value cannot be found and the whole record fails.
        FormatFail("its XRECORD holds a value of group code " + std::to_string(value.code) + ", which holds none");
    }
    values.push_back(std::move(value));
  }
  return values;
}

std::string XRecordOfValues(const std::vector<RecordValue>& values, Version v, const EedTextForm& form,
                            const std::function<Handle(Handle)>& written, std::vector<XRecordRef>& refs) {
  std::string out;
  refs.clear();
  for (const RecordValue& value : values) {
    const RecordValueType type = RecordValueTypeOf(value.code);
    // This must come before the code is written: a code without a value would make ValuesOfXRecord
    // reject the record.
    if (type == RecordValueType::kInvalid) continue;
    PutLe(out, static_cast<std::uint16_t>(value.code), 2);
    switch (type) {
      case RecordValueType::kText:
        if (v >= Version::R2007) {
          std::u16string units = Utf16Of(form.text.Of(value.text));
          // Cut before the length is written, so that the count matches the units that follow;
          // 70,000 units would not fit its 16 bits.
          if (units.size() > kMaxTextUnits) units.resize(kMaxTextUnits);
          PutLe(out, units.size(), 2);
          for (char16_t u : units) PutLe(out, u, 2);
        } else {
          std::string bytes = form.text.Of(value.text);
          if (bytes.size() > kMaxTextUnits) bytes.resize(kMaxTextUnits);
          PutLe(out, bytes.size(), 2);
          PutLe(out, form.code_page_number, 1);
          out += bytes;
        }
        break;
      case RecordValueType::kBinary: {
        const std::size_t n = std::min(value.text.size(), kMaxBinaryBytes);
        PutLe(out, n, 1);
        out.append(value.text, 0, n);
        break;
      }
      case RecordValueType::kPoint:
        PutReal(out, value.point.x);
        PutReal(out, value.point.y);
        PutReal(out, value.point.z);
        break;
      case RecordValueType::kReal: PutReal(out, value.real); break;
      case RecordValueType::kInt8:
      case RecordValueType::kBool: PutLe(out, static_cast<std::uint64_t>(value.integer), 1); break;
      // The cast keeps the two's complement bits, so -2 is written as FE FF.
      case RecordValueType::kInt16: PutLe(out, static_cast<std::uint64_t>(value.integer), 2); break;
      case RecordValueType::kInt32: PutLe(out, static_cast<std::uint64_t>(value.integer), 4); break;
      case RecordValueType::kInt64: PutLe(out, static_cast<std::uint64_t>(value.integer), 8); break;
      // A plain handle value is stored unchanged: it neither goes through `written` nor joins
      // `refs`.
      case RecordValueType::kHandle: PutLe(out, value.handle, kHandleBytes); break;
      case RecordValueType::kObjectId: {
        const Handle h = written(value.handle);
        PutLe(out, h, kHandleBytes);
        // The same translated handle goes into the data and the list, which keeps the two in step.
        refs.push_back({h, RefCodeOfGroup(value.code)});
        break;
      }
      case RecordValueType::kInvalid: break;
    }
  }
  return out;
}

}  // namespace vx::drawing::dwg
