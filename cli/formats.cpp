/*
 * Maps the output formats to and from text, declares the command-line options that choose them,
 * and turns the parsed options into save settings and one resolved format. A single table supplies
 * the names for option checks, extension lookup and error messages. A command first calls
 * AddWriteOptions, lets CLI11 parse into its WriteOptions, and only then uses ResolveFormat and
 * Save, which read the strings left there.
 */
#include "cli/formats.h"

#include <CLI/CLI.hpp>

#include "core/ascii.h"
#include "drawing/dwg/dwg_version.h"

namespace vx::cli {

namespace {

struct FormatEntry {
  OutputFormat format;
  const char* name;       // as --format takes it, and the extension without its dot
  const char* what;       // for messages
};

// Every OutputFormat needs a row here: EntryOf answers with the first row for one that is absent,
// so a new format left out would be named "dwg".
constexpr FormatEntry kFormatTable[] = {
    {OutputFormat::kDwg, "dwg", "a DWG drawing"},
    {OutputFormat::kDxf, "dxf", "a DXF drawing"},
    {OutputFormat::kSvg, "svg", "an SVG picture"},
    {OutputFormat::kPng, "png", "a PNG picture"},
    {OutputFormat::kPdf, "pdf", "a PDF picture"},
};

const FormatEntry& EntryOf(OutputFormat format) {
  for (const FormatEntry& e : kFormatTable)
    if (e.format == format) return e;
  return kFormatTable[0];
}

std::string Names(std::span<const OutputFormat> formats) {
  std::string text;
  for (OutputFormat f : formats) text += (text.empty() ? "" : ", ") + std::string(FormatName(f));
  return text;
}

bool Allowed(OutputFormat format, std::span<const OutputFormat> formats) {
  for (OutputFormat f : formats)
    if (f == format) return true;
  return false;
}

// Both sides are folded to upper case, so "Pdf" finds the row of "pdf". Empty text matches no row,
// which lets ResolveFormat pass a missing extension straight in.
std::optional<OutputFormat> FormatOfText(const std::string& text) {
  const std::string upper = UpperAscii(text);
  for (const FormatEntry& e : kFormatTable)
    if (upper == UpperAscii(e.name)) return e.format;
  return std::nullopt;
}

}  // namespace

const char* FormatName(OutputFormat format) { return EntryOf(format).name; }

bool IsPicture(OutputFormat format) { return Allowed(format, kPictureFormats); }

// CLI11 binds the options to the fields of `options` by reference and fills them during parsing,
// so the object must outlive the parse.
void AddWriteOptions(CLI::App& sub, WriteOptions& options, std::span<const OutputFormat> formats,
                     const std::string& format_help) {
  std::vector<std::string> names;
  for (OutputFormat f : formats) names.emplace_back(FormatName(f));
  sub.add_option("--format", options.format, format_help)
      ->check(CLI::IsMember(names, CLI::ignore_case))
      ->type_name("FORMAT");
  if (Allowed(OutputFormat::kDwg, formats)) {
    std::vector<std::string> years;
    for (const drawing::dwg::WrittenVersion& v : drawing::dwg::kWrittenVersions) years.emplace_back(v.year);
    sub.add_option("--dwg-version", options.dwg_version,
                   "The DWG version written: " + drawing::dwg::WrittenVersionList() + " (default 2000)")
        ->check(CLI::IsMember(years))
        ->type_name("YEAR");
  }
  if (Allowed(OutputFormat::kDxf, formats)) {
    std::vector<std::string> versions;
    for (const drawing::dxf::DxfVersionInfo& v : drawing::dxf::kDxfVersions) versions.emplace_back(v.name);
    sub.add_option("--dxf-version", options.dxf_version,
                   "The DXF version written: " + drawing::dxf::DxfVersionList() + " (default 2000)")
        ->check(CLI::IsMember(versions, CLI::ignore_case))
        ->type_name("VERSION");
    sub.add_flag("--dxf-binary", options.dxf_binary, "Write DXF as binary DXF (of any --dxf-version) instead of text");
  }
}

// A version text the lookup has no answer for leaves that field at its SaveOptions default.
drawing::SaveOptions WriteOptions::Save() const {
  drawing::SaveOptions o;
  if (const std::optional<drawing::dwg::Version> v = drawing::dwg::WrittenVersionOf(dwg_version)) o.dwg_version = *v;
  if (const std::optional<drawing::dxf::DxfVersion> v = drawing::dxf::DxfVersionOf(dxf_version)) o.dxf.version = *v;
  o.dxf.binary = dxf_binary;
  return o;
}

std::optional<OutputFormat> ResolveFormat(const std::string& name, const WriteOptions& options,
                                          std::span<const OutputFormat> formats, std::string& why) {
  // --format wins over the name: "plan.svg" with --format png resolves to PNG.
  if (!options.format.empty()) {
    std::optional<OutputFormat> given = FormatOfText(options.format);
    if (given && Allowed(*given, formats)) return given;
    why = "--format " + options.format + " is not written here (" + Names(formats) + ")";
    return std::nullopt;
  }
  if (name == "-") {
    why = "-o - writes to standard output: say what with --format " + std::string(Names(formats));
    return std::nullopt;
  }
  // A dot before the last slash belongs to a folder: in "out.d/plan" the dot is at 3 and the slash
  // at 5, so the extension is empty. "plan.v2.dxf" gives "dxf", and a trailing dot also gives an
  // empty extension.
  const std::size_t dot = name.find_last_of('.');
  const std::size_t slash = name.find_last_of("/\\");
  const std::string extension =
      dot == std::string::npos || (slash != std::string::npos && dot < slash) ? "" : name.substr(dot + 1);
  std::optional<OutputFormat> by_name = FormatOfText(extension);
  if (by_name && Allowed(*by_name, formats)) return by_name;
  // The reason separates a name without extension, a known format this command does not write, and
  // an unknown extension.
  why = name + ": " +
        (extension.empty() ? std::string("the name has no extension")
                           : by_name ? "." + extension + " is " + EntryOf(*by_name).what + ", not written here"
                                     : "." + extension + " is no format we write") +
        " (" + Names(formats) + "); name one with --format";
  return std::nullopt;
}

std::string ReadableFilesText() {
  std::string releases, magics;
  for (const drawing::dwg::VersionInfo& v : drawing::dwg::kVersions) {
    if (!v.readable) continue;
    std::string release(v.release);
    // 8 is the length of "AutoCAD ", so "AutoCAD 2000" is listed as "2000"; other names stay
    // whole.
    if (release.rfind("AutoCAD ", 0) == 0) release = release.substr(8);
    releases += (releases.empty() ? "" : ", ") + release;
    magics += (magics.empty() ? "" : ", ") + std::string(v.magic);
  }
  return "DWG " + releases + " (" + magics + ") or DXF (ASCII or binary, R12 to 2018)";
}

}  // namespace vx::cli
