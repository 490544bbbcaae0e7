#pragma once
// The camera module ('camm'). It is not translated yet: this header holds only the
// export slots and the camera record's fields its callers use.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::car::camera {

#define CAMERA_SLOTS(slot)                                                               \
    slot(apply, 3)       /* (camera): view, projection and channel brought up to date */ \
    slot(render_view, 6) /* (camera): the camera's channel rendered */                   \
    slot(set_values, 8)  /* (camera, then s16 keys each with its value, 0) */            \
    slot(current_camera, 12) /* a cell: the word that points to the current camera */
KIT_UNTRANSLATED_MODULE_SLOTS(CAMERA_SLOTS)

/// A camera record's points that its callers read.
namespace record {
constexpr uint32_t channel = 0x000;           // s16: the camera's render channel
constexpr uint32_t env_id = 0x220;            // s32: negative for a camera without an environment
constexpr uint32_t point_of_interest = 0x184; // vec3
constexpr uint32_t eye = 0x1D8;               // vec3: the camera's position (its matrix's translation row)
} // namespace record

} // namespace game::car::camera
