// The configuration modal's services as the menus install them.
#include <mutex>
#include <stdexcept>
#include <utility>

#include "trelicui/config_modal.h"

namespace trelicui::config {
namespace {

// The mutex guards `services`. Every function in this file reaches the record through installed()
// and holds the lock only while it copies or replaces the set.
struct InstalledServices {
    std::mutex mutex;
    ModalServices services;
};

// The static is built on the first call, so an install made during another file's static
// initialization still finds a constructed mutex.
InstalledServices& installed() {
    static InstalledServices record;
    return record;
}

// A copy, so that a service runs without the lock (opening the modal takes UI locks).
ModalServices current_services() {
    InstalledServices& record = installed();
    const std::lock_guard lock(record.mutex);
    return record.services;
}

} // namespace

// Replaces the whole set: a service left empty in the argument counts as not installed afterwards,
// even if an earlier call supplied it.
void install_modal_services(ModalServices services) {
    InstalledServices& record = installed();
    const std::lock_guard lock(record.mutex);
    record.services = std::move(services);
}

// Needs both services; a set with only open_modal still answers false.
bool has_modal() {
    const ModalServices services = current_services();
    return services.open_modal && services.get_modal_context;
}

void open_modal() {
    const ModalServices services = current_services();
    if (!services.open_modal) throw std::runtime_error("Config modal has not been initialized.");
    // Runs from the local copy, so an install during the call cannot destroy the function being
    // run.
    services.open_modal();
}

ContextId get_modal_context() {
    const ModalServices services = current_services();
    if (!services.get_modal_context) throw std::runtime_error("Config modal has not been initialized.");
    return services.get_modal_context();
}

// Falls back to false when the service is missing, where get_debug_mode() throws.
bool get_background_input_mode() {
    const ModalServices services = current_services();
    return services.get_background_input_mode ? services.get_background_input_mode() : false;
}

bool get_debug_mode() {
    const ModalServices services = current_services();
    if (!services.get_debug_mode) {
        throw std::runtime_error("General config has not been created yet. Call create_general_tab() first.");
    }
    return services.get_debug_mode();
}

} // namespace trelicui::config
