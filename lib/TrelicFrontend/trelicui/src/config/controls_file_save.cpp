#include "trelicui/controls_file_save.h"

#include "trelic/game_registry.h"
#include "trelicinput/profiles_file.h"

namespace trelicui {

std::string save_controls_after_edit(bool changed, const std::string& message) {
    if (!changed) {
        return "No change: use a shorter, unique name for this device type.";
    }
    // A failed write leaves the change in memory; the next successful save carries it.
    if (!trelicinput::save_profiles(trelic::get_config_path() / "controls.json")) {
        return "Changed in memory, but saving failed. Check the configuration folder and try again.";
    }
    return message;
}

} // namespace trelicui
