#pragma once
// The controls page: the players, their bindings and the binding templates, shown by
// the "controls" tab of the configuration modal.
#include <functional>
#include <string_view>

#include "trelicui/config_page.h"

namespace trelicui {

class ConfigPageControls : public ConfigPage {
public:
    ConfigPageControls(ResourceId id, Element* parent);
    ~ConfigPageControls() override;
    std::string_view get_type_name() const override { return "ConfigPageControls"; }
};

/// What the page's "auto-configure" action asks of the program; empty does nothing.
void register_auto_configure_callback(std::function<void()> callback);
/// The callback stored last; empty until one is.
const std::function<void()>& get_auto_configure_callback();
/// The page that exists now; null while there is none.
ConfigPageControls* get_live_controls_page();

} // namespace trelicui
