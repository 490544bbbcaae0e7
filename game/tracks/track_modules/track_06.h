#pragma once
// tk06, track 6's level module: its entry names the track and builds its world once per
// load (six volumes with lights, environment and car-audio settings, the environment
// sounds, one prop and, for a single player, a second one with rigid bodies, timed
// scenery, the lap copies of its warp zones and boxes and the replay cameras); its
// update is the track modules' common one.
#include <cstdint>

#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"
#include "game/tracks/track_modules/track_module.h"

#define TRACK_06_ROUTINES(routine)                               \
    routine(tk06_setup, 0x0000u)        /* func_tk06_00400000 */ \
        routine(tk06_shutdown, 0x0ED0u) /* func_tk06_00400ED0 */ \
        routine(tk06_update, 0x0ED8u)   /* func_tk06_00400ED8 */
KIT_DECLARE_ROUTINES(TRACK_06_ROUTINES)

namespace game::tracks::track_06 {

KIT_MODULE_ROUTINES(routines, TRACK_06_ROUTINES)
constexpr uint32_t code_bytes = 0x1010;

extern const kit::GuestModule module;

#define TRACK_06_EXPORTS(slot) slot(shutdown, tk06_shutdown) slot(update, tk06_update)
KIT_MODULE_EXPORTS(TRACK_06_EXPORTS)
static_assert(slot::shutdown == track_module::slot::shutdown && slot::update == track_module::slot::update);

/// The module's cells, as offsets in its image.
namespace state {
constexpr uint32_t track_name = 0x1010;     // text
constexpr uint32_t scene_values = 0x1020;   // 3 f32: the scene record's lap words
constexpr uint32_t race_distance = 0x102C;  // f32
constexpr uint32_t start_position = 0x1030; // 3 f32
constexpr uint32_t start_heading = 0x103C;  // f32
constexpr uint32_t sound_table = 0x1150;    // 26 environment-sound entries
constexpr uint32_t sound_entries = 26;
constexpr uint32_t second_prop_area = 0x1560; // 4 f32: centre and radius that start prop P2
constexpr uint32_t scenery_matrices = 0x1570; // two 64-byte matrices of the timed scenery
constexpr uint32_t warp_zones = 0x15F0;       // 22 warp zones of 28 bytes, seven a lap, then one
constexpr uint32_t warp_boxes = 0x1858;       // 7 warp boxes of 36 bytes, two a lap, then one
constexpr uint32_t marker_info = 0x1954;
constexpr uint32_t marker_placement = 0x1960;
constexpr uint32_t image_end = 0x1A30;
constexpr uint32_t trigger_module = 0x1A34;    // u32: trig's export table
constexpr uint32_t second_prop_sound = 0x1A38; // sound handle of prop P2
constexpr uint32_t first_prop_sound = 0x1A40;  // sound handle of prop P1
constexpr uint32_t markers_placed = 0x1A48;
constexpr uint32_t marker_handles = 0x1A50;
constexpr uint32_t data_end = 0x1A5C;
} // namespace state

constexpr uint32_t track_path = 1; // its 'QZTT' id
/// The 'QZVL' ids of its volumes, in the order they are made.
constexpr uint32_t volume_ids[] = {0x1E, 0x20, 0x1F, 0x1D, 0x1C, 0x21};
constexpr int32_t lap_length = 8305;
constexpr uint32_t warp_zone_count = 22;
constexpr uint32_t warp_box_count = 7;

} // namespace game::tracks::track_06
