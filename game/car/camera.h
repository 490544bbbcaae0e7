#pragma once
// The camera module ('camm'). It is not translated yet: this header holds only the
// export slots and the camera record's fields its callers use.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::car::camera {

#define CAMERA_SLOTS(slot)                                                               \
    slot(create, 1)      /* () -> camera */                                              \
    slot(apply, 3)       /* (camera): view, projection and channel brought up to date */ \
    slot(render_view, 6) /* (camera): the camera's channel rendered */                   \
    slot(set_values, 8)  /* (camera, then s16 keys each with its value, 0) */
KIT_UNTRANSLATED_MODULE_SLOTS(CAMERA_SLOTS)

/// A camera record's points that its callers read.
namespace record {
constexpr uint32_t point_of_interest = 0x184; // vec3
constexpr uint32_t eye = 0x1D8;               // vec3: the camera's position (its matrix's translation row)
} // namespace record

} // namespace game::car::camera
