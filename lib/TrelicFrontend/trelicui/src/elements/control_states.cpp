#include "control_states.h"

namespace trelicui::control_states {

void show_enabled(Element& element, bool enabled) {
    element.set_style_enabled("disabled", !enabled);
    element.set_cursor(enabled ? Cursor::Pointer : Cursor::Default);
    element.set_focusable(enabled);
}

void show_hovered(Element& element, bool hovered) { element.set_style_enabled("hover", hovered && element.is_enabled()); }

} // namespace trelicui::control_states
