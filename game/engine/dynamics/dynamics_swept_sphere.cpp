// The sphere that bounds a moving sphere: one of a given margin carried along a
// straight line from A to B. Its centre is the midpoint, its radius half the distance
// plus the margin; a negative margin shrinks it.
#include "game/engine/dynamics/dynamics_math_calls.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace dynamics_swept_sphere_cpp {

using namespace game::engine::dynamics;
namespace kit = game::kit;
namespace fvec = game::engine::vectors;

constexpr uint32_t radius = 12;

TRELIC_FUNC void udyn_sphereFromBox(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t sphere = args.word(0);
    const uint32_t a = args.word(1);
    const uint32_t b = args.word(2);
    const float margin = std::bit_cast<float>(args.word(3));
    // The half-way vector is built in the sphere's centre, so the sphere may lie on B
    // but not on A, which is read again at the end.
    vectors(rdram, ctx, fvec::slot::sub, {sphere, b, a});
    vectors(rdram, ctx, fvec::slot::scale, {sphere, sphere, bits(0.5f)});
    kit::guest_put_f32(rdram, sphere + radius, margin + vector_length(rdram, ctx, sphere));
    vectors(rdram, ctx, fvec::slot::add, {sphere, a, sphere});
}

} // namespace dynamics_swept_sphere_cpp
