// The car's contact solver, run by the dynamics after their impulses: the flags of human
// players' cars touching another car, a limit on how far the step may change the car's spin
// (or, while the stuck-car watch rights it, two components held), and for a car held on the
// ground four probes down from the wheel mounts with an impulse solve of one or two contacts,
// or with three or more a projection of the velocities onto the ground. The velocities go back
// to the dynamics and into the car's record.
#include <cmath>

#include "game/engine/collision/collision_query_records.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/vehicle/car_motion_calls.h"
#include "qev/translated_function.h"

namespace car_motion_contact_solver_cpp {

using namespace game::vehicle::car_motion;
namespace kit = game::kit;
namespace isct = game::engine::collision_queries;

namespace {

// A value of the car's state, the same 1 that the hit filter sets at the first touch of another
// object.
constexpr uint16_t leaving_rest = 1;
constexpr uint16_t human_car = 1;
constexpr uint16_t ai_car = 2;
constexpr uint16_t righting_frames = 3;
constexpr uint16_t firmly_on_ground = 3;
constexpr int16_t front_left_corner = 4;
constexpr int16_t front_right_corner = 5;
// This and the spin below are vector kinds of a dynamics body, used alike for reading and for
// writing back.
constexpr uint32_t linear_velocity = 17;
constexpr uint32_t spin = 18;
constexpr uint32_t body_pose = 6;
constexpr uint32_t terrain_face = 1;
constexpr uint32_t water = 4;
// One slot per wheel probe, so this must not be smaller than the wheel count.
constexpr uint32_t max_contacts = 4;
// The greatest closing speed the impulse solve will answer, which bounds the push from a deep or
// sudden contact.
constexpr float least_approach = -10.0f;
constexpr uint32_t matrix_bytes = 64;
constexpr uint32_t touch_list_capacity = 30;

kit::CallResult fvec(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words) {
    return kit::call_module_slot(rdram, ctx, neighbours::vectors, slot, words);
}
kit::CallResult fmtx(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words) {
    return kit::call_module_slot(rdram, ctx, neighbours::float_matrices, slot, words);
}
float dot(uint8_t* rdram, trelic_context* ctx, uint32_t a, uint32_t b) {
    return fvec(rdram, ctx, fvec_slot::dot, {a, b}).f0;
}

/// The cars of human players that touch one other car, and the human car they touch,
/// flagged for this dynamics step from their single body contacts.
void flag_touching_cars(uint8_t* rdram, trelic_context* ctx) {
    // Clearing the request first means the remaining cars' solves skip this pass until it is set
    // again.
    module.cells(rdram).set_u16(state::human_contact_pass, 0);
    for (int32_t i = 0; i < kit::guest_s32(rdram, globals::human_players); ++i) {
        const kit::GuestRecord m(rdram, car_of_player(rdram, ctx, static_cast<uint32_t>(i)));
        // A car with two or more body contacts is passed over: just the first contact record is
        // read below, so it must be the sole one.
        if (m.u16(car::state) != leaving_rest || m.s16(car::body_contact_count) != 1) {
            continue;
        }
        const uint16_t touched = m.u16(car::body_contacts + body_contact::car_class);
        if (touched == human_car || touched == ai_car) {
            m.set_u16(car::car_contact_flag, 1);
        }
        if (touched == human_car) {
            // The index names the touched car's player. That car is flagged here too, even if its
            // own contact count kept it from being flagged by its own turn in the loop.
            const auto other = static_cast<uint32_t>(int32_t{m.s16(car::body_contacts + body_contact::car_index)});
            const kit::GuestRecord d(rdram, car_of_player(rdram, ctx, other));
            if (d.u16(car::state) == leaving_rest) {
                d.set_u16(car::car_contact_flag, 1);
            }
        }
    }
    // The AI module's slot word is zero when there is no module to call.
    if (kit::guest_word(rdram, neighbours::ai_drivers) != 0) {
        kit::call_module_slot(rdram, ctx, neighbours::ai_drivers, aimd_slot::bump_humans, {});
    }
}

/// One probe contact: its arm and normal in body axes, and what the solve derives from them.
struct Contact {
    // Guest addresses of 12-byte vectors, reserved once per call of the solver. The probe loop
    // fills arm and normal; the other three and the approach are written only if the impulse
    // branch runs.
    uint32_t arm, normal, arm_cross_normal, linear_response, angular_response;
    float approach;
};

/// The module's 4x4 coupling matrix and its impulses.
struct Solve {
    uint8_t* rdram;
    // The address of a table of row pointers, not of the floats. Reading k(1, 0) loads the pointer
    // at rows + 4 and then the float it points to.
    uint32_t rows;
    // Serves twice for two contacts: it first holds the speeds to cancel, then the impulses that
    // cancel them.
    uint32_t impulses;
    uint32_t entry(uint32_t i, uint32_t j) const { return kit::guest_word(rdram, rows + 4 * i) + 4 * j; }
    float k(uint32_t i, uint32_t j) const { return kit::guest_f32(rdram, entry(i, j)); }
    void set_k(uint32_t i, uint32_t j, float value) const { kit::guest_put_f32(rdram, entry(i, j), value); }
    float x(uint32_t j) const { return kit::guest_f32(rdram, impulses + 4 * j); }
    void set_x(uint32_t j, float value) const { kit::guest_put_f32(rdram, impulses + 4 * j, value); }
};

} // namespace

// The linear velocity v and spin w are working copies on the guest stack. An exit that has changed
// them writes them to both the body and the car's record, because the next step measures its spin
// change against the record.
TRELIC_FUNC void motn_solveCarContacts(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t r = kit::Arguments(rdram, ctx).word(1);
    const kit::GuestRecord c = car_record(rdram, r);
    const kit::GuestRecord cells = module.cells(rdram);
    // The pass covers every human player's car at once, and must come before this car's contact
    // flag is read below.
    if (cells.u16(state::human_contact_pass) != 0) {
        flag_touching_cars(rdram, ctx);
    }

    // Reset ahead of the early return, so a car with nothing to solve does not keep an old count.
    c.set_u16(car::point_contact_count, 0);
    if (c.s16(car::body_contact_count) == 0 && c.u16(car::hold_request) == 0) {
        return;
    }
    const uint32_t body = c.u32(car::dynamics_body);
    const uint32_t o = c.u32(car::owner);
    const kit::GuestRecord p = params_of(rdram, r);
    // The size must match the reservations below: two matrices, eight plain vectors, the segment,
    // the hit, three touch lists and five vectors per contact. The spare bytes leave room for
    // alignment. A new reservation needs its size added here.
    kit::GuestStackFrame frame(ctx, 2 * matrix_bytes + 8 + 12 * 8 + isct::segment::size + isct::hit::size +
                                        3 * 4 * touch_list_capacity + 5 * 12 * max_contacts + 8);
    const uint32_t pose = frame.reserve(matrix_bytes, 8);
    const uint32_t to_body = frame.reserve(matrix_bytes, 8);
    const uint32_t w = frame.reserve(12);
    const uint32_t v = frame.reserve(12);
    const uint32_t d = frame.reserve(12);
    const uint32_t down = frame.reserve(12);
    const uint32_t mount = frame.reserve(12);
    const uint32_t u = frame.reserve(12);
    const uint32_t t = frame.reserve(12);
    const uint32_t q = frame.reserve(12);
    const uint32_t query = frame.reserve(isct::segment::size);
    const uint32_t hit = frame.reserve(isct::hit::size);
    const uint32_t ids = frame.reserve(4 * touch_list_capacity);
    const uint32_t values = frame.reserve(4 * touch_list_capacity);
    const uint32_t inside = frame.reserve(4 * touch_list_capacity);
    Contact contacts[max_contacts];
    for (Contact& j : contacts) {
        j = {frame.reserve(12), frame.reserve(12), frame.reserve(12), frame.reserve(12), frame.reserve(12), 0.0f};
    }
    kit::call_module_slot(rdram, ctx, neighbours::dynamics, udyn_slot::get_body_matrix, {body, body_pose, pose});
    kit::call_module_slot(rdram, ctx, neighbours::dynamics, udyn_slot::get_body_vector, {body, spin, w});
    kit::call_module_slot(rdram, ctx, neighbours::dynamics, udyn_slot::get_body_vector, {body, linear_velocity, v});

    if (kit::guest_u16(rdram, o + owner::side_frames) >= righting_frames) {
        // The stuck-car watch rights the car: its pitch rate and vertical speed stay as stored.
        kit::guest_word(rdram, w + 4) = c.u32(car::angular_velocity + 4);
        kit::guest_word(rdram, v + 8) = c.u32(car::body_velocity + 8);
        // The other four components go the opposite way, from the dynamics into the record, so
        // that both sides hold the same velocities on return.
        c.set_u32(car::body_velocity, kit::guest_word(rdram, v));
        c.set_u32(car::body_velocity + 4, kit::guest_word(rdram, v + 4));
        c.set_u32(car::angular_velocity, kit::guest_word(rdram, w));
        c.set_u32(car::angular_velocity + 8, kit::guest_word(rdram, w + 8));
        set_body_vector(rdram, ctx, body, linear_velocity, v);
        set_body_vector(rdram, ctx, body, spin, w);
        return;
    }
    // The change is taken against the spin stored in the record, so the limit applies to what this
    // step added and not to the spin itself.
    fvec(rdram, ctx, fvec_slot::sub, {d, w, r + car::angular_velocity});
    bool limited = true;
    // A flagged car gets a change of zero, which restores its stored spin in full: touching
    // another car does not turn it.
    if (c.u16(car::car_contact_flag) != 0) {
        for (uint32_t a = 0; a < 3; ++a) {
            kit::guest_put_f32(rdram, d + 4 * a, 0.0f);
        }
    } else {
        // The change is limited in place and the result tells whether the spin must be rebuilt. On
        // zero, the dynamics' own spin stays in w and the record is not updated here.
        limited = module
                      .call(rdram, ctx, motn_clampVelocityChange_offset,
                            {d, r + car::angular_velocity, bits(1.0f), bits(4.0f)})
                      .v0 != 0;
    }
    if (limited) {
        // If the stored yaw rate is 1 and the dynamics made it 6, the change is 5; cut to 2, it
        // gives a new rate of 3.
        fvec(rdram, ctx, fvec_slot::add, {w, d, r + car::angular_velocity});
        set_body_vector(rdram, ctx, body, spin, w);
        fvec(rdram, ctx, fvec_slot::copy, {r + car::angular_velocity, w});
    }
    // A car that is not held needs just the spin limit; the probes and the ground solve are
    // skipped.
    if (c.u16(car::hold_state) == 0) {
        return;
    }

    // Four probes, each from the probe length below a wheel mount up to the mount.
    fmtx(rdram, ctx, fmtx_slot::transpose_3x3, {to_body, pose});
    const float length = p.f32(params::rest_offset) + p.f32(params::travel_positive);
    // The row at 0x20 is the body's up axis in the world, so the negative scale gives a vector
    // pointing down out of the car.
    fvec(rdram, ctx, fvec_slot::scale, {down, pose + 0x20, bits(-length)});
    const bool resting_car = c.u16(car::state) == leaving_rest;
    // A car in state 1 passes no place for the entries, and accordingly the point-in-models call
    // in the loop is skipped for it.
    const uint32_t touching =
        module.call(rdram, ctx, motn_listTouchingObjects_offset, {r, ids, resting_car ? 0u : values}).v0;
    uint32_t m = 0;
    for (uint32_t k = 0; k < car::wheel_count; ++k) {
        const kit::GuestRecord wh(rdram, wheel_address(r, k));
        // QUIRK: the mount's second coordinate is the wheel's extension, not the arm's y.
        kit::guest_put_f32(rdram, mount, wh.f32(wheel::contact_arm));
        kit::guest_put_f32(rdram, mount + 4, wh.f32(wheel::extension));
        kit::guest_put_f32(rdram, mount + 8, 0.0f);
        // The segment's second point is the mount and its first, written after it, lies below. Hit
        // fractions therefore run from 0 at the bottom to 1 at the mount.
        const uint32_t end = query + 12;
        fmtx(rdram, ctx, fmtx_slot::transform_point, {pose, end, mount});
        if (!resting_car) {
            // Models whose box holds the mount point are excluded before the query, so a probe
            // does not report an object that the mount is already inside.
            kit::GuestCall::call_with_words(rdram, ctx, module.address_of(motn_collectPointInModels_offset),
                                            {end, touching, ids, values, inside});
        }
        fvec(rdram, ctx, fvec_slot::add, {query, end, down});
        kit::guest_word(rdram, query + 24) = 1;
        if (kit::call_module_slot(rdram, ctx, neighbours::collision_queries, isct_slot::segment_nearest_within,
                                  {query, 0xFF, kit::guest_word(rdram, o + owner::collision_number),
                                   kit::guest_word(rdram, o + owner::object_set), hit})
                .v0 == 0) {
            continue;
        }
        // A terrain hit says nothing of its surface, so the material is looked up. Water has its
        // hit kind rewritten to make the test below drop it.
        if (kit::guest_s32(rdram, hit + isct::hit::kind) == static_cast<int32_t>(terrain_face)) {
            const uint32_t material = kit::call_module_slot(rdram, ctx, neighbours::terrain, terr_slot::surface_word,
                                                            {kit::guest_word(rdram, o + owner::collision_number),
                                                             kit::guest_word(rdram, hit + isct::hit::id)})
                                          .v0;
            if (kit::call_module_slot(rdram, ctx, neighbours::texture_binding, text_slot::get_kind, {material & 0xFFFu})
                    .v0 == water) {
                kit::guest_word(rdram, hit + isct::hit::kind) = water;
            }
        }
        const float f = kit::guest_f32(rdram, hit + isct::hit::t);
        // Water carries no weight here, and a hit at the mount itself is no contact. The negated
        // comparison drops a NaN fraction too.
        if (kit::guest_s32(rdram, hit + isct::hit::kind) == static_cast<int32_t>(water) || !(f < 1.0f)) {
            continue;
        }
        // Contacts are packed in the order found, so contacts[0] may belong to any wheel. The
        // index moves on only once a probe has passed all the tests.
        const Contact& j = contacts[m];
        kit::guest_put_f32(rdram, j.arm, wh.f32(wheel::contact_arm));
        kit::guest_put_f32(rdram, j.arm + 4, wh.f32(wheel::extension));
        kit::guest_put_f32(rdram, j.arm + 8, 0.0f + f * length);
        fvec(rdram, ctx, fvec_slot::copy, {t, hit + isct::hit::normal});
        fmtx(rdram, ctx, fmtx_slot::transform_vector, {to_body, j.normal, t});
        ++m;
    }
    // Without this the last probe's exclusions would carry over into later collision queries. It
    // runs even if no probe made a contact.
    kit::call_module_slot(rdram, ctx, neighbours::collision_queries, isct_slot::set_dobj_exclusions, {0, 0});

    if (m != 0) {
        const float vx = kit::guest_f32(rdram, v);
        const float vy = kit::guest_f32(rdram, v + 4);
        const float horizontal = math_of(rdram, ctx, math_slot::sqrt, vy * vy + vx * vx);
        // Near 1 when the car sits flat on the ground, for unit vectors, and 0 when it lies on its
        // side.
        const float upright = dot(rdram, ctx, pose + 0x20, r + car::ground_normal);
        const bool on_ground = c.u16(car::ground_wheel_count) >= firmly_on_ground;
        // Lets a fast, upright car count as settled for its first seven frames of partial contact,
        // so that it skips the impulse solve.
        const bool partly_settled =
            c.s16(car::partial_contact_frames) >= 1 && c.u16(car::partial_contact_frames) <= 7 &&
            p.f32(params::bypass_speed) <= horizontal && constant(rdram, state::settled_least_up) <= upright;
        if (m >= 3 || on_ground || partly_settled) {
            // Settled: no velocity into the ground, no spin but about its normal.
            fmtx(rdram, ctx, fmtx_slot::transform_vector, {to_body, q, r + car::ground_normal});
            // Removes the part of v along the normal, whichever way it points. With q = (0, 0, 1)
            // and v = (5, 0, -2), t is (0, 0, 2) and v becomes (5, 0, 0).
            fvec(rdram, ctx, fvec_slot::scale, {t, q, bits(-dot(rdram, ctx, v, q))});
            fvec(rdram, ctx, fvec_slot::add, {v, t, v});
            // With few probe contacts but enough grounded wheels, the body's own vertical axis is
            // used: pitch and roll rates go and yaw stays. Otherwise the spin is projected onto
            // the ground normal.
            if (m < 3 && on_ground) {
                kit::guest_put_f32(rdram, w, 0.0f);
                kit::guest_put_f32(rdram, w + 4, 0.0f);
            } else {
                fvec(rdram, ctx, fvec_slot::scale, {w, q, bits(dot(rdram, ctx, w, q))});
            }
        } else {
            // Three or more contacts took the branch above, so one or two remain here, and a 2x2
            // system is the largest to solve.
            const float inverse_mass = c.f32(car::inverse_mass);
            const Solve solve{rdram, cells.u32(state::contact_matrix), cells.u32(state::contact_impulses)};
            for (uint32_t jn = 0; jn < m; ++jn) {
                Contact& j = contacts[jn];
                // The velocity of the contact point is spin cross arm plus the linear velocity.
                // Its part along the normal is the approach, negative when the point moves into
                // the surface.
                fvec(rdram, ctx, fvec_slot::cross, {u, w, j.arm});
                fvec(rdram, ctx, fvec_slot::add, {u, u, v});
                j.approach = dot(rdram, ctx, u, j.normal);
                if (j.approach < least_approach) {
                    j.approach = least_approach;
                }
                fvec(rdram, ctx, fvec_slot::cross, {j.arm_cross_normal, j.arm, j.normal});
                // The two responses are the changes in velocity and spin per unit of impulse along
                // the normal. The inertia is applied component by component because it is given
                // along the body axes.
                fvec(rdram, ctx, fvec_slot::scale, {j.linear_response, j.normal, bits(inverse_mass)});
                for (uint32_t a = 0; a < 3; ++a) {
                    kit::guest_put_f32(rdram, j.angular_response + 4 * a,
                                       c.f32(car::inverse_inertia + 4 * a) *
                                           kit::guest_f32(rdram, j.arm_cross_normal + 4 * a));
                }
                // Only earlier contacts are visited, as their responses are already computed. Each
                // pair has both of its entries filled when its later contact is reached.
                for (uint32_t in = 0; in < jn; ++in) {
                    const Contact& i = contacts[in];
                    solve.set_k(jn, in,
                                dot(rdram, ctx, j.arm_cross_normal, i.angular_response) +
                                    dot(rdram, ctx, j.normal, i.linear_response));
                    solve.set_k(in, jn,
                                dot(rdram, ctx, i.arm_cross_normal, j.angular_response) +
                                    dot(rdram, ctx, i.normal, j.linear_response));
                }
                // A contact's effect on itself; the lone inverse mass relies on a normal of unit
                // length. With 0.001 for the mass and 0.0005 for the spin, an approach of -3 needs
                // an impulse of 3 / 0.0015 = 2000.
                solve.set_k(jn, jn, inverse_mass + dot(rdram, ctx, j.arm_cross_normal, j.angular_response));
            }
            const auto apply = [&](uint32_t jn) {
                const Contact& j = contacts[jn];
                fvec(rdram, ctx, fvec_slot::scale, {t, j.linear_response, bits(solve.x(jn))});
                fvec(rdram, ctx, fvec_slot::add, {v, t, v});
                fvec(rdram, ctx, fvec_slot::scale, {t, j.angular_response, bits(solve.x(jn))});
                fvec(rdram, ctx, fvec_slot::add, {w, t, w});
            };
            const float s0 = contacts[0].approach;
            if (m == 1) {
                // A lone contact already parting from the ground needs no push, and the velocities
                // stay as they are.
                if (s0 < 0.0f) {
                    solve.set_x(0, -s0 / solve.k(0, 0));
                    apply(0);
                }
            } else {
                const float s1 = contacts[1].approach;
                if (s0 < 0.0f && s1 < 0.0f) {
                    solve.set_x(0, -s0);
                    solve.set_x(1, -s1);
                    // Cramer's rule for two coupled contacts. With 2 on the diagonal, 1 beside it
                    // and both approaches at -3, the determinant is 3 and both impulses are (2 * 3
                    // - 1 * 3) / 3 = 1.
                    const float det = solve.k(0, 0) * solve.k(1, 1) - solve.k(0, 1) * solve.k(1, 0);
                    // Contacts that act almost alike give a determinant near zero, and dividing by
                    // it would blow the impulses up. No impulse is applied then.
                    if (!(std::fabs(det) < constant(rdram, state::least_determinant))) {
                        // Both speeds are copied out first because the first impulse overwrites a
                        // cell that the second formula still needs.
                        const float x0 = solve.x(0);
                        const float x1 = solve.x(1);
                        // QUIRK: the impulses are applied whatever their signs, a pulling one too.
                        solve.set_x(0, (solve.k(1, 1) * x0 - solve.k(0, 1) * x1) / det);
                        solve.set_x(1, (solve.k(0, 0) * x1 - x0 * solve.k(1, 0)) / det);
                        apply(0);
                        apply(1);
                    }
                } else if (!(s0 < 0.0f) && !(s1 < 0.0f)) {
                    // QUIRK: two separating contacts still push back at the second, by its own speed.
                    solve.set_x(1, -s1 / solve.k(1, 1));
                    apply(1);
                }
            }
        }
    }

    // A single front corner pushed along the body keeps the yaw rate from turning into it.
    const kit::GuestRecord first(rdram, r + car::body_contacts);
    // The lock takes exactly one body contact, a car with at least three grounded wheels, and a
    // contact vector that points far enough forward and not too far up.
    if (c.s16(car::body_contact_count) == 1 && c.u16(car::ground_wheel_count) >= firmly_on_ground &&
        constant(rdram, state::yaw_lock_least_forward) <
            dot(rdram, ctx, first.field_address(body_contact::vector), pose + 0x10) &&
        first.f32(body_contact::vector + 8) < constant(rdram, state::yaw_lock_most_up)) {
        const float yaw = kit::guest_f32(rdram, w + 8);
        // Each corner blocks one direction of turn: the left drops a negative yaw rate and the
        // right a positive one. Turning the other way is left alone.
        if (first.s16(body_contact::kind) == front_left_corner && yaw < 0.0f) {
            kit::guest_put_f32(rdram, w + 8, 0.0f);
        } else if (first.s16(body_contact::kind) == front_right_corner && yaw > 0.0f) {
            kit::guest_put_f32(rdram, w + 8, 0.0f);
        }
    }
    // While a wall timer runs, the yaw rate in the record replaces the solved one. The record has
    // not yet received this solve's spin, and coming after the corner lock, this overrides it.
    if (c.f32(car::wall_timer_front) > 0.0f || c.f32(car::wall_timer_rear) > 0.0f) {
        kit::guest_word(rdram, w + 8) = c.u32(car::angular_velocity + 8);
    }
    // Reached with or without probe contacts. The body and the record get the same values, keeping
    // the record a valid base for the next step's spin limit.
    set_body_vector(rdram, ctx, body, linear_velocity, v);
    set_body_vector(rdram, ctx, body, spin, w);
    fvec(rdram, ctx, fvec_slot::copy, {r + car::angular_velocity, w});
    fvec(rdram, ctx, fvec_slot::copy, {r + car::body_velocity, v});
}

} // namespace car_motion_contact_solver_cpp
