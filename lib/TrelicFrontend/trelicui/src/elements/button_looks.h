#pragma once
// What Button and IconButton share: the colour routine of a ButtonStyle, the state
// styles' registration and the handling of their events.
#include <functional>
#include <vector>

#include "trelicui/button.h"

namespace trelicui::button_looks {

/// The own element and its state styles; the disabled pair is null where a class sets no
/// disabled colours.
struct StateStyles {
    Element& element;
    Style& hover;
    Style& focus;
    Style* disabled;
    Style* hover_disabled;
};

/// Border and background of the style's theme colour on the element and its state
/// styles; styles outside the table set nothing.
void apply_colors(const StateStyles& styles, ButtonStyle style);

/// Hover under "hover", focus under "focus", disabled under "disabled", hover-disabled
/// under both "hover" and "disabled".
void register_state_styles(Element& element, Style& hover, Style& focus, Style& disabled, Style& hover_disabled);

/// Click runs the callbacks while enabled; Focus, Hover and Enable switch the state
/// names, cursor and focusability. True when the event was one of those four.
bool process_state_event(Element& element, const Event& event, const std::vector<std::function<void()>>& callbacks);

} // namespace trelicui::button_looks
