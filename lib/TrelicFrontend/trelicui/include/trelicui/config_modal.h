#pragma once
// What the UI core asks of the configuration modal and the general configuration, which
// the menus build above it: the menus install these services when they make the modal.
// Until then the modal does not exist (asking for it throws, as before its
// initialisation), the general configuration does not exist either, and background
// input is off.
#include <functional>

#include "trelicui/ui_handles.h"

namespace trelicui::config {

struct ModalServices {
    std::function<void()> open_modal;
    std::function<ContextId()> get_modal_context;
    /// The general configuration's "background_input_mode" switch.
    std::function<bool()> get_background_input_mode;
    /// The general configuration's "debug_mode" option.
    std::function<bool()> get_debug_mode;
};

/// Replaces the installed services (empty ones remove them).
void install_modal_services(ModalServices services);

/// Whether the menus have installed the modal.
bool has_modal();
/// Shows the configuration modal; std::runtime_error "Config modal has not been initialized."
/// while there is none.
void open_modal();
/// The modal's context; the same error while there is none.
ContextId get_modal_context();
/// False while the general configuration does not exist.
bool get_background_input_mode();
/// std::runtime_error "General config has not been created yet. Call create_general_tab()
/// first." while the general configuration does not exist.
bool get_debug_mode();

} // namespace trelicui::config
