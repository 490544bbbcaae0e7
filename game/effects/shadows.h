#pragma once
// The ground shadows ('shad'). It is not translated yet: this header holds only the
// export slots its callers use.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::effects::shadows {

#define SHADOWS_SLOTS(slot)                                                      \
    slot(create, 1)    /* (car record) -> shadow */                             \
    slot(add_light, 3) /* (shadow, light record*) */                            \
    slot(setup, 4)     /* (shadow, light data*, terrain id or -1) */            \
    slot(draw, 5)      /* (shadow, channel) */
KIT_UNTRANSLATED_MODULE_SLOTS(SHADOWS_SLOTS)

} // namespace game::effects::shadows
