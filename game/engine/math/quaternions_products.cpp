// The quaternion product (scalar part q3) and the normalised blend along the shorter arc.
#include "game/engine/math/quaternions_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace quaternions_products_cpp {

using namespace game::engine::quaternions;
namespace math_slot = game::engine::scalar_math::slot;

// The Hamilton product a b, which depends on operand order: a = (1, 0, 0, 0) and b = (0, 1, 0, 0)
// give (0, 0, 1, 0), and swapping them gives (0, 0, -1, 0). The result is not normalised.
TRELIC_FUNC void qzQuatMul(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t out = args.word(0);
    const Quat a = load_quat(rdram, args.word(1));
    const Quat b = load_quat(rdram, args.word(2));
    const Quat t = {
        ((b[3] * a[0] + b[0] * a[3]) + b[2] * a[1]) - a[2] * b[1],
        ((b[3] * a[1] + b[1] * a[3]) + b[0] * a[2]) - a[0] * b[2],
        ((b[3] * a[2] + b[2] * a[3]) + b[1] * a[0]) - a[1] * b[0],
        ((b[3] * a[3] - a[0] * b[0]) - b[1] * a[1]) - a[2] * b[2],
    };
    // Through a temporary and the module's copy, so the result may be either operand.
    game::kit::GuestStackFrame frame(ctx, quat::size);
    const uint32_t temporary = frame.reserve(quat::size);
    store_quat(rdram, temporary, t);
    module.call(rdram, ctx, qzQuatCopy_offset, {out, temporary});
}

TRELIC_FUNC void qzQuatBlend(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx);
    const uint32_t out = args.word();
    const uint32_t a_address = args.word();
    const uint32_t b_address = args.word();
    float t = args.single();
    const Quat a = load_quat(rdram, a_address);
    const Quat b = load_quat(rdram, b_address);
    const float d = ((a[0] * b[0] + b[1] * a[1]) + b[2] * a[2]) + a[3] * b[3];
    // Taken before the sign change below, so that only b's weight flips: t = 0.25 with d < 0 gives
    // weights 0.75 and -0.25. Since b and -b are the same rotation, this blends towards the nearer
    // one. t is not clamped to [0, 1].
    const float u = 1.0f - t;
    if (d < 0.0f) {
        t = -t;
    }
    // Component by component, each operand read as it is when its turn comes.
    for (uint32_t i = 0; i < 4; ++i) {
        const float ai = game::kit::guest_f32(rdram, a_address + 4 * i);
        const float bi = game::kit::guest_f32(rdram, b_address + 4 * i);
        game::kit::guest_put_f32(rdram, out + 4 * i, ai * u + bi * t);
    }
    // Read back from guest memory, because the loop wrote its sums there and not to a host value.
    Quat o = load_quat(rdram, out);
    const float length =
        math_of(rdram, ctx, math_slot::sqrt, ((o[0] * o[0] + o[1] * o[1]) + o[2] * o[2]) + o[3] * o[3]);
    // A zero sum is left in out undivided. Otherwise a = (0, 0, 0, 1), b = (1, 0, 0, 0) and t =
    // 0.5 sum to (0.5, 0, 0, 0.5), of length 0.7071, and become about (0.7071, 0, 0, 0.7071).
    if (!(length == 0.0f)) {
        for (float& component : o) {
            component = component / length;
        }
        store_quat(rdram, out, o);
    }
}

} // namespace quaternions_products_cpp
