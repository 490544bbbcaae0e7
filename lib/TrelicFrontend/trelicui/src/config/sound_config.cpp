// The sound configuration and its getters.
#include "trelicui/sound_config.h"

#include <atomic>
#include <stdexcept>
#include <variant>

#include "trelicui/config_modal.h"

namespace trelicui::config {
namespace {

// Tells whether the "sound" store may be looked up: set by create_sound_tab(), cleared by
// forget_sound_tab().
std::atomic<bool> sound_created{false};

} // namespace

trelic::config::Config& create_sound_tab(const std::string& name) {
    sound_created.store(true);
    trelic::config::Config& config = create_config_tab(name, "sound", false);
    config.add_percent_option("main_volume", "Main Volume", "Controls the main volume of the game.", 100, false);
    return config;
}

// Throws std::runtime_error until create_sound_tab() has run, and again after forget_sound_tab().
trelic::config::Config& get_sound_config() {
    if (!sound_created.load()) {
        throw std::runtime_error("sound config has not been created yet. Call create_sound_tab() first.");
    }
    return get_config("sound");
}

// The option must hold a double; with another type in the variant std::get throws
// std::bad_variant_access.
double get_main_volume() { return std::get<double>(get_sound_config().get_option_value("main_volume")); }

// Clears the flag only; the tab itself is not removed here.
void forget_sound_tab() { sound_created.store(false); }

} // namespace trelicui::config
