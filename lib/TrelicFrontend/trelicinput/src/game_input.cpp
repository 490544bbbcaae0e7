/*
 * Keeps the fixed names, editable display names and descriptions, and hidden flags of the game
 * inputs in file-level tables. The texts sit in parallel arrays that share one index, the numeric
 * value of the input, and their getters and setters go through the same bounds check, which throws
 * on a bad input. The hidden flags live in a set instead, and the two classification functions
 * work on the numeric value alone. No lock guards the mutable tables, so callers must not change
 * them from one thread while another reads.
 */
#include "trelicinput/game_input.h"

#include <array>
#include <stdexcept>
#include <unordered_set>

namespace trelicinput {

namespace {

using InputTexts = std::array<std::string, game_input_count>;

// The order here is the order of GameInput, since lookups go by position. An entry added or moved
// here must move in the two arrays below as well; a missing entry at the end would compile and
// leave an empty string.
const InputTexts input_names = {
    "Y_AXIS_POS", "Y_AXIS_NEG", "X_AXIS_NEG", "X_AXIS_POS", "A",           "B",
    "Z",          "L",          "R",          "START",      "C_UP",        "C_DOWN",
    "C_LEFT",     "C_RIGHT",    "DPAD_UP",    "DPAD_DOWN",  "DPAD_LEFT",   "DPAD_RIGHT",
    "TOGGLE_MENU", "ACCEPT_MENU", "BACK_MENU", "APPLY_MENU", "TAB_LEFT_MENU", "TAB_RIGHT_MENU",
};

InputTexts display_names = {
    "Up",          "Down",          "Left",        "Right",        "A",               "B",
    "Z",           "L",             "R",           "Start",        "C Up",            "C Down",
    "C Left",      "C Right",       "D-Pad Up",    "D-Pad Down",   "D-Pad Left",      "D-Pad Right",
    "Toggle Menu", "Accept (Menu)", "Back (Menu)", "Apply (Menu)", "Tab Left (Menu)", "Tab Right (Menu)",
};

// The gameplay inputs explain themselves; only the menu actions carry a text.
InputTexts descriptions = {
    "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
    "Open or close this configuration menu from in game.",
    "In the trelic interface, performs the action for the currently highlighted item. Like pressing a button, or "
    "toggling a switch.",
    "In the trelic interface, returns to the header or backs out to a previous menu.",
    "In the trelic interface, if changes are made to a configuration that requires applying your settings, this "
    "will apply the current changes.",
    "In the trelic interface, switches the active tab to the one on the left of the current tab.",
    "In the trelic interface, switches the active tab to the one on the right of the current tab.",
};

// Holds just the inputs that are hidden, so an input absent from the set is visible and an empty
// set hides nothing.
std::unordered_set<GameInput> hidden_inputs;

// The check of a fixed-size array's at(), with the message its callers have always seen.
uint32_t checked_index(GameInput input) {
    const uint32_t index = to_index(input);
    if (index >= game_input_count) {
        throw std::out_of_range("invalid array<T, N> subscript");
    }
    return index;
}

} // namespace

const std::string& get_game_input_name(GameInput input) { return input_names[checked_index(input)]; }

// The reference points into the table itself, so a later set_game_input_display_name on the same
// input changes the text seen through it.
const std::string& get_game_input_display_name(GameInput input) { return display_names[checked_index(input)]; }

void set_game_input_display_name(GameInput input, const std::string& name) {
    display_names[checked_index(input)] = name;
}

const std::string& get_game_input_description(GameInput input) { return descriptions[checked_index(input)]; }

void set_game_input_description(GameInput input, const std::string& description) {
    descriptions[checked_index(input)] = description;
}

bool is_game_input_hidden(GameInput input) { return hidden_inputs.contains(input); }

// Hiding twice or showing an input that was not hidden changes nothing, because the set ignores a
// duplicate insert and an erase without a match.
void set_game_input_hidden(GameInput input, bool hidden) {
    if (hidden) {
        hidden_inputs.insert(input);
    } else {
        hidden_inputs.erase(input);
    }
}

bool is_game_input_clearable(GameInput input) {
    // Toggle Menu (18) and Accept (Menu) (19) differ only in the lowest bit.
    return (to_index(input) & ~1u) != to_index(GameInput::TOGGLE_MENU);
}

// Relies on the menu actions being one unbroken run of enum values, from 18 to 23 by the table
// order; a gameplay input placed inside that run would count as a menu input.
bool is_menu_game_input(GameInput input) {
    return to_index(input) >= to_index(GameInput::TOGGLE_MENU) && to_index(input) <= to_index(GameInput::TAB_RIGHT_MENU);
}

} // namespace trelicinput
