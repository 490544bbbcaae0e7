// The knocked-out player's step: the knock-out sound once, the engine and horn kept
// silent, and when the short delay has run out in a game of several players the car
// taken out of play.
#include <cstdint>

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/vehicle/player_calls.h"
#include "qev/translated_function.h"

namespace player_knock_out_cpp {

using namespace game::vehicle::player;
namespace kit = game::kit;
namespace motion = game::vehicle::car_motion::car;

constexpr uint32_t knock_out_sound_number = 142;
constexpr uint32_t full_volume = 0x7FFF;
constexpr uint32_t matrix_bytes = 64;
constexpr uint32_t visible_flag = 1;
constexpr uint32_t in_play_tag = 27;

// The pending flag is a cell of the module and not of a player's record, so the first step to find
// it set plays the sound for all players. The handle is stopped and initialised again before it is
// played, and the two volume factors are multiplied here and passed on as float bits.
void play_knock_out_sound(uint8_t* rdram, trelic_context* ctx, uint32_t matrix) {
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t handle = module.address_of(state::knock_out_sound);
    slot_call(rdram, ctx, module_words::sound_manager, sndm_slot::stop_handle, {handle});
    slot_call(rdram, ctx, module_words::sound_manager, sndm_slot::init_handle, {handle});
    const float volume = s.f32(state::knock_out_volume) *
                         slot_call(rdram, ctx, module_words::sound_manager, sndm_slot::get_volume_scale_b).f0;
    slot_call(rdram, ctx, module_words::sound_manager, sndm_slot::play_at_matrix,
              {handle, knock_out_sound_number, full_volume, float_bits(volume), float_bits(0.5f), float_bits(0.0f),
               matrix});
    s.set_u8(state::knock_out_pending, 0);
}

void take_out_of_play(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& p) {
    // The player's motion record holds the body's guest address, so it takes one more read before
    // the call.
    slot_call(rdram, ctx, module_words::dynamics, udyn_slot::set_body_world,
              {kit::guest_word(rdram, p.u32(record::motion) + motion::dynamics_body), 0});
    slot_call(rdram, ctx, module_words::display_objects, dobj_slot::clear_flags,
              {p.u32(record::display_object), visible_flag});
    neighbours.call(rdram, ctx, state::car_module, cara_slot::set, {p.u32(record::car), in_play_tag, 0, 0});
}

TRELIC_FUNC void plyr_knockedOutStep(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord p(rdram, kit::Arguments(rdram, ctx).word(0));
    kit::GuestStackFrame frame(ctx, matrix_bytes);
    // The matrix lies in the guest stack frame because the module calls take guest addresses; it
    // is valid only until this step returns.
    const uint32_t matrix = frame.reserve(matrix_bytes, 8);
    slot_call(rdram, ctx, module_words::float_matrices, fmtx_slot::identity, {matrix});

    if (module.cells(rdram).u8(state::knock_out_pending) != 0) {
        play_knock_out_sound(rdram, ctx, matrix);
    }
    // Repeated on every step, not just the one that plays the sound.
    slot_call(rdram, ctx, module_words::car_audio, caud_slot::silence_car, {p.u32(record::car_audio), p.u32(record::index)});
    module.call(rdram, ctx, plyr_stopPlayerSound_offset, {p.address()});

    const float delay = p.f32(record::out_delay);
    // A delay below zero means it has already run out. With 0.02 left and a frame time of 0.05,
    // -0.03 is stored, the car goes in this step, and later steps fail this test, so it is taken
    // out once. A result of exactly 0.0 waits one more step.
    if (delay >= 0.0f) {
        const float left = delay - kit::guest_f32(rdram, globals::frame_time);
        p.set_f32(record::out_delay, left);
        // With one player the delay still runs below zero, but the car stays in play.
        if (left < 0.0f && module.cells(rdram).s32(state::player_count) > 1) {
            take_out_of_play(rdram, ctx, p);
        }
    }
}

} // namespace player_knock_out_cpp
