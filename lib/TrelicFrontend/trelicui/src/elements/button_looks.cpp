#include "button_looks.h"

#include <cstdint>

namespace trelicui::button_looks {
namespace {

struct StyleColor {
    theme::color color;
    bool borderless;
};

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

void apply_colors(const StateStyles& styles, ButtonStyle style) {
    StyleColor chosen{};
    if (!style_color(style, chosen)) return;
    // Rest border, rest background, active border, active background.
    int c = 204;
    int d = 13;
    int e = 255;
    int f = 77;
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
    set_box_colors(styles.element, chosen.color, c, d);
    set_box_colors(styles.hover, chosen.color, e, f);
    set_box_colors(styles.focus, chosen.color, e, f);
    if (styles.disabled) set_box_colors(*styles.disabled, chosen.color, c >> 2, d >> 2);
    if (styles.hover_disabled) set_box_colors(*styles.hover_disabled, chosen.color, e >> 2, f >> 2);
}

void register_state_styles(Element& element, Style& hover, Style& focus, Style& disabled, Style& hover_disabled) {
    element.add_style(&hover, "hover");
    element.add_style(&focus, "focus");
    element.add_style(&disabled, "disabled");
    element.add_style(&hover_disabled, std::vector<std::string_view>{"hover", "disabled"});
}

bool process_state_event(Element& element, const Event& event, const std::vector<std::function<void()>>& callbacks) {
    switch (event.type) {
    case EventType::Click: {
        if (!element.is_enabled()) return true;
        // A callback may add callbacks or replace the screen; the ones present at the
        // click are the ones that run.
        const std::vector<std::function<void()>> pressed = callbacks;
        for (const auto& callback : pressed) {
            if (callback) callback();
        }
        return true;
    }
    case EventType::Focus:
        element.set_style_enabled("focus", std::get<EventFocus>(event.variant).active);
        return true;
    case EventType::Hover:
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
