// The wrong-way warning: the time a player's car has pointed against the course, and
// after two and a half seconds of it a blinking picture at the top of the player's view.
#include <cmath>
#include <cstdint>

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/vehicle/player_calls.h"
#include "qev/translated_function.h"
#include "trelic/abi_convert.h"

namespace player_wrong_way_cpp {

using namespace game::vehicle::player;
namespace kit = game::kit;
namespace motion = game::vehicle::car_motion::car;
namespace segment = game::tracks::track_data::segment;

constexpr uint32_t forward_axis = motion::transform + 0x10; // row 1
constexpr uint32_t off_course = motion::track_progress + 0x08; // f32: signed distance off the course
constexpr float course_half_width = 3.0f;
constexpr float height_to_start = 2.0f;
constexpr float shown_after = 2.5f;
constexpr uint32_t blink_period_ms = 2000;

uint32_t word(int32_t value) {
    return static_cast<uint32_t>(value);
}

/// A triangle wave of two seconds over the time shown, 0.0 at its start.
float blink(float time) {
    const auto ms = static_cast<uint32_t>(trelic::truncate_to<int32_t>((time - shown_after) * 1000.0f));
    const float b = static_cast<float>(ms % blink_period_ms) / 1000.0f;
    return b > 1.0f ? 2.0f - b : b;
}

/// Whether the car points against the course: no course record (a place off the course's
/// sections) counts as not.
bool points_backwards(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& m) {
    const uint32_t course =
        slot_call(rdram, ctx, module_words::track, track_slot::segment, {m.u32(motion::track_progress)}).v0;
    // MENDED: without a course record the game took the direction at address 0x18.
    if (course == 0) {
        return false;
    }
    return slot_call(rdram, ctx, module_words::vectors, fvec_slot::dot,
                     {m.field_address(forward_axis), course + segment::forward})
               .f0 < 0.0f;
}

TRELIC_FUNC void plyr_wrongWayWarning(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const kit::GuestRecord p(rdram, args.word(0));
    const uint32_t index = args.word(1);
    const kit::GuestRecord m(rdram, p.u32(record::motion));
    const kit::GuestRecord s = module.cells(rdram);

    kit::GuestStackFrame frame(ctx, 32);
    const uint32_t width = frame.reserve(4), height = frame.reserve(4);
    const uint32_t key = frame.reserve(4), point = frame.reserve(12);
    kit::guest_word(rdram, width) = 0;
    kit::guest_word(rdram, height) = 0;
    // Off the course's sections the track data writes no point: the car's own stands in.
    kit::copy_guest_bytes(rdram, point, m.field_address(motion::position), 12);
    const uint32_t picture = s.u32(state::wrong_way_textures + 4 * kit::guest_word(rdram, globals::text_set));
    slot_call(rdram, ctx, module_words::texture_binding, text_slot::get_info,
              {picture, 1, width, height, float_bits(0.0f)});
    const int32_t w = kit::guest_s32(rdram, width), h = kit::guest_s32(rdram, height);
    const auto fx = static_cast<float>(160 - w / 2);
    const auto fy = static_cast<float>(s.s16(state::warning_rows + 4 * index));

    slot_call(rdram, ctx, module_words::track, track_slot::cursor_to_world,
              {key, m.field_address(motion::track_progress), point, 0});
    if (!(std::fabs(m.f32(off_course)) < course_half_width)) {
        p.set_f32(record::wrong_way_time, 0.0f);
        return;
    }
    if (points_backwards(rdram, ctx, m)) {
        const float time = p.f32(record::wrong_way_time);
        const bool near_the_road = std::fabs(kit::guest_f32(rdram, point + 8) - m.f32(motion::height)) <= height_to_start;
        if (kit::guest_s16(rdram, globals::paused) == 0 && (near_the_road || time != 0.0f)) {
            p.set_f32(record::wrong_way_time, time + kit::guest_f32(rdram, globals::frame_time));
        }
    } else {
        p.set_f32(record::wrong_way_time, 0.0f);
    }

    const float time = p.f32(record::wrong_way_time);
    if (!(time > shown_after)) {
        return;
    }
    const float green = s.f32(state::warning_green);
    slot_call(rdram, ctx, module_words::render_state, stat_slot::set_texture_index, {picture});
    kit::GuestCall(rdram, ctx)
        .single(s.f32(state::warning_red))
        .single(green)
        .single(green)
        .single(s.f32(state::warning_alpha) * blink(time))
        .call_export(kit::guest_word(rdram, module_words::graphics), gmgr_slot::set_prim_fill_color_f);
    slot_call(rdram, ctx, module_words::render_state, stat_slot::draw_rect,
              {word(trelic::truncate_to<int32_t>(fx)),
               word(trelic::truncate_to<int32_t>(fx + static_cast<float>(w) - 1.0f)),
               word(trelic::truncate_to<int32_t>(fy)),
               word(trelic::truncate_to<int32_t>(static_cast<float>(h) + fy - 1.0f)), float_bits(0.0f), float_bits(1.0f),
               float_bits(0.0f), float_bits(1.0f)});
}

} // namespace player_wrong_way_cpp
