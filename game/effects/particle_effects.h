#pragma once
// The particle effects ('UPFX'). It is not translated yet: this header holds only the export slots
// its callers use.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::effects::particle_effects {

#define PARTICLE_EFFECT_SLOTS(slot) \
    slot(add_channel, 1) /* (channel) */ \
    slot(alloc, 2) /* (QZPX effect id) -> effect index, -1 when none is free */ \
    slot(set_params, 5) /* (effect, then keys and their values ... 0) */ \
    slot(start, 10) /* (effect) */
KIT_UNTRANSLATED_MODULE_SLOTS(PARTICLE_EFFECT_SLOTS)

} // namespace game::effects::particle_effects
