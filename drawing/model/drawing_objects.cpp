/*
 * Classifies the values of drawing objects by DXF group code, builds them and checks them. One
 * table of code ranges gives a code's type: RecordValueTypeOf searches it, and RecordValueFault
 * uses the answer to choose which member of a value to test. The small makers set a code and one
 * member without consulting the table, so a caller must pick the maker that suits the code.
 * Variable stores a setting under code 1, where VariableValue looks for it.
 */
#include "drawing/model/drawing_objects.h"

#include <cmath>

namespace vx::drawing {

namespace {

// Both ends belong to the range, so a single code such as 5 is written {5, 5}.
struct CodeRange {
  int first, last;
  RecordValueType type;
};

// The group code ranges of the DXF reference, by what their values hold.
constexpr CodeRange kCodeRanges[] = {
    {1, 4, RecordValueType::kText},       {5, 5, RecordValueType::kHandle},
    {6, 9, RecordValueType::kText},       {10, 37, RecordValueType::kPoint},
    {38, 59, RecordValueType::kReal},     {60, 79, RecordValueType::kInt16},
    {90, 99, RecordValueType::kInt32},    {100, 102, RecordValueType::kText},
    {105, 105, RecordValueType::kHandle}, {110, 139, RecordValueType::kPoint},
    {140, 149, RecordValueType::kReal},   {160, 169, RecordValueType::kInt64},
    {170, 179, RecordValueType::kInt16},  {210, 239, RecordValueType::kPoint},
    {270, 279, RecordValueType::kInt16},  {280, 289, RecordValueType::kInt8},
    {290, 299, RecordValueType::kBool},   {300, 309, RecordValueType::kText},
    {310, 319, RecordValueType::kBinary}, {320, 329, RecordValueType::kHandle},
    {330, 369, RecordValueType::kObjectId}, {370, 389, RecordValueType::kInt16},
    {390, 399, RecordValueType::kHandle}, {400, 409, RecordValueType::kInt16},
    {410, 419, RecordValueType::kText},   {420, 429, RecordValueType::kInt32},
    {430, 439, RecordValueType::kText},   {440, 459, RecordValueType::kInt32},
    {460, 469, RecordValueType::kReal},   {470, 479, RecordValueType::kText},
    {480, 481, RecordValueType::kHandle}, {999, 999, RecordValueType::kText},
    {1000, 1003, RecordValueType::kText}, {1004, 1004, RecordValueType::kBinary},
    {1005, 1005, RecordValueType::kHandle}, {1006, 1009, RecordValueType::kText},
    {1010, 1039, RecordValueType::kPoint}, {1040, 1042, RecordValueType::kReal},
    {1060, 1070, RecordValueType::kInt16}, {1071, 1071, RecordValueType::kInt32},
};

constexpr std::size_t kMaxBinaryGroup = 127;  // bytes of one DXF group (254 hexadecimal digits)

// Signed values of 16 and 32 bits, as files read them back; bytes unsigned.
bool FitsSigned(std::int64_t v, int bits) {
  // For 16 bits the bounds are -32768 and 32767. The shift is done in 64 bits, so 32 bits works
  // too; bits must stay between 1 and 63.
  return v >= -(std::int64_t{1} << (bits - 1)) && v < (std::int64_t{1} << (bits - 1));
}
bool FitsByte(std::int64_t v) { return v >= 0 && v <= 0xFF; }

}  // namespace

bool IsEntryASaveMakes(std::string_view key) {
  static constexpr std::string_view kKeys[] = {"ACAD_GROUP",         "ACAD_LAYOUT",   "ACAD_MLINESTYLE",
                                               "ACAD_PLOTSETTINGS",  "ACAD_PLOTSTYLENAME", "ACAD_COLOR",
                                               "ACAD_MATERIAL",      kVariableDictionary};
  for (std::string_view k : kKeys)
    if (k == key) return true;
  return false;
}

std::string VariableValue(const DrawingObject& o) {
  // The first value with code 1 wins, which passes over the schema under 280. An object without
  // one gives an empty string, the same as a setting whose text is empty.
  for (const RecordValue& v : o.values)
    if (v.code == 1) return v.text;
  return {};
}

DrawingObject Variable(std::string value) {
  DrawingObject o;
  o.kind = ObjectKind::kVariable;
  o.values = {RInt(280, 0), RText(1, std::move(value))};
  return o;
}

RecordValueType RecordValueTypeOf(int code) {
  // The ranges do not overlap, so their order does not affect the result. A code in a gap, such as
  // 85 between 79 and 90, matches none and is kInvalid.
  for (const CodeRange& r : kCodeRanges)
    if (code >= r.first && code <= r.last) return r.type;
  return RecordValueType::kInvalid;
}

RecordValue RText(std::int16_t code, std::string text) {
  RecordValue v;
  v.code = code;
  v.text = std::move(text);
  return v;
}
RecordValue RReal(std::int16_t code, double value) {
  RecordValue v;
  v.code = code;
  v.real = value;
  return v;
}
// Serves booleans and integers of 8 to 64 bits; the range is not checked here but in
// RecordValueFault.
RecordValue RInt(std::int16_t code, std::int64_t value) {
  RecordValue v;
  v.code = code;
  v.integer = value;
  return v;
}
RecordValue RPoint(std::int16_t code, const Point& p) {
  RecordValue v;
  v.code = code;
  v.point = p;
  return v;
}
RecordValue RHandle(std::int16_t code, std::uint64_t handle) {
  RecordValue v;
  v.code = code;
  v.handle = handle;
  return v;
}

std::string RecordValueFault(const RecordValue& v) {
  const std::string code = "group code " + std::to_string(v.code);
  switch (RecordValueTypeOf(v.code)) {
    case RecordValueType::kInvalid: return code + " holds no value of an XRECORD";
    case RecordValueType::kPoint:
      if (!std::isfinite(v.point.x) || !std::isfinite(v.point.y) || !std::isfinite(v.point.z))
        return code + ": the point is not finite";
      return {};
    case RecordValueType::kReal: return std::isfinite(v.real) ? std::string() : code + ": the real is not finite";
    case RecordValueType::kInt8:
    // A boolean may be any byte, not just 0 or 1.
    case RecordValueType::kBool: return FitsByte(v.integer) ? std::string() : code + ": the value is not a byte (0 to 255)";
    case RecordValueType::kInt16: return FitsSigned(v.integer, 16) ? std::string() : code + ": the value does not fit 16 bits";
    case RecordValueType::kInt32: return FitsSigned(v.integer, 32) ? std::string() : code + ": the value does not fit 32 bits";
    case RecordValueType::kBinary:
      return v.text.size() <= kMaxBinaryGroup ? std::string() : code + ": more than 127 bytes";
    // Texts, handles and references have no limit here, and a 64-bit integer fits its member
    // whatever its value.
    default: return {};
  }
}

}  // namespace vx::drawing
