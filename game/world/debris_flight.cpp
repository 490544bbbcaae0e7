// The pieces' flight, once a frame for every flying group: drag toward (and past) zero,
// gravity, the move in the piece's matrix, a bounce off the group's floor that lifts the
// piece out by half its depth and damps its speed and spin, the spin itself; a piece
// leaves when its life ends or, with the fall switch on, when it has fallen past its limit.
#include <bit>

#include "game/engine/math/float_matrices.h"
#include "game/engine/objects/display_objects.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/world/debris.h"
#include "qev/translated_function.h"

namespace debris_flight_cpp {

using namespace game::world::debris;
namespace kit = game::kit;
namespace dobj_slot = game::engine::display_objects::slot;
namespace fmtx_slot = game::engine::float_matrices::slot;
using Prototype = kit::ArgumentLayout::Prototype;

constexpr uint32_t translation = 48;
constexpr float lift_factor = -1.5f;
constexpr float rebound = -0.5f;
constexpr float bounce_keep = 0.5f;

uint32_t bits(float value) {
    return std::bit_cast<uint32_t>(value);
}

TRELIC_FUNC void piec_update(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    for (uint32_t g = 0; g < group_count; ++g) {
        const kit::GuestRecord r = module.record(rdram, state::groups + g * group::bytes);
        if (r.u8(group::live) != 0) {
            module.call(rdram, ctx, piec_stepGroup_offset, {r.address()});
        }
    }
}

/// The debris object grows by the fastest piece's speed per second.
void grow(uint8_t* rdram, trelic_context* ctx, uint32_t obj, float amount, uint32_t scale_word) {
    kit::guest_word(rdram, scale_word) = 0;
    kit::GuestCall(rdram, ctx, Prototype::variadic)
        .word(obj)
        .word(object_key::scale)
        .word(scale_word)
        .word(object_key::end)
        .call_export(kit::guest_word(rdram, module_words::display_objects), dobj_slot::get);
    const float scale = kit::guest_f32(rdram, scale_word) + amount;
    kit::GuestCall(rdram, ctx, Prototype::variadic)
        .word(obj)
        .word(object_key::scale)
        .double_precision(scale)
        .word(object_key::end)
        .call_export(kit::guest_word(rdram, module_words::display_objects), dobj_slot::set);
}

TRELIC_FUNC void piec_stepGroup(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord g(rdram, kit::Arguments(rdram, ctx).word(0));
    const kit::GuestRecord s = module.cells(rdram);
    const float t = kit::guest_f32(rdram, frame_time);
    kit::GuestStackFrame frame(ctx, 68);
    const uint32_t m = frame.reserve(64);
    const uint32_t scale_word = frame.reserve(4);
    const auto removed = [&](int32_t i) {
        module.call(rdram, ctx, piec_removePiece_offset, {g.address(), static_cast<uint32_t>(i)});
    };
    for (int32_t i = 0; i < g.s32(group::count); ++i) {
        const kit::GuestRecord p(rdram, g.u32(group::pieces) + static_cast<uint32_t>(i) * piece::bytes);
        const uint32_t obj = p.u32(piece::object);
        if (obj == no_object) {
            continue;
        }
        if (i == 0 && g.u8(group::mode) == growing_mode) {
            grow(rdram, ctx, obj, g.f32(group::fastest_speed) * t, scale_word);
        }
        const float drag = g.f32(group::drag);
        if (drag != 0.0f) {
            for (uint32_t c = 0; c < 3; ++c) {
                const float v = p.f32(piece::velocity + 4 * c);
                // QUIRK: no stop at zero: a piece at rest is pushed on by the drag.
                p.set_f32(piece::velocity + 4 * c, v > 0.0f ? v - drag * t : v + drag * t);
            }
        }
        p.set_f32(piece::velocity + 8, p.f32(piece::velocity + 8) + s.f32(state::gravity) * t);
        const uint32_t part = p.u32(piece::part);
        kit::call_module_slot(rdram, ctx, module_words::display_objects, dobj_slot::get_joint_matrix, {obj, part, m});
        const float piece_scale = p.f32(piece::scale);
        const float w = (p.u8(piece::ownership) == 0 && i > 0) ? t / piece_scale : t;
        for (uint32_t c = 0; c < 3; ++c) {
            kit::guest_put_f32(rdram, m + translation + 4 * c,
                               kit::guest_f32(rdram, m + translation + 4 * c) + p.f32(piece::velocity + 4 * c) * w);
        }
        p.set_f32(piece::travel, p.f32(piece::travel) + p.f32(piece::velocity + 8) * t);
        const float floor = g.f32(group::floor);
        if (floor != s.f32(state::no_floor)) {
            const float z = kit::guest_f32(rdram, m + translation + 8);
            const float depth = i > 0 ? (piece_scale * z - floor) / piece_scale : z - floor;
            if (depth < 0.0f) {
                kit::guest_put_f32(rdram, m + translation + 8, z + lift_factor * depth);
                const float damping = s.f32(state::bounce_spin_damping);
                p.set_f32(piece::spin, p.f32(piece::spin) * damping);
                p.set_f32(piece::spin + 4, p.f32(piece::spin + 4) * damping);
                if (p.f32(piece::velocity + 8) < 0.0f) {
                    p.set_f32(piece::velocity + 8, p.f32(piece::velocity + 8) * rebound);
                }
                p.set_f32(piece::velocity, p.f32(piece::velocity) * bounce_keep);
                p.set_f32(piece::velocity + 4, p.f32(piece::velocity + 4) * bounce_keep);
                p.set_f32(piece::spin + 8, p.f32(piece::spin + 8) * bounce_keep);
                if (static_cast<uint32_t>(i) == g.u8(group::fastest_index)) {
                    g.set_f32(group::fastest_speed, g.f32(group::fastest_speed) * bounce_keep);
                }
            }
        }
        for (uint32_t c = 0; c < 3; ++c) {
            kit::call_module_slot(rdram, ctx, module_words::float_matrices, fmtx_slot::rotate,
                                  {m, bits(p.f32(piece::spin + 4 * c) * t), static_cast<uint32_t>('x' + c)});
        }
        kit::call_module_slot(rdram, ctx, module_words::display_objects, dobj_slot::set_joint_matrix, {obj, part, m});
        p.set_f32(piece::life, p.f32(piece::life) - t);
        if (p.f32(piece::life) <= 0.0f) {
            removed(i);
        }
        // MENDED: a piece whose life had just ended was read again from the freed array and
        // removed a second time, wrapping the live count to 255 over freed memory; a piece
        // already gone is not tested for its fall.
        if (g.u8(group::live) == 0) {
            break;
        }
        if (p.u32(piece::object) != no_object && g.u8(group::fall_switch) != 0 &&
            p.f32(piece::travel) < p.f32(piece::fall_limit)) {
            removed(i);
        }
        if (g.u8(group::live) == 0) {
            break;
        }
    }
    g.set_s32(group::update_counter, g.s32(group::update_counter) + 1);
}

} // namespace debris_flight_cpp
