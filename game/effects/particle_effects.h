#pragma once
// The particle effects ('UPFX'). It is not translated yet: this header holds only the export slots
// its callers use.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::effects::particle_effects {

#define PARTICLE_EFFECT_SLOTS(slot) \
    slot(add_channel, 1) /* (channel) */
KIT_UNTRANSLATED_MODULE_SLOTS(PARTICLE_EFFECT_SLOTS)

} // namespace game::effects::particle_effects
