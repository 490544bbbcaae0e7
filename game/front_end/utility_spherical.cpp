// Spherical coordinates (radius, azimuth in the x-y plane from x toward y, elevation
// from that plane toward z) to and from (x, y, z).
#include "game/front_end/utility_calls.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace utility_spherical_cpp {

using namespace game::front_end::utility;
namespace kit = game::kit;

TRELIC_FUNC void misc_cartesianToSpherical(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    const float x = args.single();
    const float y = args.single();
    const float z = args.single();
    const uint32_t radius = args.word();
    const uint32_t azimuth = args.word();
    const uint32_t elevation = args.word();
    const float hh = x * x + y * y;
    const float h = math_of(rdram, ctx, math_slot::sqrt, hh);
    const float r = math_of(rdram, ctx, math_slot::sqrt, hh + z * z);
    kit::guest_put_f32(rdram, radius, r);
    if (r == 0.0f) {
        kit::guest_put_f32(rdram, azimuth, 0.0f);
        kit::guest_put_f32(rdram, elevation, 0.0f);
        return;
    }
    // QUIRK: the azimuth's pair is divided by the 3D radius, so off the x-y plane it is not
    // on the unit circle where MATH's arc tangent is accurate; the game's angle is kept.
    kit::guest_put_f32(rdram, azimuth, math_of(rdram, ctx, math_slot::atan2, y / r, x / r));
    kit::guest_put_f32(rdram, elevation, math_of(rdram, ctx, math_slot::atan2, z / r, h / r));
}

TRELIC_FUNC void misc_vectorToSpherical(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    // The vector comes by value, its three floats in a0-a2 as bit patterns.
    const kit::Arguments args(rdram, ctx);
    kit::GuestCall call(rdram, ctx);
    call.single(std::bit_cast<float>(args.word(0)))
        .single(std::bit_cast<float>(args.word(1)))
        .single(std::bit_cast<float>(args.word(2)))
        .word(args.word(3))
        .word(args.word(4))
        .word(args.word(5));
    module.call(call, misc_cartesianToSpherical_offset);
}

TRELIC_FUNC void misc_sphericalToCartesian(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    const float radius = args.single();
    const float azimuth = args.single();
    const float elevation = args.single();
    const uint32_t x = args.word();
    const uint32_t y = args.word();
    const uint32_t z = args.word();
    const float ce = math_of(rdram, ctx, math_slot::cos, elevation);
    const float ca = math_of(rdram, ctx, math_slot::cos, azimuth);
    const float t = ce * radius;
    kit::guest_put_f32(rdram, x, t * ca);
    kit::guest_put_f32(rdram, y, t * math_of(rdram, ctx, math_slot::sin, azimuth));
    kit::guest_put_f32(rdram, z, radius * math_of(rdram, ctx, math_slot::sin, elevation));
}

TRELIC_FUNC void misc_sphericalToVector(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    const float radius = args.single();
    const float azimuth = args.single();
    const float elevation = args.single();
    const uint32_t v = args.word();
    kit::GuestCall call(rdram, ctx);
    call.single(radius).single(azimuth).single(elevation).word(v).word(v + 4).word(v + 8);
    module.call(call, misc_sphericalToCartesian_offset);
}

} // namespace utility_spherical_cpp
