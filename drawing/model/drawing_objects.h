#pragma once
// The non-graphical objects a drawing keeps for applications: dictionaries (named entries
// standing for other objects) and XRECORDs (lists of DXF-style values), as the extension
// dictionaries of entities and table records hold them. Plain data in the document's pool
// `objects`; a dictionary names its entries by their position in that pool, an XRECORD keeps
// the references among its values as the handles the file gave.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/values.h"

namespace vx::drawing {

// What a group code of an XRECORD holds, by the ranges of the DXF reference.
enum class RecordValueType : std::uint8_t {
  kText,     // 1-4, 6-9, 100-102, 300-309, 410-419, 430-439, 470-479, 999, 1000-1009
  kPoint,    // 10-37, 110-139, 210-239, 1010-1039
  kReal,     // 38-59, 140-149, 460-469, 1040-1042
  kInt8,     // 280-289
  kBool,     // 290-299
  kInt16,    // 60-79, 170-179, 270-279, 370-389, 400-409, 1060-1070
  kInt32,    // 90-99, 420-429, 440-459, 1071
  kInt64,    // 160-169
  kHandle,   // 5, 105, 320-329, 390-399, 480-481: a handle as a value
  kObjectId, // 330-369: a reference to an object (soft/hard pointer, soft/hard owner)
  kBinary,   // 310-319, 1004
  kInvalid,
};
RecordValueType RecordValueTypeOf(int code);

// One value of an XRECORD: its code says which member holds it.
struct RecordValue {
  std::int16_t code = 1;
  std::string text;           // texts (UTF-8) and bytes
  Point point;                // points
  double real = 0;            // reals
  std::int64_t integer = 0;   // integers and booleans
  std::uint64_t handle = 0;   // handles and references, as the file gave them

  bool operator==(const RecordValue&) const = default;
};

struct DictionaryEntry {
  std::string key;
  std::uint32_t object = 0;  // position in Document::objects

  bool operator==(const DictionaryEntry&) const = default;
};

// A DICTIONARYVAR (a named setting of the drawing) keeps its schema and value as the values
// (280, schema) and (1, value), a GROUP its description, flags and entities as (300,
// description), (70, unnamed), (71, selectable) and a (340, entity) each, as DXF writes them.
enum class ObjectKind : std::uint8_t { kDictionary, kXRecord, kVariable, kGroup };
inline constexpr std::int16_t kGroupDescription = 300, kGroupUnnamed = 70, kGroupSelectable = 71,
                              kGroupEntity = 340;

// The cloning rule of a dictionary or XRECORD (DXF 281 / 280): 1 keeps existing entries.
inline constexpr std::uint16_t kCloningKeepExisting = 1;

struct DrawingObject {
  ObjectKind kind = ObjectKind::kDictionary;
  std::uint64_t handle = 0;  // as the file gave it (0: made here)
  std::uint16_t cloning = kCloningKeepExisting;
  bool hard_owner = false;                // a dictionary's entries are hard-owned (DXF 280)
  std::vector<DictionaryEntry> entries;   // of a dictionary, in their order
  std::vector<RecordValue> values;        // of an XRECORD, in their order

  bool operator==(const DrawingObject&) const = default;
};

// The entries of the named object dictionary that a save makes itself (ACAD_GROUP,
// ACAD_LAYOUT, ...; AcDbVariableDictionary, whose variables it merges with those read): the
// readers keep the others.
bool IsEntryASaveMakes(std::string_view key);
inline constexpr std::string_view kVariableDictionary = "AcDbVariableDictionary";

// The value of a DICTIONARYVAR, and one made of a value.
std::string VariableValue(const DrawingObject& o);
DrawingObject Variable(std::string value);

// Values made simply, for hosts and tests.
RecordValue RText(std::int16_t code, std::string text);
RecordValue RReal(std::int16_t code, double value);
RecordValue RInt(std::int16_t code, std::int64_t value);
RecordValue RPoint(std::int16_t code, const Point& p);
RecordValue RHandle(std::int16_t code, std::uint64_t handle);

// A value that no file could hold: an invalid code, an integer outside its type (bytes 0 to
// 255, signed 16 and 32 bits), a real or point that is not finite, bytes longer than 127 (one
// DXF group). Empty when fine.
std::string RecordValueFault(const RecordValue& v);

}  // namespace vx::drawing
