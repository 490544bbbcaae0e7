#pragma once
// The environment zones ('envm'). It is not translated yet: this header holds only the export slots
// its callers use.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::world::environment_zones {

#define ENVIRONMENT_ZONE_SLOTS(slot) \
    slot(zone_far, 2) /* (channel, f32* far) -> 1 when a zone gives a far distance */ \
    slot(zone_fog, 4) /* (position, FogRecord* out, u8* reset flag) -> 1 when a fog zone applies */ \
    slot(view_fog, 6) /* (position, view direction, FogRecord* out) -> 1 when a view fog applies */
KIT_UNTRANSLATED_MODULE_SLOTS(ENVIRONMENT_ZONE_SLOTS)

} // namespace game::world::environment_zones
