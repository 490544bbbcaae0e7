#pragma once
// The page that shows one option store: a scrolling list of option rows, the focused
// option's description beside it and, for a store that confirms its changes, an "Apply"
// footer. Edits go to the store; each frame the store's redraw requests reach the rows.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "trelic/config/config.h"
#include "trelicui/config_option_element.h"
#include "trelicui/config_page.h"

namespace trelicui {

class Button;

class ConfigPageOptionsMenu : public ConfigPage {
public:
    /// `config` must outlive the page. `markup_descriptions` inserts descriptions as
    /// markup; false shows them as escaped text (a mod's own descriptions).
    ConfigPageOptionsMenu(ResourceId id, Element* parent, trelic::config::Config* config, bool markup_descriptions);
    ~ConfigPageOptionsMenu() override;

    void process_event(const Event& event) override;
    std::string_view get_type_name() const override { return "ConfigPageOptionsMenu"; }

    const std::vector<ConfigOptionElement*>& get_option_rows() const { return option_rows; }
    Element* get_description() const { return description; }
    const std::string& get_described_option() const { return described_option; }
    /// Null unless the store requires confirmation.
    Button* get_apply_button() const { return apply_button; }

private:
    void render_config_options();
    void render_confirmation_footer();
    void describe_option(const std::string& option_id);
    void change_option(const std::string& option_id, const trelic::config::OptionValue& value);
    void apply_and_save();
    void set_description_text(std::string_view text);
    void apply_pending_ui_notifications();
    ConfigOptionElement* find_row(const std::string& option_id) const;

    trelic::config::Config* config;
    bool markup_descriptions;
    std::vector<ConfigOptionElement*> option_rows;
    Element* description = nullptr;
    std::string described_option;
    Button* apply_button = nullptr;
    OptionFocusHandler on_option_focus;
    OptionChangeHandler on_option_change;
};

} // namespace trelicui
