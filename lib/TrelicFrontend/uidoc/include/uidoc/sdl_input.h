#pragma once
// SDL events as the context's input: keys by the engine's key identifiers, text input,
// mouse motion, buttons and the wheel. Coordinates are taken as given (window pixels).
#include <cstdint>
#include <string>

#include "uidoc/key_identifier.h"

union SDL_Event;

namespace uidoc {

class Context;

/// The key identifier of an SDL key code; key_unknown for keys the engine has no name for.
KeyIdentifier convert_sdl_key(int32_t sdl_key_code);
/// SDL modifier bits (either side) as the engine's KeyModifier bits.
int convert_sdl_modifiers(uint16_t sdl_modifiers);
/// SDL mouse button numbers as the engine's 0 left, 1 right, 2 middle, then 3 and 4; -1 for none.
int convert_sdl_mouse_button(uint8_t sdl_button);

/// Text through SDL's clipboard (empty when SDL has none to give).
std::string sdl_clipboard_text();
void set_sdl_clipboard_text(const std::string& text);

/// Feeds one SDL event to the context; false for events that are not UI input.
bool process_sdl_event(Context& context, const SDL_Event& event);

} // namespace uidoc
