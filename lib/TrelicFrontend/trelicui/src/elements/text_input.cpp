/*
 * A text field that keeps the current text in text_ and passes on what the user types. Focus
 * events go to one callback, while text events go to the whole list of change callbacks.
 */
#include "trelicui/text_input.h"

namespace trelicui {
namespace {

constexpr uint32_t text_input_events = events(EventType::Focus, EventType::Text);

} // namespace

TextInput::TextInput(ResourceId id, Element* parent, bool text_visible)
    : Element(id, parent, text_input_events, "input", false) {
    if (!text_visible)
        set_attribute("type", "password");
    const float g = theme::border::width();
    set_min_width(60.0f, Unit::Dp);
    set_border_color(theme::color::TextA50);
    set_border_width(g, Unit::Dp);
    // The border's width is taken off the padding, so both together stay at 8: a border of 2
    // leaves a padding of 6.
    set_padding(8.0f - g, Unit::Dp);
    set_border_radius(theme::border::radius_sm(), Unit::Dp);
    set_focusable(true);
    set_nav_auto(NavDirection::Up);
    set_nav_auto(NavDirection::Down);
    set_tab_index_auto();
    focus_style_.set_border_color(theme::color::Primary);
    add_style(&focus_style_, "focus");
}

TextInput::~TextInput() = default;

// Text set by the program does not reach the change callbacks; those run for Text events.
void TextInput::set_text(std::string_view text) {
    text_ = text;
    set_attribute("value", text_);
}

void TextInput::add_change_callback(std::function<void(const std::string&)> callback) {
    change_callbacks_.push_back(std::move(callback));
}

void TextInput::set_focus_callback(std::function<void(bool)> callback) {
    focus_callback_ = std::move(callback);
}

void TextInput::process_event(const Event& event) {
    switch (event.type) {
    case EventType::Focus: {
        const bool active = std::get<EventFocus>(event.variant).active;
        if (focus_callback_)
            focus_callback_(active);
        set_style_enabled("focus", active);
        break;
    }
    case EventType::Text:
        // Stored before the callbacks run, so they see the same text in the field as in their
        // argument.
        text_ = std::get<EventText>(event.variant).text;
        for (const auto& callback : change_callbacks_)
            callback(text_);
        break;
    default: break;
    }
}

} // namespace trelicui
