/*
 * Moves drawings between the command line and the drawing library, for named files and for the
 * standard streams. Opening leads to one FileResult by either path, so failures and warnings are
 * handled in one place. Writing splits first by picture or drawing, then by file or standard
 * output. Reasons for failure go back to the caller as text, while warnings about work that
 * succeeded are noted here.
 */
#include "cli/documents.h"

#include <filesystem>

#include "cli/report.h"
#include "cli/streams.h"
#include "core/error.h"
#include "drawing/files/json.h"
#include "drawing/files/left_out.h"

namespace vx::cli {

namespace {

// Megabytes are decimal, a million bytes each: 2500000 gives "2.5 MB". Even the largest 64-bit
// size fits the buffer.
std::string Megabytes(std::uintmax_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
  return text;
}

std::string OutputName(const std::string& name) { return IsStandardStream(name) ? "standard output" : name; }

}  // namespace

std::string DrawingByFirstBytes(std::string_view first) {
  return drawing::StartsLikeDrawing(first) ? std::string() : "not a DWG or DXF file we can read";
}

bool OpenDrawing(const std::string& name, drawing::Document& doc, Progress& progress, std::string& why,
                 drawing::FileFacts* facts) {
  drawing::FileResult result;
  if (IsStandardStream(name)) {
    progress.Show("reading standard input");
    std::string bytes;
    // ReadInput's reason does not carry the input's name, so it is added here; the reasons in
    // `result` are passed on as they come.
    if (!ReadInput(name, bytes, why, DrawingByFirstBytes)) {
      why = InputName(name) + ": " + why;
      return false;
    }
    progress.Show("reading standard input (" + Megabytes(bytes.size()) + ")");
    result = drawing::OpenBytes(doc, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                                InputName(name), facts);
  } else {
    // The error code keeps a missing file from throwing here. The size is only for the progress
    // line; OpenFile then meets the same trouble and gives the reason.
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(drawing::PathFromUtf8(name), ec);
    progress.Show("reading " + name + (ec ? std::string() : " (" + Megabytes(size) + ")"));
    result = drawing::OpenFile(doc, name, facts);
  }
  if (!result.ok) {
    why = result.message;
    return false;
  }
  if (!result.message.empty()) Note(result.message);
  return true;
}

std::string WriteDocument(const drawing::Document& doc, const std::string& name, OutputFormat format,
                          Progress& progress, const PictureOptions& picture, const drawing::SaveOptions& save) {
  const std::string entities = Counted(doc.entities.size(), "entity", "entities");
  if (IsPicture(format)) {
    progress.Show("drawing " + OutputName(name) + " (" + entities + ")");
    return WritePicture(doc, name, format, picture);
  }
  progress.Show("writing " + OutputName(name) + " (" + entities + ")");
  // Pictures have returned above, so whatever is not DXF here is written as DWG.
  const drawing::FileFormat file_format = format == OutputFormat::kDxf ? drawing::FileFormat::kDxf
                                                                        : drawing::FileFormat::kDwg;
  // What the file could not hold (entities of kinds not written, an R12 file's hatches) is
  // told; the file is written.
  if (!IsStandardStream(name)) {
    drawing::FileResult saved = drawing::SaveFile(doc, name, file_format, save);
    if (!saved.ok) return saved.message;
    for (const std::string& w : saved.warnings) Note(name + ": " + w);
    return std::string();
  }
  std::string bytes, why;
  std::vector<std::string> warnings;
  try {
    // The whole file is made in memory before a byte goes out, so a save that throws leaves
    // standard output empty. The exception becomes a returned text, as callers expect.
    bytes = drawing::FileBytes(doc, file_format, save, &warnings);
  } catch (const CadError& e) {
    return "standard output: " + std::string(e.what());
  }
  if (!WriteOutput(name, bytes, why)) return "standard output: " + why;
  // FileBytes hands back only its warnings, so what the format leaves out is asked for separately.
  // Both are noted only once the output has been written.
  for (const std::string& w : drawing::LeftOutOfSave(doc, file_format, save.dwg_version)) Note("standard output: " + w);
  for (const std::string& w : warnings) Note("standard output: " + w);
  return std::string();
}

bool WriteJsonOutput(const drawing::Document& doc, std::string& why) {
  OutputFile out;
  if (!out.Open(std::string(kStandardStream), why)) return false;
  // Success is judged once, by Finish, after the last piece and the line end.
  drawing::WriteDocumentJson(doc, [&](std::string_view piece) { out.Write(piece); });
  out.Write("\n");
  return out.Finish(why);
}

}  // namespace vx::cli
