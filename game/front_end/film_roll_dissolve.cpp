// The dissolve: for 180 frames ten circles at random places grow from radius 1 to 11,
// each copying the new picture's pixels inside it into the shown one, and start again
// somewhere else the frame after.
#include <bit>

#include "game/engine/render_core/console_float.h"
#include "game/front_end/film_roll_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "qev/translated_function.h"

namespace film_roll_dissolve_cpp {

using namespace game::front_end::film_roll;

namespace {

/// The circles' points stay this far inside the picture's edges.
constexpr int32_t edge_low = 2;
// Both limits are inclusive and mirror edge_low: 319 - 2 = 317 and 239 - 2 = 237. The highest
// pixel offset a copy can reach is 2 * (237 * 320 + 317) = 152314, inside the picture's 153600
// bytes.
constexpr int32_t edge_high_x = 317;
constexpr int32_t edge_high_y = 237;
/// Circles start at y = this x random.
constexpr float circle_range_y = 239.0f;

// The index must stay below circle_count: record 9 ends at 0xA78, where active_circles begins.
uint32_t circle_address(uint32_t index) {
    return module.address_of(state::circles + circle::size * index);
}

} // namespace

// Counts the circle without looking at its active flag, so the record passed in must be inactive
// or active_circles runs too high.
TRELIC_FUNC void frol_spawnCircle(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::GuestRecord c(rdram, game::kit::Arguments(rdram, ctx).word(0));
    const game::kit::GuestRecord s = module.cells(rdram);
    s.set_s32(state::active_circles, s.s32(state::active_circles) + 1);
    c.set_s32(circle::active, 1);
    const float range_x = s.f32(state::circle_range_x);
    // Two random draws, x before y. The centre may land outside the edge limits, since the copy
    // tests each pixel itself.
    c.set_s32(circle::x, game::engine::truncate_to_word(range_x * random_fraction(rdram, ctx)));
    c.set_s32(circle::y, game::engine::truncate_to_word(circle_range_y * random_fraction(rdram, ctx)));
    // The dissolve grows a circle before copying it, so the first radius drawn is 1.
    c.set_s32(circle::radius, 0);
}

TRELIC_FUNC void frol_copyCircle(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::GuestRecord c(rdram, game::kit::Arguments(rdram, ctx).word(0));
    const game::kit::GuestRecord s = module.cells(rdram);
    const uint32_t from = s.u32(state::first_buffer);
    const uint32_t to = s.u32(state::second_buffer);
    const int32_t r = c.s32(circle::radius);
    for (int32_t dx = -r; dx <= r; ++dx) {
        for (int32_t dy = -r; dy <= r; ++dy) {
            const int32_t x = c.s32(circle::x) + dx;
            const int32_t y = c.s32(circle::y) + dy;
            // Compares squared distances, so no root is needed: radius 1 passes the centre and its
            // four direct neighbours, while a diagonal one fails with 2 > 1.
            if (x < edge_low || x > edge_high_x || y < edge_low || y > edge_high_y || dx * dx + dy * dy > r * r) {
                continue;
            }
            // The edge test has already made x and y positive, so the cast is harmless; x = 10, y
            // = 2 gives 2 * (640 + 10) = 1300.
            const uint32_t offset = 2 * static_cast<uint32_t>(y * static_cast<int32_t>(line_pixels) + x);
            game::kit::guest_put_u16(rdram, to + offset, game::kit::guest_u16(rdram, from + offset));
        }
    }
}

// Expects an open frame, which it ends first, and begins a new one before returning. The swap
// stays held in between.
TRELIC_FUNC void frol_circleDissolve(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::GuestRecord s = module.cells(rdram);
    hold_swap(rdram, ctx, 1);
    graphics(rdram, ctx, gmgr_slot::end_frame);
    graphics(rdram, ctx, gmgr_slot::sync);
    const uint32_t handle = module.address_of(state::dissolve_sound);
    sound(rdram, ctx, sndm_slot::init_handle, {handle});
    const float volume = s.f32(state::dissolve_volume) * sound(rdram, ctx, sndm_slot::get_volume_scale_a).f0;
    sound(rdram, ctx, sndm_slot::play_handle_persistent,
          {handle, static_cast<uint32_t>(dissolve_sound_id), static_cast<uint32_t>(long_sound_parameter),
           std::bit_cast<uint32_t>(volume)});
    // Read once, after the frame has ended and synced; every circle copy then uses these two
    // stored addresses.
    s.set_u32(state::first_buffer, graphics(rdram, ctx, gmgr_slot::get_shown_buffer).v0);
    s.set_u32(state::second_buffer, graphics(rdram, ctx, gmgr_slot::get_draw_buffer).v0);
    for (uint32_t i = 0; i < circle_count; ++i) {
        game::kit::GuestRecord(rdram, circle_address(i)).set_s32(circle::active, 0);
    }
    s.set_s32(state::active_circles, 0);
    for (uint32_t i = 0; i < circle_count; ++i) {
        module.call(rdram, ctx, frol_spawnCircle_offset, {circle_address(i)});
    }
    for (int32_t frame = 0; frame < dissolve_frames; ++frame) {
        for (uint32_t i = 0; i < circle_count; ++i) {
            const game::kit::GuestRecord c(rdram, circle_address(i));
            // A circle restarted here waits until the next frame to grow. One cycle is eleven
            // growing frames and one restart, so 180 frames hold 15 cycles.
            if (c.s32(circle::active) == 0) {
                if (s.s32(state::active_circles) < static_cast<int32_t>(circle_count)) {
                    module.call(rdram, ctx, frol_spawnCircle_offset, {c.address()});
                }
                continue;
            }
            c.set_s32(circle::radius, c.s32(circle::radius) + 1);
            module.call(rdram, ctx, frol_copyCircle_offset, {c.address()});
            // Tested after the copy, so radius 11 is still drawn.
            if (c.s32(circle::radius) > circle_last_radius) {
                c.set_s32(circle::active, 0);
                s.set_s32(state::active_circles, s.s32(state::active_circles) - 1);
            }
        }
        // Passes no origin, so the video origin is left alone; the sync paces the loop.
        empty_frame(rdram, ctx);
    }
    sound(rdram, ctx, sndm_slot::stop_handle, {handle});
    graphics(rdram, ctx, gmgr_slot::copy_buffer, {0});
    hold_swap(rdram, ctx, 0);
    graphics(rdram, ctx, gmgr_slot::begin_frame);
}

} // namespace film_roll_dissolve_cpp
