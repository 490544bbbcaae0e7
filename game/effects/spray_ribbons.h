#pragma once
// The spray ribbons ('spry'). It is not translated yet: this header holds only the
// export slots its callers use.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::effects::spray_ribbons {

#define SPRAY_RIBBON_SLOTS(slot)                                     \
    slot(add_channel, 1)   /* (channel) */                           \
        slot(start, 2)     /* (kind byte) -> a trail, 0 when none */ \
        slot(end, 3)       /* (trail, fade byte) */                  \
        slot(add_point, 4) /* (trail, vec3* point, vec3* side) */
KIT_UNTRANSLATED_MODULE_SLOTS(SPRAY_RIBBON_SLOTS)

} // namespace game::effects::spray_ribbons
