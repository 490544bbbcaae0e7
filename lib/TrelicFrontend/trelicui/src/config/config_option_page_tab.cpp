// The option-page tab of a registered store: its page, and what leaving it does with the
// store's edits. The callbacks hold the store's id, never a reference to the store, since
// registering another store moves them all.
#include <stdexcept>
#include <string>

#include "config/config_modal_registry.h"
#include "trelicui/button.h"
#include "trelicui/config_page_options_menu.h"
#include "trelicui/prompt_overlay.h"
#include "trelicui/settings_file_save.h"
#include "trelicui/ui_context.h"

namespace trelicui::config {
namespace {

void build_option_page(const std::string& id, ContextId context, Element* parent) {
    for (auto& [entry_id, store] : config_modal_registry().configs) {
        if (entry_id == id) {
            context.create_element<ConfigPageOptionsMenu>(parent, &store, true);
            return;
        }
    }
    throw std::runtime_error("No config with ID '" + id + "' has been added to the config modal.");
}

// Neither answer switches the tab on a tab change: the user stays and picks the other
// tab again. On a close request the modal closes, finding nothing pending any more.
bool ask_before_leaving(const std::string& id, const std::string& name, TabCloseContext reason) {
    const trelic::config::Config& store = get_config(id);
    if (!store.requires_confirmation() || !store.has_pending_changes()) return true;
    open_choice_prompt(
        name + " options have unapplied changes.", "Would you like to apply or discard the changes?", "Apply",
        "Discard",
        [id, reason] {
            // A failed save keeps the modal open under the prompt that says so.
            if (save_option_store(get_config(id)) && reason == TabCloseContext::ModalClose) close_modal();
        },
        [id, reason] {
            get_config(id).revert_pending_values();
            if (reason == TabCloseContext::ModalClose) close_modal();
        },
        ButtonStyle::Success, ButtonStyle::Danger, true);
    return false;
}

// A store without confirmation took each change as it was made; leaving writes its file.
void save_on_leaving(const std::string& id) {
    trelic::config::Config& store = get_config(id);
    if (!store.requires_confirmation()) save_option_store(store);
}

} // namespace

PendingTab make_option_page_tab(const std::string& name, const std::string& id) {
    PendingTab tab;
    tab.name = name;
    tab.id = id;
    tab.create_contents = [id](ContextId context, Element* parent) { build_option_page(id, context, parent); };
    tab.can_close = [id, name](TabCloseContext reason) { return ask_before_leaving(id, name, reason); };
    tab.on_close = [id](TabCloseContext) { save_on_leaving(id); };
    return tab;
}

} // namespace trelicui::config
