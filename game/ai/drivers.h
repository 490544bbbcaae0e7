#pragma once
// The AI drivers ('aimd'): computer-driven cars and the race order of every car. It is
// not translated yet: this header holds only the export slots its callers use.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::ai::drivers {

#define AI_DRIVER_SLOTS(slot)                                                                        \
    slot(tuning_hook, 5)           /* (window) -> window */                                          \
        slot(create_tracker, 12)   /* (f12 speed, path cursor, car object) -> tracker, 0 for none */ \
        slot(update_progress, 13)  /* (tracker, speed bits, path cursor) */                          \
        slot(driver_of_object, 14) /* (display object) -> AI index, -1 for none */                   \
        slot(get_position, 16)     /* (tracker) -> race position from 1, 0 for none */               \
        slot(leader_node, 18)      /* -> the race order's node of the leader, 0 for none */          \
        slot(blink_ended, 19)      /* (0): a car's blink has ended */
KIT_UNTRANSLATED_MODULE_SLOTS(AI_DRIVER_SLOTS)

/// A node of the race order, which runs from the leader back through `behind`.
namespace rank_node {
constexpr uint32_t behind = 0x0C; // u32: the node of the next racer behind, 0 at the last
constexpr uint32_t car = 0x14;    // u32: the racer's car record
} // namespace rank_node

/// A race-progress tracker's fields its callers read.
namespace tracker {
constexpr uint32_t race_time = 0x18; // f32: the race time at the finish, 0.0 before
} // namespace tracker

} // namespace game::ai::drivers
