// The graphics manager's single commands: a list call, colours, colour conversion,
// fills, the viewport stack with its scissor, the perspective normalisation, the
// depth clear, the depth source and the primitive depth.
#include "game/engine/render_core/graphics_manager_calls.h"
#include "game/engine/render_core/console_float.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace game::engine::graphics_manager {

namespace {

/// A colour component from a float: c x 255 truncated to an unsigned word, its low byte.
uint32_t component(float c) {
    // Worked values: 0.5 gives 127.5 and so 127, and 1.0 gives 255.
    const float product = c * 255.0f;
    // The negated comparison sends a NaN to 0 together with zero and negatives, and the upper
    // bound keeps the product within an unsigned word before it is converted.
    if (!(product > 0.0f) || product >= 4294967296.0f) {
        return 0;
    }
    // Nothing clamps at 255: 1.5 gives 382, which is 0x17E, and the mask leaves 0x7E.
    return static_cast<uint32_t>(truncate_to<int64_t>(product)) & 0xFF;
}

// Red needs no mask because the shift pushes its higher bits out of the word; the other three are
// masked so that they can't spill into a neighbour.
uint32_t rgba_word(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return (r << 24) | ((g & 0xFF) << 16) | ((b & 0xFF) << 8) | (a & 0xFF);
}

// Keeps the top five bits of each 8-bit colour but the lowest bit of alpha, so an alpha of 255
// gives 1 and 128 gives 0. For 255, 128, 0, 1 the parts are 0xF800, 0x400, 0 and 1, together
// 0xFC01.
uint32_t rgba5551(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return ((r << 8) & 0xF800) | ((g << 3) & 0x7C0) | ((b >> 2) & 0x3E) | (a & 1);
}

// The fill colour register is 32 bits wide and covers two 16-bit pixels, so the pixel is repeated:
// 0xFC01 becomes 0xFC01FC01. The argument must fit in 16 bits, which rgba5551 ensures.
uint32_t fill_pair(uint32_t pixel) {
    return (pixel << 16) | pixel;
}

// The order of the fields matters: rect_at fills them by position from four consecutive halfwords,
// both x values first.
struct Rect {
    int16_t x0, x1, y0, y1; // y counted upward from the bottom edge
};

Rect rect_at(const kit::GuestRecord& r) {
    return {r.s16(0), r.s16(2), r.s16(4), r.s16(6)};
}

/// The fill rectangle over a bottom-up rectangle, flipped to rows from the top.
void append_fill_rect(uint8_t* rdram, const Rect& rect, int32_t height) {
    // Flipping swaps the roles of the y values: the upper edge comes from y1. With a height of
    // 240, y0 = 20 and y1 = 100 become rows 140 to 220.
    const int32_t ulx = rect.x0;
    const int32_t lrx = rect.x1;
    const int32_t uly = height - rect.y1;
    const int32_t lry = height - rect.y0;
    // Whole pixels in 10.2 coordinates.
    const auto x = [](int32_t pixels) { return rcp::RectangleX.place(static_cast<uint32_t>(pixels) << 2); };
    const auto y = [](int32_t pixels) { return rcp::RectangleY.place(static_cast<uint32_t>(pixels) << 2); };
    // The lower right corner goes into the first word and the upper left into the second, the
    // reverse of the scissor command in qzGfxApplyViewport.
    append(rdram, command::fill_rect | x(lrx) | y(lry), x(ulx) | y(uly));
}

void append_cycle(uint8_t* rdram, uint32_t cycle) {
    append(rdram, command::cycle_type, cycle);
}

/// After a fill: two-cycle mode and the neutral fill colour again.
void restore_after_fill(uint8_t* rdram) {
    // The sync lets the rectangle finish before the mode and colour it depends on are changed.
    append(rdram, command::pipe_sync, 0);
    append_cycle(rdram, command::cycle_two);
    append(rdram, command::fill_color, command::default_fill);
}

// Does no range check of its own; callers must pass an index below viewport::count.
uint32_t viewport_entry(uint32_t index) {
    return module.address_of(state::viewports + viewport::size * index);
}

// Gives a 12-bit coordinate in quarter pixels: 240 becomes 960. The mask wraps values outside 0 to
// 1023 pixels and does not clamp them.
uint32_t scissor_coordinate(int32_t pixels) {
    // The game computes these in single precision and truncates.
    return static_cast<uint32_t>(truncate_to_word(static_cast<float>(pixels) * 4.0f)) & 0xFFF;
}

} // namespace

} // namespace game::engine::graphics_manager

namespace graphics_manager_commands_cpp {

using namespace game::engine::graphics_manager;
using game::kit::GuestCall;
using game::kit::GuestRecord;

// The list is called with a push, so the processor returns to the frame's own list when the called
// one ends.
TRELIC_FUNC void qzGfxCallList(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    append(rdram, command::call_list, game::kit::Arguments(rdram, ctx).word(0));
}

TRELIC_FUNC void qzGfxSetPrimFillColorF(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx);
    // Each single() takes the next argument, so these reads stay separate statements: inside one
    // call's argument list their order would not be fixed.
    const uint32_t r = component(args.single());
    const uint32_t g = component(args.single());
    const uint32_t b = component(args.single());
    const uint32_t a = component(args.single());
    append(rdram, command::pipe_sync, 0);
    append(rdram, command::prim_color, rgba_word(r, g, b, a));
    // One call sets both colours, so the same shade serves primitives drawn through the combiner
    // and rectangles drawn in fill mode.
    append(rdram, command::fill_color, fill_pair(rgba5551(r, g, b, a)));
}

TRELIC_FUNC void qzGfxSetPrimFillColor(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    // Only the low byte of each word has an effect, so 256 counts as 0. Unlike the float variant,
    // this one appends no pipe sync of its own.
    const uint32_t r = args.word(0);
    const uint32_t g = args.word(1);
    const uint32_t b = args.word(2);
    const uint32_t a = args.word(3);
    append(rdram, command::prim_color, rgba_word(r, g, b, a));
    append(rdram, command::fill_color, fill_pair(rgba5551(r, g, b, a)));
}

TRELIC_FUNC void qzGfxSetEnvColorF(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx);
    const uint32_t r = component(args.single());
    const uint32_t g = component(args.single());
    const uint32_t b = component(args.single());
    const uint32_t a = component(args.single());
    append(rdram, command::env_color, rgba_word(r, g, b, a));
}

TRELIC_FUNC void qzGfxSetEnvColor(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    // Arguments are read by index here, so the order in which they are evaluated doesn't matter.
    append(rdram, command::env_color, rgba_word(args.word(0), args.word(1), args.word(2), args.word(3)));
}

TRELIC_FUNC void qzGfxSetConvert(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t k0 = args.word(0);
    const uint32_t k1 = args.word(1);
    const uint32_t k2 = args.word(2);
    const uint32_t k3 = args.word(3);
    const uint32_t k4 = args.word(4);
    const uint32_t k5 = args.word(5);
    // Six nine-bit coefficients are packed across 64 bits, and k2 straddles the two words: its
    // upper four bits end the first and its lower five start the second. For k2 = 0x155 these are
    // 0xA and 0x15. Negative coefficients keep their two's complement form in nine bits, so -1 is
    // stored as 0x1FF.
    append(rdram, command::set_convert | ((k0 & 0x1FF) << 13) | ((k1 & 0x1FF) << 4) | ((k2 >> 5) & 0xF),
           (k2 << 27) | ((k3 & 0x1FF) << 18) | ((k4 & 0x1FF) << 9) | (k5 & 0x1FF));
}

TRELIC_FUNC void qzGfxFillViewport(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const GuestRecord s = module.cells(rdram);
    // The rectangle takes the fill colour only in fill mode, so the mode and colour must precede
    // it and restore_after_fill must follow, or later drawing would still run in fill mode.
    append(rdram, command::pipe_sync, 0);
    append_cycle(rdram, command::cycle_fill);
    append(rdram, command::fill_color, fill_pair(rgba5551(args.word(0), args.word(1), args.word(2), 1)));
    // This is the rectangle qzGfxApplyViewport last stored, which need not be the top of the
    // viewport stack.
    append_fill_rect(rdram, rect_at(module.record(rdram, state::viewport_rect)), s.u16(state::screen_height));
    restore_after_fill(rdram);
}

TRELIC_FUNC void qzGfxClearScreen(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const GuestRecord s = module.cells(rdram);
    append(rdram, command::pipe_sync, 0);
    append_cycle(rdram, command::cycle_fill);
    append(rdram, command::fill_color, 0);
    // The full screen reads the same from either edge, so no flip is needed; 320 by 240 gives the
    // corner 1280, 960. The scissor in force still clips the fill.
    append(rdram,
           command::fill_rect | rcp::RectangleX.place(uint32_t{s.u16(state::screen_width)} << 2) |
               rcp::RectangleY.place(uint32_t{s.u16(state::screen_height)} << 2),
           0);
    restore_after_fill(rdram);
}

TRELIC_FUNC void qzGfxPushViewport(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    // Narrowing to 16 bits and widening again restores the sign: 0xFFFF is taken as -1.
    const auto half = [&](int index) { return static_cast<int32_t>(static_cast<int16_t>(args.word(index))); };
    const int32_t x0 = half(0);
    const int32_t x1 = half(1);
    const int32_t y0 = half(2);
    const int32_t y1 = half(3);
    const GuestRecord s = module.cells(rdram);
    const int32_t depth = s.s32(state::viewport_depth);
    // The depth is the number of entries in use and so also the index of the next free one. A push
    // onto a full stack is dropped without any command.
    if (depth < 0 || depth >= static_cast<int32_t>(viewport::count)) {
        return;
    }
    const uint32_t entry = viewport_entry(static_cast<uint32_t>(depth));
    // The entry has to be set up before it is applied, since applying reads the rectangle back
    // from it. The depth moves on last, and qzGfxBeginFrame sets it back to 0.
    module.call(GuestCall(rdram, ctx).word(entry).signed_word(x0).signed_word(x1).signed_word(y0).signed_word(y1),
                qzGfxSetupViewport_offset);
    module.call(GuestCall(rdram, ctx).signed_word(depth), qzGfxApplyViewport_offset);
    s.set_s32(state::viewport_depth, depth + 1);
}

TRELIC_FUNC void qzGfxApplyViewport(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t index = game::kit::Arguments(rdram, ctx).signed_word(0);
    // MENDED: a caller's index outside the ten entries would read and point the microcode past the stack.
    if (index < 0 || index >= static_cast<int32_t>(viewport::count)) {
        // A rejected index returns 0, appends nothing and leaves the stored rectangle alone; a
        // valid one returns the entry's address.
        game::kit::return_unsigned(ctx, 0);
        return;
    }
    const uint32_t entry = viewport_entry(static_cast<uint32_t>(index));
    const GuestRecord e(rdram, entry);
    const int32_t height = module.cells(rdram).u16(state::screen_height);
    // Subtracting the base of the cached segment gives the physical address, so 0x80123450 becomes
    // 0x00123450. The command carries an address and not the values, which are fetched when the
    // list runs.
    append(rdram, command::move_viewport, entry + viewport::scale - 0x80000000u);
    const int32_t x0 = e.s16(viewport::x0);
    const int32_t x1 = e.s16(viewport::x1);
    const int32_t y0 = e.s16(viewport::y0);
    const int32_t y1 = e.s16(viewport::y1);
    append(rdram,
           command::scissor | rcp::RectangleX.place(scissor_coordinate(x0)) |
               rcp::RectangleY.place(scissor_coordinate(height - y1)),
           rcp::RectangleX.place(scissor_coordinate(x1)) | rcp::RectangleY.place(scissor_coordinate(height - y0)));
    // Kept for qzGfxFillViewport, in the order rect_at reads: x0, x1, y0, y1.
    const GuestRecord rect = module.record(rdram, state::viewport_rect);
    rect.set_u16(0, static_cast<uint16_t>(x0));
    rect.set_u16(2, static_cast<uint16_t>(x1));
    rect.set_u16(4, static_cast<uint16_t>(y0));
    rect.set_u16(6, static_cast<uint16_t>(y1));
    game::kit::return_unsigned(ctx, entry);
}

TRELIC_FUNC void qzGfxSetPerspNorm(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    append(rdram, command::persp_norm, game::kit::Arguments(rdram, ctx).word(0));
}

TRELIC_FUNC void qzGfxClearDepth(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const GuestRecord s = module.cells(rdram);
    const uint32_t depth_buffer = s.u32(state::depth_buffer);
    const uint32_t framebuffer = s.u32(state::draw_framebuffer);
    // Both buffers are needed: the clear draws into the depth buffer as if it were the colour
    // image and must then have a framebuffer to switch back to.
    if (depth_buffer == 0 || framebuffer == 0) {
        return;
    }
    const uint16_t width = s.u16(state::screen_width);
    const int32_t height = s.u16(state::screen_height);
    const int32_t depth = s.s32(state::viewport_depth);
    // With no viewport pushed (or a damaged depth) the whole screen is cleared, not the
    // 32 bytes in front of the stack taken for a rectangle.
    Rect rect{0, static_cast<int16_t>(width), 0, static_cast<int16_t>(height)};
    // The top entry is one below the depth, so a depth of 1 selects entry 0. The record starts at
    // the entry's x0, where rect_at expects four consecutive halfwords.
    if (depth >= 1 && depth <= static_cast<int32_t>(viewport::count)) {
        rect = rect_at(GuestRecord(rdram, viewport_entry(static_cast<uint32_t>(depth - 1)) + viewport::x0));
    }
    append(rdram, command::pipe_sync, 0);
    // The render mode and the depth fill colour are still in force when the routine ends; only the
    // cycle type and the colour image are put back.
    append(rdram, command::render_mode, command::depth_clear_render_mode);
    append(rdram, command::pipe_sync, 0);
    append_cycle(rdram, command::cycle_fill);
    append(rdram, command::pipe_sync, 0);
    append(rdram, command::fill_color, command::far_depth_fill);
    append(rdram, command::pipe_sync, 0);
    // Fill rectangles write to the colour image only, so the depth buffer takes its place for one
    // rectangle, with the same width and 16-bit pixel size.
    append(rdram, color_image_word(width), to_physical(rdram, ctx, depth_buffer));
    append(rdram, command::pipe_sync, 0);
    append_fill_rect(rdram, rect, height);
    append(rdram, command::pipe_sync, 0);
    // Without this switch back, all later drawing would land in the depth buffer.
    append(rdram, color_image_word(width), to_physical(rdram, ctx, framebuffer));
    append(rdram, command::pipe_sync, 0);
    append_cycle(rdram, command::cycle_two);
    append(rdram, command::pipe_sync, 0);
}

TRELIC_FUNC void qzGfxCallInitList(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    append(rdram, command::call_list, module.address_of(state::init_list));
}

TRELIC_FUNC void qzGfxSetDepthSource(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const bool primitive = game::kit::Arguments(rdram, ctx).word(0) != 0;
    // Any nonzero argument selects the single depth set by qzGfxSetPrimDepth in place of the depth
    // of each pixel.
    append(rdram, command::depth_source, primitive ? rcp::G_ZS_PRIM : rcp::G_ZS_PIXEL);
}

// The depth fills the upper half of the word and leaves the depth delta below it at 0: 0x1234
// becomes 0x12340000.
TRELIC_FUNC void qzGfxSetPrimDepth(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    append(rdram, command::prim_depth, game::kit::Arguments(rdram, ctx).word(0) << 16);
}

} // namespace graphics_manager_commands_cpp
