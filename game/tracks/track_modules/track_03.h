#pragma once
// tk03, track 3's level module: its entry builds the track's world once per load (nine
// volumes, the lap copies of its warp zones, timed scenery, lights, rain, environment
// and car-audio settings, the environment sounds, twelve animated props and the replay
// cameras); its update is the track modules' common one with one step of its own: the
// first frame a player's view is inside volume 0x1B, two particle effects start.
#include <cstdint>

#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"
#include "game/tracks/track_modules/track_module.h"

#define TRACK_03_ROUTINES(routine)                                         \
    routine(tk03_setup, 0x0000u)                  /* func_tk03_00400000 */ \
        routine(tk03_shutdown, 0x132Cu)           /* func_tk03_0040132C */ \
        routine(tk03_startVolumeEffects, 0x1334u) /* func_tk03_00401334 */ \
        routine(tk03_update, 0x1524u)             /* func_tk03_00401524 */
KIT_DECLARE_ROUTINES(TRACK_03_ROUTINES)

namespace game::tracks::track_03 {

KIT_MODULE_ROUTINES(routines, TRACK_03_ROUTINES)
constexpr uint32_t code_bytes = 0x1670;

extern const kit::GuestModule module;

#define TRACK_03_EXPORTS(slot) slot(shutdown, tk03_shutdown) slot(update, tk03_update)
KIT_MODULE_EXPORTS(TRACK_03_EXPORTS)
static_assert(slot::shutdown == track_module::slot::shutdown && slot::update == track_module::slot::update);

/// The module's cells, as offsets in its image.
namespace state {
constexpr uint32_t scene_values = 0x1670;     // 3 f32: the scene record's lap words
constexpr uint32_t race_distance = 0x167C;    // f32
constexpr uint32_t start_position = 0x1680;   // 3 f32
constexpr uint32_t start_heading = 0x168C;    // f32
constexpr uint32_t scenery_time = 0x1690;     // f32: when the timed scenery pair switches
constexpr uint32_t effect_positions = 0x1768; // 2 x 3 f32: where the two effects start
constexpr uint32_t sound_table = 0x1780;      // 4 environment-sound entries
constexpr uint32_t sound_entries = 4;
constexpr uint32_t blends = 0x1820;           // four 92-byte environment blend records
constexpr uint32_t zone_blocks = 0x1990;      // seven 32-byte environment blocks B0..B6
constexpr uint32_t warp_zones = 0x1A70;       // six 28-byte warp zones, two a lap
constexpr uint32_t scenery_matrices = 0x1B18; // two 64-byte matrices of the timed scenery
constexpr uint32_t effects_started = 0x1B98;  // s32 (initialised data, 0 in the image)
constexpr uint32_t marker_info = 0x1B9C;
constexpr uint32_t marker_placement = 0x1BA8;
constexpr uint32_t image_end = 0x1C70;
constexpr uint32_t trigger_module = 0x1C74; // u32: trig's export table
constexpr uint32_t prop_a_handles = 0x1C78; // 5 sound handles of 8 bytes, props A0..A4
constexpr uint32_t prop_b1_handle = 0x1CA0;
constexpr uint32_t prop_d_handle = 0x1CB8; // then E, F and G, 8 bytes apart
constexpr uint32_t volume_1b = 0x1CD8;     // u32: the tracker of volume 0x1B
constexpr uint32_t markers_placed = 0x1CDC;
constexpr uint32_t marker_handles = 0x1CE0;
constexpr uint32_t data_end = 0x1CEC;
} // namespace state

constexpr uint32_t track_path = 0; // its 'QZTT' id
/// The 'QZVL' ids of its volumes, in the order they are made.
constexpr uint32_t volume_ids[] = {0x16, 0x18, 0x19, 0x1A, 0x1B, 0x15, 0x17, 0x12, 0x14};
constexpr int32_t lap_length = 6925;
constexpr uint32_t effect_type = 8; // the 'QZPX' effect both volume effects are

} // namespace game::tracks::track_03
