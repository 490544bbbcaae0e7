#pragma once
// Showing a folder in the desktop's file browser.
#include <filesystem>

namespace platform {

/// Starts "xdg-open" (found through PATH) with the folder as its one argument, straight,
/// never through a shell, so no character of the path is interpreted. Returns at once;
/// the child is reaped by a thread of its own. False when it could not be started.
bool open_in_file_browser(const std::filesystem::path& folder);

} // namespace platform
