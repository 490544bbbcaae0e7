#pragma once
// The state handling the controls share: the style names of hover and the enabled state,
// with the cursor and focusability that follow being enabled.
#include <cstdint>

#include "trelicui/element.h"

namespace trelicui::control_states {

/// "disabled" on when not enabled; an enabled control shows the pointer and takes focus,
/// a disabled one the default cursor and none.
void show_enabled(Element& element, bool enabled);

/// "hover" while hovered, and only while the element is enabled.
void show_hovered(Element& element, bool hovered);

/// An Update of a control whose focus colour pulses: while "focus" is on, the focus style
/// takes the pulse colour of the period, the styles are applied again and the next Update
/// is queued.
void pulse_focus_color(Element& element, Style& focus_style, uint32_t period_ms);

} // namespace trelicui::control_states
