#pragma once
// The DXF versions the writer makes, and what each one's files hold. A DXF file of R12 has
// no handles, owners or subclass markers, no CLASSES, BLOCK_RECORD or OBJECTS and none of
// the entity kinds of R13 and later; from R2007 on texts are UTF-8.
#include <optional>
#include <string>
#include <string_view>

namespace vx::drawing::dxf {

enum class DxfVersion { kR12, kR2000, kR2004, kR2007, kR2010, kR2013, kR2018 };

struct DxfVersionInfo {
  DxfVersion version;
  std::string_view name;        // as --dxf-version takes it: "R12", "2000", ...
  std::string_view acadver;     // $ACADVER: "AC1009"
  int maintenance_code;         // $ACADMAINTVER's group (0: the version has no such variable)
  int maintenance;              // and its value, as the release writes it
  bool r13_structure;           // handles, owners, subclass markers, CLASSES, BLOCK_RECORD, OBJECTS
  bool utf8;                    // texts in UTF-8 (else code page 1252 with \U+XXXX escapes)
  bool class_instance_count;    // CLASS records have group 91
  bool block_record_units;      // BLOCK_RECORD has its insertion units (70) and flags (280, 281)
};

inline constexpr DxfVersionInfo kDxfVersions[] = {
    {DxfVersion::kR12, "R12", "AC1009", 0, 0, false, false, false, false},
    {DxfVersion::kR2000, "2000", "AC1015", 70, 6, true, false, false, false},
    {DxfVersion::kR2004, "2004", "AC1018", 70, 0, true, false, true, false},
    {DxfVersion::kR2007, "2007", "AC1021", 70, 25, true, true, true, true},
    {DxfVersion::kR2010, "2010", "AC1024", 70, 6, true, true, true, true},
    {DxfVersion::kR2013, "2013", "AC1027", 70, 105, true, true, true, true},
    {DxfVersion::kR2018, "2018", "AC1032", 90, 4, true, true, true, true},
};

inline constexpr DxfVersion kDefaultDxfVersion = DxfVersion::kR2000;

const DxfVersionInfo& InfoOf(DxfVersion version);

// The version of a name as --dxf-version takes it ("R12", "2000" ... "2018"; case does not
// matter, and "R2000" is "2000"); nullopt for any other text.
std::optional<DxfVersion> DxfVersionOf(std::string_view name);

// "R12, 2000, 2004, 2007, 2010, 2013, 2018", for usage texts.
std::string DxfVersionList();

// How a DXF file is written: its version, and binary instead of ASCII.
struct DxfOptions {
  DxfVersion version = kDefaultDxfVersion;
  bool binary = false;
  bool IsDefault() const { return version == kDefaultDxfVersion && !binary; }
};

}  // namespace vx::drawing::dxf
