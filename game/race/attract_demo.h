#pragma once
// demo, the state module of the attract mode: computer-driven cars race on the attract
// cycle's track with a camera following them, until the time runs out or A or START is
// pressed on the first controller; in the credits state the same race runs behind the
// scrolling credits. Here: the per-frame step of the attract race.
#include <cstdint>

#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"

// The module's routines at the game's offsets in its image, each with the game's name of it.
#define ATTRACT_DEMO_ROUTINES(routine) routine(demo_update, 0x290u) /* func_demo_00400290 */
KIT_DECLARE_ROUTINES(ATTRACT_DEMO_ROUTINES)

namespace game::race::attract_demo {

KIT_MODULE_ROUTINES(routines, ATTRACT_DEMO_ROUTINES)
constexpr uint32_t code_bytes = 0x1DC0;

extern const kit::GuestModule module;

/// The module's cells the attract step reads and writes.
namespace state {
constexpr uint32_t time_limit = 0x2238; // f32: the attract race's length, seconds
constexpr uint32_t camera = 0x2268;     // u32: the camera following the race
constexpr uint32_t elapsed = 0x226C;    // f32: seconds spent in the state
constexpr uint32_t data_end = 0x2278;
} // namespace state

/// Export slots: each slot's name and what it holds, in slot order.
#define ATTRACT_DEMO_EXPORTS(slot, cell) \
    cell(shutdown, kit::empty_export_slot) slot(update, demo_update) cell(draw, kit::empty_export_slot)
KIT_MODULE_EXPORTS_WITH_CELLS(ATTRACT_DEMO_EXPORTS)

/// The leader's record the attract step hands the camera, and the camera words it sets.
namespace leader {
constexpr uint32_t node = 0x04;
constexpr uint32_t car = 0x14;
} // namespace leader
namespace camera_record {
constexpr uint32_t target = 0x1E8;
constexpr uint32_t mode = 0x1EC;
} // namespace camera_record

} // namespace game::race::attract_demo
