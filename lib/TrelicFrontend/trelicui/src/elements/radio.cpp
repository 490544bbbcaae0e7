/*
 * Shows a row of text options and keeps one index as the selection. A click on an option goes
 * through the callback installed by add_option, which focuses the option and hands its index to
 * set_index_internal. That method moves the "checked" style and the primary focus from the old
 * option to the new one, then tells the listeners. Navigation rules set on the radio are also
 * passed to the options at the matching edge, so add the options before setting those rules.
 */
#include "trelicui/radio.h"

#include "control_states.h"
#include "trelicui/pulse_color.h"
#include "trelicui/ui_context.h"

namespace trelicui {
namespace {

using theme::color;

constexpr uint32_t radio_events = events(EventType::Focus, EventType::Enable, EventType::Update);
constexpr uint32_t radio_option_events = events(EventType::Click, EventType::Focus, EventType::Hover, EventType::Enable,
                                                EventType::Update, EventType::MouseButton);
constexpr uint32_t radio_focus_pulse_ms = 750;

} // namespace

RadioOption::RadioOption(ResourceId id, Element* parent, std::string_view label, int index)
    : Element(id, parent, radio_option_events, "label", true), index_(index) {
    const float g = theme::border::width();
    enable_focus();
    set_text(label);
    set_cursor(Cursor::Pointer);
    set_typography(theme::Typography::LabelSM);
    // The border is there from the start with zero alpha, so being checked or focused changes its
    // colour without moving the text.
    set_border_color(color::Text, 0);
    set_border_bottom_width(g, Unit::Dp);
    set_color(color::TextInactive);
    set_padding_top(8.0f, Unit::Dp);
    // The border's width is taken off the bottom padding. With a border of 1, 7 + 1 below balances
    // the 8 above.
    set_padding_bottom(8.0f - g, Unit::Dp);
    set_text_transform(TextTransform::Uppercase);
    set_height_auto();
    set_opacity(1.0f);

    hover_style_.set_color(color::WhiteA80);
    checked_style_.set_color(color::White);
    checked_style_.set_border_color(color::Text);
    focus_style_.set_border_color(color::SecondaryA80);
    disabled_style_.set_color(color::TextInactive);
    disabled_style_.set_opacity(0.5f);
    disabled_style_.set_cursor(Cursor::Default);
    add_style(&hover_style_, "hover");
    add_style(&checked_style_, "checked");
    add_style(&focus_style_, "focus");
    add_style(&disabled_style_, "disabled");
}

RadioOption::~RadioOption() = default;

void RadioOption::set_on_select(std::function<void(uint32_t)> callback) {
    on_select_ = std::move(callback);
}

void RadioOption::set_on_focus(std::function<void(bool)> callback) {
    on_focus_ = std::move(callback);
}

// Marks this one option and leaves the radio's selected_index_ as it was.
void RadioOption::set_selected(bool selected) {
    set_style_enabled("checked", selected);
    set_as_primary_focus(selected);
}

void RadioOption::process_event(const Event& event) {
    switch (event.type) {
    case EventType::Click: on_select_(static_cast<uint32_t>(index_)); break;
    case EventType::Hover: set_style_enabled("hover", std::get<EventHover>(event.variant).active); break;
    case EventType::Focus: {
        const bool active = std::get<EventFocus>(event.variant).active;
        set_style_enabled("focus", active);
        // Starts the pulse. From then on the Update branch queues itself again until the "focus"
        // style is gone.
        if (active)
            queue_update();
        if (on_focus_)
            on_focus_(active);
        break;
    }
    case EventType::Enable: control_states::show_enabled(*this, std::get<EventEnable>(event.variant).active); break;
    case EventType::Update:
        if (!is_style_enabled("focus"))
            break;
        focus_style_.set_color(get_pulse_color(radio_focus_pulse_ms));
        // The new colour was written to the style object, so the styles are applied again to bring
        // it onto the element.
        apply_styles();
        queue_update();
        break;
    default: break;
    }
}

Radio::Radio(ResourceId id, Element* parent)
    : Container(id, parent, FlexDirection::Row, JustifyContent::FlexStart, radio_events) {
    set_gap(24.0f, Unit::Dp);
    set_align_items(AlignItems::FlexStart);
    set_as_navigation_container(NavigationType::Horizontal);
}

Radio::~Radio() = default;

// Up and Down leave the row from whichever option has the focus, so they go to each one. Right
// leaves from the last option and Left from the first. With three options, a Right target reaches
// the third alone, and the links between neighbours made by add_option stay intact. An empty radio
// passes nothing on.
template <typename Apply>
void Radio::pass_on_nav(NavDirection direction, Apply&& apply) {
    if (options_.empty())
        return;
    switch (direction) {
    case NavDirection::Up:
    case NavDirection::Down:
        for (RadioOption* option : options_)
            apply(*option);
        break;
    case NavDirection::Right: apply(*options_.back()); break;
    case NavDirection::Left: apply(*options_.front()); break;
    }
}

void Radio::set_nav_auto(NavDirection direction) {
    Container::set_nav_auto(direction);
    pass_on_nav(direction, [&](RadioOption& option) { option.set_nav_auto(direction); });
}

void Radio::set_nav_none(NavDirection direction) {
    Container::set_nav_none(direction);
    pass_on_nav(direction, [&](RadioOption& option) { option.set_nav_none(direction); });
}

void Radio::set_nav(NavDirection direction, Element* target) {
    Container::set_nav(direction, target);
    pass_on_nav(direction, [&](RadioOption& option) { option.set_nav(direction, target); });
}

void Radio::set_nav_manual(NavDirection direction, const std::string& selector) {
    Container::set_nav_manual(direction, selector);
    pass_on_nav(direction, [&](RadioOption& option) { option.set_nav_manual(direction, selector); });
}

void Radio::add_option(std::string_view label) {
    // Taken before the new option is stored, so it equals that option's position in options_.
    const auto index = static_cast<uint32_t>(options_.size());
    RadioOption* option = get_current_context().create_element<RadioOption>(this, label, static_cast<int>(index));
    option->set_on_select([this, option](uint32_t selected) {
        option->focus();
        // Without force, a click on the option already selected focuses it but does not call the
        // listeners again.
        set_index_internal(selected, false, true);
    });
    option->set_on_focus([this](bool active) {
        if (focus_callback_)
            focus_callback_(active);
    });
    options_.push_back(option);
    // The first option becomes the selection at once, without a call to the index listeners.
    if (index == 0) {
        option->set_style_enabled("checked", true);
        option->set_as_primary_focus(true);
        selected_index_ = 0;
    } else {
        // Links the neighbours both ways. Adding the third option sets Right on the second and
        // Left on the third.
        RadioOption* previous = options_[index - 1];
        previous->set_nav(NavDirection::Right, option);
        option->set_nav(NavDirection::Left, previous);
    }
}

// With force, the work is done even if the index is unchanged. An index past the end clears the
// old mark and sets no new one, yet it is still stored and reported.
void Radio::set_index_internal(uint32_t index, bool force, bool notify) {
    if (!force && index == selected_index_)
        return;
    if (selected_index_ < options_.size()) {
        options_[selected_index_]->set_style_enabled("checked", false);
        options_[selected_index_]->set_as_primary_focus(false);
    }
    if (index < options_.size()) {
        options_[index]->set_style_enabled("checked", true);
        options_[index]->set_as_primary_focus(true);
    }
    // Stored before the callbacks run, so a listener that asks for the input value gets the new
    // index.
    selected_index_ = index;
    if (notify) {
        for (const auto& callback : index_changed_callbacks_)
            callback(index);
    }
}

void Radio::add_index_changed_callback(std::function<void(uint32_t)> callback) {
    index_changed_callbacks_.push_back(std::move(callback));
}

void Radio::set_focus_callback(std::function<void(bool)> callback) {
    focus_callback_ = std::move(callback);
}

void Radio::process_event(const Event& event) {
    switch (event.type) {
    case EventType::Enable: {
        const bool enabled = std::get<EventEnable>(event.variant).active;
        for (RadioOption* option : options_)
            option->set_enabled(enabled);
        break;
    }
    case EventType::Focus:
        // A radio without options does not report its focus. With options, their own focus changes
        // reach the same callback through add_option.
        if (!options_.empty() && focus_callback_)
            focus_callback_(std::get<EventFocus>(event.variant).active);
        break;
    default: break;
    }
}

ElementValue Radio::get_input_value() {
    return selected_index_;
}

void Radio::set_input_value(const ElementValue& value) {
    // A value holding nothing leaves the selection alone.
    if (std::holds_alternative<std::monostate>(value))
        return;
    set_index(element_value_u32(value));
}

} // namespace trelicui
