#pragma once
// The temporary files that saves and pictures are written under: a name beside the target
// that no other save uses, renamed over the target when complete. A process killed between
// the two leaves its temporary behind; the next save into the folder removes those that are
// old enough to belong to no save still running.
#include <chrono>
#include <filesystem>

namespace vx::drawing {

// A temporary of this age or older belongs to no running save (a save writes its file in one
// go, from a buffer made before the temporary is).
inline constexpr std::chrono::minutes kStaleTemporaryAge{15};

// ".<name>.<n>.vxtmp" in the target's folder, n a number drawn at random once for the process
// plus a count of its temporaries. It is not looked up first: in a folder that many threads
// save into, each look-up of a name that is not there waits for the folder's lock behind every
// file being made or renamed in it.
std::filesystem::path TemporaryBeside(const std::filesystem::path& target);

// Whether a file name is one TemporaryBeside makes.
bool IsTemporaryName(const std::filesystem::path& name);

// Removes the temporaries in `folder` (plain files, never links) that are kStaleTemporaryAge
// old or older. Each folder is looked through once a process, at its first save.
void RemoveStaleTemporaries(const std::filesystem::path& folder);

}  // namespace vx::drawing
