// The attract intro's frame: the skip test on player 0's buttons, the demo's end (the
// next demo, or the start state after the sixth), the overlay shown over the demo's last
// seconds while the scene stands still, and the step of the car and the dynamics world.
#include <bit>

#include "game/car/replay.h"
#include "game/engine/audio/audio_manager.h"
#include "game/engine/dynamics/dynamics.h"
#include "game/engine/textures/sprites.h"
#include "game/front_end/attract_intro_calls.h"
#include "game/kit/guest_memory.h"
#include "game/main_segment/clock.h"
#include "game/vehicle/car_motion.h"
#include "game/vehicle/player.h"
#include "qev/intro_skip.h"
#include "qev/translated_function.h"

namespace attract_intro_frame_cpp {

using namespace game::front_end::attract_intro;
using game::kit::guest_word;
namespace plyr_slot = game::vehicle::player::slot;
namespace motn_slot = game::vehicle::car_motion::slot;
namespace rply_slot = game::car::replay::slot;
namespace udyn_slot = game::engine::dynamics::slot;
namespace amgr_slot = game::engine::audio_manager::slot;
namespace sprt_slot = game::engine::sprites::slot;

// Each update reads the replay module's buttons and the demo timer, then picks one outcome:
// request the start state, move on to the next demo, hold the scene still under the overlay, or
// step the scene. A change of state is only requested, by writing next_game_state. The update and
// the draw meet through the overlay_shown cell, which the one sets and the other tests.
bool skip_held(uint32_t buttons) {
    return (buttons & button_start) != 0 || ((buttons & button_b) != 0 && qev::intro_skip_enabled()) ||
           (buttons & button_a) != 0;
}

/// The next demo, or the start state after the last.
void advance(uint8_t* rdram, const game::kit::GuestRecord& s) {
    // The raised index is stored even when it runs past the last demo: index 5 of six becomes 6
    // and selects the start state. The shutdown then sets it back to 0, because the next state is
    // not the attract state.
    const int32_t next = game::kit::guest_s32(rdram, globals::demo_index) + 1;
    guest_word(rdram, globals::demo_index) = static_cast<uint32_t>(next);
    if (next >= static_cast<int32_t>(demo_count)) {
        guest_word(rdram, globals::next_game_state) = static_cast<uint32_t>(start_state);
        return;
    }
    guest_word(rdram, globals::next_game_state) = static_cast<uint32_t>(attract_state);
    // The table holds one word per demo, so demo 2 reads its track at tracks + 8.
    guest_word(rdram, globals::current_track) = s.u32(state::tracks + 4 * static_cast<uint32_t>(next));
}

void step_scene(uint8_t* rdram, trelic_context* ctx, const game::kit::GuestRecord& s) {
    const uint32_t player = s.u32(state::player);
    neighbours.call(rdram, ctx, state::player_module, plyr_slot::process_input, {player});
    game::kit::GuestCall silence(rdram, ctx);
    silence.single(0.0f).call_export(guest_word(rdram, slot_words::audio_manager), amgr_slot::set_sfx_volume);
    const uint32_t world = guest_word(rdram, globals::dynamics_world);
    // Without a dynamics world both calls are skipped, but the vehicles still step. The time step
    // goes in first, so that the world step covers this frame's time.
    if (world != 0) {
        slot_call(rdram, ctx, slot_words::dynamics, udyn_slot::set_time_step,
                  {0, guest_word(rdram, globals::frame_time)});
        slot_call(rdram, ctx, slot_words::dynamics, udyn_slot::world_step, {world});
    }
    neighbours.call(rdram, ctx, state::motion_module, motn_slot::step_vehicles);
    neighbours.call(rdram, ctx, state::player_module, plyr_slot::update_after_motion, {player});
}

TRELIC_FUNC void intr_update(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::GuestRecord s = module.cells(rdram);
    const uint32_t i = static_cast<uint32_t>(game::kit::guest_s32(rdram, globals::demo_index));
    const uint32_t buttons = slot_call(rdram, ctx, slot_words::replay, rply_slot::buttons, {0}).v0;
    const double elapsed =
        game::kit::GuestCall(rdram, ctx).word(demo_timer).call(game::main_segment::qzTimerElapsed_address).f0_double;
    // The subtraction is done in double and only the result is narrowed. A duration of 30 with
    // 28.5 elapsed leaves 1.5.
    const float remaining = static_cast<float>(double{s.f32(state::durations + 4 * i)} - elapsed);
    const bool recording = game::kit::guest_s32(rdram, globals::demo_recording) != 0;

    // A recording ignores the skip buttons, so presses made while driving cannot end it. A skip
    // does not return early: the scene is still stepped in this frame.
    if (skip_held(buttons) && !recording) {
        guest_word(rdram, globals::next_game_state) = static_cast<uint32_t>(start_state);
    } else if (recording) {
        // A recording runs on past the demo's duration: with a duration of 30 and an overrun of 2
        // it would end after 32. The replay is saved before the index moves on.
        if (remaining < -recording_overrun) {
            slot_call(rdram, ctx, slot_words::replay, rply_slot::save_demo, {globals::replay_file});
            advance(rdram, s);
            return;
        }
    } else if (remaining < 0.0f) {
        advance(rdram, s);
        return;
    } else if (remaining < s.f32(state::overlay_time)) {
        // Returning here without a step is what freezes the scene. At exactly 0 remaining the
        // overlay still shows, since the demo ends only below 0.
        s.set_u8(state::overlay_shown, 1);
        return;
    }
    step_scene(rdram, ctx, s);
}

TRELIC_FUNC void intr_draw(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::GuestRecord s = module.cells(rdram);
    if (s.u8(state::overlay_shown) == 0) {
        return;
    }
    slot_call(rdram, ctx, slot_words::sprites, sprt_slot::draw_one, {s.u32(state::overlay_sprites)});
    slot_call(rdram, ctx, slot_words::sprites, sprt_slot::draw_one, {s.u32(state::overlay_sprites + 4)});
}

} // namespace attract_intro_frame_cpp
