#pragma once
// The UI's primary font: its file (in the assets folder) and its family name, which the
// base stylesheet writes into the body rule.
#include <string>

namespace trelicui {

void register_primary_font(const std::string& file_name, const std::string& family_name);
/// Whether a primary font file has been registered (no exception either way).
bool has_primary_font_file();
/// Throw std::runtime_error while no primary font is registered.
const std::string& get_primary_font_file();
const std::string& get_primary_font_family();

} // namespace trelicui
