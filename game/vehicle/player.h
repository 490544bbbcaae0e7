#pragma once
// The player module ('plyr'): player records and their per-frame steps. It is not
// translated yet: this header holds only the export slots its callers use and the
// fields of its player object they read.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::vehicle::player {

#define PLAYER_SLOTS(slot)                                                 \
    slot(create_player, 1)          /* (player number) -> PlayerObject* */ \
        slot(update_player, 2)      /* (PlayerObject*) */                  \
        slot(update_player_late, 3) /* (PlayerObject*) */ \
        slot(get_player, 6)         /* (player index) -> PlayerObject* or 0 */
KIT_UNTRANSLATED_MODULE_SLOTS(PLAYER_SLOTS)

/// PlayerObject, the fields other modules read.
namespace player_object {
constexpr uint32_t vehicle = 0x0;        // the motion module's vehicle record
constexpr uint32_t car_appearance = 0x4; // the car module's record
constexpr uint32_t camera = 0xC;         // the camera record
constexpr uint32_t display_object = 0x18; // s32: the car's display object
constexpr uint32_t on_moving_platform = 0x1C; // u8: 1 while the car rides a moving platform
constexpr uint32_t terrain_id = 0x64;    // s32: the terrain last given to the car's collision object
} // namespace player_object

} // namespace game::vehicle::player
