#pragma once
// The environment sound module ('esnd'): the sounds around a player's car. It is not
// translated yet: this header holds only the export slots its callers use.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::car::environment_sound {

#define ENVIRONMENT_SOUND_SLOTS(slot)                                    \
    slot(update, 2)      /* (PlayerRecord): per frame */                 \
    slot(attach, 3)      /* (PlayerRecord, player index) */
KIT_UNTRANSLATED_MODULE_SLOTS(ENVIRONMENT_SOUND_SLOTS)

} // namespace game::car::environment_sound
