// How bindings read in the UI: prompt-font glyphs for the keys that have one, for pad
// buttons and axis directions; nothing for an empty binding and "UNKNOWN" for the rest.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "trelicinput/game_input.h"

namespace binding_glyph_text_test {
namespace {

using trelicinput::InputField;
using trelicinput::keyboard_glyphs;

TEST(BindingGlyphText, ShowsEachKindThroughItsTable) {
    struct Case {
        InputField binding;
        const char* text;
    };
    const Case cases[] = {
        {{0, 5}, ""},
        {{1, SDL_SCANCODE_A}, "\uFF21"},
        {{1, SDL_SCANCODE_Z}, "\uFF3A"},
        {{1, SDL_SCANCODE_0}, "\uFF10"},
        {{1, SDL_SCANCODE_9}, "\uFF19"},
        {{1, SDL_SCANCODE_LEFT}, "\u23F4"},
        {{1, SDL_SCANCODE_F12}, "\u246B"},
        {{1, SDL_SCANCODE_F13}, "F13"},
        {{1, SDL_SCANCODE_F24}, "F24"},
        {{1, SDL_SCANCODE_NUMLOCKCLEAR}, "\u2433"},
        {{1, SDL_SCANCODE_LSHIFT}, "L\u2429"},
        {{1, SDL_SCANCODE_RSHIFT}, "R\u2429"},
        {{1, SDL_SCANCODE_LCTRL}, "UNKNOWN"},
        {{1, SDL_SCANCODE_KP_1}, "UNKNOWN"},
        {{1, -3}, "UNKNOWN"},
        {{2, 0}, "UNKNOWN"},
        {{3, SDL_CONTROLLER_BUTTON_A}, "\u21A7"},
        {{3, SDL_CONTROLLER_BUTTON_TOUCHPAD}, "\u21E7"},
        {{3, 21}, "UNKNOWN"},
        {{3, -1}, "UNKNOWN"},
        {{4, 1}, "\u21C0"},
        {{4, 2}, "\u21C2"},
        {{4, -2}, "\u21BE"},
        {{4, 6}, "\u2197"},
        {{4, -6}, "\u21DD"},
        {{4, 0}, "UNKNOWN"},
        {{4, 7}, "UNKNOWN"},
        {{4, -7}, "UNKNOWN"},
        {{4, INT32_MIN}, "UNKNOWN"},
        {{5, 0}, "UNKNOWN"},
        {{UINT32_MAX, 0}, "UNKNOWN"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.binding.to_string(), c.text) << c.binding.input_type << "/" << c.binding.input_id;
    }
}

TEST(BindingGlyphText, KeyboardMapHoldsTheEightyTwoKeysEachAsOneGlyphOrAnFName) {
    EXPECT_EQ(keyboard_glyphs.size(), 82u);
    for (const auto& [scancode, text] : keyboard_glyphs) {
        const bool f_name = scancode >= SDL_SCANCODE_F13 && scancode <= SDL_SCANCODE_F24;
        const bool shift = scancode == SDL_SCANCODE_LSHIFT || scancode == SDL_SCANCODE_RSHIFT;
        // One code point of three UTF-8 bytes (a lead byte 0xE_ then two continuations).
        const size_t glyph_at = shift ? 1 : 0;
        if (!f_name) {
            ASSERT_EQ(text.size(), glyph_at + 3) << scancode;
            EXPECT_EQ(static_cast<unsigned char>(text[glyph_at]) & 0xF0, 0xE0) << scancode;
        }
    }
}

} // namespace
} // namespace binding_glyph_text_test
