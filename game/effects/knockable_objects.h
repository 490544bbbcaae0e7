#pragma once
// The knockable trackside objects ('smak'). It is not translated yet: this header holds
// only the export slots its callers use.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::effects::knockable_objects {

#define KNOCKABLE_OBJECTS_SLOTS(slot)                                                              \
    slot(place, 1)               /* (kind, matrix*): one instance with that transform */           \
    slot(try_impact, 3)          /* (record, vec3* velocity, PlayerRecord*) -> non-zero: smashed */ \
    slot(find_object, 4)         /* (display object id) -> its record, 0 for none */               \
    slot(find_terrain_object, 5) /* (terrain object key) -> its record, 0 for none */
KIT_UNTRANSLATED_MODULE_SLOTS(KNOCKABLE_OBJECTS_SLOTS)

} // namespace game::effects::knockable_objects
