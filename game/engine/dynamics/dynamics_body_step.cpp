// What the world step does to one body around its earliest hit: moving it back to a
// fraction of the step (velocities blended between the step's start and end, the pose
// integrated again from the start pose), the collision pass with its reset to the saved
// state when the pass asks for it, and the sweep of the body's sweep object against its
// secondary terrain candidates, keeping the earliest hit the first collider's filter takes.
#include "game/engine/collision/collision_queries.h"
#include "game/engine/collision/collision_query_records.h"
#include "game/engine/dynamics/dynamics_math_calls.h"
#include "game/engine/math/float_matrices.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace dynamics_body_step_cpp {

using namespace game::engine::dynamics;
namespace kit = game::kit;
namespace fmtx = game::engine::float_matrices;
namespace fvec = game::engine::vectors;
namespace isct = game::engine::collision_queries;

namespace {

constexpr uint32_t vector_bytes = 12;
constexpr uint32_t secondary_record_bytes = 40;

} // namespace

// Expects the end-of-step state in the body and the start state in its start fields. It saves the
// end state, blends the velocities by s, then integrates from the start pose with the step
// argument h and publishes the result.
TRELIC_FUNC void udyn_advanceToFraction(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t b = args.word(0);
    const float s = std::bit_cast<float>(args.word(1));
    const uint32_t h = args.word(2);
    const kit::GuestRecord r(rdram, b);
    r.set_f32(body::fraction, s);
    // Pose and velocities must be saved before the blends and copies below overwrite them in
    // place; afterwards the end-of-step state could not be recovered from the body.
    float_matrices(rdram, ctx, fmtx::slot::copy, {b + body::saved_pose, b + body::pose});
    vectors(rdram, ctx, fvec::slot::copy, {b + body::saved_velocity, b + body::velocity});
    vectors(rdram, ctx, fvec::slot::copy, {b + body::saved_angular_velocity, b + body::angular_velocity});
    blend_vectors(rdram, ctx, b + body::angular_velocity, b + body::start_angular_velocity, b + body::angular_velocity,
                  s);

    kit::GuestStackFrame frame(ctx, 2 * vector_bytes);
    const uint32_t start_world = frame.reserve(vector_bytes, 4);
    const uint32_t end_world = frame.reserve(vector_bytes, 4);
    const uint16_t mode = r.u16(body::integration_mode);
    if (mode == 0) {
        // The integrator forms the end velocity itself in this mode.
        blend_vectors(rdram, ctx, b + body::velocity, b + body::start_velocity, b + body::velocity, s);
        // The integrator moves the pose from where it stands, so it has to be put back to the
        // start first.
        float_matrices(rdram, ctx, fmtx::slot::copy, {b + body::pose, b + body::start_pose});
        float_matrices(rdram, ctx, fmtx::slot::transform_vector,
                       {b + body::start_pose, start_world, b + body::start_velocity});
    } else {
        float_matrices(rdram, ctx, fmtx::slot::transform_vector,
                       {b + body::start_pose, start_world, b + body::start_velocity});
        // Each velocity is turned by the pose of its own moment, so both are in one common frame
        // when blended. This needs the end pose, which is why the pose goes back to the start only
        // after it.
        float_matrices(rdram, ctx, fmtx::slot::transform_vector, {b + body::pose, end_world, b + body::velocity});
        blend_vectors(rdram, ctx, end_world, start_world, end_world, s);
        float_matrices(rdram, ctx, fmtx::slot::copy, {b + body::pose, b + body::start_pose});
    }
    module.call(rdram, ctx, udyn_integratePose_offset,
                {mode, b + body::pose, b + body::inverse_orientation, b + body::velocity, end_world,
                 b + body::angular_velocity, start_world, b + body::start_angular_velocity, h});
    // The orientation takes just the rotation of the new pose, and the refresh then places the
    // centre before the pose is published.
    float_matrices(rdram, ctx, fmtx::slot::copy_3x3, {b + body::orientation, b + body::pose});
    module.call(rdram, ctx, udyn_refreshBodyFrames_offset, {b});
    publish_body_pose(rdram, ctx, b);
}

// Runs the collision pass on a body that has colliders, stores its result and restores the state
// passed in if asked to. A body without colliders keeps its old collision result, but its
// step_cleared flag is still reset.
TRELIC_FUNC void udyn_runBodyCollision(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t b = args.word(0);
    const uint32_t saved_pose = args.word(1);
    const uint32_t saved_velocity = args.word(2);
    const uint32_t saved_angular = args.word(3);
    const uint32_t vector = args.word(4);
    const uint32_t blend_word = args.word(5);
    const kit::GuestRecord r(rdram, b);
    if (r.s32(body::collider_count) != 0) {
        // The sweep speed is set outside the body and follows its present velocity during the
        // solve. It is put back to -1 right after, before any restore or finishing call.
        set_sweep_speed(rdram, ctx, vector_length(rdram, ctx, b + body::velocity));
        const uint32_t result = module
                                    .call(rdram, ctx, udyn_resolveBodyCollision_offset,
                                          {b, saved_pose, saved_velocity, saved_angular, vector, blend_word, 1})
                                    .v0;
        // Other bodies read this: Pass::write_back shares a move with a partner only while the
        // partner's result is 0. It stays 2 after the restore below.
        r.set_u16(body::collision_result, static_cast<uint16_t>(result));
        set_sweep_speed(rdram, ctx, -1.0f);
        // 2: the pass asks for the state saved before the solve.
        if (result == 2) {
            float_matrices(rdram, ctx, fmtx::slot::copy, {b + body::pose, saved_pose});
            module.call(rdram, ctx, udyn_refreshBodyFrames_offset, {b});
            float_matrices(rdram, ctx, fmtx::slot::copy_3x3, {b + body::orientation, b + body::pose});
            // The inverse is built from the orientation, and that from the pose, so the three
            // copies must be restored in this order to agree.
            float_matrices(rdram, ctx, fmtx::slot::transpose_3x3,
                           {b + body::inverse_orientation, b + body::orientation});
            vectors(rdram, ctx, fvec::slot::copy, {b + body::velocity, saved_velocity});
            vectors(rdram, ctx, fvec::slot::copy, {b + body::angular_velocity, saved_angular});
            publish_body_pose(rdram, ctx, b);
            // Called last, so that it works on the restored and published state.
            module.call(rdram, ctx, udyn_finishCollisionStep_offset,
                        {b, saved_pose, saved_velocity, saved_angular, vector, 0});
        }
    }
    r.set_u16(body::step_cleared, 0);
}

// Returns the fraction of the earliest accepted hit and leaves that hit in kept. With no sweep
// object or no accepted hit it returns the module's initial fraction and kept is not written, so
// compare the fraction before using kept.
TRELIC_FUNC void udyn_sweepSecondaryCandidates(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t b = args.word(0);
    const uint32_t kept = args.word(1);
    const kit::GuestRecord r(rdram, b);
    kit::GuestStackFrame frame(ctx, matrix_bytes + isct::hit::size + 8);
    const uint32_t inverse = frame.reserve(matrix_bytes, 8);
    const uint32_t hit = frame.reserve(isct::hit::size, 8);
    const uint32_t best = frame.reserve(4, 4);
    kit::guest_put_f32(rdram, best, kit::guest_f32(rdram, module.address_of(state::initial_sweep_fraction)));
    // The pose does not change during the loop, so one inverse serves every candidate.
    float_matrices(rdram, ctx, fmtx::slot::invert_rigid, {inverse, b + body::pose});
    const uint32_t sweep_object = r.u32(body::sweep_object);
    if (sweep_object != 0) {
        const uint32_t records = r.u32(body::world) + world::secondary_records;
        for (uint16_t j = 0; j < r.u16(body::secondary_length); ++j) {
            // The body's candidates are a run in the world's table: with secondary_first at 4, j =
            // 2 is record 6, which starts 240 bytes into the table.
            const uint32_t record = records + secondary_record_bytes * (r.u16(body::secondary_first) + j);
            const uint32_t q =
                collision_queries(rdram, ctx, isct::slot::segment_box,
                                  {sweep_object, record, b + body::pose, inverse, b + body::relative, hit})
                    .v0;
            if (q != 0) {
                // The result can be dropped because the call lowers best and fills kept itself;
                // each later candidate is then measured against the lower fraction.
                module.call(rdram, ctx, udyn_acceptSweepHit_offset, {b, kept, best, hit});
            }
        }
    }
    kit::return_single(ctx, kit::guest_f32(rdram, best));
}

// Returns 1 when the hit is taken, 0 when it is not earlier than the best or not past the start,
// and -1 when the filter refuses it. Best and kept change only on 1.
TRELIC_FUNC void udyn_acceptSweepHit(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t b = args.word(0);
    const uint32_t kept = args.word(1);
    const uint32_t best = args.word(2);
    const uint32_t hit = args.word(3);
    const float t = kit::guest_f32(rdram, hit + isct::hit::t);
    // Written as negated tests so that a NaN fraction is refused too. Equal fractions lose: after
    // 0.4 is kept, another 0.4 is dropped and 0.2 replaces it. A fraction of exactly 0 is refused.
    if (!(t < kit::guest_f32(rdram, best)) || !(t > 0.0f)) {
        kit::return_signed(ctx, 0);
        return;
    }
    // A body without a collider has no filter to ask.
    const uint32_t c = kit::guest_word(rdram, b + body::colliders);
    // The filter and its argument lie in two parallel arrays of the collider under the same
    // callback number, so they must be read with the same index.
    const uint32_t filter =
        c == 0 ? 0 : kit::guest_word(rdram, c + collider::callbacks + 4u * collider::hit_filter_callback);
    const uint32_t argument =
        c == 0 ? 0 : kit::guest_word(rdram, c + collider::callback_arguments + 4u * collider::hit_filter_callback);
    // No filter means the hit is accepted. A refusal leaves best as it was, so a later hit with a
    // larger fraction can still be taken.
    if (filter != 0 && ask_hit_filter(rdram, ctx, filter, argument, hit) == 0) {
        kit::return_signed(ctx, -1);
        return;
    }
    kit::guest_put_f32(rdram, best, t);
    // The hit must be copied, since the sweep loop uses the same stack slot for its next
    // candidate.
    collision_queries(rdram, ctx, isct::slot::hit_copy, {kept, hit});
    kit::return_signed(ctx, 1);
}

} // namespace dynamics_body_step_cpp
