#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "core/code_page_names.h"
#include "drawing/dwg/bits/spare_buffer.h"
#include "drawing/dwg/reader/dwg_reader.h"
#include "drawing/dwg/dwg_version.h"
#include "drawing/dxf/dxf_reader.h"
#include "drawing/dxf/group_reader.h"
#include "drawing/files/files.h"

namespace vx::drawing {

namespace {

// Files larger than this are refused before they are read (no drawing of ours comes near).
constexpr std::uintmax_t kMaxFileSize = std::uintmax_t{2} << 30;

// The DWG file header keeps the drawing's code page as a 16-bit number at this offset.
constexpr std::size_t kDwgCodePageOffset = 0x13;

// The file's bytes, in a buffer that is not cleared first (every byte of it is read into): a
// large one is the one the read before left (spare_buffer.h), and is left for the next.
struct FileBytesRead {
  std::unique_ptr<std::uint8_t[]> data;
  std::size_t size = 0, capacity = 0;

  FileBytesRead() = default;
  FileBytesRead(const FileBytesRead&) = delete;
  FileBytesRead& operator=(const FileBytesRead&) = delete;
  ~FileBytesRead() {
    if (data && capacity >= dwg::kSpareFrom) dwg::KeepSpare({data.release(), capacity}, dwg::SpareUse::kFileBytes);
  }
  void Allocate(std::size_t n) {
    size = n;
    if (n >= dwg::kSpareFrom) {
      const dwg::SpareBuffer spare = dwg::TakeSpare(n, dwg::SpareUse::kFileBytes);
      if (spare.data) {
        data.reset(spare.data);
        capacity = spare.capacity;
        return;
      }
    }
    data = std::make_unique_for_overwrite<std::uint8_t[]>(n);
    capacity = n;
  }
};

bool ReadWholeFile(const std::string& file, FileBytesRead& bytes, std::string& error) {
  std::error_code ec;
  const std::filesystem::path path = PathFromUtf8(file);
  if (std::filesystem::is_directory(path, ec)) {
    error = file + ": is a folder, not a drawing file";
    return false;
  }
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = file + ": the file cannot be opened: " + SystemReason();
    return false;
  }
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  if (size < 0) {
    error = file + ": the file cannot be read: " + SystemReason();
    return false;
  }
  if (static_cast<std::uintmax_t>(size) > kMaxFileSize) {
    error = file + ": the file is too large to be a drawing we read";
    return false;
  }
  in.seekg(0, std::ios::beg);
  bytes.Allocate(static_cast<std::size_t>(size));
  if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data.get()), static_cast<std::streamsize>(size))) {
    error = file + ": the file cannot be read: " + SystemReason();
    return false;
  }
  return true;
}

void DwgFacts(std::span<const std::uint8_t> bytes, FileFacts& facts) {
  facts.format = "DWG";
  facts.version.assign(reinterpret_cast<const char*>(bytes.data()), std::min<std::size_t>(bytes.size(), 6));
  if (const dwg::VersionInfo* info = dwg::FindVersion(facts.version)) facts.release = info->release;
  if (bytes.size() >= kDwgCodePageOffset + 2) {
    const unsigned number = bytes[kDwgCodePageOffset] | (bytes[kDwgCodePageOffset + 1] << 8);
    const std::string_view name = DwgCodePageName(static_cast<std::uint16_t>(number));
    facts.code_page = !name.empty() ? std::string(name) : "code page " + std::to_string(number);
  }
}

void DxfFacts(std::string_view text, const dxf::HeaderFacts& header, FileFacts& facts) {
  facts.format = text.substr(0, dxf::kBinarySentinel.size()) == dxf::kBinarySentinel ? "binary DXF" : "DXF";
  facts.version = header.version;
  if (const dwg::VersionInfo* info = dwg::FindVersion(header.version)) facts.release = info->release;
  facts.code_page = header.code_page;
}

// Reads the bytes as the format their first bytes (or the name) show.
FileResult ReadByContent(Document& fresh, std::span<const std::uint8_t> bytes, const std::string& name,
                         FileFacts& found) {
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // DXF by its first bytes, or by its name unless the bytes are a DWG's.
  if (dxf::LooksLikeDxf(text) || (IsDxfName(name) && !dwg::LooksLikeDwg(text))) {
    dxf::HeaderFacts header;
    FileResult result = dxf::ReadDxf(fresh, text, name, &header);
    DxfFacts(text, header, found);
    return result;
  }
  if (dwg::LooksLikeDwg(text)) {
    DwgFacts(bytes, found);
    return dwg::ReadDwg(fresh, bytes, name);
  }
  return FileResult{false, name + (bytes.empty() ? ": the file is empty, not a DWG or DXF file"
                                                 : ": not a DWG or DXF file we can read"), {}};
}

// A read that ran out of memory fails like any other.
FileResult OutOfMemory(const std::string& name) {
  return FileResult{false, name + ": not enough memory to read the file", {}};
}

}  // namespace

std::string SystemReason() {
  const int error = errno;
  return error ? std::generic_category().message(error) : "reason unknown";
}

bool StartsLikeDrawing(std::string_view first) { return dxf::LooksLikeDxf(first) || dwg::LooksLikeDwg(first); }

FileResult OpenBytes(Document& doc, std::span<const std::uint8_t> bytes, const std::string& name,
                     FileFacts* facts) {
  FileFacts local;
  FileFacts& found = facts ? *facts : local;
  found = FileFacts{};
  Document fresh;
  // The palette stays as it is: the file's entities carry standard colour indices, and later
  // drawing calls go on choosing their colours from the palette as Init set it.
  fresh.palette = doc.palette;
  fresh.settings = doc.settings;
  FileResult result;
  try {
    result = ReadByContent(fresh, bytes, name, found);
  } catch (const std::bad_alloc&) {
    // The document is left as it was; what the read had made is given back.
    return OutOfMemory(name);
  } catch (const std::length_error&) {
    return OutOfMemory(name);
  }
  if (result.ok) doc = std::move(fresh);
  return result;
}

FileResult OpenFile(Document& doc, const std::string& file, FileFacts* facts) {
  FileBytesRead bytes;
  std::string error;
  try {
    if (!ReadWholeFile(file, bytes, error)) return FileResult{false, error, {}};
  } catch (const std::bad_alloc&) {
    return OutOfMemory(file);
  }
  return OpenBytes(doc, std::span<const std::uint8_t>(bytes.data.get(), bytes.size), file, facts);
}

}  // namespace vx::drawing
