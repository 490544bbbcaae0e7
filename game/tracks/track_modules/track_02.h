#pragma once
// tk02, track 2's level module: its entry builds the track's world once per load (three
// volumes with their lights, two lap skip zones, four environment blends, three
// triggers of which two fire particle effects, the environment sounds, two timed
// scenery models and the replay cameras); its update is the track modules' common one,
// and the particle module calls its colour routine when it draws the second effect.
#include <cstdint>

#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"
#include "game/tracks/track_modules/track_module.h"

#define TRACK_02_ROUTINES(routine)                                   \
    routine(tk02_init, 0x0000u)             /* func_tk02_00400000 */ \
        routine(tk02_effectColour, 0x0B28u) /* func_tk02_00400B28 */ \
        routine(tk02_shutdown, 0x0B68u)     /* func_tk02_00400B68 */ \
        routine(tk02_update, 0x0B70u)       /* func_tk02_00400B70 */
KIT_DECLARE_ROUTINES(TRACK_02_ROUTINES)

namespace game::tracks::track_02 {

KIT_MODULE_ROUTINES(routines, TRACK_02_ROUTINES)
constexpr uint32_t code_bytes = 0x0CB0;

extern const kit::GuestModule module;

#define TRACK_02_EXPORTS(slot) slot(shutdown, tk02_shutdown) slot(update, tk02_update)
KIT_MODULE_EXPORTS(TRACK_02_EXPORTS)
static_assert(slot::shutdown == track_module::slot::shutdown && slot::update == track_module::slot::update);

/// The module's cells, as offsets in its image.
namespace state {
constexpr uint32_t constants = 0x0CB0;   // 32-bit words read one by one by the set-up
constexpr uint32_t sound_table = 0x0D90; // 17 environment-sound entries of 40 bytes
constexpr uint32_t sound_entries = 17;
constexpr uint32_t blends = 0x1038; // four 92-byte environment blend records
constexpr uint32_t blend_bytes = 92;
constexpr uint32_t shapes = 0x11A8;           // two 16-byte trigger shapes
constexpr uint32_t skip_zones = 0x11C8;       // two 28-byte warp zones, one a lap
constexpr uint32_t scenery_matrices = 0x1200; // two 64-byte matrices of the timed scenery
constexpr uint32_t marker_info = 0x1280;
constexpr uint32_t marker_placement = 0x128C;
constexpr uint32_t image_end = 0x1360;
constexpr uint32_t trigger_module = 0x1364; // u32: trig's export table
constexpr uint32_t sound_handles = 0x1368;  // 2 sound handles of 8 bytes, H0 and H1
constexpr uint32_t markers_placed = 0x1378;
constexpr uint32_t marker_handles = 0x1380;
constexpr uint32_t data_end = 0x138C;
} // namespace state

constexpr uint32_t track_path = 4; // its 'QZTT' id
constexpr uint32_t volume_ids[] = {35, 36, 37};
constexpr int32_t lap_length = 5245;
constexpr uint32_t warp_zone_bytes = 28;
constexpr uint32_t warp_zone_distances = 0x0C; // minDistance, maxDistance, targetDistance

} // namespace game::tracks::track_02
