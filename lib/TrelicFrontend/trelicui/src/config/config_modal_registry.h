#pragma once
// The configuration modal's module state, shared by the files that make it up.
#include <atomic>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "trelic/config/config.h"
#include "trelicui/config_modal.h"

namespace trelicui::config {

struct ConfigModalRegistry {
    /// Stores by value, in registration order. A deque: registering a store leaves the
    /// references handed out for the earlier ones valid.
    std::deque<std::pair<std::string, trelic::config::Config>> configs;
    /// The modal's tab order.
    std::vector<PendingTab> pending_tabs;
    bool loaded = false;
    /// Written once by init_modal, then read from the UI frame and the input update.
    std::atomic<TabbedModal*> modal{nullptr};
    InputProfilesLoader load_input_profiles;
};

ConfigModalRegistry& config_modal_registry();

/// The three callbacks of the option-page tab of the store registered under `id`.
PendingTab make_option_page_tab(const std::string& name, const std::string& id);

} // namespace trelicui::config
