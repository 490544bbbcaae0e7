// Drawing a channel: its viewport, projection and view, the depth clear and its
// callback list; the set-up callback that starts each channel's state; and the
// debug overhead view.
#include <bit>

#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_stack_frame.h"
#include "game/engine/render_core/console_float.h"
#include "game/engine/render_core/engine_exports.h"
#include "game/engine/render_core/view_channels.h"
#include "qev/translated_function.h"
#include "renderer/common/console_graphics.h"

namespace view_channels_draw_cpp {

using namespace game::engine;
using namespace game::engine::view_channels;
using game::kit::GuestCall;
using game::kit::GuestRecord;
using game::kit::guest_word;

namespace {

constexpr uint32_t matrix_bytes = 64;
// Kept as the raw bits of a single because the rotate call passes its arguments as plain words.
constexpr uint32_t quarter_turn_bits = 0x3FC90FDAu; // pi / 2
constexpr uint32_t x_axis = 'x';
/// The debug view's white backdrop covers the standard screen.
constexpr uint32_t backdrop_width = 320;
constexpr uint32_t backdrop_height = 240;
constexpr uint32_t debug_state_set = 0x00820FFFu;
constexpr uint32_t debug_state_clear = 0xB27C0000u;
constexpr int32_t debug_triangle_height = 1000;
// The indices follow the point order of qzChanUpdateFrustum: 0 right bottom, 1 right top, 2 left
// top, 3 left bottom, 4 the centre of the far plane, 5 the eye.
constexpr uint32_t debug_triangle_corners[] = {5, 1, 2}; // the eye and the two upper far corners

/// The move-word commands of the four clip ratios.
constexpr uint32_t clip_ratio_commands[] = {
    rcp::f3dex2::moveWordWord0(rcp::G_MW_CLIP, rcp::G_MWO_CLIP_RNX),
    rcp::f3dex2::moveWordWord0(rcp::G_MW_CLIP, rcp::G_MWO_CLIP_RNY),
    rcp::f3dex2::moveWordWord0(rcp::G_MW_CLIP, rcp::G_MWO_CLIP_RPX),
    rcp::f3dex2::moveWordWord0(rcp::G_MW_CLIP, rcp::G_MWO_CLIP_RPY),
};

} // namespace

// Loads the channel's rectangle and matrices first and runs its callback list last, so the
// callbacks draw with them in place. An index outside the table or a channel without flag 0x02
// draws nothing. The in-use bit is not consulted; qzChanClose keeps a closed channel out by
// zeroing its flags.
TRELIC_FUNC void qzChanDraw(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t index = game::kit::Arguments(rdram, ctx).signed_word(0);
    const uint32_t address = channel_address(rdram, index);
    if (address == 0) {
        return;
    }
    const GuestRecord channel(rdram, address);
    const uint8_t flags = channel.u8(channel::flags);
    if ((flags & flag::drawn) == 0) {
        return;
    }
    neighbours.call(
        rdram, ctx, graphics_module, gmgr_slot::push_viewport,
        {channel.u16(channel::x0), channel.u16(channel::x1), channel.u16(channel::y0), channel.u16(channel::y1)});
    neighbours.call(rdram, ctx, matrix_module, fmtx_slot::set_projection, {channel.field_address(channel::projection)});
    // Elements 12 to 14 of the camera matrix are its world position. The origin is set there, and
    // the view built below starts from the camera with sub_origin applied, so the two steps belong
    // together.
    neighbours.call(GuestCall(rdram, ctx)
                        .single(channel.f32(channel::camera + 4 * 12))
                        .single(channel.f32(channel::camera + 4 * 13))
                        .single(channel.f32(channel::camera + 4 * 14)),
                    matrix_module, fmtx_slot::set_origin);
    {
        // The two matrices are scratch space on the guest stack; the enclosing block ends the
        // frame before the callbacks run.
        game::kit::GuestStackFrame frame(ctx, 2 * matrix_bytes);
        const uint32_t relative = frame.reserve(matrix_bytes);
        const uint32_t inverse = frame.reserve(matrix_bytes);
        neighbours.call(rdram, ctx, matrix_module, fmtx_slot::sub_origin,
                        {relative, channel.field_address(channel::camera)});
        // The view loaded for drawing is inverted afresh from the camera. The view matrix stored
        // in the channel is not read here, so changing that field alone does not alter the view
        // this routine sets.
        neighbours.call(rdram, ctx, matrix_module, fmtx_slot::invert_rigid, {inverse, relative});
        neighbours.call(rdram, ctx, matrix_module, fmtx_slot::set_view, {inverse});
    }
    const float depth_sum = channel.f32(channel::frustum + 16) + channel.f32(channel::frustum + 20);
    // With near 10 and far 1000 the quotient is 131072 / 1010 = 129.77, passed on as 129. Near
    // plus far must be above 4, since at 4 the quotient is already 32768 and no longer fits a
    // signed 16-bit value.
    const auto norm = static_cast<int16_t>(truncate_to_word(persp_norm_numerator / depth_sum));
    neighbours.call(GuestCall(rdram, ctx).signed_word(norm), graphics_module, gmgr_slot::set_persp_norm);
    // With flag 0x04 set the depths of whatever was drawn before stay in force, so this channel is
    // tested against them.
    if ((flags & flag::keep_depth) == 0) {
        neighbours.call(rdram, ctx, graphics_module, gmgr_slot::clear_depth);
    }
    // The index goes along with the list because this module's own callbacks read a channel index
    // as their first argument.
    neighbours.call(GuestCall(rdram, ctx).word(channel.u32(channel::callbacks)).signed_word(index), callbacks_module,
                    cbck_slot::run);
    neighbours.call(rdram, ctx, matrix_module, fmtx_slot::pop);
}

// The set-up callback that qzChanOpen puts in each list at orders 30 and 200. The state's frame is
// begun even when the index names no channel; only the clip commands depend on the record.
TRELIC_FUNC void qzChanBeginDraw(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t address = channel_address(rdram, game::kit::Arguments(rdram, ctx).signed_word(0));
    // This is the address of the cell that holds the write position, not the position itself,
    // hence the two-step access in the loop below.
    const uint32_t cursor = neighbours.call(rdram, ctx, graphics_module, gmgr_slot::get_list_cursor).v0;
    neighbours.call(rdram, ctx, state_module, stat_slot::begin_frame);
    if (address == 0) {
        return;
    }
    const uint32_t ratio = GuestRecord(rdram, address).u8(channel::clip_ratio);
    // The same range that the clip ratio key of qzChanSet clamps to. A record still zero from the
    // table's fill has ratio 0 and emits no clip commands.
    if (ratio < 1 || ratio > 6) {
        return;
    }
    // Each pass writes one 8-byte command at the current position and stores the advanced position
    // back, 32 bytes in all, so whoever writes next continues after them.
    for (uint32_t k = 0; k < 4; ++k) {
        const uint32_t command = guest_word(rdram, cursor);
        guest_word(rdram, command) = clip_ratio_commands[k];
        // The first two commands take the ratio itself and the last two its negative in 16 bits:
        // ratio 2 gives 2, 2, 0xFFFE, 0xFFFE.
        guest_word(rdram, command + 4) = k < 2 ? ratio : 0x10000u - ratio;
        guest_word(rdram, cursor) = command + 8;
    }
}

// Runs from the channel's list at order 25 while the overhead view is on. It paints the backdrop,
// then replaces the projection, view and origin that qzChanDraw loaded. Without a valid channel
// only the backdrop is drawn.
TRELIC_FUNC void qzChanDebugViewBegin(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t address = channel_address(rdram, game::kit::Arguments(rdram, ctx).signed_word(0));
    neighbours.call(GuestCall(rdram, ctx).single(1.0f).single(1.0f).single(1.0f).single(1.0f), geometry_module,
                    geom_slot::set_color);
    neighbours.call(rdram, ctx, geometry_module, geom_slot::fill_rect, {0, 0, backdrop_width, backdrop_height});
    if (address == 0) {
        return;
    }
    const GuestRecord channel(rdram, address);
    const GuestRecord data = module.cells(rdram);
    // The view reaches twice the far distance to each side of the camera, so the whole frustum
    // fits whichever way it points: far 1000 gives -2000 to 2000 on both axes.
    const float span = 2.0f * channel.f32(channel::frustum + 20);
    game::kit::GuestStackFrame frame(ctx, 2 * matrix_bytes);
    const uint32_t projection = frame.reserve(matrix_bytes);
    const uint32_t view = frame.reserve(matrix_bytes);
    neighbours.call(GuestCall(rdram, ctx)
                        .word(projection)
                        .single(-span)
                        .single(span)
                        .single(-span)
                        .single(span)
                        .single(data.f32(debug_view_near))
                        .single(data.f32(debug_view_far)),
                    matrix_module, fmtx_slot::ortho);
    // The quarter turn is folded into the projection, which lets the view matrix below stay a
    // plain translation.
    neighbours.call(rdram, ctx, matrix_module, fmtx_slot::rotate, {projection, quarter_turn_bits, x_axis});
    neighbours.call(rdram, ctx, matrix_module, fmtx_slot::set_projection, {projection});
    neighbours.call(rdram, ctx, matrix_module, fmtx_slot::identity, {view});
    const GuestRecord view_matrix(rdram, view);
    // Only x and y follow the camera. Height stays 0, so the camera's own height does not shift
    // the picture.
    view_matrix.set_f32(4 * 12, -channel.f32(channel::camera + 4 * 12));
    view_matrix.set_f32(4 * 13, -channel.f32(channel::camera + 4 * 13));
    view_matrix.set_f32(4 * 14, 0.0f);
    neighbours.call(rdram, ctx, matrix_module, fmtx_slot::set_view, {view});
    // qzChanDraw had moved the origin to the camera. The view above already carries the full world
    // offset, so the origin returns to zero or the camera position would count twice.
    neighbours.call(GuestCall(rdram, ctx).single(0.0f).single(0.0f).single(0.0f), matrix_module, fmtx_slot::set_origin);
}

// Draws the channel's frustum as a flat triangle over the overhead picture, from the list at order
// 250. The state push and pop and the fan's mark and draw stay paired even when the index is
// invalid; only the vertices are left out.
TRELIC_FUNC void qzChanDebugViewDraw(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t address = channel_address(rdram, game::kit::Arguments(rdram, ctx).signed_word(0));
    // Clearing the depth keeps scenery already drawn from hiding the triangle.
    neighbours.call(rdram, ctx, graphics_module, gmgr_slot::clear_depth);
    neighbours.call(GuestCall(rdram, ctx).single(0.0f).single(0.0f), state_module, stat_slot::set_fog);
    neighbours.call(rdram, ctx, state_module, stat_slot::push);
    neighbours.call(rdram, ctx, state_module, stat_slot::set_flags, {debug_state_set});
    neighbours.call(rdram, ctx, state_module, stat_slot::clear_flags, {debug_state_clear});
    neighbours.call(rdram, ctx, vertex_module, dgeo_slot::mark_fan);
    if (address != 0) {
        const GuestRecord channel(rdram, address);
        for (const uint32_t corner : debug_triangle_corners) {
            // A point is three singles, 12 bytes apart from the next. Only its world x and y are
            // used, cut to whole units; the height is the same fixed value for all three corners,
            // which keeps the triangle level.
            const uint32_t point = channel::points_world + 12 * corner;
            neighbours.call(GuestCall(rdram, ctx)
                                .signed_word(truncate_to_word(channel.f32(point)))
                                .signed_word(truncate_to_word(channel.f32(point + 4)))
                                .signed_word(debug_triangle_height)
                                .word(0)
                                .word(0)
                                .word(255)
                                .word(0)
                                .word(0)
                                .word(128),
                            vertex_module, dgeo_slot::add_vertex);
        }
    }
    neighbours.call(rdram, ctx, vertex_module, dgeo_slot::draw_fan);
    neighbours.call(rdram, ctx, state_module, stat_slot::pop);
}

} // namespace view_channels_draw_cpp
