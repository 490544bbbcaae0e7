// The text that shows a binding: the key's name for a keyboard binding, and for a
// controller button or axis one code point of the Unicode arrows block, which the
// prompt font draws as that button's symbol.
#include <SDL.h>

#include <array>
#include <cstdlib>
#include <string>

#include "trelicinput/game_input.h"

namespace trelicinput {

namespace {

// Indexed by the SDL game-controller button (A = 0 .. TOUCHPAD = 20).
constexpr std::array<char32_t, 21> button_glyphs = {
    U'\u21A7', U'\u21A6', U'\u21A4', U'\u21A5', U'\u21FA', U'\u21F9', U'\u21FB',
    U'\u21BA', U'\u21BB', U'\u2198', U'\u2199', U'\u219F', U'\u21A1', U'\u219E',
    U'\u21A0', U'\u21E5', U'\u2276', U'\u2277', U'\u2278', U'\u2279', U'\u21E7',
};

// Indexed by the SDL axis (LEFTX = 0 .. TRIGGERRIGHT = 5): the positive and the negative half.
constexpr std::array<std::array<char32_t, 2>, 6> axis_glyphs = {{
    {U'\u21C0', U'\u21BC'},
    {U'\u21C2', U'\u21BE'},
    {U'\u21C1', U'\u21BD'},
    {U'\u21C3', U'\u21BF'},
    {U'\u2196', U'\u21DC'},
    {U'\u2197', U'\u21DD'},
}};

// Every glyph lies in U+0800..U+FFFF: three bytes of UTF-8.
std::string utf8(char32_t code) {
    std::string text(3, '\0');
    text[0] = static_cast<char>(0xE0 | (code >> 12));
    text[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text[2] = static_cast<char>(0x80 | (code & 0x3F));
    return text;
}

} // namespace

std::string InputField::to_glyph_text() const {
    switch (static_cast<InputType>(input_type)) {
    case InputType::Keyboard: {
        if (input_id <= SDL_SCANCODE_UNKNOWN || input_id >= SDL_NUM_SCANCODES) {
            return {};
        }
        return SDL_GetScancodeName(static_cast<SDL_Scancode>(input_id));
    }
    case InputType::ControllerButton:
        if (input_id < 0 || input_id >= static_cast<int32_t>(button_glyphs.size())) {
            return {};
        }
        return utf8(button_glyphs[static_cast<size_t>(input_id)]);
    case InputType::ControllerAxis: {
        const int64_t axis = std::llabs(static_cast<int64_t>(input_id)) - 1;
        if (input_id == 0 || axis >= static_cast<int64_t>(axis_glyphs.size())) {
            return {};
        }
        return utf8(axis_glyphs[static_cast<size_t>(axis)][input_id > 0 ? 0 : 1]);
    }
    default: return {};
    }
}

} // namespace trelicinput
