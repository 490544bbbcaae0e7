#pragma once
// The explosions ('expl'). It is not translated yet: this header holds only the export slots
// its callers use.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::world::explosions {

#define EXPLOSION_SLOTS(slot)                      \
    slot(start, 1) /* (position, f32 bits size) */ \
    slot(update, 2) /* () once a frame */          \
    slot(probe, 3) /* (position, f32* strength) -> nonzero when an explosion reaches the position */
KIT_UNTRANSLATED_MODULE_SLOTS(EXPLOSION_SLOTS)

} // namespace game::world::explosions
