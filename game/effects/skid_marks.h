#pragma once
// The skid marks ('skid'). It is not translated yet: this header holds only the export
// slots its callers use.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::effects::skid_marks {

#define SKID_MARK_SLOTS(slot)                                     \
    slot(add_channel, 1)   /* (channel) */                        \
        slot(start, 2)     /* () -> a free trail, 0 when none */  \
        slot(end, 3)       /* (trail): it fades out on its own */ \
        slot(add_point, 4) /* (trail, vec3* point, vec3* side, u8 rgba[4], f32 intensity, flag, f32 width) */
KIT_UNTRANSLATED_MODULE_SLOTS(SKID_MARK_SLOTS)

} // namespace game::effects::skid_marks
