/*
 * Gives both kinds of button their colours and their reaction to events. apply_style maps a
 * ButtonStyle to one theme colour, spreads it over the element and its state styles at different
 * alphas, and registers those styles under state names. process_state_event then switches the
 * names on and off, which selects the styles that show. Both work on the caller's ButtonStates,
 * which also holds the callbacks.
 */
#include "button_looks.h"

#include <cstdint>

namespace trelicui::button_looks {
namespace {

struct StyleColor {
    theme::color color;
    bool borderless;
};

// Borderless shares the Elevated colour and differs by the flag alone. For a value outside the
// listed styles the result is false and `out` is left untouched.
bool style_color(ButtonStyle style, StyleColor& out) {
    switch (style) {
    case ButtonStyle::Primary: out = {theme::color::Primary, false}; return true;
    case ButtonStyle::Secondary: out = {theme::color::Secondary, false}; return true;
    case ButtonStyle::Elevated: out = {theme::color::Elevated, false}; return true;
    case ButtonStyle::Success: out = {theme::color::Success, false}; return true;
    case ButtonStyle::Warning: out = {theme::color::Warning, false}; return true;
    case ButtonStyle::Danger: out = {theme::color::Danger, false}; return true;
    case ButtonStyle::Borderless: out = {theme::color::Elevated, true}; return true;
    }
    return false;
}

int theme_alpha(theme::color color) { return theme::get_color(color).a; }

void set_box_colors(Style& style, theme::color color, int border_alpha, int background_alpha) {
    style.set_border_color(color, border_alpha);
    style.set_background_color(color, background_alpha);
}

} // namespace

void start_button(Element& element) {
    element.enable_focus();
    element.set_display(Display::Flex);
    element.set_position(Position::Relative);
    element.set_align_items(AlignItems::Center);
    element.set_justify_content(JustifyContent::Center);
}

namespace {

// Hover and focus share the active alphas. The four values start as the set for the ordinary
// colours, and the Elevated colour replaces them with alphas read from the theme.
void apply_colors(Element& element, ButtonStates& states, ButtonStyle style, bool disabled_colors) {
    StyleColor chosen{};
    // An unknown style keeps the colours already set; apply_style still goes on to register the
    // state styles.
    if (!style_color(style, chosen)) return;
    // Rest border, rest background, active border, active background.
    int c = 204;
    int d = 13;
    int e = 255;
    int f = 77;
    // The test is on the colour and not the style, so both Elevated and Borderless come in here.
    // Borderless is fully transparent at rest and appears only when hovered or focused.
    if (chosen.color == theme::color::Elevated) {
        if (chosen.borderless) {
            c = 0;
            d = 0;
            e = f = theme_alpha(theme::color::Elevated);
        } else {
            c = theme_alpha(theme::color::ElevatedBorder);
            d = theme_alpha(theme::color::ElevatedSoft);
            e = theme_alpha(theme::color::ElevatedBorderHard);
            f = theme_alpha(theme::color::Elevated);
        }
    }
    set_box_colors(element, chosen.color, c, d);
    set_box_colors(states.hover, chosen.color, e, f);
    set_box_colors(states.focus, chosen.color, e, f);
    if (!disabled_colors) return;
    // Shifting by two quarters the alpha and rounds down: a Primary button goes from 204 and 13 to
    // 51 and 3 at rest, and from 255 and 77 to 63 and 19 when hovered.
    set_box_colors(states.disabled, chosen.color, c >> 2, d >> 2);
    set_box_colors(states.hover_disabled, chosen.color, e >> 2, f >> 2);
}

} // namespace

void apply_style(Element& element, ButtonStates& states, ButtonStyle style, bool disabled_colors) {
    apply_colors(element, states, style, disabled_colors);
    // MENDED: the state styles are registered once; registering them on every restyle
    // grew the element's style list with each prompt shown.
    if (!states.registered) {
        // The element is given the addresses of styles inside `states`, and later restyles change
        // those same objects without registering again. `states` must therefore stay at one
        // address for as long as the element uses its styles.
        element.add_style(&states.hover, "hover");
        element.add_style(&states.focus, "focus");
        element.add_style(&states.disabled, "disabled");
        // Needs both names on. An element disabled while hovered gets there, since the Enable case
        // does not touch "hover".
        element.add_style(&states.hover_disabled, std::vector<std::string_view>{"hover", "disabled"});
        states.registered = true;
    }
    // MENDED: a restyled button that is focused or hovered shows its new state colours
    // at once, not the new rest colours until its next state change.
    element.apply_styles();
}

// The result says whether the event type is one handled here, not whether anything happened: a
// click on a disabled button still gives true. IconButton relies on it to decide whether to go on
// to its icon.
bool process_state_event(Element& element, const ButtonStates& states, const Event& event) {
    switch (event.type) {
    case EventType::Click: {
        if (!element.is_enabled()) return true;
        // A callback may add callbacks or replace the screen; the ones present at the
        // click are the ones that run.
        const std::vector<std::function<void()>> pressed = states.pressed_callbacks;
        for (const auto& callback : pressed) {
            // Calling an empty std::function would throw, so empty entries are skipped.
            if (callback) callback();
        }
        return true;
    }
    case EventType::Focus:
        element.set_style_enabled("focus", std::get<EventFocus>(event.variant).active);
        return true;
    case EventType::Hover:
        // Only turning hover on depends on the element being enabled; leaving always turns it off.
        element.set_style_enabled("hover", std::get<EventHover>(event.variant).active && element.is_enabled());
        return true;
    case EventType::Enable: {
        const bool enabled = std::get<EventEnable>(event.variant).active;
        element.set_style_enabled("disabled", !enabled);
        element.set_cursor(enabled ? Cursor::Pointer : Cursor::Default);
        element.set_focusable(enabled);
        return true;
    }
    default: return false;
    }
}

} // namespace trelicui::button_looks
