#pragma once
// Replacing a file by a freshly written one so that a crash or power loss leaves
// either the old or the new file in place, never a torn one.
#include <filesystem>

namespace platform {

/// Moves `source` over `target` (replacing it when it exists) and waits until the
/// new contents and the directory entry have reached the disk. False when the move
/// failed; `target` is then untouched and `source` stays where it was.
bool replace_file_write_through(const std::filesystem::path& source, const std::filesystem::path& target);

/// The name beside `target` under which this process writes its new contents,
/// "<target>.<process id>.tmp": two programs writing the same file at once never
/// share it. Writes of one file within one process must not overlap.
std::filesystem::path temporary_path_for(const std::filesystem::path& target);

/// Removes what interrupted writes of `target` left beside it: regular files named
/// "<target>.<process id>.tmp" whose process no longer runs, and "<target>.tmp" of
/// earlier versions once it has not changed for ten minutes. Nothing else in the
/// folder is touched, nor a folder or a link standing at such a name. Returns how
/// many files it removed.
int remove_stale_temporaries(const std::filesystem::path& target);

/// The file that `path` finally names when its last part is a symbolic link (a
/// chain of them followed to its end, even when the end does not exist yet);
/// `path` itself otherwise. A file written through this path replaces the link's
/// target instead of the link.
std::filesystem::path final_link_target(const std::filesystem::path& path);

/// Whether the existing file at `path` (after links) is meant to stay as it is: it
/// has no write permission bit at all, or this process may not write it. The bits
/// count on their own because the superuser may write any file.
bool is_read_only_file(const std::filesystem::path& path);

/// Whether something other than a regular file stands at `path` after links (a
/// folder, a FIFO, a device): a writer that put its file there in its place, or
/// renamed one over it, would destroy what the user put there, or wait for ever.
bool is_other_than_regular_file(const std::filesystem::path& path);

} // namespace platform
