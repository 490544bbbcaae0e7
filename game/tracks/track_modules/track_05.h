#pragma once
// tk05, track 5's level module: its entry builds the track's world once per load (five
// volumes with their lights and environment settings, the lap skip ranges, the
// environment sounds, nine triggers with their sounds, four particle effects the
// triggers fire and six that run free, two timed scenery models and the replay
// cameras); its update is the track modules' common one.
#include <cstdint>

#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"
#include "game/tracks/track_modules/track_module.h"

#define TRACK_05_ROUTINES(routine)                               \
    routine(tk05_init, 0x0000u)         /* func_tk05_00400000 */ \
        routine(tk05_shutdown, 0x1884u) /* func_tk05_00401884 */ \
        routine(tk05_update, 0x188Cu)   /* func_tk05_0040188C */
KIT_DECLARE_ROUTINES(TRACK_05_ROUTINES)

namespace game::tracks::track_05 {

KIT_MODULE_ROUTINES(routines, TRACK_05_ROUTINES)
constexpr uint32_t code_bytes = 0x19D0;

extern const kit::GuestModule module;

#define TRACK_05_EXPORTS(slot) slot(shutdown, tk05_shutdown) slot(update, tk05_update)
KIT_MODULE_EXPORTS(TRACK_05_EXPORTS)
static_assert(slot::shutdown == track_module::slot::shutdown && slot::update == track_module::slot::update);

/// The module's cells, as offsets in its image.
namespace state {
constexpr uint32_t constants = 0x19D0;   // 32-bit words read one by one by the set-up
constexpr uint32_t sound_table = 0x1B50; // 94 environment-sound entries of 40 bytes
constexpr uint32_t sound_entries = 94;
constexpr uint32_t zone_blocks = 0x2A00;      // three 32-byte environment blocks
constexpr uint32_t shapes = 0x2A60;           // three 16-byte trigger shapes
constexpr uint32_t scenery_matrices = 0x2A90; // two 64-byte matrices of the timed scenery
constexpr uint32_t marker_info = 0x2B10;      // 3 u32: the markers' collected-flag bytes
constexpr uint32_t marker_placement = 0x2B1C; // 3 matrices
constexpr uint32_t image_end = 0x2BF0;
constexpr uint32_t trigger_module = 0x2BF4; // u32: trig's export table
constexpr uint32_t sound_handles = 0x2BF8;  // 9 sound handles of 8 bytes, H0..H8
constexpr uint32_t markers_placed = 0x2C40; // s32
constexpr uint32_t marker_handles = 0x2C48; // 3 s32
constexpr uint32_t data_end = 0x2C54;
} // namespace state

constexpr uint32_t track_path = 5; // its 'QZTT' id
/// The 'QZVL' ids of its volumes, in the order they are made.
constexpr uint32_t volume_ids[] = {14, 16, 17, 15, 34};
constexpr int32_t lap_length = 8283;

} // namespace game::tracks::track_05
