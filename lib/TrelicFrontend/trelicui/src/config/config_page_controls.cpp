#include "trelicui/config_page_controls.h"

#include <utility>

namespace trelicui {

namespace {

// The one page that exists; the input library asks it to redraw when an assignment ends.
ConfigPageControls* live_page = nullptr;

std::function<void()>& auto_configure_callback() {
    static std::function<void()> callback;
    return callback;
}

} // namespace

// BASE PLACEHOLDER: the page's helper replaces this file.
ConfigPageControls::ConfigPageControls(ResourceId id, Element* parent) : ConfigPage(id, parent, 0u) {
    live_page = this;
    set_as_navigation_container(NavigationType::Vertical);
    set_debug_name("ConfigPageControls");
}

ConfigPageControls::~ConfigPageControls() {
    if (live_page == this) {
        live_page = nullptr;
    }
}

void ConfigPageControls::process_event(const Event&) {}

void ConfigPageControls::queue_rerender() { ++render_generation_; }

void register_auto_configure_callback(std::function<void()> callback) {
    auto_configure_callback() = std::move(callback);
}

const std::function<void()>& get_auto_configure_callback() {
    return auto_configure_callback();
}

ConfigPageControls* get_live_controls_page() {
    return live_page;
}

} // namespace trelicui
