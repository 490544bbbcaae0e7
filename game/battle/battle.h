#pragma once
// The battle module ('batl'): battle rules, weapons, overlays and results. It is not
// translated yet: this header holds only the export slots its callers use.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::battle::battle {

#define BATTLE_SLOTS(slot)                                                                            \
    slot(car_event, 3)  /* (PlayerRecord): a car fell in water, wrecked, fell out of the world or was recovered */ \
    slot(add_point, 4)  /* (list 1 or 0, vec3*): appends a copy */
KIT_UNTRANSLATED_MODULE_SLOTS(BATTLE_SLOTS)

} // namespace game::battle::battle
