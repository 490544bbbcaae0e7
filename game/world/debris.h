#pragma once
// The debris ('piec'). It is not translated yet: this header holds only the export slots its
// callers use.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::world::debris {

#define DEBRIS_SLOTS(slot) \
    slot(scatter, 2) /* (display object, count, parameters*, f32 bits, stack f32 bits, word) -> debris object */
KIT_UNTRANSLATED_MODULE_SLOTS(DEBRIS_SLOTS)

} // namespace game::world::debris
