// A body's ten callback slots (a game code address and a user word each, called through
// the runtime's function lookup), the invokers the step calls them through, the hit
// filter with its record on the caller's stack, and a body's end of step.
#include "game/engine/collision/collision_queries.h"
#include "game/engine/collision/collision_query_records.h"
#include "game/engine/dynamics/dynamics_calls.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/math/vectors.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace dynamics_body_callbacks_cpp {

using namespace game::engine::dynamics;
namespace kit = game::kit;
namespace fmtx = game::engine::float_matrices;
namespace fvec = game::engine::vectors;
namespace isct = game::engine::collision_queries;

namespace {

// The slots are two parallel arrays of words in the body record, one for functions and one for
// user words, sharing the same index: slot 5 lies 20 bytes into each. The id is not checked, so it
// has to be one of the ten slots. A function of 0 marks an empty slot.
uint32_t callback_function(const kit::GuestRecord& b, uint32_t id) {
    return b.u32(body::callbacks + 4 * id);
}

uint32_t callback_argument(const kit::GuestRecord& b, uint32_t id) {
    return b.u32(body::callback_arguments + 4 * id);
}

/// Callback `id` with (a0, its user word), when the slot holds one; the result is not used.
void run_callback(uint8_t* rdram, trelic_context* ctx, uint32_t address, uint32_t id, uint32_t a0) {
    const kit::GuestRecord b(rdram, address);
    // Looked up on every run, so a callback that was replaced or cleared takes effect the next
    // time its slot is run.
    const uint32_t function = callback_function(b, id);
    if (function != 0) {
        kit::GuestCall(rdram, ctx).word(a0).word(callback_argument(b, id)).call(function);
    }
}

/// Sets `bit` in the flag word of every element of each collider's segment list.
void mark_collider_elements(uint8_t* rdram, const kit::GuestRecord& b, uint32_t bit) {
    for (uint16_t i = 0; i < b.u32(body::collider_count); ++i) {
        const uint32_t c = b.u32(body::colliders + 4u * i);
        // A missing collider and a collider without a collision object both end up as object 0, so
        // the single test below covers them and the shape is never read through address 0.
        const uint32_t object = c == 0 ? 0 : kit::GuestRecord(rdram, c).u32(collider::collision_object);
        if (object == 0) {
            continue;
        }
        const kit::GuestRecord shape(rdram, kit::GuestRecord(rdram, object).u32(isct::collider::shape));
        // Only this kind of shape has the element array walked below, so other kinds have to be
        // passed over before their fields are read as a count and addresses.
        if (shape.s32(isct::shape::kind) != isct::shape::segment_list) {
            continue;
        }
        const auto count = static_cast<uint32_t>(shape.s32(isct::shape::segment_count));
        for (uint32_t k = 0; k < count; ++k) {
            const kit::GuestRecord element(rdram, shape.u32(isct::shape::segments + 4 * k));
            // OR keeps what is already set, including the mark udyn_syncBody leaves in the same
            // word, and makes repeated marking harmless.
            element.set_u32(isct::segment::flags, element.u32(isct::segment::flags) | bit);
        }
    }
}

} // namespace

// Installs, replaces or, with function 0, clears a slot. Body 0 is ignored.
TRELIC_FUNC void udyn_setBodyCallback(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t address = args.word(0);
    const uint32_t id = args.word(1);
    if (address == 0) {
        return;
    }
    const kit::GuestRecord b(rdram, address);
    // The first installation into an empty slot 5, whatever its function, marks the colliders.
    if (id == callback::marks_colliders && callback_function(b, id) == 0) {
        // The body's own flag word and its colliders' elements receive the same bit. Clearing the
        // slot later does not take the bit back.
        b.set_u32(body::flags, b.u32(body::flags) | body::callback_5_flag);
        mark_collider_elements(rdram, b, body::callback_5_flag);
    }
    // Stored after the slot 5 test, which has to see the old content: once the new function is
    // written, the slot would no longer look empty and the marking would be skipped.
    b.set_u32(body::callbacks + 4 * id, args.word(2));
    b.set_u32(body::callback_arguments + 4 * id, args.word(3));
}

TRELIC_FUNC void udyn_reservedNoop(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE}

// The body is passed twice because it plays two parts: it is the record whose slot is looked up,
// and it is the first argument the callback receives, ahead of the user word. Hooks 2, 6 and 4
// below work the same way, and an empty slot makes any of them do nothing.
TRELIC_FUNC void udyn_callBodyHook9(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t address = kit::Arguments(rdram, ctx).word(0);
    run_callback(rdram, ctx, address, callback::candidates_installed, address);
}

TRELIC_FUNC void udyn_callBodyHook2(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t address = kit::Arguments(rdram, ctx).word(0);
    run_callback(rdram, ctx, address, callback::after_impulses, address);
}

TRELIC_FUNC void udyn_callBodyHook6(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t address = kit::Arguments(rdram, ctx).word(0);
    run_callback(rdram, ctx, address, callback::regathered, address);
}

TRELIC_FUNC void udyn_callBodyHook4(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t address = kit::Arguments(rdram, ctx).word(0);
    run_callback(rdram, ctx, address, callback::collision_pass, address);
}

TRELIC_FUNC void udyn_callBodyHook8(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    // The impact callback gets the contact, not the body.
    run_callback(rdram, ctx, args.word(0), callback::impact, args.word(1));
}

// Asks the body's hit filter about the hit whose address is the second argument. The collision
// pass drops its whole-body hit when the answer is 0.
TRELIC_FUNC void udyn_filterBodyItem(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const kit::GuestRecord b(rdram, args.word(0));
    const uint32_t function = callback_function(b, callback::hit_filter);
    if (function == 0) {
        // A body without a filter accepts every hit.
        kit::return_unsigned(ctx, 1);
        return;
    }
    // The filter's answer goes back unaltered. Pass::set_up looks only at its low 16 bits, so 1
    // keeps the hit, while 0x10000 would count as 0 and drop it.
    kit::return_unsigned(
        ctx, ask_hit_filter(rdram, ctx, function, callback_argument(b, callback::hit_filter), args.word(1)));
}

// Closes the step for one body: the callback first, then the touch count, the start-of-step
// copies, the collision objects' pose and the per-step fields are set for the next step. Unlike
// udyn_syncBody it neither saves the colliders' previous state nor touches any flags.
TRELIC_FUNC void udyn_bodyEndStep(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t address = kit::Arguments(rdram, ctx).word(0);
    run_callback(rdram, ctx, address, callback::end_of_step, address);
    const kit::GuestRecord b(rdram, address);
    // Everything from here on follows the callback, which therefore still finds this step's touch
    // count and start copies. Whatever the callback changes in the pose or velocities is what gets
    // copied below.
    b.set_s32(body::touch_count, 0);
    vectors(rdram, ctx, fvec::slot::copy, {address + body::start_angular_velocity, address + body::angular_velocity});
    vectors(rdram, ctx, fvec::slot::copy, {address + body::start_velocity, address + body::velocity});
    for (uint16_t i = 0; i < b.u32(body::collider_count); ++i) {
        // A collider without a collision object hands 0 on, which the collision module ignores.
        const uint32_t c = b.u32(body::colliders + 4u * i);
        const uint32_t object = c == 0 ? 0 : kit::GuestRecord(rdram, c).u32(collider::collision_object);
        collision_queries(rdram, ctx, isct::slot::collider_set_matrix, {object, 3, address + body::pose});
    }
    float_matrices(rdram, ctx, fmtx::slot::copy, {address + body::start_pose, address + body::pose});
    vectors(rdram, ctx, fvec::slot::copy, {address + body::start_centre, address + body::centre});
    b.set_s32(body::step_marker, -1);
    // Copied as a raw word from the module's cells, so the bit pattern arrives exactly as it is
    // stored there.
    b.set_u32(body::trigger_fraction, module.cells(rdram).u32(state::trigger_fraction_reset));
}

// Adds the velocity changes collected for the body to its linear and angular velocity, then clears
// them so that they count once. With velocity x at 2 and pending x at 0.5, the first call gives
// 2.5 and a second call leaves it at 2.5.
TRELIC_FUNC void udyn_applyPendingVelocity(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t address = kit::Arguments(rdram, ctx).word(0);
    const uint32_t velocity = address + body::velocity;
    const uint32_t angular = address + body::angular_velocity;
    const uint32_t pending = address + body::pending_velocity;
    const uint32_t pending_angular = address + body::pending_angular_velocity;
    // The destination comes first and is also an operand, so the sum replaces the velocity in
    // place.
    vectors(rdram, ctx, fvec::slot::add, {velocity, velocity, pending});
    vectors(rdram, ctx, fvec::slot::add, {angular, angular, pending_angular});
    // Scaling by zero is the clearing step. It has to follow both additions; done earlier, it
    // would throw the pending change away.
    vectors(rdram, ctx, fvec::slot::scale, {pending, pending, bits(0.0f)});
    vectors(rdram, ctx, fvec::slot::scale, {pending_angular, pending_angular, bits(0.0f)});
}

} // namespace dynamics_body_callbacks_cpp
