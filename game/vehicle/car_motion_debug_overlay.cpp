// Debug gauges of the focus car (the first car created), drawn over the scene once a frame
// when switched on: the wheel drawer and the second drawer, and the three strips of one
// wheel, coloured from red to green by its friction saturation. Also the module's empty export.
#include "game/engine/render_core/console_float.h"
#include "game/engine/ui/font.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/vehicle/car_motion_calls.h"
#include "qev/translated_function.h"

namespace car_motion_debug_overlay_cpp {

using namespace game::vehicle::car_motion;
namespace kit = game::kit;
namespace font_slot = game::engine::font::slot;

namespace {

constexpr uint32_t gauge_font = 3;
// A quarter turn, and its negative, as the code loads their bits.
constexpr uint32_t quarter_turn_bits = 0x3FC90FE0u;
constexpr uint32_t negative_quarter_turn_bits = 0xBFC90FE0u;
constexpr uint32_t x_axis = 'x';
constexpr uint32_t z_axis = 'z';
constexpr uint32_t no_turn = 0;
constexpr uint32_t load_mode = 1;

kit::CallResult fmtx(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words = {}) {
    return kit::call_module_slot(rdram, ctx, neighbours::float_matrices, slot, words);
}

struct StripColour {
    uint32_t red;
    uint32_t green;
};

/// One strip under a matrix at (x, y), turned a quarter about `axis` unless it is `no_turn`.
void draw_strip(uint8_t* rdram, trelic_context* ctx, uint32_t x, uint32_t y, uint32_t axis, uint32_t angle,
                float length, float width, StripColour colour) {
    kit::GuestStackFrame frame(ctx, 64);
    const uint32_t m = frame.reserve(64);
    fmtx(rdram, ctx, fmtx_slot::identity, {m});
    fmtx(rdram, ctx, fmtx_slot::translate, {m, x, y, bits(0.0f)});
    if (axis != no_turn) {
        fmtx(rdram, ctx, fmtx_slot::rotate, {m, angle, axis});
    }
    fmtx(rdram, ctx, fmtx_slot::load, {m, load_mode});
    kit::GuestCall strip(rdram, ctx);
    strip.single(length).single(width).word(colour.red).word(colour.green).word(0);
    module.call(strip, motn_drawLevelGauge_offset);
    fmtx(rdram, ctx, fmtx_slot::pop);
}

/// A colour component as the code keeps it: truncated, then a signed halfword.
uint32_t component(float value) {
    return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(game::engine::truncate_to_word(value))));
}

} // namespace

TRELIC_FUNC void motn_noopExport12(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE}

TRELIC_FUNC void motn_drawDebugOverlay(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t focus = s.u32(state::first_car);
    if (focus == 0) {
        return;
    }
    if (car_record(rdram, focus).s32(car::debug_forces) != 0) {
        module.call(rdram, ctx, motn_drawWheelForces_offset, {focus});
    }
    if (s.u32(state::debug_extra_switch) != 0) {
        module.call(rdram, ctx, motn_drawProbeDisplay_offset, {focus});
    }
}

TRELIC_FUNC void motn_drawDebugGauges(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    const float saturation = args.single();
    const float b = args.single();
    const float c = args.single();
    const float a = args.single();
    const uint32_t x = std::bit_cast<uint32_t>(args.single());
    const uint32_t y = std::bit_cast<uint32_t>(args.single());

    kit::call_module_slot(rdram, ctx, neighbours::font, font_slot::set, {gauge_font});
    kit::call_module_slot(rdram, ctx, neighbours::font, font_slot::set_colour, {255, 0, 0, 255});
    const StripColour colour{component(255.0f - 255.0f * saturation), component(255.0f * saturation)};
    draw_strip(rdram, ctx, x, y, x_axis, quarter_turn_bits, constant(rdram, state::gauge_length_a) * a,
               constant(rdram, state::gauge_width_a), colour);
    draw_strip(rdram, ctx, x, y, z_axis, negative_quarter_turn_bits, constant(rdram, state::gauge_length_b) * b,
               constant(rdram, state::gauge_width_b), colour);
    draw_strip(rdram, ctx, x, y, no_turn, 0, constant(rdram, state::gauge_length_c) * c,
               constant(rdram, state::gauge_width_c), colour);
}

} // namespace car_motion_debug_overlay_cpp
