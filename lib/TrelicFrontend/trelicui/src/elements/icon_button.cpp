/*
 * Builds a round button with an icon in place of a label. It shares its setup, colours and event
 * handling with Button through button_looks, but the icon is a child element with a colour of its
 * own. process_event therefore lets the shared code handle an event first and then recolours the
 * icon to match. Its disabled look comes from opacity and cursor.
 */
#include "trelicui/button.h"

#include "button_looks.h"
#include "trelicui/image.h"
#include "trelicui/pseudo_border.h"
#include "trelicui/ui_context.h"

namespace trelicui {
namespace {

// Sizes without a case, such as 48, get a 32 dp icon.
float icon_width_for_size(int size) {
    switch (size) {
    case 20: return 16.0f;
    case 32: return 24.0f;
    case 72: return 40.0f;
    default: return 32.0f;
    }
}

} // namespace

IconButton::IconButton(ResourceId id, Element* parent, std::string_view source, ButtonStyle style, int size)
    : Element(id, parent, button_looks::button_events, "button", false), style_(style), size_(size) {
    button_looks::start_button(*this);

    // A circle, sized as Button's height: the size less the two borders.
    const float inner = static_cast<float>(size) - 2.0f * button_looks::border_width;
    set_width(inner, Unit::Dp);
    set_min_width(inner, Unit::Dp);
    set_max_width(inner, Unit::Dp);
    set_height(inner, Unit::Dp);
    set_min_height(inner, Unit::Dp);
    set_max_height(inner, Unit::Dp);
    set_border_width(button_looks::border_width, Unit::Dp);
    // Half the side makes the square a circle: 22.9 dp for size 48.
    set_border_radius(inner / 2.0f, Unit::Dp);
    // A starting colour that set_style at the end replaces for every style in the table.
    set_border_color(theme::color::Transparent);
    set_cursor(Cursor::Pointer);
    set_color(theme::color::TextDim);
    set_tab_index_auto();
    set_opacity(1.0f);

    states_.hover.set_color(theme::color::Text);
    states_.focus.set_color(theme::color::Text);
    states_.disabled.set_color(theme::color::TextDim);
    states_.disabled.set_cursor(Cursor::Default);
    states_.disabled.set_opacity(0.5f);
    states_.hover_disabled.set_color(theme::color::TextDim);

    ContextId context = get_current_context();
    FocusBorder* focus_border = context.create_element<FocusBorder>(this, true);
    // For size 48 this is 52.4 dp, more than the button's own radius.
    focus_border->set_border_radius(static_cast<float>(size) + 4.0f * button_looks::border_width, Unit::Dp);
    icon_ = context.create_element<Svg>(this, source);
    icon_->set_width(icon_width_for_size(size), Unit::Dp);
    // The document engine gives an svg element no height from its file; a square box
    // shows the icon as its own aspect would (the picture is fitted and centred in it).
    icon_->set_height(icon_width_for_size(size), Unit::Dp);
    icon_->set_color(theme::color::TextDim);
    // Called once the state styles are filled in, since it registers and applies them.
    set_style(style);
}

IconButton::~IconButton() = default;

void IconButton::set_style(ButtonStyle style) {
    style_ = style;
    // The disabled looks are opacity and cursor alone: no disabled colours.
    button_looks::apply_style(*this, states_, style, false);
}

void IconButton::add_pressed_callback(std::function<void()> callback) {
    states_.pressed_callbacks.push_back(std::move(callback));
}

void IconButton::process_event(const Event& event) {
    // False means an event type the shared code does not handle, and the icon has no reaction to
    // those either.
    if (!button_looks::process_state_event(*this, states_, event)) return;
    switch (event.type) {
    case EventType::Focus:
        icon_->set_color(std::get<EventFocus>(event.variant).active ? theme::color::Text : theme::color::TextDim);
        break;
    case EventType::Hover:
        if (!std::get<EventHover>(event.variant).active) {
            icon_->set_color(theme::color::TextDim);
        } else if (is_enabled()) {
            icon_->set_color(theme::color::Text);
        }
        break;
    // Both enabling and disabling put the icon back to its rest colour; the next focus or hover
    // event brightens it.
    case EventType::Enable: icon_->set_color(theme::color::TextDim); break;
    default: break;
    }
}

} // namespace trelicui
