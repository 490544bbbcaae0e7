#include "trelicui/controls_tab.h"

#include "trelic/game_registry.h"
#include "trelicinput/profiles_file.h"
#include "trelicui/config_modal.h"
#include "trelicui/config_page_controls.h"
#include "trelicui/ui_context.h"

namespace trelicui::config {

void create_controls_tab(const std::string& name) {
    add_tab(
        name, "controls",
        [](ContextId context, Element* parent) { context.create_element<ConfigPageControls>(parent); }, {},
        [](TabCloseContext) {
            // Whether the tab is left or the modal closed on it, the bindings edited there
            // are kept; a failed write is the input library's to handle.
            trelicinput::save_profiles(trelic::get_config_path() / "controls.json");
        });
}

} // namespace trelicui::config
