#pragma once
// The developer menu module ('ggui'), the in-game GUI over the game's states. It is not
// translated yet: this header holds only the export slots its callers use.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::race::developer_menu {

#define DEVELOPER_MENU_SLOTS(slot)                                                                \
    slot(set_menu_visible, 4)        /* (flag byte): only while developer displays are allowed */ \
        slot(set_tuning_callback, 7) /* (routine): builds the current state's tuning window */    \
        slot(is_menu_visible, 9)     /* () -> non-zero while the menu is shown */
KIT_UNTRANSLATED_MODULE_SLOTS(DEVELOPER_MENU_SLOTS)

} // namespace game::race::developer_menu
