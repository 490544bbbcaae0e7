#pragma once
// The free-camera view module ('ufov'): a camera a player flies with the stick. It is not
// translated yet: this header holds only the export slots its callers use and what they
// read of its records.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::dev_tools::free_camera_view {

#define FREE_CAMERA_VIEW_SLOTS(slot)                                                       \
    slot(create_camera, 1) /* (player, vec3* start position) -> free-camera record */     \
    slot(update, 2)        /* (free-camera record): flies it for one frame */
KIT_UNTRANSLATED_MODULE_SLOTS(FREE_CAMERA_VIEW_SLOTS)

/// What callers read of a free-camera record.
namespace record {
constexpr uint32_t position = 0x10; // vec3
constexpr uint32_t camera = 0x28;   // u32: its camera record of camm
} // namespace record

} // namespace game::dev_tools::free_camera_view
