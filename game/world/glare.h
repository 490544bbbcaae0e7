#pragma once
// The sun glare ('glar'). It is not translated yet: this header holds only the export slots
// its callers use.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::world::glare {

#define GLARE_SLOTS(slot) \
    slot(add_channel, 1) /* (channel) */ \
    slot(set, 2) /* (key, doubles..., 0): key 3 the sun's position */ \
    slot(update_channel, 3) /* (channel) */
KIT_UNTRANSLATED_MODULE_SLOTS(GLARE_SLOTS)

} // namespace game::world::glare
