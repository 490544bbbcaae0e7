// Rumble requests and the motors: a request of a level merges with the one pending or
// running at that level (the earliest start, the longest duration win); once a frame every
// player's motor is written, by the strongest running level's pattern while the player
// races, off otherwise, with an idle pak set up again every 30 frames so that one plugged
// in during play starts to work.
#include <algorithm>
#include <bit>

#include "game/car/rumble.h"
#include "game/engine/render_core/console_float.h"
#include "game/engine/ui/controller.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "qev/translated_function.h"

namespace rumble_motors_cpp {

using namespace game::car::rumble;
namespace kit = game::kit;
namespace cont_slot = game::engine::controller::slot;

/// The level a strength asks for: strength x 7 truncated, held to 0..7.
uint32_t level_of(float strength) {
    const int32_t level = game::engine::truncate_to_word(strength * 7.0f);
    return static_cast<uint32_t>(std::clamp(level, 0, static_cast<int32_t>(levels - 1)));
}

bool silent(uint8_t* rdram) {
    const int32_t game_state = kit::guest_s32(rdram, main_data::current_game_state);
    return kit::guest_s16(rdram, main_data::paused) != 0 || kit::guest_s32(rdram, main_data::rumble_silence) != 0 ||
           kit::guest_s16(rdram, main_data::replay) != 0 || (game_state != 5 && game_state != 6);
}

void motor(uint8_t* rdram, trelic_context* ctx, uint32_t slot, uint32_t player) {
    kit::call_module_slot(rdram, ctx, controller_module, slot, {player});
}

/// A racing player's frame: the pattern moves on, the levels' clocks run, the strongest
/// running level (or level 0) switches the motor.
void drive(uint8_t* rdram, trelic_context* ctx, uint32_t p) {
    const kit::GuestRecord s = module.cells(rdram);
    const auto phase = static_cast<uint8_t>((s.u8(state::phase + p) + 1) % pattern_frames);
    s.set_u8(state::phase + p, phase);
    const float frame_time = kit::guest_f32(rdram, main_data::frame_time);
    uint32_t selected = 0;
    for (uint32_t k = 0; k < levels; ++k) {
        const float delay = s.f32(state::delay_of(p, k)) - frame_time;
        s.set_f32(state::delay_of(p, k), delay);
        if (delay < 0.0f) {
            s.set_f32(state::duration_of(p, k), s.f32(state::duration_of(p, k)) - frame_time);
        }
        if (delay < 0.0f && s.f32(state::duration_of(p, k)) > 0.0f) {
            selected = k;
        }
    }
    motor(rdram, ctx, s.u8(state::pattern_of(selected, phase)) != 0 ? cont_slot::rumble_start : cont_slot::rumble_stop,
          p);
}

/// An idle player's frame: everything queued is dropped, the motor is off, and the pak
/// is set up again once its countdown has run out.
void idle(uint8_t* rdram, trelic_context* ctx, uint32_t p) {
    const kit::GuestRecord s = module.cells(rdram);
    for (uint32_t k = 0; k < levels; ++k) {
        s.set_f32(state::duration_of(p, k), 0.0f);
        s.set_f32(state::delay_of(p, k), 0.0f);
    }
    motor(rdram, ctx, cont_slot::rumble_stop, p);
    if (s.s32(state::retry + 4 * p) < 0) {
        motor(rdram, ctx, cont_slot::rumble_reset, p);
        s.set_s32(state::retry + 4 * p, retry_frames);
    }
}

TRELIC_FUNC void rumb_request(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t p = args.word(0);
    const float duration = std::bit_cast<float>(args.word(2));
    const float delay = std::bit_cast<float>(args.word(3));
    // MENDED: a player past the fourth wrote into the next player's or the retry counters' cells.
    if (p >= players) {
        return;
    }
    const uint32_t level = level_of(std::bit_cast<float>(args.word(1)));
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t duration_cell = state::duration_of(p, level);
    const uint32_t delay_cell = state::delay_of(p, level);
    if (s.f32(duration_cell) > 0.0f) {
        s.set_f32(delay_cell, std::min(s.f32(delay_cell), delay));
    } else {
        s.set_f32(delay_cell, delay);
    }
    s.set_f32(duration_cell, std::max(s.f32(duration_cell), duration));
}

TRELIC_FUNC void rumb_update(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    for (uint32_t p = 0; p < players; ++p) {
        s.set_s32(state::retry + 4 * p, s.s32(state::retry + 4 * p) - 1);
    }
    const bool quiet = silent(rdram);
    for (uint32_t p = 0; p < players; ++p) {
        if (!quiet && kit::guest_u8(rdram, main_data::cars + p) != 0) {
            drive(rdram, ctx, p);
        } else {
            idle(rdram, ctx, p);
        }
    }
}

} // namespace rumble_motors_cpp
