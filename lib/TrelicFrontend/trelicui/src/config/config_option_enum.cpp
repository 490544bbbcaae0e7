/*
 * Shows an enum option as a strip of radio choices with a note beside them. The radio works with
 * positions in the option's choice list, while the store holds the value of a choice, so the index
 * callback translates position to value and update_value() translates back. The choices have to be
 * in the radio before its selection and enabled states are set.
 */
#include "trelicui/config_option_element.h"
#include "trelicui/label.h"
#include "trelicui/radio.h"
#include "trelicui/theme.h"
#include "trelicui/ui_context.h"

namespace trelicui {

namespace {

constexpr float choices_gap = 12.0f;

// Returns a reference into the option, valid only as long as that option is. Throws
// std::bad_variant_access for an option of another kind.
const std::vector<trelic::config::EnumOption>& choices_of(const trelic::config::ConfigOption& option) {
    return std::get<trelic::config::EnumOptionData>(option.data).options;
}

} // namespace

ConfigOptionEnum::ConfigOptionEnum(ResourceId id, Element* parent, std::string option_id, size_t option_index,
                                   const trelic::config::Config* config, OptionChangeHandler on_change,
                                   OptionFocusHandler on_focus)
    : ConfigOptionElement(id, parent, std::move(option_id), option_index, config, std::move(on_change),
                          std::move(on_focus)) {
    ContextId context = get_current_context();
    Element* wrapper = context.create_element<Element>(this, 0u, "div", false);
    wrapper->set_display(Display::Flex);
    wrapper->set_flex_direction(FlexDirection::Row);
    wrapper->set_align_items(AlignItems::Center);
    wrapper->set_justify_content(JustifyContent::FlexStart);
    wrapper->set_width(100.0f, Unit::Percent);
    wrapper->set_gap(choices_gap, Unit::Dp);
    name_label->set_margin_bottom(compact_name_gap, Unit::Dp);

    radio = context.create_element<Radio>(wrapper);
    radio->set_focus_callback(focus_reporter());
    radio->add_index_changed_callback([this](uint32_t index) {
        const auto& choices = choices_of(get_option());
        // Ignores a position that has no choice, such as the one update_value() sets when nothing
        // matches.
        if (index >= choices.size())
            return;
        // Sends the value, not the position: with choices valued 10, 20 and 40, picking position 2
        // sends 40.
        this->on_change(this->option_id, trelic::config::OptionValue{choices[index].value});
    });

    note_label = context.create_element<Label>(wrapper, "", theme::Typography::LabelXS);
    note_label->set_color(theme::color::Primary);

    // Has to come before the three updates below, because update_enum_disabled() walks the radio's
    // options and would find none.
    for (const trelic::config::EnumOption& choice : choices_of(get_option()))
        radio->add_option(choice.name);

    update_value();
    update_note();
    update_enum_disabled();
}

ConfigOptionEnum::~ConfigOptionEnum() = default;

void ConfigOptionEnum::update_value() {
    const uint32_t value = std::get<uint32_t>(get_value());
    const auto& choices = choices_of(get_option());
    uint32_t position = 0;
    // With choices valued 10, 20 and 40, a stored 20 stops at position 1, while a stored 30 runs
    // on to position 3.
    while (position < choices.size() && choices[position].value != value)
        ++position;
    // Past the last choice when none matches: no choice shows as selected.
    radio->set_index(position);
}

void ConfigOptionEnum::update_note() {
    note_label->set_text(config->get_option_note(option_index));
}

void ConfigOptionEnum::update_enum_disabled() {
    const size_t count = choices_of(get_option()).size();
    if (count == 0)
        return;
    const bool all_disabled = is_option_disabled();
    const std::vector<RadioOption*>& options = radio->get_options();
    // Bounded by both lists, since the store's choices and the radio's options are separate
    // vectors. The query below takes the choice's position, not its value.
    for (size_t position = 0; position < count && position < options.size(); ++position) {
        const bool disabled =
            all_disabled || config->is_enum_option_value_disabled(option_index, static_cast<uint32_t>(position));
        options[position]->set_enabled(!disabled);
    }
}

} // namespace trelicui
