#pragma once
// Saving what the settings window edits, and saying so in the window when a file could not
// be written: the writer logs the line, the window shows it in its prompt, so an unsaved
// change is never taken for a stored one.
#include <string>

#include "trelic/config/config.h"

namespace trelicui {

/// The prompt over everything that says a settings file was not saved: the line the log
/// gave (trelicinput::not_saved_text) and an OK button.
void show_settings_not_saved(const std::string& line);

/// Applies the store's pending values and writes its file. When the write fails the store
/// is back at what is stored (trelic::config::Config::apply_and_save) and the prompt says why.
bool save_option_store(trelic::config::Config& store);

} // namespace trelicui
