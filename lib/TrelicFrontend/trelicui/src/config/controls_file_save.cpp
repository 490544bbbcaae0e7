#include "trelicui/controls_file_save.h"

#include "platform/log.h"
#include "trelic/config/json_file.h"
#include "trelic/game_registry.h"
#include "trelicinput/profiles_file.h"

namespace trelicui {

std::string save_controls_file() {
    std::string problem;
    if (trelicinput::save_profiles(trelic::get_config_path() / "controls.json", problem)) {
        return {};
    }
    const std::string line = trelicinput::not_saved_text("controls.json", problem);
    platform::log_line(platform::LogChannel::app, "%s", line.c_str());
    return line;
}

std::string save_controls_after_edit(bool changed, const std::string& message) {
    if (!changed) {
        return "No change: use a shorter, unique name for this device type.";
    }
    // MENDED: a failed write was said without its reason and never logged.
    const std::string problem = save_controls_file();
    return problem.empty() ? message : problem;
}

} // namespace trelicui
