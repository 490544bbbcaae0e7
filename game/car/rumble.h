#pragma once
// rumb, the rumble: mixes the game's rumble requests (a strength, a duration and a delay
// each) into one on/off motor signal per player and drives the Rumble Paks through the
// controller module once a frame. Each of eight strength levels has a 12-frame on/off
// pattern, and the strongest level running decides each frame's motor state.
#include <cstdint>

#include "game/engine/audio/sound_manager.h"
#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"
#include "game/main_segment/game_globals.h"

// No address of the module's routines is known.
#define RUMBLE_ROUTINES(routine)                      \
    routine(rumb_entry, 0x0000u)         /* chosen */ \
        routine(rumb_shutdown, 0x0040u)  /* chosen */ \
        routine(rumb_request, 0x0048u)   /* chosen */ \
        routine(rumb_update, 0x0140u)    /* chosen */
KIT_DECLARE_ROUTINES(RUMBLE_ROUTINES)

namespace game::car::rumble {

KIT_MODULE_ROUTINES(routines, RUMBLE_ROUTINES)
constexpr uint32_t code_bytes = 0x3E0;

extern const kit::GuestModule module;

constexpr uint32_t players = 4;
constexpr uint32_t levels = 8;
constexpr uint32_t pattern_frames = 12;

/// The module's cells, as offsets in its image: all in the initialised data.
namespace state {
constexpr uint32_t pattern = 0x3E0;  // u8[levels][pattern_frames]: nonzero = motor on
constexpr uint32_t duration = 0x458; // f32[players][levels]: seconds of rumble left
constexpr uint32_t delay = 0x4D8;    // f32[players][levels]: seconds before it starts, negative once started
constexpr uint32_t retry = 0x558;    // s32[players]: frames until an idle player's pak is set up again
constexpr uint32_t phase = 0x568;    // u8[players]: place in the pattern cycle
constexpr uint32_t data_end = 0x570;

constexpr uint32_t duration_of(uint32_t player, uint32_t level) { return duration + 4 * (levels * player + level); }
constexpr uint32_t delay_of(uint32_t player, uint32_t level) { return delay + 4 * (levels * player + level); }
constexpr uint32_t pattern_of(uint32_t level, uint32_t frame) { return pattern + pattern_frames * level + frame; }
} // namespace state

/// Export slots: each slot's name and what it holds, in slot order.
#define RUMBLE_EXPORTS(slot)                                                      \
    slot(shutdown, rumb_shutdown)                                                 \
    slot(request, rumb_request) /* (player, strength, seconds, delay: f32 bits) */ \
    slot(update, rumb_update)   /* () once a frame */
KIT_MODULE_EXPORTS(RUMBLE_EXPORTS)

/// Frames between two set-ups of an idle player's Rumble Pak.
constexpr int32_t retry_frames = 30;

/// The controller module's word of the main data's module slot table.
constexpr uint32_t controller_module = main_segment::module_slots::controller;

/// Main-data words it reads.
namespace main_data {
namespace globals = main_segment::game_globals;
constexpr uint32_t frame_time = globals::record + globals::frame_time;                 // f32
constexpr uint32_t paused = globals::record + globals::paused;                         // s16
constexpr uint32_t cars = globals::record + globals::cars;                             // u8 per player
constexpr uint32_t replay = globals::record + globals::replay;                         // s16
constexpr uint32_t current_game_state = globals::record + globals::current_game_state; // s32
/// s32: nonzero keeps every motor off (the results set it while they run).
constexpr uint32_t rumble_silence = engine::sound_manager::settings::results_sequence;
} // namespace main_data

} // namespace game::car::rumble
