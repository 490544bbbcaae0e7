// The simultaneous contact system of an impact pass: a row per approaching contact,
// coupled with the earlier rows through the bodies they share, the restitution in its
// right-hand side, a contact that repeats an earlier one's touch held at no impulse; the solve in closed form for one and two variables, else with
// degenerate rows neutralised and negative impulses clamped to 0 and solved again; and
// the repetition once the distribution has switched contacts to sticking.
#include <cmath>

#include "game/engine/dynamics/dynamics_contact_coupling.h"
#include "game/engine/dynamics/dynamics_contact_system.h"
#include "game/engine/math/vectors.h"
#include "qev/translated_function.h"

namespace dynamics_contact_system_cpp {

using namespace game::engine::dynamics;
namespace kit = game::kit;
namespace fvec = game::engine::vectors;

namespace {

float dot(uint8_t* rdram, trelic_context* ctx, uint32_t a, uint32_t b) {
    return vectors(rdram, ctx, fvec::slot::dot, {a, b}).f0;
}

/// Two dot products summed first, as every coupling term is formed.
float pair(uint8_t* rdram, trelic_context* ctx, uint32_t a1, uint32_t b1, uint32_t a2, uint32_t b2) {
    const float first = dot(rdram, ctx, a1, b1);
    return first + dot(rdram, ctx, a2, b2);
}

/// A row whose diagonal is below the module's least (a tangential row of a contact that
/// does not slide is all zero) forces its variable to 0 instead of being solved.
void neutralise_degenerate_rows(uint8_t* rdram, const ContactSystem& s, const SystemCopy& copy, uint32_t n) {
    const float least = module_float(rdram, state::least_diagonal);
    for (uint32_t i = 0; i < n; ++i) {
        if (std::fabs(s.m(i, i)) < least) {
            for (uint32_t j = 0; j < n; ++j) {
                if (j != i) {
                    s.set_m(i, j, 0.0f);
                    s.set_m(j, i, 0.0f);
                    copy.set_m(i, j, 0.0f);
                    copy.set_m(j, i, 0.0f);
                }
            }
            s.set_b(i, 0.0f);
            copy.set_b(i, 0.0f);
            s.set_m(i, i, 1.0f);
            copy.set_m(i, i, 1.0f);
        }
    }
}

/// The solve of the current n variables, m of them normal impulses: closed forms for one
/// and two, else clamping passes. Returns when the solution stands.
void solve_variables(uint8_t* rdram, trelic_context* ctx, const ContactSystem& s, const SystemCopy& copy, uint32_t m,
                     uint32_t n, uint32_t parity) {
    if (n == 1) {
        if (s.b(0) != 0.0f) {
            s.set_b(0, s.b(0) / s.m(0, 0));
        }
        return;
    }
    if (n == 2) {
        // MENDED: the closed form divides by the determinant, which an all-zero row makes 0: such rows go first.
        neutralise_degenerate_rows(rdram, s, copy, n);
        solve_two_variables(s, m != 2);
        return;
    }
    // Every pass but the last clamps at least one more of the m base rows.
    for (uint32_t pass = 0; pass <= m; ++pass) {
        neutralise_degenerate_rows(rdram, s, copy, n);
        solve_dense(rdram, ctx, s, n, parity);
        uint32_t clamped = 0;
        for (uint32_t i = 0; i < m; ++i) {
            if (s.b(i) < 0.0f) {
                ++clamped;
                copy.isolate(i, n);
            }
        }
        if (clamped == 0) {
            return;
        }
        copy.restore(s, n);
    }
}

/// After contacts switched to sticking: the impulses just applied are discarded and the
/// system is rebuilt from the copy, with the rebuilt rows and the new tangential rows
/// taken into it.
void rebuild_after_switch(uint8_t* rdram, trelic_context* ctx, uint32_t w, const ContactSystem& s,
                          const SystemCopy& copy, uint32_t flags, uint32_t m, uint32_t n, uint32_t total) {
    const kit::GuestRecord wr(rdram, w);
    for (int32_t k = 0; k < wr.s32(world::body_count); ++k) {
        const uint32_t b = wr.u32(world::bodies + 4u * static_cast<uint32_t>(k));
        if (kit::guest_u16(rdram, b + body::step_cleared) != 0) {
            vectors(rdram, ctx, fvec::slot::scale, {b + body::pending_velocity, b + body::pending_velocity, bits(0.0f)});
            vectors(rdram, ctx, fvec::slot::scale,
                    {b + body::pending_angular_velocity, b + body::pending_angular_velocity, bits(0.0f)});
        }
    }
    const auto flag = [&](uint32_t i) { return kit::guest_u16(rdram, flags + 2 * i); };
    for (uint32_t p = 0; p < m; ++p) {
        for (uint32_t q = 0; q < m; ++q) {
            if (flag(p) == 1) {
                copy.set_m(p, q, s.m(p, q));
            } else {
                s.set_m(p, q, copy.m(p, q));
            }
        }
    }
    for (uint32_t i = 0; i < m; ++i) {
        s.set_b(i, copy.b(i));
    }
    for (uint32_t i = 0; i < m; ++i) {
        if (flag(i) == 1) {
            kit::guest_put_u16(rdram, flags + 2 * i, 2);
        }
    }
    for (uint32_t t = m; t < n; ++t) {
        for (uint32_t j = 0; j < t; ++j) {
            s.set_m(t, j, copy.m(t, j));
            s.set_m(j, t, copy.m(j, t));
        }
        s.set_m(t, t, copy.m(t, t));
        s.set_b(t, copy.b(t));
    }
    for (uint32_t t = n; t < total; ++t) {
        for (uint32_t j = 0; j < t; ++j) {
            copy.set_m(t, j, s.m(t, j));
            copy.set_m(j, t, s.m(j, t));
        }
        copy.set_m(t, t, s.m(t, t));
        copy.set_b(t, s.b(t));
    }
}

} // namespace

} // namespace dynamics_contact_system_cpp

namespace game::engine::dynamics {


void SystemCopy::take(const ContactSystem& s, uint32_t n) const {
    for (uint32_t i = 0; i < n; ++i) {
        set_b(i, s.b(i));
        for (uint32_t j = 0; j < n; ++j) {
            set_m(i, j, s.m(i, j));
        }
    }
}

void SystemCopy::restore(const ContactSystem& s, uint32_t n) const {
    for (uint32_t i = 0; i < n; ++i) {
        s.set_b(i, b(i));
        for (uint32_t j = 0; j < n; ++j) {
            s.set_m(i, j, m(i, j));
        }
    }
}

void SystemCopy::isolate(uint32_t i, uint32_t n) const {
    for (uint32_t j = 0; j < n; ++j) {
        if (j != i) {
            set_m(i, j, 0.0f);
            set_m(j, i, 0.0f);
        }
    }
    set_b(i, 0.0f);
}

void solve_two_variables(const ContactSystem& s, bool second_is_tangential) {
    const float b0 = s.b(0);
    const float b1 = s.b(1);
    const float d = s.m(0, 0) * s.m(1, 1) - s.m(0, 1) * s.m(1, 0);
    const float x0 = (s.m(1, 1) * b0 - s.m(0, 1) * b1) / d;
    if (x0 <= 0.0f) {
        s.set_b(0, 0.0f);
        s.set_b(1, b1 / s.m(1, 1));
        return;
    }
    const float x1 = (s.m(0, 0) * b1 - s.m(1, 0) * b0) / d;
    s.set_b(1, x1);
    if (x1 > 0.0f || second_is_tangential) {
        s.set_b(0, x0);
    } else {
        s.set_b(0, b0 / s.m(0, 0));
        s.set_b(1, 0.0f);
    }
}

void solve_dense(uint8_t* rdram, trelic_context* ctx, const ContactSystem& s, uint32_t n, uint32_t parity) {
    if (module.call(rdram, ctx, udyn_solveStructured4_offset, {s.rows(), n, s.vector()}).v0 != 0) {
        return;
    }
    const uint32_t pivots = module.address_of(state::pivot_indices);
    module.call(rdram, ctx, udyn_luDecompose_offset, {s.rows(), n, pivots, parity});
    module.call(rdram, ctx, udyn_luBackSubstitute_offset, {s.rows(), n, pivots, s.vector()});
}

uint16_t gather_impact_rows(uint8_t* rdram, trelic_context* ctx, uint32_t w, float fraction, uint32_t storage,
                            int32_t& hit_total) {
    const kit::GuestRecord wr(rdram, w);
    const kit::GuestRecord st(rdram, storage);
    uint16_t m = 0;
    for (int32_t index = 0; index < wr.s32(world::contact_count); ++index) {
        const auto k = static_cast<uint32_t>(index);
        const uint32_t r = wr.u32(world::contacts + 4 * k);
        if (wr.u16(world::contact_refresh + 2 * k) == 0) {
            module.call(rdram, ctx, udyn_contactPrepare_offset, {r, contact::at_fraction, bits(fraction)});
        }
        if (kit::guest_f32(rdram, r + contact::normal_velocity) > 0.0f) {
            continue; // separating: no row
        }
        module.call(rdram, ctx, udyn_addContactRow_offset, {w, r, m});
        const uint32_t partner = partner_body(rdram, r);
        if (partner != 0) {
            // The partner is resolved in this pass: its own waiting hits are dropped.
            const kit::GuestRecord pr(rdram, partner);
            pr.set_u16(body::impact_handled, 1);
            hit_total -= pr.s32(body::hit_count);
            pr.set_s32(body::hit_count, 0);
        }
        if (m < solver_size) {
            st.set_u32(impact_system::row_records + 4u * m, r);
            ++m;
        }
    }
    st.set_u16(impact_system::base_rows, m);
    return m;
}

namespace {
/// The share of a row's diagonal added to a system whose rows are dependent (see below).
constexpr float dependent_row_share = 1.0e-3f;
/// A solve whose own velocity change at some row exceeds the largest velocity it answers by
/// this factor did not solve the contacts: it divided by a rounding.
constexpr float implausible_solve_factor = 10.0f;

/// Whether the solution in `s` (b become x) is one of a singular system: some row's impulse
/// alone changes its velocity far beyond every velocity the system was given to cancel.
bool solved_a_rounding(const ContactSystem& s, const SystemCopy& copy, uint32_t n) {
    float given = 0.0f, changed = 0.0f;
    for (uint32_t i = 0; i < n; ++i) {
        given = std::fmax(given, std::fabs(copy.b(i)));
        changed = std::fmax(changed, std::fabs(s.b(i) * copy.m(i, i)));
    }
    return changed > implausible_solve_factor * given;
}
} // namespace

void solve_impact_system(uint8_t* rdram, trelic_context* ctx, uint32_t w, uint32_t storage) {
    const kit::GuestRecord st(rdram, storage);
    const ContactSystem s(rdram, w);
    const SystemCopy copy(rdram, storage + impact_system::copy);
    const uint32_t flags = storage + impact_system::row_flags;
    const uint32_t parity = storage + impact_system::parity;
    const uint16_t m = st.u16(impact_system::base_rows);
    uint16_t n = m;
    if (m != 0) {
        copy.take(s, m);
        for (uint32_t i = 0; i < m; ++i) {
            kit::guest_put_u16(rdram, flags + 2 * i, 0);
        }
    }
    st.set_u16(impact_system::variables, n);
    // Each repetition adds at least one tangential variable, of at most 20.
    for (;;) {
        dynamics_contact_system_cpp::solve_variables(rdram, ctx, s, copy, m, n, parity);
        // MENDED: a face resting on a plane meets it at four corners; their normal rows are
        // dependent, and once they stick so are their tangential rows. The game solved the
        // singular system as it came, and its rounding gave impulses of tens of units where a
        // few hundredths were due: a box at rest on the ground was thrown off at 13 units a
        // second. Such a solve is made again with a small share added to each diagonal, which
        // makes the system regular and spreads the load among the dependent rows.
        if (n > 2 && solved_a_rounding(s, copy, n)) {
            copy.restore(s, n);
            for (uint32_t i = 0; i < n; ++i) {
                s.set_m(i, i, s.m(i, i) * (1.0f + dependent_row_share));
            }
            copy.take(s, n);
            dynamics_contact_system_cpp::solve_variables(rdram, ctx, s, copy, m, n, parity);
        }
        const auto total =
            static_cast<uint16_t>(module.call(rdram, ctx, udyn_applyContactImpulses_offset, {w, 0, m, flags}).v0);
        st.set_u16(impact_system::distributed, total);
        if (total <= n) {
            st.set_u16(impact_system::repeat, 0);
            return;
        }
        st.set_u16(impact_system::repeat, 1);
        dynamics_contact_system_cpp::rebuild_after_switch(rdram, ctx, w, s, copy, flags, m, n, total);
        n = total;
        st.set_u16(impact_system::variables, n);
    }
}

void solve_sliding_system(uint8_t* rdram, trelic_context* ctx, uint32_t w, uint32_t storage) {
    const kit::GuestRecord st(rdram, storage);
    const ContactSystem s(rdram, w);
    const SystemCopy copy(rdram, storage + impact_system::copy);
    const uint32_t flags = storage + impact_system::row_flags;
    const uint16_t m = st.u16(impact_system::base_rows);
    if (m == 0) {
        return;
    }
    // A face resting on another meets it at four corners, one constraint more than the
    // three it takes: the rows are dependent and the plain solve is singular. A small share
    // added to each diagonal makes it regular and spreads the load evenly among them.
    for (uint32_t i = 0; i < m; ++i) {
        s.set_m(i, i, s.m(i, i) * (1.0f + dependent_row_share));
    }
    copy.take(s, m);
    for (uint32_t i = 0; i < m; ++i) {
        kit::guest_put_u16(rdram, flags + 2 * i, 0);
    }
    st.set_u16(impact_system::variables, m);
    dynamics_contact_system_cpp::solve_variables(rdram, ctx, s, copy, m, m, storage + impact_system::parity);
    // The distribution's switch to sticking is not taken up: no second round.
    module.call(rdram, ctx, udyn_applyContactImpulses_offset, {w, 0, m, flags});
    st.set_u16(impact_system::repeat, 0);
}

} // namespace game::engine::dynamics

namespace dynamics_contact_system_cpp {

TRELIC_FUNC void udyn_addContactRow(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t w = args.word(0);
    const uint32_t r = args.word(1);
    const uint32_t i = args.word(2);
    const ContactSystem s(rdram, w);
    const kit::GuestRecord cr(rdram, r);
    const uint32_t partner = partner_body(rdram, r);
    namespace c = contact;
    // A touch that each of two bodies recorded is one constraint twice, and the two equal
    // rows make the system singular: the repeat's row forces its impulse to 0 and the
    // earlier record carries the touch.
    const bool repeat = repeats_earlier_row(rdram, w, r, i);
    for (uint32_t j = 0; j < i; ++j) {
        // MENDED: the game paired row j with the j-th entry of the world list, another contact once a separating
        // entry (which owns no row) stands before an approaching one; row j is now its own contact's.
        const uint32_t rj = row_contact(rdram, w, j);
        s.set_m(i, j, 0.0f);
        s.set_m(j, i, 0.0f);
        if (repeat || repeats_earlier_row(rdram, w, rj, j)) {
            continue;
        }
        // MENDED: the game coupled rows only through a body both own, or through the row's partner owning the
        // other, and there added the two partners' blocks (a third body's response) with a plus; now every body
        // the two share counts, signed by whether it is on the same side of both.
        s.set_m(i, j, contact_coupling(rdram, ctx, r, ContactDirection::normal, rj, ContactResponse::sliding_row));
        s.set_m(j, i, contact_coupling(rdram, ctx, rj, ContactDirection::normal, r, ContactResponse::sliding_row));
    }
    if (repeat) {
        s.set_m(i, i, 1.0f);
    } else {
        float diagonal = pair(rdram, ctx, r + c::local_normal, r + c::weighted_row, r + c::lever_normal,
                              r + c::weighted_turn_row);
        if (partner != 0) {
            diagonal = diagonal + pair(rdram, ctx, r + c::other_local_normal, r + c::other_weighted_row,
                                       r + c::other_lever_normal, r + c::other_weighted_turn_row);
        }
        s.set_m(i, i, diagonal);
    }

    const float v = cr.f32(c::normal_velocity);
    s.set_b(i, -v);
    cr.set_f32(c::restitution_term, v * -cr.f32(c::restitution));
    if (std::fabs(static_cast<double>(cr.f32(c::restitution_term))) <
        module_double(rdram, state::least_restitution_term)) {
        cr.set_f32(c::restitution_term, 0.0f);
    }
    s.set_b(i, repeat ? 0.0f : s.b(i) + cr.f32(c::restitution_term));
}

} // namespace dynamics_contact_system_cpp
