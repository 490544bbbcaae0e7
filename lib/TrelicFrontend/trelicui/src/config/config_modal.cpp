// The configuration modal's registry of stores and tabs, the one-time load, the modal's
// construction and the entry points that steer it.
#include "trelicui/config_modal.h"

#include <stdexcept>
#include <utility>

#include "config/config_modal_registry.h"
#include "trelic/game_registry.h"
#include "trelic/game_status.h"
#include "trelic/runtime_start.h"
#include "trelicui/button.h"
#include "trelicui/config_header_footer.h"
#include "trelicui/launcher_services.h"
#include "trelicui/prompt_overlay.h"
#include "trelicui/ui_context.h"

namespace trelicui::config {
namespace {

std::runtime_error no_tab_error(const std::string& id) {
    return std::runtime_error("No tab with ID '" + id + "' has been added to the config modal.");
}

// For entry points that cannot work without a modal: it throws until init_modal has stored one, so
// callers need no null check.
TabbedModal* require_modal() {
    TabbedModal* modal = config_modal_registry().modal.load();
    if (modal == nullptr) throw std::runtime_error("Config modal has not been initialized.");
    return modal;
}

// The modal's elements change only with its context open; the caller's open context is
// suspended meanwhile (a prompt button's action runs inside the prompt's context).
class ModalContextScope {
public:
    // Members initialise in declaration order, and both are done before the body runs, so the
    // caller's context is already closed when the modal's is opened.
    explicit ModalContextScope(ContextId modal_context)
        : context_(modal_context), suspended_(try_close_current_context()) {
        context_.open();
    }
    // Undoes the constructor in reverse, also when an exception leaves the scope. With no context
    // open beforehand, suspended_ is null_context_id and nothing is reopened.
    ~ModalContextScope() {
        context_.close();
        if (suspended_ != null_context_id) suspended_.open();
    }
    // A copy would close the modal's context a second time and reopen the suspended one twice.
    ModalContextScope(const ModalContextScope&) = delete;
    ModalContextScope& operator=(const ModalContextScope&) = delete;

private:
    ContextId context_;
    ContextId suspended_;
};

void quit_pressed() {
    // Before a game has started nothing can be lost: the launcher is still showing.
    if (trelic::is_game_started()) {
        open_quit_game_prompt();
    } else {
        trelic::quit();
    }
}

// Expects the modal's context to be open already, as it is inside init_modal's scope, because it
// creates elements there.
void add_header_buttons(TabbedModal* modal) {
    ContextId context = modal->get_context();
    Element* right = modal->get_header()->right;
    // The default icon-button size.
    constexpr int button_size = 56;
    auto* quit = context.create_element<IconButton>(right, "icons/Quit.svg", ButtonStyle::Borderless, button_size);
    quit->add_pressed_callback(quit_pressed);
    auto* close = context.create_element<IconButton>(right, "icons/X.svg", ButtonStyle::Borderless, button_size);
    // The modal is looked up when the button is pressed, not captured here. This runs before
    // init_modal stores the pointer.
    close->add_pressed_callback([] { close_modal(); });
}

} // namespace

// The function-local static is built on the first call, so stores and tabs can be registered
// without depending on the initialisation order of other globals.
ConfigModalRegistry& config_modal_registry() {
    static ConfigModalRegistry registry;
    return registry;
}

// Registers the store and its option page under the same id. Nothing is read from disk yet:
// finalize loads the stores registered by then, so this belongs before it.
trelic::config::Config& create_config_tab(const std::string& name, const std::string& id,
                                          bool requires_confirmation) {
    ConfigModalRegistry& registry = config_modal_registry();
    registry.configs.emplace_back(id, trelic::config::Config(name, id, requires_confirmation));
    PendingTab tab = make_option_page_tab(name, id);
    add_tab(tab.name, tab.id, std::move(tab.create_contents), std::move(tab.can_close), std::move(tab.on_close));
    return registry.configs.back().second;
}

trelic::config::Config& get_config(const std::string& id) {
    for (auto& [entry_id, store] : config_modal_registry().configs) {
        if (entry_id == id) return store;
    }
    throw std::runtime_error("Could not find config with ID '" + id + "'.");
}

// Queues the tab without creating any element. init_modal walks the queue once, so tabs have to be
// added before it runs.
void add_tab(const std::string& name, const std::string& id, std::function<void(ContextId, Element*)> create_contents,
             std::function<bool(TabCloseContext)> can_close, std::function<void(TabCloseContext)> on_close) {
    config_modal_registry().pending_tabs.push_back(
        PendingTab{name, id, std::move(create_contents), std::move(can_close), std::move(on_close), false});
}

// Works on the live modal if there is one. Otherwise it records the choice in the queued tab,
// where init_modal picks it up, and throws if no queued tab has the id.
void set_tab_visible(const std::string& id, bool visible) {
    if (TabbedModal* modal = config_modal_registry().modal.load()) {
        const ModalContextScope scope(modal->get_context());
        modal->set_tab_visible(id, visible);
        return;
    }
    for (PendingTab& tab : config_modal_registry().pending_tabs) {
        if (tab.id == id) {
            tab.hidden = !visible;
            return;
        }
    }
    throw no_tab_error(id);
}

// Has to be set before finalize, which calls the loader once, after the stores have loaded.
void set_input_profiles_loader(InputProfilesLoader loader) {
    config_modal_registry().load_input_profiles = std::move(loader);
}

void finalize() {
    ConfigModalRegistry& registry = config_modal_registry();
    if (registry.loaded) throw std::runtime_error("Configurations have already been loaded.");
    for (auto& entry : registry.configs) entry.second.load_config();
    if (registry.load_input_profiles) {
        registry.load_input_profiles(trelic::get_config_path() / std::filesystem::path("controls.json"));
    }
    // Set after the loads, so an exception in one of them leaves the flag false and init_modal
    // keeps refusing to build.
    registry.loaded = true;
    // Read, change one field and write back, so the builders of the other standing contexts are
    // kept.
    StandingContextBuilders builders = get_standing_context_builders();
    builders.config_modal = init_modal;
    set_standing_context_builders(builders);
}

void init_modal() {
    ConfigModalRegistry& registry = config_modal_registry();
    if (!registry.loaded) {
        throw std::runtime_error("Configurations have not been loaded. Call trelicui::config::finalize() first.");
    }
    if (registry.modal.load() != nullptr) throw std::runtime_error("Config modal has already been initialized.");
    TabbedModal* modal = TabbedModal::create_in_new_context(ModalType::Standard);
    {
        const ModalContextScope scope(modal->get_context());
        for (const PendingTab& tab : registry.pending_tabs) {
            modal->add_tab(tab.name, tab.id, tab.create_contents, tab.can_close, tab.on_close);
            // Hiding comes after add_tab because the modal must know the id first.
            if (tab.hidden) modal->set_tab_visible(tab.id, false);
        }
        modal->select_tab(0);
        add_header_buttons(modal);
    }
    // Published last, once tabs and header buttons are in place. Until then has_modal reports
    // false, and an exception during construction leaves the pointer null.
    registry.modal.store(modal);
}

bool has_modal() { return config_modal_registry().modal.load() != nullptr; }

ContextId get_modal_context() { return require_modal()->get_context(); }

TabbedModal* get_modal() { return require_modal(); }

void open_modal() {
    TabbedModal* modal = require_modal();
    const ModalContextScope scope(modal->get_context());
    modal->open();
}

void close_modal() {
    TabbedModal* modal = require_modal();
    const ModalContextScope scope(modal->get_context());
    modal->close();
}

// Has no queued counterpart, unlike set_tab_visible: before init_modal every id throws.
void select_tab(const std::string& id) {
    TabbedModal* modal = config_modal_registry().modal.load();
    if (modal == nullptr) throw no_tab_error(id);
    const ModalContextScope scope(modal->get_context());
    modal->select_tab(id);
}

// Returns the registry to its initial state, so registration, finalize and init_modal can run
// again. References obtained from create_config_tab or get_config are invalid afterwards. The
// modal itself is not destroyed here, just no longer pointed to.
void forget_config_modal() {
    ConfigModalRegistry& registry = config_modal_registry();
    registry.configs.clear();
    registry.pending_tabs.clear();
    registry.loaded = false;
    registry.modal.store(nullptr);
    registry.load_input_profiles = {};
    StandingContextBuilders builders = get_standing_context_builders();
    // Removed only if it is still this module's own, so a builder installed by someone else
    // survives.
    if (builders.config_modal == init_modal) builders.config_modal = nullptr;
    set_standing_context_builders(builders);
}

} // namespace trelicui::config
