#pragma once
// The camera module ('camm'). It is not translated yet: this header holds only the
// export slots its callers use.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::car::camera {

#define CAMERA_SLOTS(slot)                                                                   \
    slot(apply, 3)           /* (camera): view, projection and channel brought up to date */ \
        slot(render_view, 6) /* (camera): the camera's channel rendered */                   \
        slot(set_values, 8)  /* (camera, then s16 keys each with its value, 0) */
KIT_UNTRANSLATED_MODULE_SLOTS(CAMERA_SLOTS)

} // namespace game::car::camera
