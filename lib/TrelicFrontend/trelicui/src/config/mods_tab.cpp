#include "trelicui/mods_tab.h"

#include "trelicui/config_modal.h"
#include "trelicui/mod_menu.h"
#include "trelicui/mod_menu_refresh.h"
#include "trelicui/ui_context.h"

namespace trelicui::config {

void create_mods_tab(const std::string& name) {
    add_tab(
        name, "mods", [](ContextId context, Element* parent) { context.create_element<ModMenu>(parent); }, {}, {});
    // No menu exists before the modal builds the page, so this asks nothing yet.
    request_mod_menu_refresh(false);
}

} // namespace trelicui::config
