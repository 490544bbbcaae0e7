#pragma once
// The trigger module ('trig'): animated trigger objects and timed scenery. It is not
// translated yet: this header holds only the export slots its callers use.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::tracks::triggers {

#define TRIGGER_SLOTS(slot)                                                                                  \
    slot(create_object, 1)       /* (model, animation, matrix*, f32 speed, mode, data*, sound handle* or 0) */ \
    slot(update, 2)              /* () runs every trigger's phase once a frame */                          \
    slot(set, 3)                 /* (trigger, then commands and their values ... 0) */                     \
    slot(attach_bodies, 4)       /* (trigger, then part numbers ... -1) */                                 \
    slot(create_timed_object, 6) /* (matrix*, matrix*, f32 time, model, mode) */
KIT_UNTRANSLATED_MODULE_SLOTS(TRIGGER_SLOTS)

} // namespace game::tracks::triggers
