#pragma once
// Pointing the process's standard error at a log file without letting that file be
// a way to overwrite another: a link planted at its name, or a second name of some
// other file, leaves standard error where it was.
#include <filesystem>

namespace platform {

/// Makes `path` the process's standard error (descriptor 2), emptied first. The
/// name is opened without following a symbolic link, and emptied only when it is a
/// regular file with one link. False, with standard error and the file untouched,
/// when the name is a link, a second link of a file, not a regular file, or cannot
/// be opened.
bool redirect_stderr_to_file(const std::filesystem::path& path);

} // namespace platform
