#pragma once
// The sections around the objects of an R2000 file: the file header with its section
// locators, the framed header-variables and classes sections, the object map, the second
// header and the template (the preview is in preview.h).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "drawing/dwg/bits/bit_writer.h"
#include "drawing/dwg/objects/header_variables.h"
#include "drawing/dwg/container/sentinels.h"
#include "drawing/dwg/writer/object_stream.h"

namespace vx::drawing::dwg {

// Section locators of the file header, in record order.
enum LocatorId : std::uint8_t {
  kLocHeader = 0,
  kLocClasses = 1,
  kLocObjectMap = 2,
  kLocFreeSpace = 3,
  kLocTemplate = 4,
  kLocAuxHeader = 5,
  kLocatorCount = 6,
};

struct SectionLocator {
  std::uint32_t seeker = 0, size = 0;
};

inline constexpr std::size_t kFileHeaderSize = 0x61;
inline constexpr std::uint8_t kMaintenanceRelease = 15;
// The version of the program that saved the file: 0x17 is the R2000 release itself.
inline constexpr std::uint8_t kAppVersion = 0x17, kAppMaintenance = 0;
// AutoCAD puts this RL between the classes and the first object.
inline constexpr std::uint32_t kObjectsMarker = 0x0DCA;

void Append(std::string& out, const Sentinel& s);
void AppendRs(std::string& out, std::uint16_t v);
void AppendRl(std::string& out, std::uint32_t v);

// The 0x61-byte file header.
// `codepage`: the drawing's code page as DWG files number it (core/code_page_names.h).
std::string FileHeader(std::uint32_t preview_offset, const std::array<SectionLocator, kLocatorCount>& loc,
                       std::uint16_t codepage);

// The AuxHeader (no sentinels): the version's code, save counts, the creation and update dates
// (those of the header variables) and the next free handle again; 2018 closes it with three
// more RS.
std::string AuxHeader(Version version, std::uint32_t handseed, const JulianTime& created,
                      const JulianTime& updated);

// Sentinel, RL size, the data, CRC-16 over size and data, end sentinel. With `high_size`
// (2018 files, and 2010 and 2013 files of a later maintenance release) a second RL, the high
// half of the size, follows the first.
std::string FramedSection(const Sentinel& begin, const BitWriter& data, const Sentinel& end,
                          bool high_size = false);

// The object map: pages of (handle, offset) deltas, offsets absolute (objects_start added).
std::string ObjectMap(std::vector<MapEntry>& map, std::uint64_t objects_start);

// Bytes of no known meaning between the second header's CRC and its end sentinel.
inline constexpr std::size_t kSecondHeaderTail = 8;

// Handles the second header repeats, in its order.
struct SecondHeaderHandles {
  std::array<Handle, 14> handles{};
};
std::string SecondHeader(std::uint32_t at, const std::array<SectionLocator, kLocatorCount>& loc,
                         const SecondHeaderHandles& handles, std::uint16_t codepage);

// The template section: an empty description and MEASUREMENT (0 imperial, 1 metric).
std::string TemplateSection(std::uint16_t measurement);

}  // namespace vx::drawing::dwg
