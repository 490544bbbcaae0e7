/*
 * Saves a settings store and turns a failed save into a one-button prompt showing the store's own
 * problem text, with false returned to the caller.
 */
#include "trelicui/settings_file_save.h"

#include "trelicui/button.h"
#include "trelicui/prompt_overlay.h"

namespace trelicui {

void show_settings_not_saved(const std::string& line) {
    open_info_prompt("Settings not saved", line, "OK", {}, ButtonStyle::Elevated);
}

bool save_option_store(trelic::config::Config& store) {
    if (store.apply_and_save()) return true;
    show_settings_not_saved(store.get_save_problem());
    return false;
}

} // namespace trelicui
