// The contact impulses of one body at the moment of its hits: a row per approaching
// contact, solved in closed form for one and two rows and otherwise by dropping the
// contacts whose impulse comes out negative and solving again; the impulses then go to
// the bodies as pending velocity changes, which are applied at once.
#include "game/engine/collision/collision_queries.h"
#include "game/engine/dynamics/dynamics_contact_system.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/math/vectors.h"
#include "qev/translated_function.h"

namespace dynamics_contact_forces_cpp {

using namespace game::engine::dynamics;
namespace kit = game::kit;
namespace fmtx = game::engine::float_matrices;
namespace fvec = game::engine::vectors;
namespace isct = game::engine::collision_queries;

namespace {

/// One row's impulse, left alone when its right-hand side is near zero.
void solve_one(uint8_t* rdram, const ContactSystem& s) {
    const double b0 = s.b(0);
    if (b0 >= module_double(rdram, state::single_row_band_upper) ||
        b0 <= module_double(rdram, state::single_row_band_lower)) {
        s.set_b(0, s.b(0) / s.m(0, 0));
    }
}

/// Larger systems: rows with a collider whose impulse is negative are dropped from the
/// pristine copy and the system is solved again from it.
void solve_active_set(uint8_t* rdram, trelic_context* ctx, const ContactSystem& s, const SystemCopy& copy,
                      uint32_t records, uint32_t n, uint32_t parity) {
    // Every pass but the last drops at least one more of the n rows.
    for (uint32_t pass = 0; pass <= n; ++pass) {
        solve_dense(rdram, ctx, s, n, parity);
        uint32_t removed = 0;
        for (uint32_t r = 0; r < n; ++r) {
            const uint32_t record = kit::guest_word(rdram, records + 4 * r);
            if (kit::guest_word(rdram, record + contact::collider) != 0 && s.b(r) < 0.0f) {
                ++removed;
                copy.isolate(r, n);
            }
        }
        if (removed == 0) {
            return;
        }
        copy.restore(s, n);
    }
}

} // namespace

TRELIC_FUNC void udyn_solveContactForces(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t b = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord br(rdram, b);
    const uint32_t w = br.u32(body::world);
    const kit::GuestRecord wr(rdram, w);

    float_matrices(rdram, ctx, fmtx::slot::copy_3x3, {b + body::orientation, b + body::pose});
    for (int32_t j = 0; j < br.s32(body::collider_count); ++j) {
        const uint32_t c = br.u32(body::colliders + 4u * static_cast<uint32_t>(j));
        collision_queries(rdram, ctx, isct::slot::collider_set_matrix,
                          {kit::guest_word(rdram, c + collider::collision_object), 3, b + body::pose});
    }

    kit::GuestStackFrame frame(ctx, 4 * solver_size + 2 * solver_size + SystemCopy::bytes + 4);
    const uint32_t records = frame.reserve(4 * solver_size, 4);
    const uint32_t flags = frame.reserve(2 * solver_size, 4);
    const SystemCopy copy(rdram, frame.reserve(SystemCopy::bytes, 4));
    const uint32_t parity = frame.reserve(4, 4);

    uint32_t n = 0;
    const int32_t contacts = br.s32(body::contact_count);
    for (int32_t index = 0; index < contacts; ++index) {
        const auto i = static_cast<uint32_t>(index);
        const uint32_t r = b + body::contacts + body::contact_bytes * i;
        module.call(rdram, ctx, udyn_contactPrepare_offset, {r, 0, bits(1.0f)});
        wr.set_u32(world::contacts + 4 * i, r);
        if (kit::guest_f32(rdram, r + contact::normal_velocity) <= 0.0f) {
            module.call(rdram, ctx, udyn_addContactRow_offset, {w, r, n});
            kit::guest_word(rdram, records + 4 * n) = r;
            kit::guest_put_u16(rdram, flags + 2 * n, 0);
            ++n;
        }
    }
    wr.set_s32(world::contact_count, contacts);

    const ContactSystem s(rdram, w);
    copy.take(s, n);
    if (n == 1) {
        solve_one(rdram, s);
    } else if (n == 2) {
        solve_two_variables(s, false);
    } else {
        solve_active_set(rdram, ctx, s, copy, records, n, parity);
    }

    module.call(rdram, ctx, udyn_applyContactImpulses_offset, {w, 1, n, flags});

    for (int32_t k = 0; k < wr.s32(world::body_count); ++k) {
        const uint32_t other = wr.u32(world::bodies + 4u * static_cast<uint32_t>(k));
        const kit::GuestRecord o(rdram, other);
        if (o.u16(body::response_mark) == 1) {
            vectors(rdram, ctx, fvec::slot::add, {other + body::velocity, other + body::velocity,
                                                  other + body::pending_velocity});
            vectors(rdram, ctx, fvec::slot::add, {other + body::angular_velocity, other + body::angular_velocity,
                                                  other + body::pending_angular_velocity});
            vectors(rdram, ctx, fvec::slot::scale,
                    {other + body::pending_velocity, other + body::pending_velocity, bits(0.0f)});
            vectors(rdram, ctx, fvec::slot::scale,
                    {other + body::pending_angular_velocity, other + body::pending_angular_velocity, bits(0.0f)});
            const uint32_t hook = o.u32(body::callbacks + 4 * callback::gave_up);
            if (hook != 0) {
                kit::GuestCall(rdram, ctx).word(other).word(o.u32(body::callback_arguments + 4 * callback::gave_up)).call(hook);
            }
        }
        if (o.u16(body::response_mark) != 0) {
            o.set_u16(body::response_mark, 0);
        }
    }
}

} // namespace dynamics_contact_forces_cpp
