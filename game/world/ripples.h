#pragma once
// The water ripples ('ripl'). It is not translated yet: this header holds only the export slots
// its callers use.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::world::ripples {

#define RIPPLE_SLOTS(slot)                                       \
    slot(update, 1)      /* () once a frame */                   \
    slot(start, 2)       /* (f32[16]* matrix, f32 size in a1) */ \
    slot(add_channel, 3) /* (channel) */
KIT_UNTRANSLATED_MODULE_SLOTS(RIPPLE_SLOTS)

} // namespace game::world::ripples
