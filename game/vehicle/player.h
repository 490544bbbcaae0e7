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
        slot(update_player_late, 3) /* (PlayerObject*) */               \
        slot(player_by_index, 6)    /* (index) -> PlayerObject* */      \
        slot(player_of_object, 7)   /* (display object) -> index, -1 */
KIT_UNTRANSLATED_MODULE_SLOTS(PLAYER_SLOTS)

/// PlayerObject, the fields other modules read.
namespace player_object {
constexpr uint32_t vehicle = 0x0;        // the motion module's vehicle record
constexpr uint32_t car_appearance = 0x4; // the car module's record
constexpr uint32_t camera = 0xC;         // the camera record
} // namespace player_object

} // namespace game::vehicle::player
