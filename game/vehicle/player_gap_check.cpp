// The two-player gap check: the gauge of how far a player has fallen behind the leading
// car, eased for a car far off the course line, with a warning as it crosses 30 and 50
// (each pair of warnings alternating) and the knock-out past 60.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/vehicle/player_calls.h"
#include "qev/translated_function.h"

namespace player_gap_check_cpp {

using namespace game::vehicle::player;
namespace kit = game::kit;
namespace motion = game::vehicle::car_motion::car;

constexpr float warning_30 = 30.0f;
constexpr float warning_50 = 50.0f;
constexpr float knock_out_at = 60.0f;
constexpr float off_line_allowance = 30.0f;
constexpr float knock_out_delay = 2.0f;
constexpr uint32_t full_volume = 0x7FFF;
constexpr uint32_t track_position_bytes = 16;

void announce(uint8_t* rdram, trelic_context* ctx, uint32_t handle_cell, uint32_t sound, float volume) {
    const float f = slot_call(rdram, ctx, module_words::sound_manager, sndm_slot::get_volume_scale_b).f0;
    slot_call(rdram, ctx, module_words::sound_manager, sndm_slot::play_handle,
              {module.address_of(handle_cell), sound, full_volume, float_bits(volume * f), float_bits(0.5f)});
}

/// One of a pair of warnings, the pair's byte choosing which and turning over after it.
void alternate(uint8_t* rdram, trelic_context* ctx, uint32_t byte_cell, uint32_t handle_cell, uint32_t volumes_cell,
               uint32_t first_sound) {
    const kit::GuestRecord s = module.cells(rdram);
    const bool first = s.u8(byte_cell) != 0;
    announce(rdram, ctx, handle_cell, first ? first_sound : first_sound + 1,
             s.f32(volumes_cell + (first ? 0u : 4u)));
    s.set_u8(byte_cell, first ? 0 : 1);
}

/// The leading car's progress, bounded by the race-leader value; 0.0 with no leading car.
float leader_progress(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& p) {
    const uint32_t leader = slot_call(rdram, ctx, module_words::ai_drivers, aimd_slot::leader_node, {p.address()}).v0;
    // MENDED: an empty running order gave 0, whose words the game read as the leader's.
    const uint32_t progress = leader == 0 ? 0 : kit::guest_word(rdram, leader + 4);
    if (progress == 0) {
        return 0.0f;
    }
    return std::min(kit::guest_f32(rdram, globals::finish_distance), kit::guest_f32(rdram, progress + 4));
}

/// Eases the gauge of a car far from the course line (a short cut does not knock it out).
float eased_off_the_line(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& m, float gap, float progress) {
    kit::GuestStackFrame frame(ctx, 4 + track_position_bytes + 12);
    const uint32_t key = frame.reserve(4);
    const uint32_t position = frame.reserve(track_position_bytes);
    const uint32_t point = frame.reserve(12);
    kit::copy_guest_bytes(rdram, position, m.field_address(motion::track_progress), track_position_bytes);
    // MENDED: off the course's sections the track data writes no point, and the game measured
    // from what its stack held; the point starts as the car's own, so nothing is eased then.
    kit::copy_guest_bytes(rdram, point, m.field_address(motion::position), 12);
    ctx->f12.fl = progress;
    slot_call(rdram, ctx, module_words::track, track_slot::cursor_to_world, {key, position, point, 0});
    const float d = std::max({std::fabs(kit::guest_f32(rdram, point + 8) - m.f32(motion::position + 8)),
                              std::fabs(kit::guest_f32(rdram, point + 4) - m.f32(motion::position + 4)),
                              std::fabs(kit::guest_f32(rdram, point) - m.f32(motion::position))});
    if (!(d > off_line_allowance)) {
        return gap;
    }
    const float f = std::clamp((d - off_line_allowance) / 50.0f, 0.0f, 10.0f);
    return gap - (gap - off_line_allowance) * f / 40.0f;
}

TRELIC_FUNC void plyr_gapCheck(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord p(rdram, kit::Arguments(rdram, ctx).word(0));
    const kit::GuestRecord s = module.cells(rdram);
    bool crossed_30 = s.u8(state::gap_crossings) != 0;
    bool crossed_50 = s.u8(state::gap_crossings + 1) != 0;
    bool crossed_60 = s.u8(state::gap_crossings + 2) != 0;
    if (kit::guest_word(rdram, module_words::ai_drivers) == 0) {
        return;
    }
    const float old_gap = p.f32(record::timer_value);
    crossed_60 = crossed_60 || old_gap < knock_out_at;
    crossed_50 = crossed_50 || old_gap < warning_50;
    crossed_30 = crossed_30 || old_gap < warning_30;

    const kit::GuestRecord m(rdram, p.u32(record::motion));
    const float leader = leader_progress(rdram, ctx, p);
    const float progress = m.f32(motion::track_distance);
    float gap = leader > 0.0f ? (leader - progress) * s.f32(state::gap_scale) : 0.0f;
    p.set_f32(record::timer_value, gap);
    if (gap > warning_30) {
        gap = eased_off_the_line(rdram, ctx, m, gap, progress);
        p.set_f32(record::timer_value, gap);
    }

    if (gap > knock_out_at) {
        p.set_u8(record::knocked_out, 1);
        p.set_f32(record::out_delay, knock_out_delay);
        if (crossed_60) {
            announce(rdram, ctx, state::knock_out_sound, 142, s.f32(state::gap_knock_out_volume));
        }
    } else if (gap > warning_50) {
        if (crossed_50) {
            alternate(rdram, ctx, state::gap_50_alternate, state::gap_50_sound, state::gap_50_volumes, 140);
        }
    } else if (gap > warning_30) {
        if (crossed_30) {
            alternate(rdram, ctx, state::gap_30_alternate, state::gap_30_sound, state::gap_30_volumes, 138);
        }
    }
}

} // namespace player_gap_check_cpp
