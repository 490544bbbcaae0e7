// The pad hub's frame and the replay's switches: the update copies the four ports, applies
// the pause request, and records or plays one frame of the replay buffer; start and stop
// switch recording and playback; the pause request waits for the next update.
#include "game/car/replay.h"
#include "game/effects/sprite_effects.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/textures/texture_scrolling.h"
#include "game/engine/textures/texture_sequences.h"
#include "game/engine/ui/controller.h"
#include "game/front_end/utility.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace replay_control_cpp {

using namespace game::car::replay;
namespace kit = game::kit;
namespace cont_slot = game::engine::controller::slot;

constexpr uint32_t tanm_pause_key = 1;
constexpr uint32_t tseq_pause_key = 6;
constexpr uint32_t fxfx_pause_slot = 1;
constexpr uint32_t fxfx_pause_key = 21;

/// Tells the texture animations, texture sequences and sprite effects that the pause
/// started (1) or ended (0).
void pass_pause(uint8_t* rdram, trelic_context* ctx, uint32_t on) {
    kit::GuestStackFrame frame(ctx, 8);
    const uint32_t word = frame.reserve(4);
    kit::guest_word(rdram, word) = 0;
    kit::call_module_slot(rdram, ctx, neighbour_words::texture_scrolling, game::engine::texture_scrolling::slot::set,
                          {word, tanm_pause_key, on, 0});
    kit::call_module_slot(rdram, ctx, neighbour_words::texture_sequences, game::engine::texture_sequences::slot::set,
                          {0, tseq_pause_key, on, 0});
    kit::call_module_slot(rdram, ctx, neighbour_words::sprite_effects, game::effects::sprite_effects::slot::set_params,
                          {fxfx_pause_slot, fxfx_pause_key, on, 0});
}

void set_paused(uint8_t* rdram, int16_t value) {
    kit::guest_put_u16(rdram, main_data::paused, static_cast<uint16_t>(value));
}

void copy_pads(uint8_t* rdram, trelic_context* ctx) {
    const kit::GuestRecord s = module.cells(rdram);
    for (uint32_t p = 0; p < pad::count; ++p) {
        const uint32_t at = state::pads + pad::size * p;
        s.set_u32(at + pad::prev_buttons, s.u32(at + pad::buttons));
        s.set_u32(at + pad::buttons,
                  kit::call_module_slot(rdram, ctx, neighbour_words::controller, cont_slot::get_buttons, {p}).v0);
        for (uint32_t k = 0; k < pad::axes; ++k) {
            const float value =
                kit::call_module_slot(rdram, ctx, neighbour_words::controller, cont_slot::get_stick, {p, k}).f0;
            s.set_f32(at + pad::axis + 4 * k, value);
        }
    }
}

/// Applies the pause request; true while the game stays paused.
bool apply_pause(uint8_t* rdram, trelic_context* ctx) {
    const bool requested = module.cells(rdram).u8(state::pause_request) != 0;
    const bool paused = kit::guest_s16(rdram, main_data::paused) != 0;
    if (requested && !paused) {
        set_paused(rdram, 1);
        pass_pause(rdram, ctx, 1);
        kit::call_module_slot(rdram, ctx, neighbour_words::controller, cont_slot::rumble_reset_all);
    } else if (!requested && paused) {
        set_paused(rdram, 0);
        pass_pause(rdram, ctx, 0);
    }
    return kit::guest_s16(rdram, main_data::paused) != 0;
}

void play_frame(uint8_t* rdram, trelic_context* ctx, int32_t saved_entry, int32_t saved_frame) {
    const kit::GuestRecord s = module.cells(rdram);
    const kit::GuestRecord b(rdram, buffer::address);
    const uint32_t player = s.u8(state::replay_players) == 1 ? rply_playOnePlayer_offset : rply_playTwoPlayers_offset;
    module.call(rdram, ctx, player, {buffer::address});
    if (saved_frame == b.s32(buffer::frame_count)) {
        kit::guest_put_u16(rdram, main_data::replay, 2);
    }
    // QUIRK: the last entry's end is seen with one frame of it still to come, and the entry
    // count is the entry the recording's last frame started in, so playback ends a frame
    // or two before the recording did.
    if (saved_entry == b.s32(buffer::entry_count) && s.s32(state::run_remaining) == 0) {
        kit::guest_put_u16(rdram, main_data::replay, 2);
    }
    b.set_s32(buffer::frame_index, b.s32(buffer::frame_index) + 1);
}

void record_frame(uint8_t* rdram, trelic_context* ctx, int32_t saved_entry, int32_t saved_frame) {
    const kit::GuestRecord s = module.cells(rdram);
    const kit::GuestRecord b(rdram, buffer::address);
    if (s.u8(state::replay_full) != 0) {
        return;
    }
    if (b.s32(buffer::frame_index) == buffer::max_frames) {
        s.set_u8(state::replay_full, 1);
        return;
    }
    const bool one_player = s.u8(state::replay_players) == 1;
    const int32_t limit = one_player ? buffer::max_entries_one_player : buffer::max_entries_two_players;
    if (b.s32(buffer::entry_index) == limit) {
        s.set_u8(state::replay_full, 1);
        return;
    }
    module.call(rdram, ctx, one_player ? rply_recordOnePlayer_offset : rply_recordTwoPlayers_offset, {buffer::address});
    b.set_s32(buffer::frame_index, b.s32(buffer::frame_index) + 1);
    b.set_s32(buffer::frame_count, saved_frame);
    b.set_s32(buffer::entry_count, saved_entry);
}

TRELIC_FUNC void rply_requestPause(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.cells(rdram).set_u8(state::pause_request, static_cast<uint8_t>(kit::Arguments(rdram, ctx).word(0)));
}

TRELIC_FUNC void rply_start(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord b(rdram, buffer::address);
    b.set_s32(buffer::entry_index, 0);
    b.set_s32(buffer::frame_index, 0);
    kit::guest_put_f32(rdram, main_data::game_time, 0.0f);
    kit::call_module_slot(rdram, ctx, neighbour_words::scalar_math, game::engine::scalar_math::slot::seed_random,
                          {race_seed});
    kit::call_module_slot(rdram, ctx, neighbour_words::utility, game::front_end::utility::slot::seed_random,
                          {race_seed});
    module.cells(rdram).set_u8(state::replay_active, 1);
}

TRELIC_FUNC void rply_stop(uint8_t* rdram, trelic_context*) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.cells(rdram).set_u8(state::replay_active, 0);
}

TRELIC_FUNC void rply_update(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    const kit::GuestRecord b(rdram, buffer::address);
    const int32_t saved_entry = b.s32(buffer::entry_index);
    const int32_t saved_frame = b.s32(buffer::frame_index);
    // The copies are taken before playback writes the recorded input into the controller
    // module: the pad queries report the live controllers during a replay.
    copy_pads(rdram, ctx);
    if (apply_pause(rdram, ctx) || s.u8(state::replay_active) == 0) {
        return;
    }
    const int16_t replay = kit::guest_s16(rdram, main_data::replay);
    if (replay == 2 && kit::guest_s32(rdram, main_data::current_game_state) != 2) {
        // A finished playback holds the game on its last frame.
        s.set_u8(state::pause_request, 1);
        set_paused(rdram, 1);
        pass_pause(rdram, ctx, 1);
        return;
    }
    if (s.u8(state::replay_players) > 2) {
        s.set_u8(state::replay_active, 0);
        kit::guest_put_u16(rdram, main_data::replay, 0);
        s.set_u8(state::replay_full, 1);
        return;
    }
    if (replay == 1) {
        play_frame(rdram, ctx, saved_entry, saved_frame);
    } else {
        record_frame(rdram, ctx, saved_entry, saved_frame);
    }
}

} // namespace replay_control_cpp
