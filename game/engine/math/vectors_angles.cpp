// Directions and angles: heading about z from +y toward -x, pitch toward +z. Near the
// poles (|pitch| beyond the module's threshold) the pitch is brought back by whole
// periods and folded, and the mirrored formulas apply.
#include "game/engine/math/guest_floats.h"
#include "game/engine/math/vectors_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"

namespace vectors_angles_cpp {

using namespace game::engine::vectors;
using game::engine::guest_floats::load_vec3;
using game::engine::guest_floats::Vec3;
using game::kit::GuestRecord;
namespace math_slot = game::engine::scalar_math::slot;

TRELIC_FUNC void qzVecToAngles(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t heading = args.word(0);
    const uint32_t pitch = args.word(1);
    const uint32_t v = args.word(2);
    // The caller's vector becomes its unit vector; a zero vector stays as it is.
    module.call(rdram, ctx, qzVecNormalize_offset, {v, v});
    const Vec3 unit = load_vec3(rdram, v);
    game::kit::guest_put_f32(rdram, heading, math_of(rdram, ctx, math_slot::atan2, -unit.x, unit.y));
    game::kit::guest_put_f32(rdram, pitch, math_of(rdram, ctx, math_slot::asin, unit.z));
}

TRELIC_FUNC void qzVecFromAngles(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx);
    const uint32_t out = args.word();
    const float heading = args.single();
    float pitch = args.single();
    const GuestRecord data = module.cells(rdram);
    const float threshold = data.f32(state::pole_threshold);
    const float magnitude = 0.0f < pitch ? pitch : -pitch;
    Vec3 v;
    if (magnitude < threshold) {
        const float cos_pitch = math_of(rdram, ctx, math_slot::cos, pitch);
        const float sin_heading = math_of(rdram, ctx, math_slot::sin, heading);
        const float cos_heading = math_of(rdram, ctx, math_slot::cos, heading);
        const float sin_pitch = math_of(rdram, ctx, math_slot::sin, pitch);
        v = {cos_pitch * -sin_heading, cos_pitch * cos_heading, sin_pitch};
    } else if (magnitude > threshold) {
        while (pitch > data.f32(state::upper_wrap)) {
            pitch -= data.f32(state::upper_period);
        }
        while (pitch < data.f32(state::lower_wrap)) {
            pitch += data.f32(state::lower_period);
        }
        if (pitch > threshold) {
            pitch = threshold - pitch;
        }
        if (pitch < data.f32(state::lower_fold)) {
            pitch = data.f32(state::lower_fold) - pitch;
        }
        const float cos_pitch = math_of(rdram, ctx, math_slot::cos, pitch);
        const float sin_heading = math_of(rdram, ctx, math_slot::sin, heading);
        const float cos_heading = math_of(rdram, ctx, math_slot::cos, heading);
        const float sin_pitch = math_of(rdram, ctx, math_slot::sin, pitch);
        v = {cos_pitch * sin_heading, cos_pitch * -cos_heading, sin_pitch};
    } else {
        // Exactly at the pole, or a pitch that is not a number.
        v = {0.0f, 0.0f, pitch > 0.0f ? 1.0f : -1.0f};
    }
    module.call(rdram, ctx, qzVecSet_offset, {out, bits(v.x), bits(v.y), bits(v.z)});
}

} // namespace vectors_angles_cpp
