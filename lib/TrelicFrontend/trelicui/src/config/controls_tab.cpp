#include "trelicui/controls_tab.h"

#include "trelicui/config_modal.h"
#include "trelicui/config_page_controls.h"
#include "trelicui/controls_file_save.h"
#include "trelicui/settings_file_save.h"
#include "trelicui/ui_context.h"

namespace trelicui::config {

void create_controls_tab(const std::string& name) {
    add_tab(
        name, "controls",
        [](ContextId context, Element* parent) { context.create_element<ConfigPageControls>(parent); }, {},
        [](TabCloseContext) {
            // Whether the tab is left or the modal closed on it, the bindings edited there
            // are kept; a failed write is said in the window.
            // MENDED: a failed write was dropped without a word.
            if (const std::string problem = save_controls_file(); !problem.empty()) show_settings_not_saved(problem);
        });
}

} // namespace trelicui::config
