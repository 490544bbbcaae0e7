#pragma once
// Replacing a file by a freshly written one so that a crash or power loss leaves
// either the old or the new file in place, never a torn one.
#include <filesystem>

namespace platform {

/// Moves `source` over `target` (replacing it when it exists) and waits until the
/// new contents and the directory entry have reached the disk. False when the move
/// failed; `target` is then untouched and `source` stays where it was.
bool replace_file_write_through(const std::filesystem::path& source, const std::filesystem::path& target);

} // namespace platform
