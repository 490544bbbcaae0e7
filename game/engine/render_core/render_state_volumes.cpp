// Two drawing services that write whole command sequences themselves: the two-pass
// depth volume and the clipped screen rectangle.
#include "game/kit/guest_arguments.h"
#include "game/main_segment/asset_directory.h"
#include "pallix/libultra_entry_points.h"
#include "qev/translated_function.h"
#include "game/engine/render_core/render_state_calls.h"

namespace game::engine::render_state {

namespace {

using main_segment::texture_asset_tag;
// Texture asset fields.
constexpr uint32_t texture_flags = 0x14;
// The size is read as unsigned 16-bit texels; qzStateDrawRect multiplies texture fractions by it
// to get texel positions.
constexpr uint32_t texture_width = 0x1C;
constexpr uint32_t texture_height = 0x1E;
// When this flag is set, qzStateDrawRect leaves out textured_combiner, so the combiner already in
// force colours the rectangle.
constexpr uint32_t keeps_combiner = 0x1000;

// The first cycle passes its colour on and the second blends it as a depth-tested translucent
// surface, so this mode needs the two-cycle type set first. It compares depth but does not update
// it, so the two passes change the depth buffer through the colour image alone.
constexpr uint32_t volume_render_mode = rcp::G_RM_PASS | rcp::G_RM_ZB_XLU_SURF2;
// The last argument is the field's width in bits, so setting this mode leaves the other mode bits
// as they were.
constexpr uint32_t texture_lod = rcp::f3dex2::otherModeWord0(rcp::f3dex2::G_SETOTHERMODE_H, rcp::G_MDSFT_TEXTLOD, 1);
constexpr uint32_t texture_perspective =
    rcp::f3dex2::otherModeWord0(rcp::f3dex2::G_SETOTHERMODE_H, rcp::G_MDSFT_TEXTPERSP, 1);
constexpr uint32_t alpha_compare =
    rcp::f3dex2::otherModeWord0(rcp::f3dex2::G_SETOTHERMODE_L, rcp::G_MDSFT_ALPHACOMPARE, 2);
// A textured rectangle samples through tile descriptor 1, so the texture must be described there
// before the rectangle runs.
constexpr uint8_t rectangle_tile = 1;

/// One combiner cycle giving `color` and `alpha`; the second cycle passes the first on.
constexpr rcp::CombineWords plain_combiner(uint32_t color, uint32_t alpha) {
    // The combiner computes (A - B) * C + D. With A, B and C at zero just D remains, so the chosen
    // inputs come through unchanged.
    return rcp::combineWords({rcp::G_CCMUX_0, rcp::G_CCMUX_0, rcp::G_CCMUX_0, color, rcp::G_ACMUX_0, rcp::G_ACMUX_0,
                              rcp::G_ACMUX_0, alpha},
                             {rcp::G_CCMUX_0, rcp::G_CCMUX_0, rcp::G_CCMUX_0, rcp::G_CCMUX_COMBINED, rcp::G_ACMUX_0,
                              rcp::G_ACMUX_0, rcp::G_ACMUX_0, rcp::G_ACMUX_COMBINED});
}
// Alpha is 1, not 0, so that the translucent blend replaces the stored pixel with black instead of
// mixing with it.
constexpr rcp::CombineWords black_combiner = plain_combiner(rcp::G_CCMUX_0, rcp::G_ACMUX_1);
constexpr rcp::CombineWords primitive_combiner = plain_combiner(rcp::G_CCMUX_PRIMITIVE, rcp::G_ACMUX_PRIMITIVE);
/// Texel 0 times the primitive colour, alpha alike.
constexpr rcp::CombineWords textured_combiner = rcp::combineWords(
    {rcp::G_CCMUX_TEXEL0, rcp::G_CCMUX_0, rcp::G_CCMUX_PRIMITIVE, rcp::G_CCMUX_0, rcp::G_ACMUX_TEXEL0, rcp::G_ACMUX_0,
     rcp::G_ACMUX_PRIMITIVE, rcp::G_ACMUX_0},
    {rcp::G_CCMUX_0, rcp::G_CCMUX_0, rcp::G_CCMUX_0, rcp::G_CCMUX_COMBINED, rcp::G_ACMUX_0, rcp::G_ACMUX_0,
     rcp::G_ACMUX_0, rcp::G_ACMUX_COMBINED});

// Asks the graphics neighbour through one of its export slots; callers that need a 16-bit size
// mask the result themselves.
uint32_t graphics_value(uint8_t* rdram, trelic_context* ctx, uint32_t slot) {
    return neighbours.call(rdram, ctx, neighbour_cell(acquired::graphics), slot).v0;
}

// Both passes of the volume use this word, so the depth buffer is addressed with the same row
// width and 16-bit pixel size as the framebuffer.
uint32_t color_image_word(uint32_t width) {
    return rcp::imageWord0(rcp::G_SETCIMG, rcp::G_IM_FMT_RGBA, rcp::G_IM_SIZ_16b, width);
}

// Image commands need a physical address, because the display processor does not go through the
// CPU's address translation.
uint32_t physical(uint8_t* rdram, trelic_context* ctx, uint32_t address) {
    return kit::GuestCall(rdram, ctx).word(address).call(osVirtualToPhysical_trelic).v0;
}

/// A screen edge in 10.2 fixed point: the 16-bit product, raised to 0 when not above 0.
int32_t edge(int32_t pixels) {
    // 100 pixels give 400, and -5 gives -20 and so 0. The narrowing comes first: 8192 pixels give
    // 32768, which wraps to a negative value and also ends as 0.
    const int16_t product = static_cast<int16_t>(pixels * 4);
    return product > 0 ? product : 0;
}

} // namespace

} // namespace game::engine::render_state

namespace render_state_volumes_cpp {

using namespace game::engine::render_state;
using game::kit::GuestCall;
using game::kit::GuestRecord;

// Draws the record's display list twice, with opposite culling and different colour targets. The
// first pass must finish before the second, whose depth test reads what the first one wrote.
TRELIC_FUNC void qzStateDrawVolume(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const GuestRecord r(rdram, game::kit::Arguments(rdram, ctx).word(0));
    namespace gm = game::engine::graphics_manager::slot;
    // The same value serves every append, also after the calls of other routines in between, so
    // the list position has to advance in guest memory and not in this local.
    const uint32_t cursor = list_cursor(rdram, ctx);
    const uint32_t framebuffer = graphics_value(rdram, ctx, gm::get_draw_buffer);
    const uint32_t depth_buffer = graphics_value(rdram, ctx, gm::get_depth_buffer);
    const uint32_t width = graphics_value(rdram, ctx, gm::get_screen_width) & 0xFFFF;
    const uint32_t list = r.u32(record::list);

    // Back faces in black into the depth buffer taken as a colour image.
    game::kit::append_command(rdram, cursor, rcp::f3dex2::geometryModeWord0(rcp::G_LIGHTING | rcp::f3dex2::G_CULL_BACK),
                              0);
    // Culling front faces leaves the back faces. Shading and depth testing are switched on here
    // and stay on for the second pass, which changes just the culling.
    game::kit::append_command(rdram, cursor, command::geometry_set,
                              rcp::f3dex2::G_CULL_FRONT | rcp::G_SHADE | rcp::G_ZBUFFER);
    // The pipeline must be idle before the modes below change, or primitives still being drawn
    // could pick up the new settings.
    call_own(rdram, ctx, qzStatePipeSync_offset);
    game::kit::append_command(rdram, cursor, command::cycle_type, command::two_cycle);
    game::kit::append_command(rdram, cursor, texture_lod, rcp::G_TL_TILE);
    game::kit::append_command(rdram, cursor, black_combiner.w0, black_combiner.w1);
    game::kit::append_command(rdram, cursor, alpha_compare, rcp::G_AC_NONE);
    call_own(rdram, ctx, qzStatePipeSync_offset);
    game::kit::append_command(rdram, cursor, command::render_mode, volume_render_mode);
    // Where a back face passes the depth test, black goes into the depth buffer as a value at or
    // next to the nearest depth. Front faces at those pixels then fail their own test, so they
    // survive where the scene hides the back face but not the front one.
    game::kit::append_command(rdram, cursor, color_image_word(width), physical(rdram, ctx, depth_buffer));
    game::kit::append_command(rdram, cursor, command::call_list, list);
    // The back faces must be fully written before the colour image changes and before the next
    // pass tests against them.
    call_own(rdram, ctx, qzStatePipeSync_offset);

    // Front faces, shaded, into the framebuffer.
    game::kit::append_command(rdram, cursor, color_image_word(width), physical(rdram, ctx, framebuffer));
    game::kit::append_command(rdram, cursor, command::shade_combiner_w0, command::shade_combiner_w1);
    game::kit::append_command(rdram, cursor, command::render_mode, volume_render_mode);
    game::kit::append_command(rdram, cursor, rcp::f3dex2::geometryModeWord0(rcp::f3dex2::G_CULL_FRONT), 0);
    game::kit::append_command(rdram, cursor, command::geometry_set, rcp::f3dex2::G_CULL_BACK);
    game::kit::append_command(rdram, cursor, command::call_list, list);

    // The list ran twice, so each statistic grows by double the record's figure: 120 vertices
    // count as 240.
    count(rdram, state::vertices, 2 * r.s16(record::vertices));
    count(rdram, state::fourth_count, 2 * r.s16(record::fourth_count));
    count(rdram, state::count_arguments, 2 * r.s16(record::count_argument));
    count(rdram, state::triangles, 2 * r.s16(record::triangles));
    count(rdram, state::records_drawn, 2);
    // The reset comes after both list calls, so neither pass can be affected by it.
    call_own(rdram, ctx, qzStateResetCombiner_offset);
}

// Takes the rectangle as x0, x1, y0, y1 with y counted upwards from the bottom of the screen, then
// texture fractions s0, s1, t0, t1. It turns y over, works out start and step in texels, and moves
// the start when the left or top edge lies off screen.
TRELIC_FUNC void qzStateDrawRect(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx);
    // Each read takes the next argument, so the order of these eight lines is the calling
    // convention and must not change.
    const int32_t x0 = args.signed_word();
    const int32_t x1 = args.signed_word();
    const int32_t y0 = args.signed_word();
    const int32_t y1 = args.signed_word();
    const float s0 = args.single();
    const float s1 = args.single();
    const float t0 = args.single();
    const float t1 = args.single();
    const uint32_t index = module.cells(rdram).u32(state::current_word) & word::texture_mask;
    const uint32_t cursor = list_cursor(rdram, ctx);
    const int32_t w = x1 - x0;
    const int32_t h = y1 - y0;
    // Empty and reversed rectangles leave before any command is written.
    if (w <= 0 || h <= 0) {
        return;
    }

    int16_t s_start = 0;
    int16_t t_start = 0;
    int16_t dsdx = 0;
    int16_t dtdy = 0;
    // Either marker means no texture: the primitive colour fills the rectangle, and the start and
    // step values stay 0, which also makes the edge corrections below 0.
    if (index == word::no_texture || index == word::no_texture_alt) {
        call_own(rdram, ctx, qzStatePipeSync_offset);
        game::kit::append_command(rdram, cursor, primitive_combiner.w0, primitive_combiner.w1);
    } else {
        const uint32_t texture =
            GuestCall(rdram, ctx).word(texture_asset_tag).word(index).call(game::main_segment::qzAssetGet_address).v0;
        // A texture index that names no loaded texture gives no size to map from: nothing is drawn.
        if (texture == 0) {
            return;
        }
        const GuestRecord t(rdram, texture);
        const float tw = static_cast<float>(t.u16(texture_width));
        const float th = static_cast<float>(t.u16(texture_height));
        // Both ends move by one texel, so the start shifts and the span keeps its length.
        const float s0_dash = s0 + 1.0f / tw;
        const float s1_dash = s1 + 1.0f / tw;
        // Start positions have 5 fraction bits. With a width of 32 and s0 = 0 the shifted start is
        // 1/32, giving 32 * 1/32 * 32 = 32, which is one texel.
        s_start = static_cast<int16_t>(truncate_to_word(tw * s0_dash * 32.0f));
        // The start is t1 and not t0, because the first row drawn is the top one and y1 is the top
        // edge.
        t_start = static_cast<int16_t>(truncate_to_word(th * t1 * 32.0f));
        const float span = tw * 1024.0f * (s1_dash - s0_dash);
        // Steps have 10 fraction bits. For width 32, s from 0 to 1 and w = 31, the span is 32768
        // and the step 32768 / 32 = 1024, one texel a pixel. With s from 1 to 0 the divisor is w
        // itself: -32768 / 31 gives -1057.
        dsdx = static_cast<int16_t>(
            truncate_to_word(s1_dash >= s0_dash ? span / static_cast<float>(w + 1) : span / static_cast<float>(w)));
        dtdy = static_cast<int16_t>(truncate_to_word(th * 1024.0f * (t1 - t0) / static_cast<float>(h + 1)));
        call_own(rdram, ctx, qzStatePipeSync_offset);
        if ((t.u32(texture_flags) & keeps_combiner) == 0) {
            game::kit::append_command(rdram, cursor, textured_combiner.w0, textured_combiner.w1);
        }
        // A rectangle has no depth to divide by, so perspective correction must be off for its
        // texture coordinates to be used as they are.
        game::kit::append_command(rdram, cursor, texture_perspective, rcp::G_TP_NONE);
    }

    const int32_t height = static_cast<int32_t>(neighbours
                                                    .call(rdram, ctx, neighbour_cell(acquired::graphics),
                                                          game::engine::graphics_manager::slot::get_screen_height)
                                                    .v0 &
                                                0xFFFF);
    // The last column and row are included: x0 = 10 and x1 = 41 give edges 40 and 168, which is
    // 128 quarter pixels or 32 pixels, one more than w.
    const uint32_t xh = static_cast<uint32_t>(edge(x1 + 1));
    const uint32_t yh = static_cast<uint32_t>(edge(height - y0 + 1));
    const uint32_t xl = static_cast<uint32_t>(edge(x0));
    // With a height of 240 and y1 = 41 the top edge is 199 * 4 = 796. The mask keeps whole pixels
    // within the 12-bit field.
    const uint32_t yl = static_cast<uint32_t>(edge(height - y1)) & 0xFFC;

    const int16_t left = static_cast<int16_t>(x0 * 4);
    const int16_t top = static_cast<int16_t>((height - y1) * 4);
    // Quarter pixels times a step with 10 fraction bits have 12, so the shift by 7 leaves the 5 of
    // a start position. For x0 = -10 and a step of 1024, -40 * 1024 >> 7 is -320; subtracting it
    // moves the start on by the 10 hidden texels.
    const int32_t k = left < 0 ? (int32_t{left} * dsdx) >> 7 : 0;
    // Rows run from t1 towards t0, so the step is negated here as in the last command.
    const int32_t d = (height - y1) * 4 < 0 ? (int32_t{top} * -int32_t{dtdy}) >> 7 : 0;

    // The two half commands that follow carry this rectangle's texture start and steps, so nothing
    // may be appended between the three.
    game::kit::append_command(
        rdram, cursor, rcp::commandWord0(rcp::G_TEXRECT) | rcp::RectangleX.place(xh) | rcp::RectangleY.place(yh),
        rcp::CommandTile.place(rectangle_tile) | rcp::RectangleX.place(xl) | rcp::RectangleY.place(yl));
    // The mask keeps a negative t from spilling its sign bits into the s half.
    game::kit::append_command(rdram, cursor, rcp::commandWord0(rcp::f3dex2::G_RDPHALF_1),
                              (static_cast<uint32_t>(s_start - k) << 16) |
                                  (static_cast<uint32_t>(t_start - d) & 0xFFFF));
    game::kit::append_command(rdram, cursor, rcp::commandWord0(rcp::f3dex2::G_RDPHALF_2),
                              (static_cast<uint32_t>(static_cast<uint16_t>(dsdx)) << 16) |
                                  (static_cast<uint32_t>(-int32_t{dtdy}) & 0xFFFF));
}

} // namespace render_state_volumes_cpp
