/*
 * Makes names for temporary files, recognises them again and clears old ones from a folder. The
 * name test ties the two ends together: cleanup deletes only what it accepts, so a change to the
 * name pattern must be made in both. The number source and the set of folders already handled are
 * shared by all threads of the process.
 */
#include "drawing/files/temporary_files.h"

#include <atomic>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <system_error>

namespace vx::drawing {
namespace fs = std::filesystem;

namespace {

constexpr std::u8string_view kSuffix = u8".vxtmp";

}  // namespace

fs::path TemporaryBeside(const fs::path& target) {
  static const unsigned long long process_number = [] {
    std::random_device device;
    return (static_cast<unsigned long long>(device()) << 32) ^ device();
  }();
  static std::atomic<unsigned long long> counter{0};
  // The atomic count gives threads saving to the same target at once different numbers.
  const unsigned long long n = process_number + counter.fetch_add(1);
  fs::path name = ".";
  name += target.filename();
  name += "." + std::to_string(n);
  name += kSuffix;
  return target.parent_path() / name;
}

bool IsTemporaryName(const fs::path& name) {
  const std::u8string text = name.filename().u8string();
  if (text.size() < 1 + 1 + kSuffix.size() || text.front() != u8'.' || !text.ends_with(kSuffix)) return false;
  // The number between the last two dots.
  const std::size_t end = text.size() - kSuffix.size();
  // In ".a.dxf.17.vxtmp" end is 9 and dot is 6, leaving "17" to check. A dot at 0, as in
  // ".17.vxtmp", means no target name.
  const std::size_t dot = text.rfind(u8'.', end - 1);
  if (dot == std::u8string::npos || dot == 0 || dot + 1 == end) return false;
  for (std::size_t i = dot + 1; i < end; ++i)
    if (text[i] < u8'0' || text[i] > u8'9') return false;
  return true;
}

void RemoveStaleTemporaries(const fs::path& folder) {
  static std::mutex mutex;
  static std::set<fs::path> looked_through;
  {
    std::lock_guard lock(mutex);
    // The folder is recorded before the scan, so a second thread returns at once instead of
    // waiting for it.
    if (!looked_through.insert(folder.lexically_normal()).second) return;
  }
  std::error_code ec;
  const fs::file_time_type now = fs::file_time_type::clock::now();
  for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!IsTemporaryName(it->path())) continue;
    std::error_code entry_ec;
    if (!fs::is_regular_file(it->symlink_status(entry_ec))) continue;
    const fs::file_time_type written = it->last_write_time(entry_ec);
    // A file whose age cannot be read is kept.
    if (entry_ec || now - written < kStaleTemporaryAge) continue;
    fs::remove(it->path(), entry_ec);
  }
}

}  // namespace vx::drawing
