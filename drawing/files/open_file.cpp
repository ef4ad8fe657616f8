#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "drawing/dwg/dwg_reader.h"
#include "drawing/dxf/dxf_reader.h"
#include "drawing/files/files.h"

namespace vx::drawing {

namespace {

// Files larger than this are refused before they are read (no drawing of ours comes near).
constexpr std::uintmax_t kMaxFileSize = std::uintmax_t{2} << 30;

bool ReadWholeFile(const std::string& file, std::vector<std::uint8_t>& bytes, std::string& error) {
  std::error_code ec;
  const std::filesystem::path path = PathFromUtf8(file);
  if (std::filesystem::is_directory(path, ec)) {
    error = file + ": is a folder, not a drawing file";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = file + ": the file cannot be opened";
    return false;
  }
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  if (size < 0) {
    error = file + ": the file cannot be read";
    return false;
  }
  if (static_cast<std::uintmax_t>(size) > kMaxFileSize) {
    error = file + ": the file is too large to be a drawing we read";
    return false;
  }
  in.seekg(0, std::ios::beg);
  bytes.resize(static_cast<std::size_t>(size));
  if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
    error = file + ": the file cannot be read";
    return false;
  }
  return true;
}

}  // namespace

FileResult OpenFile(Document& doc, const std::string& file) {
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!ReadWholeFile(file, bytes, error)) return FileResult{false, error};
  Document fresh;
  fresh.palette = StoredPalette();
  fresh.settings = doc.settings;
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  FileResult result;
  // DXF by its first bytes, or by its name unless the bytes are a DWG's.
  if (dxf::LooksLikeDxf(text) || (IsDxfName(file) && !dwg::LooksLikeDwg(text))) {
    result = dxf::ReadDxf(fresh, text, file);
  } else if (dwg::LooksLikeDwg(text)) {
    result = dwg::ReadDwg(fresh, bytes, file);
  } else {
    result = FileResult{false, file + ": not a DWG or DXF file we can read"};
  }
  if (result.ok) doc = std::move(fresh);
  return result;
}

}  // namespace vx::drawing
