#pragma once
// The rumble module ('rumb'): pulses on the players' controllers. It is not translated yet:
// this header holds only the export slots its callers use.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::car::rumble {

#define RUMBLE_SLOTS(slot) slot(pulse, 1) /* (player index, f32 strength, f32 seconds, 0), floats as bits */
KIT_UNTRANSLATED_MODULE_SLOTS(RUMBLE_SLOTS)

} // namespace game::car::rumble
