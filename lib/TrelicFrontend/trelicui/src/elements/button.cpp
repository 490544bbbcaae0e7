/*
 * Builds a text button: a flex row that holds a focus border and a label, with its height, padding
 * and label style derived from one size number. Colours, state styles and event handling are
 * shared with IconButton through button_looks. Callbacks added here are stored in states_ and run
 * from process_event when a click arrives.
 */
#include "trelicui/button.h"

#include "button_looks.h"
#include "trelicui/label.h"
#include "trelicui/pseudo_border.h"
#include "trelicui/ui_context.h"

namespace trelicui {
namespace {

constexpr float button_corner_radius = 12.0f;

// Any size other than 32 and 48 gets the large label style, in step with the wider side padding
// chosen in the constructor.
LabelStyle label_style_for_size(int size) {
    if (size == 32) return LabelStyle::Small;
    if (size == 48) return LabelStyle::Normal;
    return LabelStyle::Large;
}

} // namespace

Button::Button(ResourceId id, Element* parent, std::string_view text, ButtonStyle style, int size)
    : Element(id, parent, button_looks::button_events, "button", false), style_(style), size_(size) {
    button_looks::start_button(*this);
    set_flex_direction(FlexDirection::Row);

    // QUIRK: padding and height leave room for a border outside them, but elements size
    // their border box: the outer height is the size less 2.2 dp, as on the console.
    const float side_padding = (size == 32 || size == 48 ? 12.0f : 24.0f) - 2.0f * button_looks::border_width;
    // For size 48 the side padding is 12 - 2.2 = 9.8 dp and the height below 45.8 dp; for size 72
    // they are 21.8 and 69.8 dp.
    set_padding_left(side_padding, Unit::Dp);
    set_padding_right(side_padding, Unit::Dp);
    set_width_auto();
    const float inner_height = static_cast<float>(size) - 2.0f * button_looks::border_width;
    set_height(inner_height, Unit::Dp);
    set_min_height(inner_height, Unit::Dp);
    set_max_height(inner_height, Unit::Dp);
    set_border_width(button_looks::border_width, Unit::Dp);
    set_border_radius(button_corner_radius, Unit::Dp);

    ContextId context = get_current_context();
    FocusBorder* focus_border = context.create_element<FocusBorder>(this, true);
    // The focus border's corner radius is larger than the button's own: 12 + 4.4 = 16.4 dp.
    focus_border->set_border_radius(button_corner_radius + 4.0f * button_looks::border_width, Unit::Dp);
    label_ = context.create_element<Label>(this, text, label_style_for_size(size));

    set_cursor(Cursor::Pointer);
    set_color(theme::color::Text);
    set_tab_index_auto();

    states_.hover.set_color(theme::color::Text);
    states_.focus.set_color(theme::color::Text);
    states_.disabled.set_color(theme::color::TextDim, 128);
    states_.hover_disabled.set_color(theme::color::Text, 128);
    // This comes last because it registers the state styles and applies them; the text colours set
    // above are in place by then.
    set_style(style);
}

Button::~Button() = default;

void Button::set_style(ButtonStyle style) {
    style_ = style;
    button_looks::apply_style(*this, states_, style, true);
}

void Button::set_text(std::string_view text) {
    if (label_) label_->set_text(text);
}

void Button::add_pressed_callback(std::function<void()> callback) { states_.pressed_callbacks.push_back(std::move(callback)); }

void Button::process_event(const Event& event) { button_looks::process_state_event(*this, states_, event); }

} // namespace trelicui
