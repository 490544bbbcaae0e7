#pragma once
// What Button and IconButton share: the colour routine of a ButtonStyle, the state
// styles' registration and the handling of their events.
#include <cstdint>
#include <functional>
#include <vector>

#include "trelicui/button.h"

namespace trelicui::button_looks {

inline constexpr float border_width = 1.1f;
inline constexpr uint32_t button_events =
    events(EventType::Click, EventType::Focus, EventType::Hover, EventType::Enable);

/// A focusable flex box centring its content, both buttons' start.
void start_button(Element& element);

/// Border and background of the style's theme colour on the element and its state
/// styles (the disabled pair only with `disabled_colors`); styles outside the table set
/// nothing. The state styles are registered with the element on the first call: hover
/// under "hover", focus under "focus", disabled under "disabled", hover-disabled under
/// both "hover" and "disabled". The element's current look follows at once.
void apply_style(Element& element, ButtonStates& states, ButtonStyle style, bool disabled_colors);

/// Click runs the callbacks while enabled; Focus, Hover and Enable switch the state
/// names, cursor and focusability. True when the event was one of those four.
bool process_state_event(Element& element, const ButtonStates& states, const Event& event);

} // namespace trelicui::button_looks
