#pragma once
// The configuration modal: the program's settings window, one tabbed modal with a tab
// per settings page. Start-up registers the option stores and the tabs in the order they
// appear, finalize loads every stored value once, and the UI's initialisation builds the
// modal from the registered tabs. A store that requires confirmation keeps its edits
// pending until they are applied or discarded; leaving its tab with edits pending asks
// which. Misuse throws std::runtime_error.
#include <filesystem>
#include <functional>
#include <string>

#include "trelic/config/config.h"
#include "trelicui/modal.h"
#include "trelicui/ui_handles.h"

namespace trelicui::config {

/// A tab registered before the modal exists, in the modal's tab order.
struct PendingTab {
    std::string name;
    /// For an option page, the id of its store.
    std::string id;
    std::function<void(ContextId, Element*)> create_contents;
    /// May be empty; false keeps the tab (and the modal) open.
    std::function<bool(TabCloseContext)> can_close;
    /// May be empty.
    std::function<void(TabCloseContext)> on_close;
    /// Hidden as soon as the modal is built.
    bool hidden = false;
};

/// Registers a store under `id` and its option-page tab. The reference stays valid while
/// the modal's registry lives (later registrations do not move earlier stores).
trelic::config::Config& create_config_tab(const std::string& name, const std::string& id,
                                          bool requires_confirmation);
/// The first registered store with this id.
trelic::config::Config& get_config(const std::string& id);
void add_tab(const std::string& name, const std::string& id, std::function<void(ContextId, Element*)> create_contents,
             std::function<bool(TabCloseContext)> can_close, std::function<void(TabCloseContext)> on_close);
/// Before or after the modal exists.
void set_tab_visible(const std::string& id, bool visible);

/// Reads the input profiles from a controls file; the port sets it before finalize.
using InputProfilesLoader = std::function<void(const std::filesystem::path&)>;
void set_input_profiles_loader(InputProfilesLoader loader);

/// Loads every registered store and the input profiles of "controls.json"; once. Makes
/// init_modal the builder of the modal's standing context at UI start.
void finalize();
/// Builds the modal from the registered tabs; once, after finalize.
void init_modal();

/// Whether init_modal has built the modal.
bool has_modal();
ContextId get_modal_context();
TabbedModal* get_modal();
/// The open and close below suspend the caller's open context around the modal's own.
void open_modal();
/// The active tab may refuse.
void close_modal();
/// Switches to the tab with this id (ignored when no tab has it); needs the modal.
void select_tab(const std::string& id);

/// Forgets every store, tab and the modal pointer, as before start-up. The program builds
/// them once; a test begins from none (the modal itself goes with its context).
void forget_config_modal();

} // namespace trelicui::config
