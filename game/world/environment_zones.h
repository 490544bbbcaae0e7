#pragma once
// The environment zones ('envm'). It is not translated yet: this header holds only the
// export slots its callers use.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::world::environment_zones {

#define ENVIRONMENT_ZONE_SLOTS(slot)                                            \
    slot(add_distance, 1) /* (volume tracker, f32 distance bits): pushes a record */ \
        slot(add_mode, 7) /* (volume tracker, mode byte): pushes a record */
KIT_UNTRANSLATED_MODULE_SLOTS(ENVIRONMENT_ZONE_SLOTS)

} // namespace game::world::environment_zones
