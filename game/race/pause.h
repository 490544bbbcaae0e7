#pragma once
// The pause module ('paus'): the pause menu. It is not translated yet: this header holds
// only the export slots its callers use.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::race::pause {

#define PAUSE_SLOTS(slot)                                                 \
    slot(update, 2) /* () the pause menu's pages and controller checks */ \
    slot(draw, 3)   /* () the pause menu's page */
KIT_UNTRANSLATED_MODULE_SLOTS(PAUSE_SLOTS)

} // namespace game::race::pause
