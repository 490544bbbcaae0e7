#pragma once
// Installing mods from files dropped on the window (or chosen in the mod menu's install
// dialog) before a game starts: the configuration modal opens on its mods tab, a notice
// waits while the packages are staged, every problem is reported in one prompt, and
// replacing installed mods is asked first, naming their old and new versions.
#include <filesystem>
#include <string>
#include <vector>

#include "trelic/version.h"

namespace trelicui {

/// One line of the overwrite question; the two ids are not shown.
struct OverwriteNotice {
    std::string old_display_name;
    std::string new_display_name;
    std::string old_mod_id; // empty when the installed mod was not identified
    std::string new_mod_id;
    trelic::Version old_version;
    trelic::Version new_version;
};

/// The whole installation; does nothing once a game has started.
void drop_files(const std::vector<std::filesystem::path>& paths);

/// The overwrite question's body: one line per notice.
std::string describe_overwrites(const std::vector<OverwriteNotice>& notices);

/// Blocks until an installation confirmed in the overwrite question has been moved into
/// place (it runs beside the UI so that its notice is drawn).
void wait_for_confirmed_installation();

} // namespace trelicui
