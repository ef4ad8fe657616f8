// Saving a document: the whole file is made in memory, written beside the target under a
// temporary name, and renamed over the target only when every byte reached the disk. Any
// failure leaves an existing target as it was and removes the temporary file.
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "core/error.h"
#include "drawing/dwg/writer/dwg_writer.h"
#include "drawing/dxf/dxf_writer.h"
#include "drawing/files/files.h"
#include "drawing/files/left_out.h"
#include "drawing/files/temporary_files.h"

namespace vx::drawing {
namespace fs = std::filesystem;

std::filesystem::path PathFromUtf8(const std::string& file) {
  return std::filesystem::path(std::u8string(file.begin(), file.end()));
}

FileFormat FormatOfName(const std::string& file) { return IsDxfName(file) ? FileFormat::kDxf : FileFormat::kDwg; }

std::string FileBytes(const Document& doc, FileFormat format, const SaveOptions& options,
                      std::vector<std::string>* warnings) {
  return format == FileFormat::kDxf ? dxf::WriteDxf(doc, options.dxf, warnings)
                                    : dwg::WriteDwg(doc, options.dwg_version);
}

bool IsDxfName(const std::string& file) {
  if (file.size() < 4) return false;
  std::string ext = file.substr(file.size() - 4);
  for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return ext == ".dxf";
}

namespace {

FileResult Failed(const std::string& file, const std::string& why) {
  return FileResult{false, file + ": " + why, {}};
}

bool Writable(fs::perms p) {
  return (p & (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write)) !=
         fs::perms::none;
}

// Writes bytes to the file named, checking the writes and the final flush and close; the
// operating system's reason is left in errno.
bool WriteAll(const fs::path& path, std::string_view bytes) {
  errno = 0;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.flush();
  const bool written = static_cast<bool>(out);
  out.close();
  return written && !out.fail();
}

}  // namespace

FileResult SaveFile(const Document& doc, const std::string& file) { return SaveFile(doc, file, FormatOfName(file)); }

FileResult SaveFile(const Document& doc, const std::string& file, FileFormat format) {
  return SaveFile(doc, file, format, SaveOptions{});
}

FileResult SaveFile(const Document& doc, const std::string& file, FileFormat format, const SaveOptions& options) {
  if (file.empty()) return FileResult{false, "no file name given", {}};
  fs::path target = PathFromUtf8(file);
  std::error_code ec;
  // One look at the target (a save usually makes a new file): a link is saved through (the
  // file it names is replaced, the link stays); only a plain file is replaced, and a
  // read-only one stays as it is.
  fs::file_status st = fs::symlink_status(target, ec);
  if (fs::is_symlink(st)) {
    fs::path real = fs::weakly_canonical(target, ec);
    if (!ec) target = real;
    st = fs::status(target, ec);
  }
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  // A missing folder is told apart when the file cannot be made in it (not looked at first,
  // as it is nearly always there).
  const auto missing_folder = [&] {
    std::error_code folder_ec;
    return !fs::is_directory(folder, folder_ec);
  };
  if (fs::exists(st)) {
    if (!fs::is_regular_file(st)) return Failed(file, "is not a plain file");
    if (!Writable(st.permissions())) return Failed(file, "the file is read-only");
  }

  std::string dxf_file;
  std::vector<std::string> warnings;
  std::optional<dwg::EncodedFile> dwg_file;
  std::string_view bytes;
  try {
    // A DWG file is written from the buffer it was made in.
    if (format == FileFormat::kDxf) {
      dxf_file = dxf::WriteDxf(doc, options.dxf, &warnings);
      bytes = dxf_file;
    } else {
      dwg_file.emplace(dwg::EncodeDwg(doc, options.dwg_version));
      bytes = dwg_file->View();
    }
  } catch (const CadError& e) {
    return Failed(file, e.what());
  } catch (const std::bad_alloc&) {
    return Failed(file, "not enough memory to make the file");
  }

  RemoveStaleTemporaries(folder);
  const fs::path temp = TemporaryBeside(target.has_parent_path() ? target : folder / target);
  if (!WriteAll(temp, bytes)) {
    const std::string why = SystemReason();
    if (missing_folder()) return Failed(file, "the folder does not exist");
    fs::remove(temp, ec);
    return Failed(file, "could not write the file: " + why);
  }
  fs::rename(temp, target, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    return Failed(file, "could not replace the file: " + ec.message());
  }
  // The save succeeds; what the file could not hold is named.
  FileResult saved{true, {}, LeftOutOfSave(doc, format, options.dwg_version)};
  saved.warnings.insert(saved.warnings.end(), warnings.begin(), warnings.end());
  for (const std::string& w : saved.warnings) saved.message += (saved.message.empty() ? file + ": " : "; ") + w;
  return saved;
}

}  // namespace vx::drawing
