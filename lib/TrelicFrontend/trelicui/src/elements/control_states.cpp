/*
 * Shared state changes for controls: enabling, hovering and the pulsing focus colour.
 */
#include "control_states.h"

#include "trelicui/pulse_color.h"

namespace trelicui::control_states {

void show_enabled(Element& element, bool enabled) {
    element.set_style_enabled("disabled", !enabled);
    element.set_cursor(enabled ? Cursor::Pointer : Cursor::Default);
    element.set_focusable(enabled);
}

void show_hovered(Element& element, bool hovered) { element.set_style_enabled("hover", hovered && element.is_enabled()); }

void pulse_focus_color(Element& element, Style& focus_style, uint32_t period_ms) {
    // Returning without queueing ends the chain of updates once focus is lost, so a control has to
    // queue an Update again when it regains focus.
    if (!element.is_style_enabled("focus")) return;
    focus_style.set_color(get_pulse_color(period_ms));
    element.apply_styles();
    element.queue_update();
}

} // namespace trelicui::control_states
