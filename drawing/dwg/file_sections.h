#pragma once
// The sections around the objects of an R2000 file: the file header with its section
// locators, the preview, the framed header-variables and classes sections, the object map,
// the second header and the template.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "drawing/dwg/bit_writer.h"
#include "drawing/dwg/object_stream.h"

namespace vx::drawing::dwg {

using Sentinel = std::array<std::uint8_t, 16>;

inline constexpr Sentinel kFileHeaderEnd{0x95, 0xA0, 0x4E, 0x28, 0x99, 0x82, 0x1A, 0xE5,
                                         0x5E, 0x41, 0xE0, 0x5F, 0x9D, 0x3A, 0x4D, 0x00};
inline constexpr Sentinel kHeaderBegin{0xCF, 0x7B, 0x1F, 0x23, 0xFD, 0xDE, 0x38, 0xA9,
                                       0x5F, 0x7C, 0x68, 0xB8, 0x4E, 0x6D, 0x33, 0x5F};
inline constexpr Sentinel kHeaderEnd{0x30, 0x84, 0xE0, 0xDC, 0x02, 0x21, 0xC7, 0x56,
                                     0xA0, 0x83, 0x97, 0x47, 0xB1, 0x92, 0xCC, 0xA0};
inline constexpr Sentinel kClassesBegin{0x8D, 0xA1, 0xC4, 0xB8, 0xC4, 0xA9, 0xF8, 0xC5,
                                        0xC0, 0xDC, 0xF4, 0x5F, 0xE7, 0xCF, 0xB6, 0x8A};
inline constexpr Sentinel kClassesEnd{0x72, 0x5E, 0x3B, 0x47, 0x3B, 0x56, 0x07, 0x3A,
                                      0x3F, 0x23, 0x0B, 0xA0, 0x18, 0x30, 0x49, 0x75};
inline constexpr Sentinel kPreviewBegin{0x1F, 0x25, 0x6D, 0x07, 0xD4, 0x36, 0x28, 0x28,
                                        0x9D, 0x57, 0xCA, 0x3F, 0x9D, 0x44, 0x10, 0x2B};
inline constexpr Sentinel kPreviewEnd{0xE0, 0xDA, 0x92, 0xF8, 0x2B, 0xC9, 0xD7, 0xD7,
                                      0x62, 0xA8, 0x35, 0xC0, 0x62, 0xBB, 0xEF, 0xD4};
inline constexpr Sentinel kSecondHeaderBegin{0xD4, 0x7B, 0x21, 0xCE, 0x28, 0x93, 0x9F, 0xBF,
                                             0x53, 0x24, 0x40, 0x09, 0x12, 0x3C, 0xAA, 0x01};
inline constexpr Sentinel kSecondHeaderEnd{0x2B, 0x84, 0xDE, 0x31, 0xD7, 0x6C, 0x60, 0x40,
                                           0xAC, 0xDB, 0xBF, 0xF6, 0xED, 0xC3, 0x55, 0xFE};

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
inline constexpr std::uint16_t kCodepageAnsi1252 = 30;
// AutoCAD puts this RL between the classes and the first object.
inline constexpr std::uint32_t kObjectsMarker = 0x0DCA;

void Append(std::string& out, const Sentinel& s);
void AppendRs(std::string& out, std::uint16_t v);
void AppendRl(std::string& out, std::uint32_t v);

// The 0x61-byte file header.
std::string FileHeader(std::uint32_t preview_offset, const std::array<SectionLocator, kLocatorCount>& loc);

// The AuxHeader (no sentinels): versions, save counts, dates and the next free handle again.
std::string AuxHeader(std::uint32_t handseed);

// A preview section without images.
std::string EmptyPreview();

// Sentinel, RL size, the data, CRC-16 over size and data, end sentinel.
std::string FramedSection(const Sentinel& begin, const BitWriter& data, const Sentinel& end);

// The object map: pages of (handle, offset) deltas, offsets absolute (objects_start added).
std::string ObjectMap(std::vector<MapEntry>& map, std::uint64_t objects_start);

// Handles the second header repeats, in its order.
struct SecondHeaderHandles {
  std::array<Handle, 14> handles{};
};
std::string SecondHeader(std::uint32_t at, const std::array<SectionLocator, kLocatorCount>& loc,
                         const SecondHeaderHandles& handles);

// The template section: an empty description and MEASUREMENT (0 imperial, 1 metric).
std::string TemplateSection(std::uint16_t measurement);

}  // namespace vx::drawing::dwg
