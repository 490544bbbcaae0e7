// A billboard drawn, from the terrain's draw list: its render state, its texture (fixed
// or the sequence's current frame) with the corners' coordinates turned and mirrored as
// the record asks, its frame scaled and pushed, and its four vertices, written at the
// first draw of a frame and selected again by every later view in the same frame. The
// two hooks run before and after the quad.
#include <array>
#include <utility>

#include "game/effects/billboards.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/render_core/frame_vertices.h"
#include "game/engine/render_core/render_state.h"
#include "game/engine/textures/texture_sequences.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace billboards_drawing_cpp {

using namespace game::effects::billboards;
namespace kit = game::kit;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace math_slot = game::engine::scalar_math::slot;
namespace dgeo_slot = game::engine::frame_vertices::slot;
namespace stat_slot = game::engine::render_state::slot;
namespace tseq_slot = game::engine::texture_sequences::slot;

constexpr uint32_t texture_type = kit::four_cc("QZTX");
constexpr uint32_t texture_width = 0x1C;  // u16 texels
constexpr uint32_t texture_height = 0x1E; // u16 texels

// A corner's texture coordinates in 1/32 of a texel, so a texture 64 texels wide spans 0 to 2048
// in s.
struct Corner {
    uint16_t s, t;
};

/// A hook word's function, called with the record when it is set.
void run_hook(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& b, uint32_t field) {
    // The word is read at the moment of the call, so a function run before the quad can still set
    // or clear the one that runs after it.
    if (const uint32_t hook = b.u32(field); hook != 0) {
        kit::GuestCall(rdram, ctx).word(b.address()).call(hook);
    }
}

// Serves the scalar math slots that take one float and answer one in f0, here sin and cos.
float single_of(uint8_t* rdram, trelic_context* ctx, uint32_t slot, float value) {
    return neighbours.call(kit::GuestCall(rdram, ctx).single(value), state::scalar_math, slot).f0;
}

// Keeps the low 16 bits of the converted value, the width a corner stores.
uint16_t coordinate(float value) {
    return static_cast<uint16_t>(unsigned_truncation(value));
}

/// The corners' texture coordinates (bottom left, bottom right, top right, top left) on
/// a texture of w x h texels, turned by the record's rotation about the texture's middle.
std::array<Corner, 4> corners(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& b, uint32_t w, uint32_t h) {
    std::array<Corner, 4> c{};
    const float rotation = b.f32(billboard::rotation);
    // An unturned texture skips both trigonometry calls; the general formula at angle 0 would give
    // the same four corners.
    if (rotation == 0.0f) {
        const auto sw = static_cast<uint16_t>(32 * w), th = static_cast<uint16_t>(32 * h);
        c = {{{0, 0}, {sw, 0}, {sw, th}, {0, th}}};
    } else {
        const float angle = rotation * module.cells(rdram).f32(state::rotation_factor);
        const float sn = single_of(rdram, ctx, math_slot::sin, angle);
        const float cs = single_of(rdram, ctx, math_slot::cos, angle);
        // Half the texture's extent in 1/32 texel, hence 16 per texel. It is both the centre of
        // the turn and the distance from there to each edge.
        const auto s_half = static_cast<float>(16 * w), t_half = static_cast<float>(16 * h);
        const float offsets[4][2] = {{-s_half, -t_half}, {s_half, -t_half}, {s_half, t_half}, {-s_half, t_half}};
        for (uint32_t k = 0; k < 4; ++k) {
            const float ox = offsets[k][0], oy = offsets[k][1];
            // Turns the corner's offset about the middle, then moves it back. On a 32 x 32 texture
            // both halves are 512; with sin 1 and cos 0 the first corner's offset (-512, -512)
            // becomes s = 512 + 512 = 1024 and t = 512 - 512 = 0, the place the bottom right
            // corner has unturned.
            c[k] = {coordinate(s_half + ox * cs - oy * sn), coordinate(t_half + ox * sn + oy * cs)};
        }
    }
    // Corners 0 and 2, and 1 and 3, lie opposite each other through the middle, so swapping their
    // s reflects s about the centre at any rotation. Mirroring therefore applies to the already
    // turned coordinates.
    if (b.u8(billboard::mirror_s) != 0) {
        std::swap(c[0].s, c[2].s);
        std::swap(c[1].s, c[3].s);
    }
    if (b.u8(billboard::mirror_t) != 0) {
        std::swap(c[0].t, c[2].t);
        std::swap(c[1].t, c[3].t);
    }
    return c;
}

// Called back with the record's address as its second argument. Whatever is pushed here, render
// state or matrix, has to be popped on every path out, or the state would leak into the next draw.
TRELIC_FUNC void qzBillDraw(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord b(rdram, kit::Arguments(rdram, ctx).word(1));
    // Read once, before the hooks: a hook that changes the alpha does not affect the quad being
    // drawn, while the other fields are read after it. An alpha of 0 skips the hooks too.
    const uint8_t alpha = b.u8(billboard::alpha);
    if (alpha == 0) {
        return;
    }
    neighbours.call(rdram, ctx, state::render_state, stat_slot::push);
    neighbours.call(rdram, ctx, state::render_state, stat_slot::set_flags, {draw_set_bits});
    neighbours.call(rdram, ctx, state::render_state, stat_slot::clear_flags, {draw_clear_bits});
    // Runs after the flags are set and inside the pushed state, so the hook can adjust the state
    // for this quad and the final pop undoes it.
    run_hook(rdram, ctx, b, billboard::before_draw);
    if (b.u8(billboard::quad_shown) == 0) {
        run_hook(rdram, ctx, b, billboard::after_draw);
        neighbours.call(rdram, ctx, state::render_state, stat_slot::pop);
        return;
    }

    const uint16_t sequence = b.u16(billboard::sequence);
    // A sequence takes precedence over the fixed texture, which is used only when the player
    // number is 255.
    const uint16_t id = sequence == billboard::no_sequence
                            ? b.u16(billboard::texture)
                            : static_cast<uint16_t>(
                                  neighbours.call(rdram, ctx, state::sequences, tseq_slot::get_texture, {sequence}).v0);
    const uint32_t texture = id != billboard::no_texture ? kit::engine_asset_get(rdram, ctx, texture_type, id) : 0;
    // With no texture selected the corners stay at 0: nothing samples them.
    std::array<Corner, 4> c{};
    if (texture != 0) {
        neighbours.call(rdram, ctx, state::render_state, stat_slot::set_texture_index, {id});
        const kit::GuestRecord t(rdram, texture);
        c = corners(rdram, ctx, b, t.u16(texture_width), t.u16(texture_height));
    }
    // An opaque billboard draws without the translucent bits; an alpha of 254 or less adds them
    // for this draw.
    if (alpha != 255) {
        neighbours.call(rdram, ctx, state::render_state, stat_slot::set_flags, {translucent_bits});
    }

    kit::GuestStackFrame frame(ctx, 64);
    // Room for one matrix of 16 floats. The scale is applied to this copy, because scaling the
    // record's own frame would compound at every draw.
    const uint32_t m = frame.reserve(64);
    neighbours.call(rdram, ctx, state::float_matrices, fmtx_slot::copy, {m, b.field_address(billboard::frame)});
    kit::GuestCall scaled(rdram, ctx);
    scaled.word(m);
    for (uint32_t k = 0; k < 3; ++k) {
        scaled.single(b.f32(billboard::scale + 4 * k));
    }
    neighbours.call(scaled, state::float_matrices, fmtx_slot::scale);
    neighbours.call(rdram, ctx, state::float_matrices, fmtx_slot::push, {m});
    neighbours.call(rdram, ctx, state::frame_vertices, dgeo_slot::mark_fan);

    // The quad is two units high either way: from -1 to 1 about the position, or from 0 to 2 above
    // it. It lies in the local x-z plane, so the y scale does not change its size.
    const bool centred = b.u8(billboard::centred) != 0;
    const int32_t bottom = centred ? -1 : 0, top = centred ? 1 : 2;
    // The mark is one more than the first vertex's index, so that 0 can mean not written yet:
    // vertices starting at index 0 store 1, and 1 - 1 selects them again. Later draws in the frame
    // reuse the corners and colours as first written, but the matrix above is built afresh each
    // time.
    if (const int16_t mark = b.s16(billboard::vertex_mark); mark != 0) {
        neighbours.call(rdram, ctx, state::frame_vertices, dgeo_slot::set_range, {static_cast<uint32_t>(mark - 1), 4});
    } else {
        // Same order as the corners' coordinates: bottom left, bottom right, top right, top left.
        // The two arrays are paired by index and must change together.
        const int32_t places[4][2] = {{-1, bottom}, {1, bottom}, {1, top}, {-1, top}};
        for (uint32_t k = 0; k < 4; ++k) {
            const uint32_t added =
                neighbours
                    .call(rdram, ctx, state::frame_vertices, dgeo_slot::add_vertex,
                          {static_cast<uint32_t>(places[k][0]), 0, static_cast<uint32_t>(places[k][1]), c[k].s, c[k].t,
                           b.u8(billboard::colour), b.u8(billboard::colour + 1), b.u8(billboard::colour + 2), alpha})
                    .v0;
            // Only the first index is kept, as the reuse above selects four consecutive vertices
            // from it.
            if (k == 0) {
                b.set_u16(billboard::vertex_mark, static_cast<uint16_t>(added + 1));
            }
        }
    }
    neighbours.call(rdram, ctx, state::frame_vertices, dgeo_slot::draw_fan);
    // The matrix goes before the hook runs and the render state after it, so the closing hook sees
    // the billboard's state but not its matrix.
    neighbours.call(rdram, ctx, state::float_matrices, fmtx_slot::pop);
    run_hook(rdram, ctx, b, billboard::after_draw);
    neighbours.call(rdram, ctx, state::render_state, stat_slot::pop);
}

} // namespace billboards_drawing_cpp
