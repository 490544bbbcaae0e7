// The geometry builder's screen helpers: a flat colour and a filled rectangle,
// written into the graphics manager's current display list.
#include "game/engine/render_core/engine_exports.h"
#include "game/engine/render_core/console_float.h"
#include "game/engine/render_core/geometry_builder.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "qev/translated_function.h"

namespace geometry_screen_cpp {

using namespace game::engine;
using namespace game::engine::geometry_builder;

namespace {

/// A colour channel as the console converts it: the product with 255 truncated to
/// an unsigned word, of which the low byte counts; a negative product gives 255.
uint32_t channel_byte(float channel) {
    const float product = channel * 255.0f;
    if (product < 0.0f) {
        return 0xFF;
    }
    if (!(product < 4294967296.0f)) {
        return 0xFF; // QUIRK: NaN and products past the word's range convert to all ones
    }
    return static_cast<uint32_t>(truncate_to<int64_t>(product)) & 0xFF;
}

uint32_t clamp_to(int32_t value, uint32_t size) {
    if (value < 0) {
        return 0;
    }
    return static_cast<uint32_t>(value) >= size ? size - 1 : static_cast<uint32_t>(value);
}

uint32_t list_cursor(uint8_t* rdram, trelic_context* ctx) {
    return neighbours.call(rdram, ctx, graphics_module, gmgr_slot::get_list_cursor).v0;
}

} // namespace

TRELIC_FUNC void qzGeomSetColor(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx);
    const uint32_t r = channel_byte(args.single());
    const uint32_t g = channel_byte(args.single());
    const uint32_t b = channel_byte(args.single());
    const uint32_t a = channel_byte(args.single());
    const uint32_t packed = ((r << 8) & 0xF800) | ((g << 3) & 0x07C0) | ((b >> 2) & 0x003E) | (a & 1);
    CommandWriter out(rdram, list_cursor(rdram, ctx));
    out.put(command::pipe_sync, 0);
    out.put(command::prim_color, (r << 24) | (g << 16) | (b << 8) | a);
    out.put(command::fill_color, (packed << 16) | packed);
}

TRELIC_FUNC void qzGeomFillRect(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const int32_t x0 = args.signed_word(0);
    const int32_t y0 = args.signed_word(1);
    const int32_t x1 = args.signed_word(2);
    const int32_t y1 = args.signed_word(3);
    const uint32_t cursor = list_cursor(rdram, ctx);
    const uint32_t height = neighbours.call(rdram, ctx, graphics_module, gmgr_slot::get_screen_height).v0 & 0xFFFF;
    const uint32_t width = neighbours.call(rdram, ctx, graphics_module, gmgr_slot::get_screen_width).v0 & 0xFFFF;
    // The arguments count upward from the bottom edge; the RDP counts down from the top.
    const int32_t bottom_row = static_cast<int32_t>(height) - 1;
    const uint32_t ulx = clamp_to(x0, width);
    const uint32_t lrx = clamp_to(x1, width);
    const uint32_t uly = clamp_to(bottom_row - y1, height);
    const uint32_t lry = clamp_to(bottom_row - y0, height);
    CommandWriter out(rdram, cursor);
    out.put(command::pipe_sync, 0);
    out.put(command::cycle_type, command::fill_cycle);
    out.put(command::render_mode, command::fill_render_mode);
    out.put(command::pipe_sync, 0);
    // Whole pixels in 10.2 coordinates.
    out.put(command::fill_rectangle | rcp::RectangleX.place(lrx << 2) | rcp::RectangleY.place(lry << 2),
            rcp::RectangleX.place(ulx << 2) | rcp::RectangleY.place(uly << 2));
    out.put(command::pipe_sync, 0);
    out.put(command::cycle_type, command::two_cycle);
}

} // namespace geometry_screen_cpp
