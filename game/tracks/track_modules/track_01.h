#pragma once
// tk01, track 1's level module: its entry builds the track's world once per load (four
// volumes with their environment and light settings, the lap skip ranges, two timed
// scenery models, the environment sounds, a placed model whose hook hides it once a car
// hits model 138, four triggers, the flag and the replay cameras); its update is the
// track modules' common one.
#include <cstdint>

#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"
#include "game/tracks/track_modules/track_module.h"

#define TRACK_01_ROUTINES(routine)                                \
    routine(tk01_init, 0x0000u)          /* func_tk01_00400000 */ \
        routine(tk01_shutdown, 0x0BD8u)  /* func_tk01_00400BD8 */ \
        routine(tk01_update, 0x0BE0u)    /* func_tk01_00400BE0 */ \
        routine(tk01_modelHook, 0x0D18u) /* func_tk01_00400D18 */
KIT_DECLARE_ROUTINES(TRACK_01_ROUTINES)

namespace game::tracks::track_01 {

KIT_MODULE_ROUTINES(routines, TRACK_01_ROUTINES)
constexpr uint32_t code_bytes = 0x0D60;

extern const kit::GuestModule module;

#define TRACK_01_EXPORTS(slot) slot(shutdown, tk01_shutdown) slot(update, tk01_update)
KIT_MODULE_EXPORTS(TRACK_01_EXPORTS)
static_assert(slot::shutdown == track_module::slot::shutdown && slot::update == track_module::slot::update);

/// The module's cells, as offsets in its image.
namespace state {
constexpr uint32_t constants = 0x0D60;   // 32-bit words read one by one by the set-up
constexpr uint32_t sound_table = 0x0E70; // 8 environment-sound entries of 40 bytes
constexpr uint32_t sound_entries = 8;
constexpr uint32_t volume_ids = 0x0FB0;       // 4 u32: the 'QZVL' ids of its volumes
constexpr uint32_t flag_position = 0x0FC0;    // 3 words
constexpr uint32_t scenery_matrices = 0x0FCC; // two 64-byte matrices of the timed scenery
constexpr uint32_t placed_matrix = 0x104C;    // 64 bytes: the placed model object's
constexpr uint32_t marker_info = 0x108C;
constexpr uint32_t marker_placement = 0x1098;
constexpr uint32_t image_end = 0x1160;
constexpr uint32_t trigger_module = 0x1164; // u32: trig's export table
constexpr uint32_t sound_handles = 0x1168;  // 2 sound handles of 8 bytes, H0 and H1
constexpr uint32_t placed_object = 0x1178;  // u32: the placed model object's display object
constexpr uint32_t markers_placed = 0x117C;
constexpr uint32_t marker_handles = 0x1180;
constexpr uint32_t data_end = 0x118C;
} // namespace state

constexpr uint32_t track_path = 3; // its 'QZTT' id
constexpr uint32_t volume_count = 4;
constexpr uint32_t placed_model = 135; // 'QZMD' id of the placed model object
constexpr uint32_t hooked_model = 138; // the model whose hits hide it
constexpr uint32_t drawn_flag = 2;     // the display object's drawn bit
constexpr int32_t lap_length = 6634;

} // namespace game::tracks::track_01
