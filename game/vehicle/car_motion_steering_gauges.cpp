// The steering gauges of one car, drawn near the bottom of a 320 x 240 screen: a backing
// strip and, centred on x = 160, three bands (the steering limit at the car's speed, the
// target the input asks for, the current angle; 70 degrees span 120 pixels) and a tick at
// the steering input.
#include "game/engine/render_core/console_float.h"
#include "game/engine/render_core/geometry_builder.h"
#include "game/kit/guest_arguments.h"
#include "game/vehicle/car_motion_vector_calls.h"
#include "qev/translated_function.h"

namespace car_motion_steering_gauges_cpp {

using namespace game::vehicle::car_motion;
namespace kit = game::kit;
namespace geom_slot = game::engine::geometry_builder::slot;

namespace {

constexpr float centre = 160.0f;
constexpr float half_scale = 120.0f;
constexpr float full_angle = 70.0f;

void colour(uint8_t* rdram, trelic_context* ctx, float red, float green, float blue, float alpha) {
    kit::GuestCall call(rdram, ctx);
    call.single(red).single(green).single(blue).single(alpha);
    call.call_export(kit::guest_word(rdram, neighbours::geometry), geom_slot::set_color);
}
void rectangle(uint8_t* rdram, trelic_context* ctx, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    kit::call_module_slot(
        rdram, ctx, neighbours::geometry, geom_slot::fill_rect,
        {static_cast<uint32_t>(x0), static_cast<uint32_t>(y0), static_cast<uint32_t>(x1), static_cast<uint32_t>(y1)});
}
int32_t pixel(float x) {
    return game::engine::truncate_to_word(x);
}
/// A band from the centre to `fraction` of the half-scale, left to right.
void band(uint8_t* rdram, trelic_context* ctx, float fraction, int32_t y0, int32_t y1) {
    const float j = fraction * half_scale;
    float left = centre, right = j + centre;
    if (!(fraction > 0.0f)) {
        left = j + centre;
        right = centre;
    }
    rectangle(rdram, ctx, pixel(left), y0, pixel(right), y1);
}

} // namespace

TRELIC_FUNC void motn_drawSteeringGauges(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord c = car_record(rdram, kit::Arguments(rdram, ctx).word(0));
    const float backing = constant(rdram, state::steering_gauge_backing);
    colour(rdram, ctx, backing, backing, 1.2f, 1.0f);
    rectangle(rdram, ctx, 40, 191, 280, 200);

    const float limit = curve_at(rdram, ctx, state::steer_limit_curve, c.f32(car::speed));
    const float m = half_scale * (limit / full_angle);
    colour(rdram, ctx, 1.0f, 0.0f, 0.0f, 1.0f);
    rectangle(rdram, ctx, pixel(centre - m), 192, pixel(m + centre), 199);

    const float response = curve_at(rdram, ctx, state::steer_response_curve, c.f32(car::steer_input));
    colour(rdram, ctx, 0.0f, 1.0f, 0.0f, 1.0f);
    band(rdram, ctx, (limit * response) / full_angle, 193, 198);

    colour(rdram, ctx, 0.0f, 0.0f, 1.0f, 1.0f);
    band(rdram, ctx, c.f32(car::steer_angle) / full_angle, 194, 197);

    const float tick = (1.0f * c.f32(car::steer_input)) * half_scale + centre + 1.0f;
    colour(rdram, ctx, 1.0f, 1.0f, 1.0f, 1.0f);
    rectangle(rdram, ctx, pixel(tick - 2.0f), 189, pixel(tick), 202);
}

} // namespace car_motion_steering_gauges_cpp
