#pragma once
// The neighbours a device test of cars in a view stands in for, before its own: the
// graphics manager's screen is the picture's size and its images the test's own; the
// terrain's pass draws what it is handed at once, in the channel's callback run; the
// utility's approach lands on its target and its angles wrap as they are.
#include <cstdint>

#include "../support/view_frame.h"
#include "game/car/car_calls.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/terrain/terrain.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "module_spies.h"

namespace test::car_view_stand_ins {

/// Sets the stand-ins' behaviours; the `width` x `height` colour and depth images, 64-byte
/// aligned in memory taken by `alloc`.
inline view_frame::Images install(const view_frame::Alloc& alloc, uint32_t width, uint32_t height) {
    namespace gm = game::engine::graphics_manager;
    namespace misc = game::car::car::misc_slot;
    using game::kit::four_cc;
    auto& b = spies::spy_behaviours();
    b[{four_cc("GMGR"), gm::slot::get_screen_height}] = [height](uint8_t*, trelic_context* ctx) { ctx->r2 = height; };
    b[{four_cc("GMGR"), gm::slot::get_screen_width}] = [width](uint8_t*, trelic_context* ctx) { ctx->r2 = width; };
    view_frame::Images images{.width = width, .height = height};
    images.colour = (alloc(width * height * 2 + 64) + 63) & ~63u;
    images.depth = (alloc(width * height * 2 + 64) + 63) & ~63u;
    b[{four_cc("GMGR"), gm::slot::get_depth_buffer}] = [depth = images.depth](uint8_t*, trelic_context* ctx) {
        ctx->r2 = depth;
    };
    b[{four_cc("TERR"), game::engine::terrain::slot::defer_draw}] = [](uint8_t* rdram, trelic_context* ctx) {
        const game::kit::Arguments a(rdram, ctx);
        game::kit::GuestCall(rdram, ctx).word(a.word(0)).word(a.word(5)).call(a.word(4));
    };
    b[{four_cc("misc"), misc::approach_by_speed}] = [](uint8_t*, trelic_context* ctx) {
        game::kit::return_single(ctx, ctx->f12.fl);
    };
    b[{four_cc("misc"), misc::wrap_angle}] = [](uint8_t*, trelic_context* ctx) {
        game::kit::return_single(ctx, ctx->f12.fl);
    };
    return images;
}

} // namespace test::car_view_stand_ins
