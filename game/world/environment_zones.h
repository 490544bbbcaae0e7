#pragma once
// The environment zones ('envm'). It is not translated yet: this header holds only the export slots
// its callers use.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::world::environment_zones {

#define ENVIRONMENT_ZONE_SLOTS(slot) \
    slot(add_volume_value, 1) /* (volume tracker*, f32) */ \
    slot(zone_far, 2) /* (channel, f32* far) -> 1 when a zone gives a far distance */ \
    slot(add_zone_link, 3) /* (block*, block*, block*, byte) */ \
    slot(zone_fog, 4) /* (position, FogRecord* out, u8* reset flag) -> 1 when a fog zone applies */ \
    slot(add_blend, 5) /* (92-byte blend record*), at most ten */ \
    slot(view_fog, 6) /* (position, view direction, FogRecord* out) -> 1 when a view fog applies */ \
    slot(add_volume_flag, 7) /* (volume tracker*, byte) */ \
    slot(volume_kind_at, 8) /* (position handle) -> the kind of the first volume holding it, 0 none */
KIT_UNTRANSLATED_MODULE_SLOTS(ENVIRONMENT_ZONE_SLOTS)

} // namespace game::world::environment_zones
