#pragma once
// The environment zones ('envm'): per-volume and per-zone environment settings. It is not translated yet: this header holds only the export slots its callers use.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::world::environment_zones {

#define ENVIRONMENT_ZONE_SLOTS(slot)                                        \
    slot(add_volume_value, 1)    /* (volume tracker*, f32) */               \
        slot(add_zone_link, 3)   /* (block*, block*, block*, byte) */       \
        slot(add_blend, 5)       /* (92-byte blend record*), at most ten */ \
        slot(add_volume_flag, 7) /* (volume tracker*, byte) */
KIT_UNTRANSLATED_MODULE_SLOTS(ENVIRONMENT_ZONE_SLOTS)

} // namespace game::world::environment_zones
