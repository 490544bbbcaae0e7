#pragma once
// The debris ('piec'). It is not translated yet: this header holds only the export slots its
// callers use.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::world::debris {

#define DEBRIS_SLOTS(slot)                                                                                         \
    slot(update, 1) /* () once a frame */                                                                          \
    slot(spawn_from_display_object, 2)     /* (object, kind, vec3* velocity, f32 A in a3, f32 B, s32 last) */      \
        slot(set_spawn_params, 3)          /* (0, key/value pairs ended by 0: keys 1, 2, 5 s32; 3, 4, 6 double) */ \
        slot(spawn_from_terrain_object, 4) /* the same for a terrain-object handle */
KIT_UNTRANSLATED_MODULE_SLOTS(DEBRIS_SLOTS)

} // namespace game::world::debris
