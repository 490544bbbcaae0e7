#include "trelicinput/game_input.h"

#include <array>
#include <stdexcept>

namespace trelicinput {

const std::string& get_game_input_name(GameInput input) {
    static const std::array<std::string, game_input_count> names = {
        "Y_AXIS_POS", "Y_AXIS_NEG", "X_AXIS_NEG", "X_AXIS_POS", "A",           "B",
        "Z",          "L",          "R",          "START",      "C_UP",        "C_DOWN",
        "C_LEFT",     "C_RIGHT",    "DPAD_UP",    "DPAD_DOWN",  "DPAD_LEFT",   "DPAD_RIGHT",
        "TOGGLE_MENU", "ACCEPT_MENU", "BACK_MENU", "APPLY_MENU", "TAB_LEFT_MENU", "TAB_RIGHT_MENU",
    };
    return names.at(to_index(input));
}

} // namespace trelicinput
