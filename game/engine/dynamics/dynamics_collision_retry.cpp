// The second collision pass of a body whose first one failed and whose caller reset it:
// the collision module hears the body's speed for the pass; a second failure puts the
// body back on its pose at the start of the step and tells the game (body callback 3).
#include <bit>

#include "game/engine/dynamics/dynamics_calls.h"
#include "game/engine/dynamics/dynamics_math_calls.h"
#include "game/engine/math/float_matrices.h"
#include "qev/translated_function.h"

namespace dynamics_collision_retry_cpp {

using namespace game::engine::dynamics;
namespace kit = game::kit;
namespace fmtx = game::engine::float_matrices;

namespace {

/// The collision pass's results this step reads.
constexpr uint32_t pass_failed = 2;
constexpr uint16_t gave_up = 3;
/// The collision module's speed hint when there is none.
constexpr float no_speed_hint = -1.0f;

} // namespace

TRELIC_FUNC void udyn_finishCollisionStep(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t b = args.word(0);
    const kit::GuestRecord r(rdram, b);
    set_sweep_speed(rdram, ctx, vector_length(rdram, ctx, b + body::velocity));
    const uint32_t outcome = module
                                 .call(rdram, ctx, udyn_resolveBodyCollision_offset,
                                       {b, args.word(1), args.word(2), args.word(3), args.word(4),
                                        std::bit_cast<uint32_t>(0.0f), args.word(5) & 0xFFu})
                                 .v0 &
                             0xFFFFu;
    r.set_u16(body::collision_result, static_cast<uint16_t>(outcome));
    set_sweep_speed(rdram, ctx, no_speed_hint);
    if (outcome != pass_failed) {
        return;
    }
    // Back to where the step began; the velocities stay as the caller set them.
    float_matrices(rdram, ctx, fmtx::slot::copy, {b + body::pose, b + body::start_pose});
    module.call(rdram, ctx, udyn_refreshBodyFrames_offset, {b});
    float_matrices(rdram, ctx, fmtx::slot::copy_3x3, {b + body::orientation, b + body::pose});
    float_matrices(rdram, ctx, fmtx::slot::transpose_3x3, {b + body::inverse_orientation, b + body::orientation});
    float_matrices(rdram, ctx, fmtx::slot::identity, {b + body::relative});
    r.set_u16(body::collision_result, gave_up);
    const uint32_t function = r.u32(body::callbacks + 4 * callback::gave_up);
    if (function != 0) {
        kit::GuestCall(rdram, ctx).word(b).word(r.u32(body::callback_arguments + 4 * callback::gave_up)).call(function);
    }
}

} // namespace dynamics_collision_retry_cpp
