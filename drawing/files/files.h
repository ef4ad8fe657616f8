#pragma once
// Saving and opening documents as files. The format follows the file name: a name ending in
// ".dxf" (any case) is DXF, every other name DWG.
#include <filesystem>
#include <string>

#include "drawing/model/document.h"
#include "drawing/model/file_result.h"

namespace vx::drawing {

inline constexpr int kFormatDwg = 5;

bool IsDxfName(const std::string& file);

// The file system path of a file name given in UTF-8 (as every text of the component is): on
// Windows a narrow name would otherwise be taken in the ANSI code page.
std::filesystem::path PathFromUtf8(const std::string& file);

// Writes the document to the file; the file is written beside the target under a temporary
// name and renamed over it only when complete, so a failed save leaves an existing file as it
// was and no temporary file behind.
FileResult SaveFile(const Document& doc, const std::string& file);

// Reads a DWG or DXF file into a new document; `doc` is replaced only when the whole read
// succeeded. The colours of a file are standard colour indices, so a document that holds a
// file has the stored palette again (entries 1 to 16 that Init changed included): a drawing
// loaded and saved again keeps its colours, and later drawing calls pick their colours from
// the palette the file's entities use.
FileResult OpenFile(Document& doc, const std::string& file);

}  // namespace vx::drawing
