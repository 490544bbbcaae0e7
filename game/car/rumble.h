#pragma once
// The rumble module ('rumb'). It is not translated yet: this header holds only the export
// slots its callers use.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::car::rumble {

#define RUMBLE_SLOTS(slot) \
    slot(request, 1) /* (player, f32 strength, f32 duration, f32 fourth value; all in argument words) */
KIT_UNTRANSLATED_MODULE_SLOTS(RUMBLE_SLOTS)

} // namespace game::car::rumble
