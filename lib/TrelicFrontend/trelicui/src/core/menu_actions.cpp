// The keys and controller inputs that stand for menu actions, shared by element events,
// input routing and modals.
#include "trelicui/element.h"

namespace trelicui {

// F15 to F17 are no keyboard keys in practice: the input routing presses them for Back
// and the two tab switches.
const MenuActionRow menu_action_table[6] = {
    {72, MenuAction::Accept, 19, 13},            // Return
    {81, MenuAction::Toggle, 18, 27},            // Escape
    {121, MenuAction::Back, 20, 0x4000006A},     // F15
    {17, MenuAction::Apply, 21, 102},            // letter F
    {122, MenuAction::TabLeft, 22, 0x4000006B},  // F16
    {123, MenuAction::TabRight, 23, 0x4000006C}, // F17
};

MenuAction get_menu_action_for_key(int key_identifier) {
    for (const MenuActionRow& row : menu_action_table) {
        if (row.key_identifier == key_identifier) return row.action;
    }
    return MenuAction::None;
}

GameInputValue get_game_input_for_menu_action(MenuAction action) {
    for (const MenuActionRow& row : menu_action_table) {
        if (row.action == action) return row.game_input;
    }
    return no_game_input;
}

} // namespace trelicui
