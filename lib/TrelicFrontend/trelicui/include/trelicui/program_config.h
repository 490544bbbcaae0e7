#pragma once
// What program the UI serves: its name (titles of error boxes, the launcher) and its id
// (the per-user folder). Set once at start-up, before the UI threads read them.
#include <string>

namespace trelicui::programconfig {

void set_program_name(const std::string& name);
void set_program_id(const std::string& id);
/// Throw std::runtime_error while unset (or set to an empty string).
const std::string& get_program_name();
const std::string& get_program_id();

} // namespace trelicui::programconfig
