#include "trelicui/config_page_controls.h"

namespace trelicui {

// BASE PLACEHOLDER: the templates' helper replaces this file.
void ConfigPageControls::render_templates() {}

} // namespace trelicui
