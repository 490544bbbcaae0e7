// Trails and their points: a start takes the free trail started longest ago and cuts it
// from its old chain; a point goes into the ring's next slot, detached from the chain it
// served, fades the ring's old end, and extends the trail with a texture coordinate that
// runs back and forth between -1024 and 1024 texels.
#include <algorithm>
#include <bit>
#include <cmath>

#include "game/effects/skid_marks.h"
#include "game/engine/render_core/console_float.h"
#include "game/engine/textures/texture_binding.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace skid_marks_trails_cpp {

using namespace game::effects::skid_marks;
namespace kit = game::kit;
namespace text_slot = game::engine::texture_binding::slot;
using game::engine::truncate_to_word;

constexpr uint32_t game_clock = game::main_segment::game_globals::record + game::main_segment::game_globals::game_clock;
constexpr uint32_t size_key = 1;
constexpr float t_limit = 1024.0f;

struct Vec3 {
    float x, y, z;
};

Vec3 load_vec3(uint8_t* rdram, uint32_t address) {
    return {kit::guest_f32(rdram, address), kit::guest_f32(rdram, address + 4), kit::guest_f32(rdram, address + 8)};
}

void store_vec3(const kit::GuestRecord& r, uint32_t offset, Vec3 v) {
    r.set_f32(offset, v.x);
    r.set_f32(offset + 4, v.y);
    r.set_f32(offset + 8, v.z);
}

float manhattan(Vec3 a, Vec3 b) {
    return std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z);
}

/// The height in texels of the marks' texture.
int32_t texture_height(uint8_t* rdram, trelic_context* ctx) {
    kit::GuestStackFrame frame(ctx, 8);
    const uint32_t size = frame.reserve(8);
    kit::guest_word(rdram, size) = 0;
    kit::guest_word(rdram, size + 4) = 0;
    kit::call_module_slot(rdram, ctx, module_words::texture_binding, text_slot::get_info,
                          {texture_id, size_key, size, size + 4, 0});
    return static_cast<int32_t>(kit::guest_word(rdram, size + 4));
}

TRELIC_FUNC void skid_startTrail(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    uint32_t chosen = 0;
    float earliest = 0.0f;
    for (uint32_t i = 0; i < state::trail_count; ++i) {
        const kit::GuestRecord t = module.record(rdram, state::trails + i * trail::bytes);
        // On equal times the later record wins.
        if (t.u8(trail::free) != 0 && (chosen == 0 || t.f32(trail::start_time) <= earliest)) {
            chosen = t.address();
            earliest = t.f32(trail::start_time);
        }
    }
    if (chosen == 0) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    const kit::GuestRecord t(rdram, chosen);
    const uint32_t newest = t.u32(trail::newest);
    if (newest != 0) {
        // The old chain stays in the ring, reachable from no trail, until the ring reuses it.
        kit::GuestRecord(rdram, newest).set_u32(point::previous, 0);
    }
    t.set_u8(trail::free, 0);
    t.set_f32(trail::start_time, kit::guest_f32(rdram, game_clock));
    t.set_f32(trail::alpha_scale, 0.0f);
    t.set_u32(trail::newest, 0);
    t.set_u8(trail::direction, 0);
    t.set_f32(trail::radius, 0.0f);
    kit::return_unsigned(ctx, chosen);
}

TRELIC_FUNC void skid_endTrail(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    // Its points stay linked and drawn until the ring reuses them or the record starts again.
    const kit::GuestRecord t(rdram, kit::Arguments(rdram, ctx).word(0));
    t.set_u8(trail::free, 1);
    t.set_f32(trail::alpha_scale, 0.0f);
}

/// Unlinks the ring slot from the chain it was in.
void detach(uint8_t* rdram, const kit::GuestRecord& p) {
    if (const uint32_t previous = p.u32(point::previous); previous != 0) {
        kit::GuestRecord(rdram, previous).set_u32(point::next, 0);
    }
    if (const uint32_t next = p.u32(point::next); next != 0) {
        kit::GuestRecord(rdram, next).set_u32(point::previous, 0);
    }
}

/// Caps the alpha of the 75 points at the ring's old end, fading linearly towards it.
void fade_old_end(uint8_t* rdram, int32_t oldest) {
    for (uint32_t k = 0; k < fading_points; ++k) {
        const uint32_t index = (static_cast<uint32_t>(oldest) + k) % state::point_count;
        const kit::GuestRecord p = module.record(rdram, state::points + index * point::bytes);
        const auto cap = static_cast<uint8_t>(truncate_to_word(static_cast<double>(k) / 75.0 * 255.0));
        p.set_u8(point::colour + 3, std::min(p.u8(point::colour + 3), cap));
    }
}

TRELIC_FUNC void skid_addPoint(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t trail_address = args.word(0);
    if (trail_address == 0) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    const kit::GuestRecord t(rdram, trail_address);
    const Vec3 at = load_vec3(rdram, args.word(1));
    const Vec3 side = load_vec3(rdram, args.word(2));
    const kit::GuestRecord colour(rdram, args.word(3));
    const float alpha_scale = std::bit_cast<float>(args.word(4));
    const auto style = static_cast<uint16_t>(args.word(5));
    const float half_width = std::bit_cast<float>(args.word(6));
    const kit::GuestRecord s = module.cells(rdram);

    float step = 0.0f;
    if (t.u32(trail::newest) != 0) {
        step = manhattan(at, load_vec3(rdram, t.field_address(trail::last)));
        if (step < s.f32(state::min_spacing)) {
            kit::return_unsigned(ctx, 0);
            return;
        }
    }
    const int32_t index = s.s32(state::write_index);
    const int32_t following = index + 1 == static_cast<int32_t>(state::point_count) ? 0 : index + 1;
    s.set_s32(state::write_index, following);
    const kit::GuestRecord p = module.record(rdram, state::points + static_cast<uint32_t>(index) * point::bytes);
    detach(rdram, p);
    fade_old_end(rdram, following);

    store_vec3(p, point::edge_a,
               {(at.x + side.x * half_width) * vertex_units, (at.y + side.y * half_width) * vertex_units,
                (at.z + side.z * half_width) * vertex_units});
    store_vec3(p, point::edge_b,
               {(at.x - side.x * half_width) * vertex_units, (at.y - side.y * half_width) * vertex_units,
                (at.z - side.z * half_width) * vertex_units});
    for (uint32_t c = 0; c < 3; ++c) {
        p.set_u8(point::colour + c, colour.u8(c));
    }
    p.set_u8(point::colour + 3,
             static_cast<uint8_t>(truncate_to_word(alpha_scale * static_cast<float>(colour.u8(3)))));
    p.set_u16(point::t, 0);
    p.set_u16(point::style, style);

    // Read after the detach: reusing the trail's own newest point leaves it with none.
    const uint32_t next = t.u32(trail::newest);
    p.set_u32(point::previous, t.field_address(trail::head));
    p.set_u32(point::next, next);
    t.set_u32(trail::newest, p.address());
    if (next == 0) {
        store_vec3(t, trail::anchor, at);
        t.set_f32(trail::radius, 0.0f);
    } else {
        kit::GuestRecord(rdram, next).set_u32(point::previous, p.address());
        const float reach = manhattan(at, load_vec3(rdram, t.field_address(trail::anchor)));
        if (reach > t.f32(trail::radius)) {
            t.set_f32(trail::radius, reach);
        }
        const float before = static_cast<float>(kit::GuestRecord(rdram, next).s16(point::t));
        const float delta = step / 6.0f * static_cast<float>(texture_height(rdram, ctx));
        float value = 0.0f;
        if (t.u8(trail::direction) == 0) {
            value = before + delta;
            if (value > t_limit) {
                t.set_u8(trail::direction, 1);
                value = before - delta;
            }
        } else {
            value = before - delta;
            // The turn takes effect from the next point: this one keeps the value below the limit.
            if (value < -t_limit) {
                t.set_u8(trail::direction, 0);
            }
        }
        p.set_u16(point::t, static_cast<uint16_t>(truncate_to_word(value)));
    }
    t.set_f32(trail::alpha_scale, alpha_scale);
    store_vec3(t, trail::last, at);
    kit::return_unsigned(ctx, 1);
}

} // namespace skid_marks_trails_cpp
