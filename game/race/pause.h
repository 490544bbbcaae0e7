#pragma once
// The pause module ('paus'): the pause menu and the end-of-race menus. It is not translated
// yet: this header holds only the export slots its callers use.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::race::pause {

#define PAUSE_SLOTS(slot)                                                         \
    slot(open_menu, 1)       /* (menu) opens one of the pause module's menus */   \
    slot(update, 2)          /* () runs the open menu for one frame */            \
    slot(draw, 3)            /* () draws the current page */                      \
    slot(play_random_cue, 5) /* () plays one of the cheering cues */
KIT_UNTRANSLATED_MODULE_SLOTS(PAUSE_SLOTS)

} // namespace game::race::pause
