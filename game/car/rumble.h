#pragma once
// The rumble module ('rumb'): controller rumble pulses. It is not translated yet: this header
// holds only the export slots its callers use.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::car::rumble {

#define RUMBLE_SLOTS(slot) slot(pulse, 1) /* (port, f32 bits strength, f32 bits seconds, f32 bits delay) */
KIT_UNTRANSLATED_MODULE_SLOTS(RUMBLE_SLOTS)

} // namespace game::car::rumble
