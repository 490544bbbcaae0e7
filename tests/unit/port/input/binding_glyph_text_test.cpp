// How bindings read in the UI: key names for keys, prompt-font glyphs for pad buttons
// and axes, nothing for empty or unknown bindings.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "trelicinput/game_input.h"

namespace binding_glyph_text_test {
namespace {

using trelicinput::InputField;
using trelicinput::InputType;

InputField key(SDL_Scancode scancode) { return {static_cast<uint32_t>(InputType::Keyboard), scancode}; }
InputField button(SDL_GameControllerButton pad_button) {
    return {static_cast<uint32_t>(InputType::ControllerButton), pad_button};
}

TEST(BindingGlyphText, NamesKeysAndDrawsPadInputsAsPromptGlyphs) {
    struct Case {
        InputField binding;
        const char* text;
    };
    const Case cases[] = {
        {{0, 5}, ""},
        {key(SDL_SCANCODE_A), "A"},
        {key(SDL_SCANCODE_ESCAPE), "Escape"},
        {{1, -3}, ""},
        {{1, 100000}, ""},
        {{2, 0}, ""},
        {button(SDL_CONTROLLER_BUTTON_A), "\u21A7"},
        {button(SDL_CONTROLLER_BUTTON_TOUCHPAD), "\u21E7"},
        {{3, 21}, ""},
        {{3, -1}, ""},
        {{4, 2}, "\u21C2"},
        {{4, -2}, "\u21BE"},
        {{4, 6}, "\u2197"},
        {{4, 0}, ""},
        {{4, 7}, ""},
        {{4, INT32_MIN}, ""},
        {{5, 0}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.binding.to_glyph_text(), c.text) << c.binding.input_type << "/" << c.binding.input_id;
    }
}

} // namespace
} // namespace binding_glyph_text_test
