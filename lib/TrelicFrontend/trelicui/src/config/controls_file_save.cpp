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
    // MENDED: a failed write was never logged; its reason now goes to the log. The
    // status keeps the page's own text: the change stays in memory for the next save,
    // which the log's "the setting is not stored" would deny.
    const std::string problem = save_controls_file();
    return problem.empty() ? message
                           : "Changed in memory, but saving failed. Check the configuration folder and try again.";
}

} // namespace trelicui
