// The marks drawn: each view's callback list gets the module's draw, which sets the
// marks' render state with fog off and draws every trail of two points or more that its
// bounding sphere shows in the view, as one strip of edge pairs placed by a matrix at
// the trail's anchor.
#include <algorithm>
#include <bit>

#include "game/effects/skid_marks.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/render_core/callback_lists.h"
#include "game/engine/render_core/console_float.h"
#include "game/engine/render_core/frame_vertices.h"
#include "game/engine/render_core/render_state.h"
#include "game/engine/render_core/view_channels.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace skid_marks_drawing_cpp {

using namespace game::effects::skid_marks;
namespace kit = game::kit;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace dgeo_slot = game::engine::frame_vertices::slot;
namespace stat_slot = game::engine::render_state::slot;
namespace chan_slot = game::engine::view_channels::slot;
namespace cbck_slot = game::engine::callback_lists::slot;
using game::engine::truncate_to_word;

constexpr uint32_t callback_list_key = 6;
constexpr uint32_t eye_key = 7;
constexpr uint32_t draw_set_bits = 0x04A80000u;
constexpr uint32_t draw_clear_bits = 0x00100000u;
constexpr uint32_t matrix_flags = 3;
// Byte offset of the fourth row of a 4x4 float matrix: 12 floats of 4 bytes come before it.
constexpr uint32_t translation = 0x30;

uint32_t bits(float value) {
    return std::bit_cast<uint32_t>(value);
}

// Looks up the channel's callback list and adds the draw routine to it by its address in the
// module's image, so the draw later runs through the list and not by a direct call.
TRELIC_FUNC void skid_registerDraw(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const auto channel = static_cast<int16_t>(kit::Arguments(rdram, ctx).word(0));
    kit::GuestStackFrame frame(ctx, 4);
    const uint32_t list = frame.reserve(4);
    // Cleared first, so that the word passed on as the list is 0, not old stack contents, if the
    // lookup writes nothing.
    kit::guest_word(rdram, list) = 0;
    kit::call_module_slot(rdram, ctx, module_words::channels, chan_slot::get,
                          {static_cast<uint32_t>(static_cast<int32_t>(channel)), callback_list_key, list, 0});
    kit::call_module_slot(rdram, ctx, module_words::callback_lists, cbck_slot::add,
                          {kit::guest_word(rdram, list), module.address_of(skid_drawCallback_offset), 0, draw_order});
}

// Saves the fog, sets the state shared by all trails once, then tests and draws each trail, and
// finally restores the fog and the render state. The trail routine relies on the state set here
// and sets only its own matrix.
TRELIC_FUNC void skid_drawCallback(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t channel = kit::Arguments(rdram, ctx).word(0);
    // Tested before the push, so an early return has nothing to undo.
    if (module.cells(rdram).s32(state::drawing_disabled) != 0) {
        return;
    }
    kit::GuestStackFrame frame(ctx, 24);
    const uint32_t fog = frame.reserve(8);
    const uint32_t eye = frame.reserve(12);
    const auto stat = [&](uint32_t slot, std::initializer_list<uint32_t> words = {}) {
        kit::call_module_slot(rdram, ctx, module_words::render_state, slot, words);
    };
    stat(stat_slot::push);
    // The two fog values must be read before they are set to 0 below; they are handed back just
    // before the pop.
    stat(stat_slot::get_fog, {fog, fog + 4});
    const float fog_near = kit::guest_f32(rdram, fog);
    const float fog_far = kit::guest_f32(rdram, fog + 4);
    stat(stat_slot::begin_frame);
    kit::GuestCall(rdram, ctx).single(0.0f).single(0.0f).call_export(
        kit::guest_word(rdram, module_words::render_state), stat_slot::set_fog);
    stat(stat_slot::set_flags, {draw_set_bits});
    stat(stat_slot::clear_flags, {draw_clear_bits});
    stat(stat_slot::set_texture_index, {texture_id});
    for (uint32_t i = 0; i < state::trail_count; ++i) {
        const kit::GuestRecord t = module.record(rdram, state::trails + i * trail::bytes);
        // A strip needs two edge pairs to enclose any area, so a lone point draws nothing. The
        // empty test has to come first, because the second one reads the record at `newest`.
        const uint32_t newest = t.u32(trail::newest);
        // Free or not: an ended trail stays drawn.
        if (newest == 0 || kit::GuestRecord(rdram, newest).u32(point::next) == 0) {
            continue;
        }
        kit::call_module_slot(rdram, ctx, module_words::channels, chan_slot::get, {channel, eye_key, eye, 0});
        // The sphere's centre is given relative to the eye: an anchor at x 120 seen from x 100 is
        // passed as 20. The radius is a Manhattan distance, never shorter than the straight one (7
        // against 5 for a point 3 and 4 away), so it covers the points; the added 1.0 leaves room
        // for their edges.
        const uint32_t visible =
            kit::call_module_slot(rdram, ctx, module_words::channels, chan_slot::sphere_visible,
                                  {channel, bits(t.f32(trail::anchor) - kit::guest_f32(rdram, eye)),
                                   bits(t.f32(trail::anchor + 4) - kit::guest_f32(rdram, eye + 4)),
                                   bits(t.f32(trail::anchor + 8) - kit::guest_f32(rdram, eye + 8)),
                                   bits(t.f32(trail::radius) + 1.0f)})
                .v0;
        if (visible != 0) {
            module.call(rdram, ctx, skid_drawTrail_offset, {t.address()});
        }
    }
    kit::GuestCall(rdram, ctx).single(fog_near).single(fog_far).call_export(
        kit::guest_word(rdram, module_words::render_state), stat_slot::set_fog);
    stat(stat_slot::pop);
}

/// An edge's vertex colour byte of the second style.
uint32_t brightened(uint8_t c, double factor) {
    // The product is truncated before the cap: with a factor of 1.5, 101 gives 151 and 200 gives
    // 300, held at 255 so that it still fits a colour byte.
    return static_cast<uint32_t>(std::min(255, truncate_to_word(static_cast<double>(c) * factor)));
}

// Walks the list from the newest point to the oldest and emits two vertices for each, so that
// every neighbouring pair of points bounds one piece of the strip.
TRELIC_FUNC void skid_drawTrail(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord t(rdram, kit::Arguments(rdram, ctx).word(0));
    const kit::GuestRecord s = module.cells(rdram);
    int32_t anchor[3];
    for (uint32_t c = 0; c < 3; ++c) {
        // The anchor is needed in two units: times 15 for the subtraction from the stored edges,
        // and in world units for the matrix. The matrix lies in the module's image and is shared
        // by all trails, so its translation must be written before each use.
        anchor[c] = truncate_to_word(t.f32(trail::anchor + 4 * c) * vertex_units);
        s.set_f32(state::trail_matrix + translation + 4 * c, t.f32(trail::anchor + 4 * c));
    }
    kit::GuestStackFrame frame(ctx, 64);
    const uint32_t local = frame.reserve(64);
    kit::call_module_slot(rdram, ctx, module_words::float_matrices, fmtx_slot::sub_origin,
                          {local, module.address_of(state::trail_matrix)});
    kit::call_module_slot(rdram, ctx, module_words::float_matrices, fmtx_slot::load, {local, matrix_flags});
    kit::call_module_slot(rdram, ctx, module_words::frame_vertices, dgeo_slot::mark_strip);
    const double factor = kit::guest_f64(rdram, s.field_address(state::colour_factor));
    for (uint32_t at = t.u32(trail::newest); at != 0;) {
        const kit::GuestRecord p(rdram, at);
        const auto coordinate = [&](uint32_t edge, uint32_t c) {
            // Subtracting the anchor keeps coordinates small however far the trail lies from the
            // world's origin. An anchor at 10.5 becomes 157, so an edge stored as 172.5 yields 15.
            // Negative offsets keep their sign bits in the word.
            return static_cast<uint32_t>(truncate_to_word(p.f32(edge + 4 * c) - static_cast<float>(anchor[c])));
        };
        // Texture coordinates count 1/32 texels, so t = 20 becomes 640. In the same unit the 0x400
        // and 0x800 below are 32 and 64 texels.
        const uint32_t tc = static_cast<uint32_t>(p.s16(point::t) * 32);
        const uint32_t alpha = p.u8(point::colour + 3);
        const bool second_style = p.u16(point::style) != 0;
        uint32_t a_colour[3], b_colour[3];
        for (uint32_t c = 0; c < 3; ++c) {
            const uint8_t v = p.u8(point::colour + c);
            // The second style brightens the edges differently: A by the image's factor, B by
            // doubling, so 100 becomes 200 and 150 stops at 255. Alpha is left alone, which keeps
            // the fade the same for both styles.
            a_colour[c] = second_style ? brightened(v, factor) : v;
            b_colour[c] = second_style ? static_cast<uint32_t>(std::min(255, 2 * v)) : v;
        }
        // Edge A goes before edge B at every point; swapping them at one point would twist the
        // strip. Across the mark the plain style spans 0 to 0x400 of the texture and the second
        // 0x400 to 0x800.
        kit::call_module_slot(rdram, ctx, module_words::frame_vertices, dgeo_slot::add_vertex,
                              {coordinate(point::edge_a, 0), coordinate(point::edge_a, 1), coordinate(point::edge_a, 2),
                               second_style ? 0x800u : 0x400u, tc, a_colour[0], a_colour[1], a_colour[2], alpha});
        kit::call_module_slot(rdram, ctx, module_words::frame_vertices, dgeo_slot::add_vertex,
                              {coordinate(point::edge_b, 0), coordinate(point::edge_b, 1), coordinate(point::edge_b, 2),
                               second_style ? 0x400u : 0u, tc, b_colour[0], b_colour[1], b_colour[2], alpha});
        at = p.u32(point::next);
    }
    // The strip is drawn while the trail's matrix is still loaded; the pop then takes that matrix
    // off again for the next trail.
    kit::call_module_slot(rdram, ctx, module_words::frame_vertices, dgeo_slot::draw_strip);
    kit::call_module_slot(rdram, ctx, module_words::float_matrices, fmtx_slot::pop);
}

} // namespace skid_marks_drawing_cpp
