#pragma once
// What the attract intro's routines share: the main data's words they read and write,
// and the calls of the modules found through their words of the main data's module slot
// table (read at every call, since a module moves whenever it is loaded again).
#include <cstdint>
#include <initializer_list>

#include "game/engine/audio/sound_manager.h"
#include "game/front_end/attract_intro.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_call.h"
#include "game/main_segment/game_globals.h"

namespace game::front_end::attract_intro {

/// The main data's words of the attract mode.
namespace globals {
namespace g = main_segment::game_globals;
constexpr uint32_t next_game_state = g::record + g::next_game_state;           // s32
constexpr uint32_t demo_index = g::record + g::demo_index;                     // s32
constexpr uint32_t music_level = engine::sound_manager::settings::music_level; // s32
constexpr uint32_t opponent_count = g::record + g::opponent_count;             // s32: cleared for the demo
constexpr uint32_t current_track = g::record + g::current_track;               // s32
constexpr uint32_t frame_time = g::record + g::frame_time;                     // f32
constexpr uint32_t dynamics_world = g::record + g::dynamics_world;             // u32
constexpr uint32_t replay = g::record + g::replay;                             // s16: set while a demo plays back
constexpr uint32_t demo_recording = g::record + g::demo_recording;             // s32
constexpr uint32_t replay_file = g::record + g::replay_file;                   // u32, passed by address
} // namespace globals

/// Export `slot`, with word arguments, of the module whose handle is in `slot_word`.
inline kit::CallResult slot_call(uint8_t* rdram, trelic_context* ctx, uint32_t slot_word, uint32_t slot,
                                 std::initializer_list<uint32_t> words = {}) {
    return kit::call_module_slot(rdram, ctx, slot_word, slot, words);
}

} // namespace game::front_end::attract_intro
