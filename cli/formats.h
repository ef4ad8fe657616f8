#pragma once
// What the commands write and read: the output formats by name and extension, the option
// that names one (--format), and the versions the readers take (for the usage texts).
#include <optional>
#include <span>
#include <string>

#include "drawing/files/files.h"

namespace CLI {
class App;
}

namespace vx::cli {

enum class OutputFormat { kDwg, kDxf, kSvg, kPng, kPdf };

inline constexpr OutputFormat kDrawingFormats[] = {OutputFormat::kDwg, OutputFormat::kDxf};
inline constexpr OutputFormat kPictureFormats[] = {OutputFormat::kSvg, OutputFormat::kPng, OutputFormat::kPdf};
inline constexpr OutputFormat kEveryFormat[] = {OutputFormat::kDwg, OutputFormat::kDxf, OutputFormat::kSvg,
                                                OutputFormat::kPng, OutputFormat::kPdf};

const char* FormatName(OutputFormat format);  // "dwg"
// Whether the format is a picture of the drawing (SVG, PNG, PDF) rather than the drawing.
bool IsPicture(OutputFormat format);

// The options of every command that writes a drawing or a picture. (Options of the DWG
// writer join here, so that every writing command has them.)
struct WriteOptions {
  std::string format;       // --format: empty when the output name says it
  std::string dwg_version;  // --dwg-version: the year (empty: 2000)
  std::string dxf_version;  // --dxf-version: R12, 2000 ... 2018 (empty: 2000)
  bool dxf_binary = false;  // --dxf-binary

  // How files are saved: the DWG version of --dwg-version, the DXF version and form of
  // --dxf-version and --dxf-binary.
  drawing::SaveOptions Save() const;
};

// Declares --format with the formats the command writes, --dwg-version when one of them is
// DWG, and --dxf-version and --dxf-binary when one of them is DXF. `format_help` says what
// --format chooses for this command ("what -o writes ..."); the formats are added to it.
void AddWriteOptions(CLI::App& sub, WriteOptions& options, std::span<const OutputFormat> formats,
                     const std::string& format_help);

// The format of the output `name`: --format when given, else the name's extension (any
// case). Standard output ("-") and names of no known format need --format: the answer is
// then empty and `why` says so.
std::optional<OutputFormat> ResolveFormat(const std::string& name, const WriteOptions& options,
                                          std::span<const OutputFormat> formats, std::string& why);

// The files the readers take, for the usage texts: "DWG R13, R14, 2000 (AC1012, ...) and DXF".
std::string ReadableFilesText();

}  // namespace vx::cli
