#pragma once
// Replacing a file by a freshly written one so that a crash or power loss leaves
// either the old or the new file in place, never a torn one.
#include <filesystem>

namespace platform {

/// Moves `source` over `target` (replacing it when it exists) and waits until the
/// new contents and the directory entry have reached the disk. False when the move
/// failed; `target` is then untouched and `source` stays where it was.
bool replace_file_write_through(const std::filesystem::path& source, const std::filesystem::path& target);

/// The file that `path` finally names when its last part is a symbolic link (a
/// chain of them followed to its end, even when the end does not exist yet);
/// `path` itself otherwise. A file written through this path replaces the link's
/// target instead of the link.
std::filesystem::path final_link_target(const std::filesystem::path& path);

/// Whether the existing file at `path` (after links) is meant to stay as it is: it
/// has no write permission bit at all, or this process may not write it. The bits
/// count on their own because the superuser may write any file.
bool is_read_only_file(const std::filesystem::path& path);

} // namespace platform
