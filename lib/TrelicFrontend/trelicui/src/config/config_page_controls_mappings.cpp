#include "trelicui/config_page_controls.h"

namespace trelicui {

// BASE PLACEHOLDER: the page's helper replaces this file.
void ConfigPageControls::render_control_mappings() {}
void ConfigPageControls::refresh_bindings() {}

} // namespace trelicui
