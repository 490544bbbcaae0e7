// The text that shows a binding: as a rule one code point that the prompt font draws
// as the picture of the key, pad button or stick direction.
#include <SDL.h>

#include <array>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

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

using KeyGlyph = std::pair<uint32_t, std::string>;

// Arrows, letters, digits, Escape, F1-F12, F13-F24 as plain text, the editing and
// whitespace keys, the locks and the shifts. Control, Alt, GUI, keypad and punctuation
// have no picture in the prompt font.
std::vector<KeyGlyph> key_glyph_list() {
    std::vector<KeyGlyph> list = {
        {SDL_SCANCODE_LEFT, utf8(U'\u23F4')},
        {SDL_SCANCODE_UP, utf8(U'\u23F6')},
        {SDL_SCANCODE_RIGHT, utf8(U'\u23F5')},
        {SDL_SCANCODE_DOWN, utf8(U'\u23F7')},
    };
    for (uint32_t letter = 0; letter < 26; ++letter) {
        list.emplace_back(SDL_SCANCODE_A + letter, utf8(U'\uFF21' + letter));
    }
    list.emplace_back(SDL_SCANCODE_0, utf8(U'\uFF10'));
    for (uint32_t digit = 0; digit < 9; ++digit) {
        list.emplace_back(SDL_SCANCODE_1 + digit, utf8(U'\uFF11' + digit));
    }
    list.emplace_back(SDL_SCANCODE_ESCAPE, utf8(U'\u242F'));
    for (uint32_t key = 0; key < 12; ++key) {
        list.emplace_back(SDL_SCANCODE_F1 + key, utf8(U'\u2460' + key));
    }
    for (uint32_t key = 0; key < 12; ++key) {
        list.emplace_back(SDL_SCANCODE_F13 + key, "F" + std::to_string(13 + key));
    }
    const std::pair<SDL_Scancode, char32_t> singles[] = {
        {SDL_SCANCODE_PRINTSCREEN, U'\u2430'}, {SDL_SCANCODE_SCROLLLOCK, U'\u2431'},
        {SDL_SCANCODE_PAUSE, U'\u2432'},       {SDL_SCANCODE_INSERT, U'\u2434'},
        {SDL_SCANCODE_HOME, U'\u2435'},        {SDL_SCANCODE_PAGEUP, U'\u2436'},
        {SDL_SCANCODE_DELETE, U'\u2437'},      {SDL_SCANCODE_END, U'\u2438'},
        {SDL_SCANCODE_PAGEDOWN, U'\u2439'},    {SDL_SCANCODE_SPACE, U'\u243A'},
        {SDL_SCANCODE_BACKSPACE, U'\u242D'},   {SDL_SCANCODE_TAB, U'\u242B'},
        {SDL_SCANCODE_RETURN, U'\u242E'},      {SDL_SCANCODE_CAPSLOCK, U'\u242C'},
        {SDL_SCANCODE_NUMLOCKCLEAR, U'\u2433'},
    };
    for (const auto& [scancode, glyph] : singles) {
        list.emplace_back(scancode, utf8(glyph));
    }
    list.emplace_back(SDL_SCANCODE_LSHIFT, "L" + utf8(U'\u2429'));
    list.emplace_back(SDL_SCANCODE_RSHIFT, "R" + utf8(U'\u2429'));
    return list;
}

std::unordered_map<uint32_t, std::string> build_keyboard_glyphs() {
    std::unordered_map<uint32_t, std::string> glyphs;
    for (KeyGlyph& entry : key_glyph_list()) {
        glyphs.insert(std::move(entry));
    }
    return glyphs;
}

} // namespace

const std::unordered_map<uint32_t, std::string> keyboard_glyphs = build_keyboard_glyphs();

std::string InputField::to_string() const {
    switch (input_type) {
    case 0: return {};
    case static_cast<uint32_t>(InputType::Keyboard): {
        const auto found = keyboard_glyphs.find(static_cast<uint32_t>(input_id));
        return found != keyboard_glyphs.end() ? found->second : std::string(unknown_binding_text);
    }
    case static_cast<uint32_t>(InputType::ControllerButton): {
        // Taken as unsigned, a negative id is past the table too.
        const auto button = static_cast<uint32_t>(input_id);
        return button < button_glyphs.size() ? utf8(button_glyphs[button]) : std::string(unknown_binding_text);
    }
    case static_cast<uint32_t>(InputType::ControllerAxis): {
        const int64_t n = std::llabs(static_cast<int64_t>(input_id));
        if (n < 1 || n > static_cast<int64_t>(axis_glyphs.size())) {
            return std::string(unknown_binding_text);
        }
        return utf8(axis_glyphs[static_cast<size_t>(n - 1)][input_id > 0 ? 0 : 1]);
    }
    default: return std::string(unknown_binding_text);
    }
}

} // namespace trelicinput

