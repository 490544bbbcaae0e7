// The ribbons drawn: each view's callback list gets the module's draw, which turns fog
// off and draws every live ribbon of two points or more as a strip of corner pairs,
// placed by the drawing matrix at the ribbon's origin, fading in from the old end and
// widening away from the new one; kinds 1 and 2 add a fringe strip along one side. A
// ribbon fading out is freed here when its fade reaches 0.
#include <algorithm>
#include <array>
#include <bit>

#include "game/effects/spray_ribbons.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/render_core/callback_lists.h"
#include "game/engine/render_core/console_float.h"
#include "game/engine/render_core/frame_vertices.h"
#include "game/engine/render_core/render_state.h"
#include "game/engine/render_core/view_channels.h"
#include "game/engine/textures/texture_binding.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace spray_ribbons_drawing_cpp {

using namespace game::effects::spray_ribbons;
namespace kit = game::kit;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace dgeo_slot = game::engine::frame_vertices::slot;
namespace stat_slot = game::engine::render_state::slot;
namespace chan_slot = game::engine::view_channels::slot;
namespace cbck_slot = game::engine::callback_lists::slot;
namespace text_slot = game::engine::texture_binding::slot;
using game::engine::truncate_to_word;

// Control starts in spry_attachView, which puts the address of spry_drawAll on a channel's
// callback list; spry_drawAll then hands the address of each ribbon worth drawing to spry_drawOne.
// That routine loads the ribbon's matrix, makes one pass over the live points to work out and send
// both edges, and for a fringe makes a second pass over the corners and alphas saved by the first.
// The ribbon records are shared with the routines that create, feed and stop ribbons, so clearing
// the in-use byte here hands a slot back to spry_create.
constexpr uint32_t callback_list_key = 6;
constexpr uint32_t size_key = 1;
constexpr uint32_t draw_set_bits = 0x4A00000u;
constexpr uint32_t draw_clear_bits = 0x180000u;
constexpr uint32_t matrix_flags = 3;
// Byte offset of the fourth row in a matrix of sixteen floats: 3 rows of 16 bytes.
constexpr uint32_t position_row = 0x30;
constexpr uint32_t white = 255;

using Corner = std::array<int32_t, 3>;

void stat(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words = {}) {
    kit::call_module_slot(rdram, ctx, module_words::render_state, slot, words);
}

// The two distances go through single as floats, whereas the stat helper passes only integer
// words.
void set_fog(uint8_t* rdram, trelic_context* ctx, float near, float far) {
    kit::GuestCall(rdram, ctx).single(near).single(far).call_export(
        kit::guest_word(rdram, module_words::render_state), stat_slot::set_fog);
}

// Sends nine words in the order position, s, t, colour, alpha. Negative coordinates keep their bit
// pattern through the cast, and the colour is constant, so a vertex varies only in place, texture
// and alpha.
void add_vertex(uint8_t* rdram, trelic_context* ctx, const Corner& at, uint32_t s, uint32_t t, uint32_t alpha) {
    kit::call_module_slot(rdram, ctx, module_words::frame_vertices, dgeo_slot::add_vertex,
                          {static_cast<uint32_t>(at[0]), static_cast<uint32_t>(at[1]), static_cast<uint32_t>(at[2]), s,
                           t, white, white, white, alpha});
}

TRELIC_FUNC void spry_attachView(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t channel = kit::Arguments(rdram, ctx).word(0);
    kit::GuestStackFrame frame(ctx, 4);
    // The channel call writes the callback list into this stack word, which must be filled before
    // the add call below reads it.
    const uint32_t list = frame.reserve(4);
    kit::guest_word(rdram, list) = 0;
    kit::call_module_slot(rdram, ctx, module_words::channels, chan_slot::get, {channel, callback_list_key, list, 0});
    kit::call_module_slot(rdram, ctx, module_words::callback_lists, cbck_slot::add,
                          {kit::guest_word(rdram, list), module.address_of(spry_drawAll_offset), 0, draw_order});
}

TRELIC_FUNC void spry_drawAll(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::GuestStackFrame frame(ctx, 8);
    const uint32_t fog = frame.reserve(8);
    stat(rdram, ctx, stat_slot::get_fog, {fog, fog + 4});
    // The fog pair is copied out before it is zeroed and set again by hand after the pop, so
    // restoring it does not rest on what the pop covers.
    const float fog_near = kit::guest_f32(rdram, fog);
    const float fog_far = kit::guest_f32(rdram, fog + 4);
    stat(rdram, ctx, stat_slot::push);
    stat(rdram, ctx, stat_slot::begin_frame);
    set_fog(rdram, ctx, 0.0f, 0.0f);
    for (uint32_t i = 0; i < state::ribbon_count; ++i) {
        const kit::GuestRecord r = module.record(rdram, state::ribbons + i * ribbon::bytes);
        // One point gives no strip. spry_stop starts a fade only at two points or more, the same
        // threshold, so a fading ribbon always passes this test and can be freed by spry_drawOne.
        if (r.u8(ribbon::in_use) != 0 && r.u32(ribbon::count) > 1) {
            module.call(rdram, ctx, spry_drawOne_offset, {r.address()});
        }
    }
    stat(rdram, ctx, stat_slot::pop);
    set_fog(rdram, ctx, fog_near, fog_far);
}

/// A corner in vertex units relative to the origin, each component truncated.
Corner corner(float x, float y, float z, const Corner& origin) {
    // The origin is subtracted after scaling and is already truncated. With an origin of 10.05
    // (150.75, kept as 150) and x at 12 (180), the result is 30.
    return {truncate_to_word(x * vertex_units - static_cast<float>(origin[0])),
            truncate_to_word(y * vertex_units - static_cast<float>(origin[1])),
            truncate_to_word(z * vertex_units - static_cast<float>(origin[2]))};
}

TRELIC_FUNC void spry_drawOne(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord r(rdram, kit::Arguments(rdram, ctx).word(0));
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t count = r.u32(ribbon::count);
    // Once the ring is full this is the oldest live point: at count 8 the tail is 2 and 8 mod 6 is
    // 2. The matrix and the corners must take their origin from the same slot, or the ribbon would
    // be drawn displaced.
    const uint32_t origin_slot = ribbon::points + (count % ring_points) * point::bytes;
    Corner origin{};
    for (uint32_t c = 0; c < 3; ++c) {
        const float o = r.f32(origin_slot + 4 * c);
        origin[c] = truncate_to_word(o * vertex_units);
        // The matrix takes the unscaled position, while the corners use the scaled one. The cell
        // is shared by all ribbons, so this row must be rewritten before each copy into the local
        // matrix.
        s.set_f32(state::draw_matrix + position_row + 4 * c, o);
    }
    kit::GuestStackFrame frame(ctx, 72);
    const uint32_t local = frame.reserve(64);
    const uint32_t size = frame.reserve(8);
    kit::call_module_slot(rdram, ctx, module_words::float_matrices, fmtx_slot::sub_origin,
                          {local, module.address_of(state::draw_matrix)});
    // Both ways out of this routine below pop this matrix, and any new return needs the same pop.
    kit::call_module_slot(rdram, ctx, module_words::float_matrices, fmtx_slot::load, {local, matrix_flags});

    float fade = 1.0f;
    if (r.f32(ribbon::fade_start) != 0.0f) {
        // A fade begun at clock 12 gives 0.75 at 12.25 and reaches 0 at 13. A start of exactly 0
        // means no fade.
        fade = 1.0f - (kit::guest_f32(rdram, game_clock) - r.f32(ribbon::fade_start));
        if (!(fade > 0.0f)) {
            r.set_u8(ribbon::in_use, 0);
            kit::call_module_slot(rdram, ctx, module_words::float_matrices, fmtx_slot::pop);
            return;
        }
    }
    const uint8_t kind = r.u8(ribbon::kind);
    stat(rdram, ctx, stat_slot::set_texture_index, {ribbon_texture});
    stat(rdram, ctx, stat_slot::set_flags, {draw_set_bits});
    stat(rdram, ctx, stat_slot::clear_flags, {draw_clear_bits});
    kit::guest_word(rdram, size) = 0;
    kit::guest_word(rdram, size + 4) = 0;
    kit::call_module_slot(rdram, ctx, module_words::texture_binding, text_slot::get_info,
                          {ribbon_texture, size_key, size, size + 4, 0});
    // Texture coordinates are sent in 32nds of a texel, so a width of 32 becomes 1024; t is scaled
    // the same way below.
    const uint32_t wide = kit::guest_word(rdram, size) * 32;
    kit::call_module_slot(rdram, ctx, module_words::frame_vertices, dgeo_slot::mark_strip);

    const double widening = 1.0 - static_cast<double>(fade);
    const float total = r.f32(ribbon::total_length);
    float along = 0.0f;
    std::array<uint8_t, ring_points> alpha{};
    std::array<Corner, ring_points> a{}, b{}, fringe{};
    const uint32_t tail = r.u32(ribbon::tail);
    // n counts points since the create and only v wraps: tail 4 and count 10 visit slots 4, 5, 0,
    // 1, 2, 3. At most six points are live, so the arrays indexed by v never hold two points in
    // one entry.
    for (uint32_t n = tail; n < count; ++n) {
        const uint32_t v = n % ring_points;
        const kit::GuestRecord p(rdram, r.field_address(ribbon::points + v * point::bytes));
        // The tail's length is 0, so this sum starts at 0 on the oldest point and reaches the
        // total on the newest.
        along += p.f32(point::length);
        // Alpha runs from 0 at the old end to 64 at the new one. Halfway along with fade 0.5 it is
        // 0.5 * 0.5 * 64 = 16. A zero total takes 255 instead of dividing by zero.
        alpha[v] = total == 0.0f ? 255 : static_cast<uint8_t>(truncate_to_word(fade * (along / total * 64.0f)));
        const float w = s.f32(state::base_width) + s.f32(state::width_change) * ((total - along) / 12.0f);
        // A fading ribbon also spreads evenly along its length: at fade 0.25 each point's width
        // grows by 0.75.
        const auto w2 = static_cast<float>(static_cast<double>(w) + widening);
        const float px = p.f32(point::position), py = p.f32(point::position + 4), pz = p.f32(point::position + 8);
        const float sx = p.f32(point::side) * w2, sy = p.f32(point::side + 4) * w2, sz = p.f32(point::side + 8) * w2;
        a[v] = corner(px + sx, py + sy, pz + sz, origin);
        b[v] = corner(px - sx, py - sy, pz - sz, origin);
        const uint32_t t = static_cast<uint32_t>(p.s16(point::t) * 32);
        // The edge that meets the fringe gets the full width coordinate: b for kind 1, a
        // otherwise. The fringe strip starts from 0 on that same edge.
        add_vertex(rdram, ctx, a[v], kind == 1 ? 0 : wide, t, alpha[v]);
        add_vertex(rdram, ctx, b[v], kind == 1 ? wide : 0, t, alpha[v]);
        if (kind == 1) {
            // The fringe's outer edge lies at twice the side offset, with z raised by the width
            // itself, so it tilts away from the ribbon's plane.
            fringe[v] = corner(px - 2.0f * sx, py - 2.0f * sy, pz - 2.0f * sz + w2, origin);
        } else if (kind == 2) {
            fringe[v] = corner(px + 2.0f * sx, py + 2.0f * sy, pz + 2.0f * sz + w2, origin);
        }
    }
    kit::call_module_slot(rdram, ctx, module_words::frame_vertices, dgeo_slot::draw_strip);

    // Kinds above 2 have no fringe corners, so they are drawn as plain ribbons.
    if (kind == 1 || kind == 2) {
        stat(rdram, ctx, stat_slot::set_texture_index, {fringe_texture});
        stat(rdram, ctx, stat_slot::set_flags, {draw_set_bits});
        stat(rdram, ctx, stat_slot::clear_flags, {draw_clear_bits});
        kit::call_module_slot(rdram, ctx, module_words::frame_vertices, dgeo_slot::mark_strip);
        for (uint32_t n = tail; n < count; ++n) {
            const uint32_t v = n % ring_points;
            const kit::GuestRecord p(rdram, r.field_address(ribbon::points + v * point::bytes));
            // MENDED: the doubled alpha of an opaque ribbon (255) wrapped to a near-clear
            // byte; it is held at 255.
            const auto inner = static_cast<uint32_t>(
                std::min(255, truncate_to_word(static_cast<float>(alpha[v]) * fade * 2.0f)));
            const uint32_t t = static_cast<uint32_t>(p.s16(point::t) * 32);
            // The plus side is sent first in both cases, as in the main strip, which keeps the
            // corner order the same. The outer edge has alpha 0, so the fringe fades out sideways.
            if (kind == 1) {
                add_vertex(rdram, ctx, b[v], 0, t, inner);
                add_vertex(rdram, ctx, fringe[v], wide, t, 0);
            } else {
                add_vertex(rdram, ctx, fringe[v], wide, t, 0);
                add_vertex(rdram, ctx, a[v], 0, t, inner);
            }
        }
        kit::call_module_slot(rdram, ctx, module_words::frame_vertices, dgeo_slot::draw_strip);
    }
    kit::call_module_slot(rdram, ctx, module_words::float_matrices, fmtx_slot::pop);
}

} // namespace spray_ribbons_drawing_cpp
