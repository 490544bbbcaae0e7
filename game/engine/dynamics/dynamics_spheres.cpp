// The bounding spheres of the candidate gathering: a sphere grown until it also holds
// another, and whether a segment lies wholly inside a sphere. A sphere is four floats,
// centre x, y, z and radius; a segment six, its two end points.
#include "game/engine/dynamics/dynamics_math_calls.h"
#include "game/engine/math/guest_floats.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace dynamics_spheres_cpp {

using namespace game::engine::dynamics;
namespace kit = game::kit;
namespace fvec = game::engine::vectors;
using game::engine::guest_floats::load_vec3;
using game::engine::guest_floats::Vec3;

constexpr uint32_t radius = 12;
constexpr uint32_t vector_bytes = 12;

float squared_distance(const Vec3& e, const Vec3& c) {
    const float dx = e.x - c.x;
    const float dy = e.y - c.y;
    const float dz = e.z - c.z;
    return (dx * dx + dy * dy) + dz * dz;
}

TRELIC_FUNC void udyn_sphereMerge(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t a = args.word(0);
    const uint32_t b = args.word(1);
    const float ra = kit::guest_f32(rdram, a + radius);
    const float rb = kit::guest_f32(rdram, b + radius);

    const float d = square_root(rdram, ctx, squared_distance(load_vec3(rdram, a), load_vec3(rdram, b)));
    if (d + ra <= rb) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    // QUIRK: with B inside A the merge takes the mean radius, which does not enclose A, as the game computes it.
    const float r = ((d + rb) + ra) * 0.5f;
    kit::GuestStackFrame frame(ctx, vector_bytes);
    const uint32_t v = frame.reserve(vector_bytes);
    vectors(rdram, ctx, fvec::slot::sub, {v, a, b});
    const float length = vector_length(rdram, ctx, v);
    if (length > module.cells(rdram).f32(state::least_merge_distance)) {
        vectors(rdram, ctx, fvec::slot::scale, {v, v, bits((r - rb) / length)});
        vectors(rdram, ctx, fvec::slot::add, {b, b, v});
    }
    kit::guest_put_f32(rdram, b + radius, r);
    kit::return_unsigned(ctx, 1);
}

TRELIC_FUNC void udyn_segmentInSphere(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t segment = args.word(0);
    const uint32_t sphere = args.word(1);
    const Vec3 c = load_vec3(rdram, sphere);
    const float r = kit::guest_f32(rdram, sphere + radius);
    const float r2 = r * r;
    const bool inside = squared_distance(load_vec3(rdram, segment), c) <= r2 &&
                        squared_distance(load_vec3(rdram, segment + vector_bytes), c) <= r2;
    kit::return_unsigned(ctx, inside ? 1 : 0);
}

} // namespace dynamics_spheres_cpp
