/*
 * Builds a settings page out of a config store: one row per schema option on the left, the
 * description of the focused option on the right, and an Apply button if the store requires
 * confirmation. An edit travels from its row through change_option() into the store. The store's
 * answers, such as options that became disabled or hidden, wait in its update list until an Update
 * event, when apply_pending_ui_notifications() refreshes the rows concerned and empties the list.
 * Rows are found again by option id, and the store is held by pointer, so it must outlive the
 * page.
 */
#include "trelicui/config_page_options_menu.h"

#include <cstdio>

#include "trelicui/button.h"
#include "trelicui/settings_file_save.h"
#include "trelicui/theme.h"
#include "trelicui/ui_context.h"

namespace trelicui {

namespace {

// Has to name each event type that process_event() handles.
constexpr uint32_t page_events = events(EventType::Hover, EventType::Update, EventType::MenuAction);
constexpr float list_padding = 16.0f;
constexpr float description_line_height = 28.0f;
constexpr float description_padding = 8.0f;
constexpr int apply_button_size = 72;

using trelic::config::ConfigOptionType;
using trelic::config::OptionUpdateKind;

// Picks the row class from the option's type. The index is the option's position in the schema,
// and both handlers are the page's own, shared by all rows. A null result tells the caller to skip
// the option.
ConfigOptionElement* create_row(ContextId context, Element* list, const trelic::config::ConfigOption& option,
                                size_t index, const trelic::config::Config* config,
                                const OptionChangeHandler& on_change, const OptionFocusHandler& on_focus) {
    switch (option.type) {
    case ConfigOptionType::Enum:
        return context.create_element<ConfigOptionEnum>(list, option.id, index, config, on_change, on_focus);
    case ConfigOptionType::Number:
        return context.create_element<ConfigOptionNumber>(list, option.id, index, config, on_change, on_focus);
    case ConfigOptionType::String:
        return context.create_element<ConfigOptionString>(list, option.id, index, config, on_change, on_focus);
    case ConfigOptionType::Bool:
        return context.create_element<ConfigOptionBool>(list, option.id, index, config, on_change, on_focus);
    }
    return nullptr; // the store refuses any other type
}

} // namespace

ConfigPageOptionsMenu::ConfigPageOptionsMenu(ResourceId id, Element* parent, trelic::config::Config* config,
                                             bool markup_descriptions)
    : ConfigPage(id, parent, page_events), config(config), markup_descriptions(markup_descriptions) {
    set_as_navigation_container(NavigationType::Vertical);
    // Runs before the description element is created, which is why describe_option() tests for
    // null: a row reporting focus this early has nowhere to show its text.
    render_config_options();

    description = get_current_context().create_element<Element>(body->right, 0u, "p", true);
    description->set_typography(theme::Typography::Body);
    description->set_line_height(description_line_height, Unit::Dp);
    description->set_padding(description_padding, Unit::Dp);
    set_description_text("");

    // Without this footer there is no Apply button, so the code that refreshes it tests the
    // pointer first.
    if (config->requires_confirmation())
        render_confirmation_footer();
}

ConfigPageOptionsMenu::~ConfigPageOptionsMenu() = default;

void ConfigPageOptionsMenu::render_config_options() {
    Element* column = body->left;
    column->clear_children();
    column->set_padding(0.0f, Unit::Dp);
    column->set_display(Display::Block);
    column->set_position(Position::Relative);
    column->set_height(100.0f, Unit::Percent);

    ContextId context = get_current_context();
    Element* list = context.create_element<Element>(column, 0u, "div", false);
    list->set_display(Display::Block);
    list->set_width(100.0f, Unit::Percent);
    // Equal minimum and maximum heights pin the list to the column, so a long list scrolls inside
    // it instead of stretching the page.
    list->set_min_height(100.0f, Unit::Percent);
    list->set_max_height(100.0f, Unit::Percent);
    list->set_padding(list_padding, Unit::Dp);
    list->set_overflow_y(Overflow::Auto);
    list->set_as_navigation_container(NavigationType::Vertical);

    // These pointers refer to children that clear_children() above has just removed, so they must
    // go before new rows are added.
    option_rows.clear();
    // Both handlers must be assigned before the loop below, which passes them to each row.
    on_option_focus = [this](const std::string& option_id) { describe_option(option_id); };
    on_option_change = [this](const std::string& option_id, trelic::config::OptionValue value) {
        change_option(option_id, value);
    };

    const trelic::config::ConfigSchema& schema = config->get_schema();
    for (size_t i = 0; i < schema.options.size(); ++i) {
        ConfigOptionElement* row =
            create_row(context, list, schema.options[i], i, config, on_option_change, on_option_focus);
        // A skipped option still uses up its index, so later rows keep their schema positions. The
        // row list can thus be shorter than the schema, and its positions are not schema indices.
        if (!row)
            continue;
        // Sets the starting state directly, without waiting for the store to report a change.
        row->update_disabled();
        row->update_hidden();
        option_rows.push_back(row);
    }
}

void ConfigPageOptionsMenu::render_confirmation_footer() {
    ConfigHeaderFooter* strip = show_footer();
    strip->set_as_navigation_container(NavigationType::Horizontal);
    apply_button =
        get_current_context().create_element<Button>(strip->right, "Apply", ButtonStyle::Secondary, apply_button_size);
    // Starts disabled; change_option() and the Update event enable it once the store has pending
    // changes.
    apply_button->set_enabled(false);
    apply_button->set_as_primary_focus(true);
    apply_button->add_pressed_callback([this]() {
        apply_and_save();
        // Asks the store again instead of just disabling the button, so it stays usable if changes
        // are still pending after the save.
        apply_button->set_enabled(config->has_pending_changes());
    });
}

// Shared by the Apply button and the Apply menu action. The menu path does not refresh the button
// itself; the next Update event does.
void ConfigPageOptionsMenu::apply_and_save() {
    save_option_store(*config);
}

void ConfigPageOptionsMenu::describe_option(const std::string& option_id) {
    if (!description)
        return;
    // Remembered so that a later Description update can tell whether it concerns the text on
    // display.
    described_option = option_id;
    set_description_text(config->get_option_by_id(option_id).description);
}

void ConfigPageOptionsMenu::change_option(const std::string& option_id, const trelic::config::OptionValue& value) {
    config->set_option_value(option_id, value);
    // Refreshes the button at once rather than at the next Update event. Setting an option back to
    // its old value can disable it again, if the store then counts nothing as pending.
    if (config->requires_confirmation() && apply_button)
        apply_button->set_enabled(config->has_pending_changes());
}

// With markup_descriptions the text is parsed as markup, so tags in it take effect; otherwise a
// character such as < is shown as written.
void ConfigPageOptionsMenu::set_description_text(std::string_view text) {
    if (markup_descriptions) {
        description->set_text_unescaped(text);
    } else {
        description->set_text(text);
    }
}

void ConfigPageOptionsMenu::process_event(const Event& event) {
    switch (event.type) {
    case EventType::MenuAction:
        if (std::get<EventMenuAction>(event.variant).action == MenuAction::Apply && config->requires_confirmation())
            apply_and_save();
        break;
    case EventType::Update:
        // Catches pending changes that did not pass through change_option(). Comparing first
        // avoids setting the same state on every update.
        if (apply_button && apply_button->is_enabled() != config->has_pending_changes())
            apply_button->set_enabled(config->has_pending_changes());
        apply_pending_ui_notifications();
        break;
    case EventType::Hover:
        // Leaving the page clears the column; the last described option is kept.
        if (!std::get<EventHover>(event.variant).active)
            set_description_text("");
        break;
    default: break;
    }
}

void ConfigPageOptionsMenu::apply_pending_ui_notifications() {
    // Asks for the next Update event, so the page keeps polling the store; without it, later
    // changes in the store would not reach the rows.
    queue_update();
    // A copy, so the loop does not depend on the store's own list while rows are being refreshed.
    const std::vector<trelic::config::OptionUpdate> updates = config->get_updates();
    for (const trelic::config::OptionUpdate& update : updates) {
        const std::string& option_id = config->get_option(update.option_index).id;
        ConfigOptionElement* row = find_row(option_id);
        // An option without a row is logged and skipped; the remaining updates are still handled.
        if (!row) {
            std::printf("Failed to update conf option: '%s'\n", option_id.c_str());
            continue;
        }
        // Null for rows of other types, for which the Note and EnumValueDisabled updates are
        // passed over.
        auto* enum_row = dynamic_cast<ConfigOptionEnum*>(row);
        for (OptionUpdateKind kind : update.kinds) {
            switch (kind) {
            case OptionUpdateKind::Disabled: row->update_disabled(); break;
            case OptionUpdateKind::Hidden: row->update_hidden(); break;
            case OptionUpdateKind::Note:
                if (enum_row)
                    enum_row->update_note();
                break;
            case OptionUpdateKind::EnumValueDisabled:
                if (enum_row)
                    enum_row->update_enum_disabled();
                break;
            case OptionUpdateKind::Value: row->update_value(); break;
            case OptionUpdateKind::Description:
                // Only the option last described may rewrite the column. If option A is described
                // and B's description changes, the text stays, and B's new one is read when B gets
                // the focus.
                if (description && option_id == described_option)
                    set_description_text(config->get_option_by_id(option_id).description);
                break;
            }
        }
    }
    // Done once all updates are handled; otherwise the next Update event would apply the same ones
    // again.
    config->clear_updates();
}

// Searches by id and returns null if no row was made for the option.
ConfigOptionElement* ConfigPageOptionsMenu::find_row(const std::string& option_id) const {
    for (ConfigOptionElement* row : option_rows) {
        if (row->get_option_id() == option_id)
            return row;
    }
    return nullptr;
}

} // namespace trelicui
