/*
 * Holds the built-in key and controller bindings for each game input and lets a program replace
 * them before first use. Two tables, one per device kind, are filled when the single shared object
 * is first asked for. Setters overwrite entries until the first lookup; that lookup locks the
 * tables, and a later setter throws. Because of this the lists can be handed out by reference.
 */
#include "trelicinput/default_mappings.h"

#include <stdexcept>

namespace trelicinput {
namespace {

InputField key(int32_t scancode) { return {static_cast<uint32_t>(InputType::Keyboard), scancode}; }
InputField button(int32_t index) { return {static_cast<uint32_t>(InputType::ControllerButton), index}; }
// The number is the SDL axis plus one, and the sign picks the half. Counting from one is needed
// because zero cannot carry a sign: +1 is the positive half of SDL axis 0, -1 its negative half.
InputField axis(int32_t signed_axis) { return {static_cast<uint32_t>(InputType::ControllerAxis), signed_axis}; }

// SDL scancodes and game-controller button numbers, as the tables use them.
enum Scancode : int32_t {
    // These numbers go into the fields as they are and are compared with SDL's own, so they must
    // equal the SDL scancodes.
    SC_A = 4, SC_D = 7, SC_E = 8, SC_F = 9, SC_I = 12, SC_J = 13, SC_K = 14, SC_L = 15, SC_Q = 20,
    SC_R = 21, SC_S = 22, SC_W = 26, SC_RETURN = 40, SC_ESCAPE = 41, SC_SPACE = 44, SC_RIGHT = 79,
    SC_LEFT = 80, SC_DOWN = 81, SC_UP = 82, SC_F15 = 106, SC_F16 = 107, SC_F17 = 108, SC_LSHIFT = 225,
};
// They must equal SDL's game-controller button numbers. SDL names buttons by position, in the Xbox
// layout.
enum Button : int32_t {
    BTN_A = 0, BTN_B = 1, BTN_X = 2, BTN_Y = 3, BTN_BACK = 4, BTN_START = 6, BTN_RIGHTSTICK = 8,
    BTN_LEFTSHOULDER = 9, BTN_RIGHTSHOULDER = 10, BTN_DPAD_UP = 11, BTN_DPAD_DOWN = 12,
    BTN_DPAD_LEFT = 13, BTN_DPAD_RIGHT = 14,
};

// The menu keys are the keys the UI itself takes for these actions: F15, F16
// and F17 stand for back and the two tabs.
std::unordered_map<GameInput, FieldList> built_in_keyboard() {
    using G = GameInput;
    // One key may serve two inputs: Return is both START and ACCEPT_MENU. Nothing here checks for
    // duplicates.
    return {
        {G::Y_AXIS_POS, {key(SC_W)}},       {G::Y_AXIS_NEG, {key(SC_S)}},
        {G::X_AXIS_NEG, {key(SC_A)}},       {G::X_AXIS_POS, {key(SC_D)}},
        {G::A, {key(SC_SPACE)}},            {G::B, {key(SC_LSHIFT)}},
        {G::Z, {key(SC_Q)}},                {G::L, {key(SC_E)}},
        {G::R, {key(SC_R)}},                {G::START, {key(SC_RETURN)}},
        {G::C_UP, {key(SC_UP)}},            {G::C_DOWN, {key(SC_DOWN)}},
        {G::C_LEFT, {key(SC_LEFT)}},        {G::C_RIGHT, {key(SC_RIGHT)}},
        {G::DPAD_UP, {key(SC_I)}},          {G::DPAD_DOWN, {key(SC_K)}},
        {G::DPAD_LEFT, {key(SC_J)}},        {G::DPAD_RIGHT, {key(SC_L)}},
        {G::TOGGLE_MENU, {key(SC_ESCAPE)}}, {G::ACCEPT_MENU, {key(SC_RETURN)}},
        {G::BACK_MENU, {key(SC_F15)}},      {G::APPLY_MENU, {key(SC_F)}},
        {G::TAB_LEFT_MENU, {key(SC_F16)}},  {G::TAB_RIGHT_MENU, {key(SC_F17)}},
    };
}

std::unordered_map<GameInput, FieldList> built_in_controller() {
    using G = GameInput;
    // SDL counts stick-down as positive, so up is the negative half: axis(-2) is SDL axis 1, the
    // left stick's vertical, pushed up. +5 and +6 are the left and right trigger. Where a list has
    // two fields, either one drives the input, so C_UP answers to the right stick and to its
    // click.
    return {
        {G::Y_AXIS_POS, {axis(-2)}},
        {G::Y_AXIS_NEG, {axis(+2)}},
        {G::X_AXIS_NEG, {axis(-1)}},
        {G::X_AXIS_POS, {axis(+1)}},
        {G::A, {button(BTN_A)}},
        {G::B, {button(BTN_X)}},
        {G::Z, {axis(+5)}},
        {G::L, {button(BTN_LEFTSHOULDER)}},
        {G::R, {axis(+6)}},
        {G::START, {button(BTN_START)}},
        {G::C_UP, {axis(-4), button(BTN_RIGHTSTICK)}},
        {G::C_DOWN, {axis(+4), button(BTN_RIGHTSHOULDER)}},
        {G::C_LEFT, {axis(-3), button(BTN_Y)}},
        {G::C_RIGHT, {axis(+3), button(BTN_B)}},
        {G::DPAD_UP, {button(BTN_DPAD_UP)}},
        {G::DPAD_DOWN, {button(BTN_DPAD_DOWN)}},
        {G::DPAD_LEFT, {button(BTN_DPAD_LEFT)}},
        {G::DPAD_RIGHT, {button(BTN_DPAD_RIGHT)}},
        {G::TOGGLE_MENU, {button(BTN_BACK)}},
        {G::ACCEPT_MENU, {button(BTN_A)}},
        {G::BACK_MENU, {button(BTN_X)}},
        {G::APPLY_MENU, {button(BTN_Y), button(BTN_START)}},
        {G::TAB_LEFT_MENU, {button(BTN_LEFTSHOULDER)}},
        {G::TAB_RIGHT_MENU, {button(BTN_RIGHTSHOULDER)}},
    };
}

// Callers get a reference, so the empty list has to live as long as the program.
const FieldList& empty_list() {
    static const FieldList empty;
    return empty;
}

} // namespace

DefaultMappings::DefaultMappings() : keyboard_(built_in_keyboard()), controller_(built_in_controller()) {}

// Gives the list for an input, or an empty list for an unknown device or an input without a
// default.
const FieldList& DefaultMappings::get(InputDevice device, GameInput input) {
    // Set before the device is checked, so even a lookup that finds nothing ends the time for
    // changes.
    used_ = true;
    const std::unordered_map<GameInput, FieldList>* table = nullptr;
    if (device == InputDevice::Keyboard) {
        table = &keyboard_;
    } else if (device == InputDevice::Controller) {
        table = &controller_;
    } else {
        return empty_list();
    }
    const auto found = table->find(input);
    // The reference stays valid because set refuses to touch the tables from now on.
    return found == table->end() ? empty_list() : found->second;
}

// Replaces the whole list for the input and does not add to it; passing an empty list unbinds the
// default.
void DefaultMappings::set(std::unordered_map<GameInput, FieldList>& table, GameInput input, const FieldList& list) {
    if (used_) {
        // Throwing keeps a late change from altering a list that a caller may already have read or
        // still refers to.
        throw std::runtime_error("Cannot set default mapping after it has been used.");
    }
    table[input] = list;
}

void DefaultMappings::set_keyboard(GameInput input, const FieldList& list) { set(keyboard_, input, list); }

void DefaultMappings::set_controller(GameInput input, const FieldList& list) { set(controller_, input, list); }

// Built on the first call, so setters that run during another file's static initialisation still
// find filled tables.
DefaultMappings& default_mappings() {
    static DefaultMappings mappings;
    return mappings;
}

const FieldList& get_default_mapping(InputDevice device, GameInput input) {
    return default_mappings().get(device, input);
}

// Call this before anything asks for a default of either device: one lookup for a controller
// blocks keyboard changes too.
void set_default_keyboard_mapping(GameInput input, const FieldList& list) {
    default_mappings().set_keyboard(input, list);
}

void set_default_controller_mapping(GameInput input, const FieldList& list) {
    default_mappings().set_controller(input, list);
}

} // namespace trelicinput
