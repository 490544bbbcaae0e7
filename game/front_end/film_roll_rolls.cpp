// The rolls: the prepare that captures the two framebuffers and puts them in the order
// the mode asks, the roll that moves the video origin from the first to the second six
// lines a frame, and the faster roll that blanks every other frame under a projector sound.
#include <bit>

#include "game/front_end/film_roll_calls.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace film_roll_rolls_cpp {

using namespace game::front_end::film_roll;

namespace {

struct Roll {
    uint32_t origin;
    uint32_t end;
    int32_t step;
    bool upward;
};

/// From the first buffer toward the second, `step_bytes` a frame.
Roll roll_between_buffers(uint8_t* rdram, int32_t step_bytes) {
    const game::kit::GuestRecord s = module.cells(rdram);
    const uint32_t first = s.u32(state::first_buffer);
    const uint32_t second = s.u32(state::second_buffer);
    const bool upward = first < second;
    return {first, second, upward ? step_bytes : -step_bytes, upward};
}

} // namespace

TRELIC_FUNC void frol_prepare(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t mode = game::kit::Arguments(rdram, ctx).signed_word(0);
    const game::kit::GuestRecord s = module.cells(rdram);
    graphics(rdram, ctx, gmgr_slot::sync);
    s.set_u32(state::first_buffer, graphics(rdram, ctx, gmgr_slot::get_shown_buffer).v0);
    s.set_u32(state::second_buffer, graphics(rdram, ctx, gmgr_slot::get_draw_buffer).v0);
    graphics(rdram, ctx, gmgr_slot::copy_buffer, {0});
    if (mode != mode_as_found) {
        const uint32_t first = s.u32(state::first_buffer);
        const uint32_t second = s.u32(state::second_buffer);
        const bool wanted_upward = mode == mode_roll_up;
        if ((first < second) != wanted_upward) {
            empty_frame(rdram, ctx);
            s.set_u32(state::first_buffer, second);
            s.set_u32(state::second_buffer, first);
        }
    }
    hold_swap(rdram, ctx, 1);
}

TRELIC_FUNC void func_filmroll_00400170(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    graphics(rdram, ctx, gmgr_slot::end_frame);
    graphics(rdram, ctx, gmgr_slot::sync);
    Roll roll = roll_between_buffers(rdram, roll_step);
    if (roll.origin != roll.end) {
        do {
            empty_frame(rdram, ctx, &roll.origin);
            roll.origin += static_cast<uint32_t>(roll.step);
        } while (!roll_done(roll.origin, roll.end, roll.upward));
    }
    empty_frame(rdram, ctx, &roll.end);
    graphics(rdram, ctx, gmgr_slot::copy_buffer, {1});
    hold_swap(rdram, ctx, 0);
    sound(rdram, ctx, sndm_slot::update);
    graphics(rdram, ctx, gmgr_slot::begin_frame);
}

TRELIC_FUNC void frol_rollWithFlicker(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    graphics(rdram, ctx, gmgr_slot::end_frame);
    graphics(rdram, ctx, gmgr_slot::sync);
    Roll roll = roll_between_buffers(rdram, flicker_step);
    const game::kit::GuestRecord s = module.cells(rdram);
    const uint32_t handle = module.address_of(state::flicker_sound);
    sound(rdram, ctx, sndm_slot::init_handle, {handle});
    const float volume = s.f32(state::flicker_volume) * sound(rdram, ctx, sndm_slot::get_volume_scale_a).f0;
    sound(rdram, ctx, sndm_slot::play_handle_persistent,
          {handle, static_cast<uint32_t>(flicker_sound_id), static_cast<uint32_t>(long_sound_parameter),
           std::bit_cast<uint32_t>(volume)});
    uint32_t k = 0;
    while (!roll_done(roll.origin, roll.end, roll.upward)) {
        empty_frame(rdram, ctx, &roll.origin);
        roll.origin += static_cast<uint32_t>(roll.step);
        blank_video(rdram, ctx, k == 0 ? 1 : 0);
        k = 1 - k;
    }
    blank_video(rdram, ctx, 0);
    sound(rdram, ctx, sndm_slot::stop_handle, {handle});
    graphics(rdram, ctx, gmgr_slot::copy_buffer, {k});
    // QUIRK: unlike the plain roll it shows no last frame at the second buffer and leaves
    // the swap held; no module calls it, so what should follow it is not known.
    graphics(rdram, ctx, gmgr_slot::begin_frame);
}

} // namespace film_roll_rolls_cpp
