// The logo's frame: its brightness follows a sine up to the image's end angle over the
// first 90 frames and stays full afterwards.
#include "game/engine/math/scalar_math.h"
#include "game/engine/render_core/console_float.h"
#include "game/engine/render_core/render_state.h"
#include "game/engine/textures/sprites.h"
#include "game/front_end/logo.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_call.h"
#include "qev/translated_function.h"

namespace logo_draw_cpp {

using namespace game::front_end::logo;
using game::kit::call_module_slot;
namespace math_slot = game::engine::scalar_math::slot;
namespace stat_slot = game::engine::render_state::slot;
namespace sprt_key = game::engine::sprites::key;
namespace sprt_slot = game::engine::sprites::slot;

// Draws one frame of the logo from the sprite and fade counter that logo_moduleEntry leaves in the
// module's cells. While the counter is below its limit, a draw advances it, turns it into an angle
// and asks the scalar maths module for the sine, which becomes a grey level. That level goes into
// the sprite, which is then drawn between a push and a pop of the render state.
constexpr uint32_t full_level = 255;

TRELIC_FUNC void logo_draw(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::GuestRecord s = module.cells(rdram);
    uint32_t level = full_level;
    // The counter moves once per draw, not with elapsed time, and stops at fade_frames; from then
    // on level keeps its full value.
    if (s.s32(state::fade_frame) < fade_frames) {
        const int32_t frame = s.s32(state::fade_frame) + 1;
        s.set_s32(state::fade_frame, frame);
        // The angle's share in double, so that the last frame's angle is the end angle itself.
        const float angle = static_cast<float>(double{s.f32(state::fade_end_angle)} * frame / 90.0);
        game::kit::GuestCall sine(rdram, ctx);
        const float rise =
            sine.single(angle).call_export(game::kit::guest_word(rdram, neighbours::scalar_math), math_slot::sin).f0;
        // The product is cut, not rounded: with an end angle of pi/2, frame 45 gives 0.7071 * 255
        // = 180.3, so level 180.
        level = static_cast<uint32_t>(game::engine::truncate_to_word(double{rise} * 255.0));
    }
    call_module_slot(rdram, ctx, neighbours::render_state, stat_slot::push);
    call_module_slot(rdram, ctx, neighbours::render_state, stat_slot::set_flags, {draw_mode_set});
    call_module_slot(rdram, ctx, neighbours::render_state, stat_slot::clear_flags, {draw_mode_cleared});
    // Three equal colour values change the brightness without a tint; the end key closes the
    // argument list.
    call_module_slot(rdram, ctx, neighbours::sprites, sprt_slot::set,
                     {s.u32(state::sprite), sprt_key::colour, level, level, level, 255, sprt_key::end});
    call_module_slot(rdram, ctx, neighbours::sprites, sprt_slot::draw_one, {s.u32(state::sprite)});
    call_module_slot(rdram, ctx, neighbours::render_state, stat_slot::pop);
}

} // namespace logo_draw_cpp
