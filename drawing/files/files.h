#pragma once
/// \file
/// Saving and opening documents as files. Unless the caller names the format, it follows the
/// file name: a name ending in ".dxf" (any case) is DXF, every other name DWG. Opening goes by
/// the file's content.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>
#include <string_view>

#include "drawing/dwg/writer/dwg_writer.h"
#include "drawing/dxf/dxf_version.h"
#include "drawing/model/document.h"
#include "drawing/model/file_result.h"

namespace vx::drawing {

/// The format code of DrawingDocument::Save (the COM-shaped save); C++ hosts use cad::SaveDrawing.
inline constexpr int kFormatDwg = 5;

/// Whether the name ends in ".dxf" (any case).
bool IsDxfName(const std::string& file);

/// The two file formats a document is saved as.
enum class FileFormat { kDwg, kDxf };

/// The format a name gives: DXF for ".dxf" (any case), DWG otherwise.
FileFormat FormatOfName(const std::string& file);

/// What a file says about itself, for tools that describe a file.
struct FileFacts {
  std::string format;     ///< "DWG", "DXF" or "binary DXF"
  std::string version;    ///< "AC1015"; empty when the file does not say
  std::string release;    ///< "AutoCAD 2000"; empty when the version is unknown
  std::string code_page;  ///< "ANSI_1252" as the file names it; empty when it does not say
};

/// The reason the operating system gives for the last failed file operation of this thread
/// ("No such file or directory", "Permission denied", "No space left on device").
std::string SystemReason();

/// The file system path of a file name given in UTF-8 (as every text of the component is): on
/// Windows a narrow name would otherwise be taken in the ANSI code page.
std::filesystem::path PathFromUtf8(const std::string& file);

/// Writes the document to the file; the file is written beside the target under a temporary
/// name and renamed over it only when complete, so a failed save leaves an existing file as it
/// was and no temporary file behind.
FileResult SaveFile(const Document& doc, const std::string& file);
FileResult SaveFile(const Document& doc, const std::string& file, FileFormat format);

/// The DWG versions, oldest first; a save writes R2000 (the default), R2004, R2010, R2013 or
/// R2018 (the others are read only).
using DwgVersion = dwg::Version;
/// The DXF versions a save writes: kR12, kR2000 (the default), kR2004, kR2007, kR2010,
/// kR2013, kR2018.
using DxfVersion = dxf::DxfVersion;

/// How a save writes: the DWG version (DwgVersion::R2000, R2004, R2010, R2013 or R2018; DXF
/// files ignore it) and the DXF version (R12 to 2018, R2000 by default) and form (ASCII or
/// binary; DWG files ignore them). For example
/// `vx::drawing::SaveOptions{vx::drawing::DwgVersion::R2018}`, or with `dxf.version` and
/// `dxf.binary` set for a DXF.
struct SaveOptions {
  SaveOptions() = default;
  /// (A constructor, so that SaveOptions{version} names the DWG version alone.)
  explicit SaveOptions(dwg::Version dwg, dxf::DxfOptions dxf_options = {}) : dwg_version(dwg), dxf(dxf_options) {}
  dwg::Version dwg_version = dwg::kDefaultWrittenVersion;  ///< the DWG version written
  dxf::DxfOptions dxf;  ///< the DXF version (`dxf.version`) and form (`dxf.binary`) written
};
FileResult SaveFile(const Document& doc, const std::string& file, FileFormat format, const SaveOptions& options);

/// The whole file in the format, as bytes (for standard output). Raises CadError when the
/// document cannot be written. `warnings`, when given, receives what the format could not
/// hold (as FileResult::warnings of a save).
std::string FileBytes(const Document& doc, FileFormat format, const SaveOptions& options = {},
                      std::vector<std::string>* warnings = nullptr);

/// Reads a DWG or DXF file into a new document; `doc` is replaced only when the whole read
/// succeeded. The document's palette and settings are kept. The file's entities carry their
/// colours as standard colour indices (and true colours), which no palette changes: a drawing
/// loaded and saved again keeps its colours, while later drawing calls go on choosing theirs
/// from the palette as Init set it.
/// On failure the message names the file and the reason: the operating system's for a file
/// that cannot be opened, the reader's (the version, what was wrong and where) for one that
/// cannot be read. `facts`, when given, receives what the file says of its format, version and
/// code page (as far as it could be read).
FileResult OpenFile(Document& doc, const std::string& file, FileFacts* facts = nullptr);

/// Whether bytes could start a file that OpenBytes reads without a name to go by (standard
/// input): a DXF or a DWG by its first bytes. A few kilobytes decide.
bool StartsLikeDrawing(std::string_view first);

/// The same for bytes already in memory (standard input); `name` stands for the file in
/// messages.
FileResult OpenBytes(Document& doc, std::span<const std::uint8_t> bytes, const std::string& name,
                     FileFacts* facts = nullptr);

}  // namespace vx::drawing
