#pragma once
// rain, the falling rain: a screen-space effect over one view, up to 100 drops inside the
// view's rectangle that fall, stream outward from its centre while the view moves
// forward, sweep sideways while it turns and come nearer in depth. Streak drops (texture
// 64, one of 32 cells chosen by the direction of their motion) and drifting drops
// (texture 69, half size, a velocity of their own) share the pool. How many are live and
// which share of the new ones drift follow targets that zones set: trigger volumes,
// gates and progress thresholds a track registers.
#include <cstdint>

#include "game/kit/four_cc.h"
#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"
#include "game/main_segment/game_globals.h"

// No game address of these routines is known.
#define RAIN_ROUTINES(routine)                               \
    routine(rain_entry, 0x000u) /* chosen */                 \
        routine(rain_shutdown, 0x080u) /* chosen */          \
        routine(rain_create, 0x0C0u) /* chosen */            \
        routine(rain_setEnabled, 0x3A0u) /* chosen */        \
        routine(rain_update, 0x3C0u) /* chosen */            \
        routine(rain_evaluateZones, 0x6C0u) /* chosen */     \
        routine(rain_keepStrongest, 0x900u) /* chosen */     \
        routine(rain_setIntensity, 0x960u) /* chosen */      \
        routine(rain_spawnDrop, 0xA40u) /* chosen */         \
        routine(rain_stepDrops, 0xC00u) /* chosen */         \
        routine(rain_moveDrop, 0xE40u) /* chosen */          \
        routine(rain_dropOutside, 0x10C0u) /* chosen */      \
        routine(rain_draw, 0x1140u) /* chosen */             \
        routine(rain_drawDrop, 0x12C0u) /* chosen */         \
        routine(rain_addGateZone, 0x1380u) /* chosen */      \
        routine(rain_addTimeZone, 0x1420u) /* chosen */      \
        routine(rain_addVolumeZone, 0x1520u) /* chosen */
KIT_DECLARE_ROUTINES(RAIN_ROUTINES)

namespace game::world::rain {

KIT_MODULE_ROUTINES(routines, RAIN_ROUTINES)
constexpr uint32_t code_bytes = 0x15F0;

extern const kit::GuestModule module;

/// The module's cells, as offsets in its image: the ROM's constants from 0x15F0 to
/// 0x16B0, the zero-initialised data from 0x16B0.
namespace state {
constexpr uint32_t key_unit = 0x15F0;       // f32: a progress zone's threshold is its key times this
constexpr uint32_t turn_upper = 0x15F4;     // f32: a turn above this ...
constexpr uint32_t turn_upper_from = 0x15F8; // f32: ... is taken from this
constexpr uint32_t turn_lower = 0x15FC;     // f32: a turn below this ...
constexpr uint32_t turn_lower_add = 0x1600; // f32: ... gets this added
constexpr uint32_t depth_factor = 0x1604;   // f32: depth step of forward motion
constexpr uint32_t drift_fall = 0x1608;     // f32: fall factor of drifting drops
constexpr uint32_t drift_vertical = 0x160C; // f32: vertical velocity factor of drifting drops
constexpr uint32_t least_step = 0x1610;     // f32: smallest horizontal step that picks a streak cell
constexpr uint32_t streak_grey = 0x1614;    // f32
constexpr uint32_t drift_red = 0x1618;      // f32
constexpr uint32_t drift_green = 0x161C;    // f32
constexpr uint32_t slope_thresholds = 0x1620; // f32[32]: one per streak cell, rising
constexpr uint32_t data_end = 0x16B0;
constexpr uint32_t suspend = 0x16B4;        // word: non-zero skips every update and draw
constexpr uint32_t sound = 0x16B8;          // the sound handle: f32, then a voice byte
constexpr uint32_t zones = 0x16C0;          // RainZone* head
constexpr uint32_t instances = 0x16C8;      // RainInstance*[instance_channels], by channel
constexpr uint32_t bss_end = 0x16E8;
} // namespace state

/// Export slots (10): each slot's name and what it holds, in slot order.
#define RAIN_EXPORTS(slot, cell)                                                                                    \
    slot(shutdown, rain_shutdown)                                                                                  \
    slot(create, rain_create)               /* (channel, f32 mix, f32 intensity in a1, a2) -> RainInstance*, 0 */  \
    slot(set_enabled, rain_setEnabled)      /* (instance, byte) */                                                 \
    slot(update, rain_update)               /* (instance, f32 progress in a1) */                                   \
    slot(draw, rain_draw)                   /* (channel): the channel's draw callback */                           \
    slot(set_intensity, rain_setIntensity)  /* (instance, f32 mix, f32 intensity in a1, a2) */                     \
    slot(add_gate_zone, rain_addGateZone)   /* (GateRecord*, f32 mix-, intensity-, mix+, intensity+ on the stack) */ \
    slot(add_time_zone, rain_addTimeZone)   /* (f32 threshold, mix below, intensity below, mix above, intensity above) */ \
    slot(add_volume_zone, rain_addVolumeZone) /* (volume, f32 mix inside, intensity inside, mix near, intensity near) */ \
    cell(suspend_word, state::suspend)
KIT_MODULE_EXPORTS_WITH_CELLS(RAIN_EXPORTS)

constexpr uint32_t tag = kit::four_cc("rain");
constexpr uint32_t texture_type = kit::four_cc("QZTX");
constexpr uint32_t streak_texture = 64;
constexpr uint32_t drift_texture = 69;
constexpr uint32_t drop_capacity = 100;
/// The view channels the instance table serves (the cameras' own table has as many).
constexpr uint32_t instance_channels = 8;
constexpr int32_t draw_order = 200;
constexpr uint32_t draw_state_set = 0x04C00000u;
constexpr uint32_t draw_state_clear = 0x1B360000u;
constexpr uint32_t slope_cells = 32;

/// RainInstance (4880 bytes, guest heap).
namespace instance {
constexpr uint32_t drops = 0x0000;          // RainDrop[100]
constexpr uint32_t live_count = 0x12C0;     // s32: drops 0 .. count - 1 are live
constexpr uint32_t intensity = 0x12C4;      // f32, 0..1: the count is trunc(intensity x 100)
constexpr uint32_t mix = 0x12C8;            // f32: the chance a new drop drifts
constexpr uint32_t intensity_target = 0x12CC; // f32
constexpr uint32_t mix_target = 0x12D0;     // f32
constexpr uint32_t enabled = 0x12D4;        // u8
constexpr uint32_t channel = 0x12D8;        // word
constexpr uint32_t rectangle = 0x12DC;      // f32 x0, x1, y0, y1
constexpr uint32_t centre = 0x12EC;         // f32 x, y
constexpr uint32_t width = 0x12F4;          // f32
constexpr uint32_t height = 0x12F8;         // f32
constexpr uint32_t previous_heading = 0x12FC; // f32
constexpr uint32_t previous_position = 0x1300; // f32[3]
constexpr uint32_t previous_progress = 0x130C; // f32
constexpr uint32_t bytes = 4880;
} // namespace instance

/// RainDrop (48 bytes): the drawn rectangle is in the view rectangle's units.
namespace drop {
constexpr uint32_t x0 = 0x00, x1 = 0x04, y0 = 0x08, y1 = 0x0C; // f32
constexpr uint32_t u = 0x10, v = 0x14; // f32: the streak cell
constexpr uint32_t mirrored = 0x18;    // u16
constexpr uint32_t drifting = 0x1A;    // u16
constexpr uint32_t scale = 0x1C;       // f32: 1 / depth, at most 1
constexpr uint32_t velocity = 0x20;    // f32[3]: a drifting drop's own
constexpr uint32_t depth = 0x2C;       // f32, 1..10
constexpr uint32_t bytes = 48;
} // namespace drop

/// RainZone (28 bytes, guest heap). A candidate below 0 leaves its target as it is.
namespace zone {
constexpr uint32_t type = 0x00;            // word: zone_type
constexpr uint32_t key = 0x04;             // volt volume, GateRecord*, or the threshold in units
constexpr uint32_t mix_positive = 0x08;    // f32
constexpr uint32_t mix_negative = 0x0C;    // f32
constexpr uint32_t intensity_positive = 0x10; // f32
constexpr uint32_t intensity_negative = 0x14; // f32
constexpr uint32_t next = 0x18;
constexpr uint32_t bytes = 28;
} // namespace zone

namespace zone_type {
constexpr uint32_t volume = 0;
constexpr uint32_t gate = 1;
constexpr uint32_t progress = 2;
} // namespace zone_type

/// volt_query's kinds: the view's camera, and the camera record's second point.
namespace query_kind {
constexpr uint32_t inside = 0;
constexpr uint32_t near = 1;
} // namespace query_kind

/// qzChanGet's keys.
namespace channel_key {
constexpr uint32_t end = 0;
constexpr uint32_t matrix_block = 3; // 68 bytes: forward axis at +0x10, position at +0x30
constexpr uint32_t rectangle = 5;
constexpr uint32_t callback_list = 6;
constexpr uint32_t position = 7;
constexpr uint32_t direction = 8;
constexpr uint32_t matrix_block_bytes = 68;
constexpr uint32_t block_forward = 0x10;
constexpr uint32_t block_position = 0x30;
} // namespace channel_key

/// qzModuleSlots words of the modules it calls.
namespace module_words {
constexpr uint32_t slot_word(uint32_t index) {
    return main_segment::module_slots::audio_manager + 4 * index; // slot 0 holds AMGR
}
constexpr uint32_t channels = slot_word(1);          // CHAN
constexpr uint32_t callback_lists = slot_word(2);    // CBCK
constexpr uint32_t vectors = slot_word(11);          // FVEC
constexpr uint32_t graphics_manager = slot_word(12); // GMGR
constexpr uint32_t scalar_math = slot_word(21);      // MATH
constexpr uint32_t render_state = slot_word(27);     // STAT
constexpr uint32_t sound_manager = slot_word(40);    // sndm
constexpr uint32_t utility = slot_word(42);          // misc
constexpr uint32_t rain = slot_word(55);             // rain, stored by the scene set-up
constexpr uint32_t volume_tests = slot_word(63);     // volt, stored by the track set-ups
} // namespace module_words

constexpr uint32_t frame_seconds = main_segment::game_globals::record + main_segment::game_globals::frame_time;
/// The halfword the replay module sets and clears: while it is non-zero no rain is drawn.
constexpr uint32_t replay_halfword = main_segment::game_globals::record + main_segment::game_globals::paused;

} // namespace game::world::rain
