#pragma once
// The knockable trackside objects ('smak'). It is not translated yet: this header holds
// only the export slots its callers use.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::effects::knockable_objects {

#define KNOCKABLE_OBJECTS_SLOTS(slot)                                                             \
    slot(place, 1)                  /* (kind, matrix*): one instance with that transform */       \
        slot(start_effect, 3)       /* (effect, vec3* velocity, 0) */                            \
        slot(object_effect, 4)      /* (surface word's low 24 bits) -> effect or 0 */            \
        slot(terrain_effect, 5)     /* (surface word's low 24 bits) -> effect or 0 */
KIT_UNTRANSLATED_MODULE_SLOTS(KNOCKABLE_OBJECTS_SLOTS)

} // namespace game::effects::knockable_objects
