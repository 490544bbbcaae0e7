/*
 * Pairs each gameplay input with one physical control, in one table for game controllers and one
 * for the keyboard, and hands the entries to the input library as defaults. Small helpers turn an
 * SDL scancode, button or axis into the library's field form. The tables are built on first use
 * and shared by reference, so registration and any other reader see the same data. Registering
 * walks a table in order and keeps no state of its own.
 */
#include "qev/frontend/default_bindings.h"

#include <SDL.h>

#include "trelicinput/default_mappings.h"

namespace qev::frontend {

namespace {

using trelicinput::GameInput;
using trelicinput::InputField;
using trelicinput::InputType;

// The type has to travel with the number, since SDL's numberings overlap: 4 is both the A key's
// scancode and the Back button.
InputField key(SDL_Scancode scancode) { return {static_cast<uint32_t>(InputType::Keyboard), scancode}; }
// The index goes in unshifted, unlike an axis: a button has no direction to carry in a sign, so
// button A is simply 0.
InputField button(SDL_GameControllerButton index) { return {static_cast<uint32_t>(InputType::ControllerButton), index}; }
// SDL axis index + 1, negated for the negative half.
InputField axis(int32_t signed_axis) { return {static_cast<uint32_t>(InputType::ControllerAxis), signed_axis}; }

} // namespace

// The shift by one gives axis 0 a sign: the left stick's X is -1 for left and 1 for right, where
// plain 0 could not tell them apart. SDL's stick Y grows downwards, so up takes the negative half:
// Y_AXIS_POS is -2 and C_UP is -4.
const std::vector<DefaultBinding>& default_controller_bindings() {
    static const std::vector<DefaultBinding> bindings{
        {GameInput::A, button(SDL_CONTROLLER_BUTTON_A)},
        {GameInput::B, button(SDL_CONTROLLER_BUTTON_B)},
        {GameInput::Z, axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT + 1)},
        {GameInput::START, button(SDL_CONTROLLER_BUTTON_START)},
        {GameInput::L, button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER)},
        {GameInput::R, button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER)},
        {GameInput::C_UP, axis(-(SDL_CONTROLLER_AXIS_RIGHTY + 1))},
        {GameInput::C_DOWN, axis(SDL_CONTROLLER_AXIS_RIGHTY + 1)},
        {GameInput::C_LEFT, axis(-(SDL_CONTROLLER_AXIS_RIGHTX + 1))},
        {GameInput::C_RIGHT, axis(SDL_CONTROLLER_AXIS_RIGHTX + 1)},
        {GameInput::DPAD_UP, button(SDL_CONTROLLER_BUTTON_DPAD_UP)},
        {GameInput::DPAD_DOWN, button(SDL_CONTROLLER_BUTTON_DPAD_DOWN)},
        {GameInput::DPAD_LEFT, button(SDL_CONTROLLER_BUTTON_DPAD_LEFT)},
        {GameInput::DPAD_RIGHT, button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)},
        {GameInput::Y_AXIS_POS, axis(-(SDL_CONTROLLER_AXIS_LEFTY + 1))},
        {GameInput::Y_AXIS_NEG, axis(SDL_CONTROLLER_AXIS_LEFTY + 1)},
        {GameInput::X_AXIS_NEG, axis(-(SDL_CONTROLLER_AXIS_LEFTX + 1))},
        {GameInput::X_AXIS_POS, axis(SDL_CONTROLLER_AXIS_LEFTX + 1)},
    };
    return bindings;
}

// Scancodes name key positions, not letters, so the layout of the keys stays put on other
// keyboards; on a German one, B is the key labelled Y.
const std::vector<DefaultBinding>& default_keyboard_bindings() {
    static const std::vector<DefaultBinding> bindings{
        {GameInput::X_AXIS_NEG, key(SDL_SCANCODE_LEFT)},  {GameInput::X_AXIS_POS, key(SDL_SCANCODE_RIGHT)},
        {GameInput::Y_AXIS_POS, key(SDL_SCANCODE_UP)},    {GameInput::Y_AXIS_NEG, key(SDL_SCANCODE_DOWN)},
        {GameInput::A, key(SDL_SCANCODE_X)},              {GameInput::B, key(SDL_SCANCODE_Z)},
        {GameInput::Z, key(SDL_SCANCODE_LSHIFT)},         {GameInput::START, key(SDL_SCANCODE_RETURN)},
        {GameInput::L, key(SDL_SCANCODE_Q)},              {GameInput::R, key(SDL_SCANCODE_W)},
        {GameInput::C_UP, key(SDL_SCANCODE_I)},           {GameInput::C_DOWN, key(SDL_SCANCODE_K)},
        {GameInput::C_LEFT, key(SDL_SCANCODE_J)},         {GameInput::C_RIGHT, key(SDL_SCANCODE_L)},
        {GameInput::DPAD_UP, key(SDL_SCANCODE_T)},        {GameInput::DPAD_DOWN, key(SDL_SCANCODE_G)},
        {GameInput::DPAD_LEFT, key(SDL_SCANCODE_F)},      {GameInput::DPAD_RIGHT, key(SDL_SCANCODE_H)},
    };
    return bindings;
}

void register_default_controller_mappings() {
    for (const auto& [input, field] : default_controller_bindings()) {
        // The braces make a list of one field, as the library takes a list for each input.
        trelicinput::set_default_controller_mapping(input, {field});
    }
}

void register_default_keyboard_mappings() {
    for (const auto& [input, field] : default_keyboard_bindings()) {
        trelicinput::set_default_keyboard_mapping(input, {field});
    }
}

} // namespace qev::frontend
