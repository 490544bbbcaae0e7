#pragma once
// The camera-facing sprite effects ('FXFX'). It is not translated yet: this header holds only the export slots
// its callers use.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::effects::sprite_effects {

#define SPRITE_EFFECT_SLOTS(slot) \
    slot(add_channel, 1) /* (channel) */
KIT_UNTRANSLATED_MODULE_SLOTS(SPRITE_EFFECT_SLOTS)

} // namespace game::effects::sprite_effects
