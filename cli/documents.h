#pragma once
// Drawings in and out of the command line: opening a DWG or DXF file or standard input, and
// writing a document as a drawing or a picture to a file or standard output, with progress.
#include <string>
#include <string_view>

#include "cli/formats.h"
#include "cli/pictures.h"
#include "cli/report.h"
#include "drawing/files/files.h"

namespace vx::cli {

// Standard input that does not start as a drawing is refused before it is read whole (a
// device such as /dev/zero, a stream of gigabytes of anything else): the reason, or an empty
// text for an input that may be a drawing (a FirstBytesCheck of cli/streams.h).
std::string DrawingByFirstBytes(std::string_view first);

// Opens NAME ("-": standard input, DWG or DXF by its content) into `doc`. On failure `why`
// names the file and the reason; warnings of a read that succeeded are noted (unless -q).
bool OpenDrawing(const std::string& name, drawing::Document& doc, Progress& progress, std::string& why,
                 drawing::FileFacts* facts = nullptr);

// Writes the document as FORMAT to NAME ("-": standard output). An empty text on success,
// else the reason with the name.
std::string WriteDocument(const drawing::Document& doc, const std::string& name, OutputFormat format,
                          Progress& progress, const PictureOptions& picture = {},
                          const drawing::SaveOptions& save = {});

// Writes the document as JSON and a line end to standard output, piece by piece as it is
// made. On failure `why` is the reason.
bool WriteJsonOutput(const drawing::Document& doc, std::string& why);

}  // namespace vx::cli
