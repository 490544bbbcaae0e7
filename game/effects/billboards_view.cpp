// The view pass: attached to a channel's callback list, it drops each active billboard
// farther from the eye than its drawing distance (one square root, before anything
// else) or outside the channel's view volume, turns upright and facing billboards
// towards the eye and files the rest with the terrain, sorted by their distance, for
// the terrain's draw list to draw.
#include <bit>

#include "game/effects/billboards.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/render_core/callback_lists.h"
#include "game/engine/render_core/view_channels.h"
#include "game/engine/terrain/terrain.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace billboards_view_cpp {

using namespace game::effects::billboards;
namespace kit = game::kit;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace math_slot = game::engine::scalar_math::slot;
namespace chan_slot = game::engine::view_channels::slot;
namespace cbck_slot = game::engine::callback_lists::slot;
namespace terr_slot = game::engine::terrain::slot;

constexpr uint32_t camera_key = 3;
constexpr uint32_t callback_list_key = 6;
constexpr uint32_t eye_key = 7;
constexpr uint32_t queue_flag = 1;

uint32_t bits(float value) {
    return std::bit_cast<uint32_t>(value);
}

float square_root(uint8_t* rdram, trelic_context* ctx, float value) {
    return neighbours.call(kit::GuestCall(rdram, ctx).single(value), state::scalar_math, math_slot::sqrt).f0;
}

TRELIC_FUNC void qzBillAttachView(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t channel = kit::Arguments(rdram, ctx).word(0);
    kit::GuestStackFrame frame(ctx, 8);
    const uint32_t list = frame.reserve(4);
    kit::guest_word(rdram, list) = 0;
    neighbours.call(rdram, ctx, state::channels, chan_slot::get, {channel, callback_list_key, list, 0});
    neighbours.call(
        rdram, ctx, state::callbacks, cbck_slot::add,
        {kit::guest_word(rdram, list), module.address_of(qzBillViewPass_offset), 0, static_cast<uint32_t>(view_order)});
    // Remembered for shutdown, which takes the pass out again (past the table's room an
    // attach is kept in the list but not remembered: more channels than the game opens).
    const kit::GuestRecord s = module.cells(rdram);
    const auto attached = static_cast<uint32_t>(s.s32(state::attached_count));
    if (attached < state::attached_capacity) {
        s.set_u32(state::attached_channels + 4 * attached, channel);
        s.set_s32(state::attached_count, static_cast<int32_t>(attached + 1));
    }
}

TRELIC_FUNC void qzBillViewPass(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t channel = kit::Arguments(rdram, ctx).word(0);
    kit::GuestStackFrame frame(ctx, 80);
    const uint32_t eye = frame.reserve(12);
    const uint32_t camera = frame.reserve(64);
    const kit::GuestRecord e(rdram, eye);
    const int32_t size = module.cells(rdram).s32(state::pool_size);
    for (int32_t i = 0; i < size; ++i) {
        const kit::GuestRecord b = billboard_record(rdram, i);
        if (b.u8(billboard::active) == 0) {
            continue;
        }
        neighbours.call(rdram, ctx, state::channels, chan_slot::get, {channel, eye_key, eye, camera_key, camera, 0});
        const float x = b.f32(billboard::position), y = b.f32(billboard::position + 4);
        const float dx = x - e.f32(0), dy = y - e.f32(4), dz = b.f32(billboard::position + 8) - e.f32(8);
        const float level = dx * dx + dy * dy;
        const float distance = square_root(rdram, ctx, level + dz * dz);
        // Exactly at its drawing distance it is drawn, and so it is when either is NaN.
        if (b.f32(billboard::distance) < distance) {
            continue;
        }
        if (neighbours
                .call(rdram, ctx, state::channels, chan_slot::sphere_visible,
                      {channel, bits(dx), bits(dy), bits(dz), b.u32(billboard::radius)})
                .v0 == 0) {
            continue;
        }
        const uint8_t kind = b.u8(billboard::kind);
        if (kind == billboard::facing) {
            neighbours.call(rdram, ctx, state::float_matrices, fmtx_slot::copy_3x3,
                            {b.field_address(billboard::frame), camera});
        } else if (kind == billboard::upright) {
            const float length = square_root(rdram, ctx, level);
            const float inverse = length == 0.0f ? 1.0f : 1.0f / length;
            // Local y points level from the eye to the billboard, local z is world z.
            const float rows[3][3] = {
                {-dy * inverse, dx * inverse, 0.0f}, {dx * inverse, dy * inverse, 0.0f}, {0.0f, 0.0f, 1.0f}};
            for (uint32_t r = 0; r < 3; ++r) {
                for (uint32_t c = 0; c < 3; ++c) {
                    b.set_f32(billboard::frame + 16 * r + 4 * c, rows[r][c]);
                }
            }
        }
        neighbours.call(
            rdram, ctx, state::terrain, terr_slot::defer_draw,
            {channel, queue_flag, bits(x), bits(y), module.address_of(qzBillDraw_offset), b.address(), bits(distance)});
    }
}

} // namespace billboards_view_cpp
