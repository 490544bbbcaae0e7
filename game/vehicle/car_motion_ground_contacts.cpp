// The ground contact resolution, once per frame on the ground: the car as one rigid body on
// up to four wheel contacts. Impulses cancel the approach of one or two contacts, or a ground
// plane under three or four takes the velocity into it; then the normal forces, solved with
// the tyre friction they couple to, are applied and the contacts that push are kept for the
// next frame. Everything is in body axes (x right, y forward, z up).
#include <algorithm>
#include <cmath>

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/vehicle/car_motion_contact_system.h"
#include "game/vehicle/car_motion_vector_calls.h"
#include "qev/translated_function.h"

namespace car_motion_ground_contacts_cpp {

using namespace game::vehicle::car_motion;
namespace kit = game::kit;

namespace {

constexpr uint32_t vector_bytes = 12;
// Floor for a contact's approach speed. A point closing at 14 is treated as closing at 10, which
// bounds the impulse worked out from it.
constexpr float least_approach = -10.0f;
// Written to the car's state when no contact is left after three or more.
constexpr uint16_t lost_contact_state = 4;
// With this hold_state, three or four contacts alone no longer make the ground plane strip the
// velocity; an approach is needed as well.
constexpr uint16_t keeps_velocity_hold = 3;
// The two ids tell the dynamics which body vector is being set; sync_body pairs them with
// body_velocity and angular_velocity.
constexpr uint32_t start_velocity_id = 20;
constexpr uint32_t start_angular_velocity_id = 21;
constexpr uint32_t body_up_axis = car::transform + 32; // row 2 of the body-to-world transform

/// The per-contact vectors of one call, in guest scratch since the vector module reads them.
struct Scratch {
    // Response of the body to a unit force at contact i: the a vectors are the linear
    // acceleration, the b vectors the angular one, along the normal (n), tangent_1 (t) and
    // tangent_2 (s). geometry fills the first pair, couplings the other two.
    uint32_t an[4], bn[4], at[4], bt[4], as[4], bs[4];
    // Temporaries. add_scaled overwrites t1, so t1 cannot hold a value across that call or be its
    // target.
    uint32_t t0, t1, t2;

    explicit Scratch(kit::GuestStackFrame& frame) {
        for (uint32_t i = 0; i < 4; ++i) {
            an[i] = frame.reserve(vector_bytes);
            bn[i] = frame.reserve(vector_bytes);
            at[i] = frame.reserve(vector_bytes);
            bt[i] = frame.reserve(vector_bytes);
            as[i] = frame.reserve(vector_bytes);
            bs[i] = frame.reserve(vector_bytes);
        }
        t0 = frame.reserve(vector_bytes);
        t1 = frame.reserve(vector_bytes);
        t2 = frame.reserve(vector_bytes);
    }
    // Six vectors for each of four contacts and three temporaries, 27 * 12 = 324 bytes. This has
    // to follow the constructor's reservations when a vector is added.
    static constexpr uint32_t bytes = (24 + 3) * vector_bytes;
};

// One call's worth of state for one car. geometry has to run first, since the later stages use its
// tangents, its matrix, its response vectors and its approach speeds. Velocities are corrected
// next, and forces are then solved on the corrected velocities.
class Resolution {
public:
    Resolution(uint8_t* rdram, trelic_context* ctx, uint32_t r, const Scratch& s)
        : rdram_(rdram), ctx_(ctx), r_(r), c_(rdram, r), p_(params_of(rdram, r)), m_(rdram), s_(s),
          // MENDED: a count above four ran the matrices' rows and the per-contact vectors past their four.
          n_(std::min<uint32_t>(c_.u16(car::wheel_contact_count), car::wheel_count)),
          previous_(c_.u16(car::previous_ground_wheel_count)) {}

    // Up to two contacts now and before take impulses, and other cases take the ground plane.
    // Wheel forces follow unless the car has just dropped from three or more contacts to two or
    // fewer, or is bypassed; those cases end with the constraint alone.
    void run() {
        geometry();
        // geometry loops over no contacts here, so nothing but the state has been written when
        // this returns.
        if (n_ == 0 && previous_ >= 3) {
            c_.set_u16(car::state, lost_contact_state);
            return;
        }
        const bool bypass = n_ <= 2 && bypassed();
        if (n_ <= 2 && previous_ <= 2 && !bypass) {
            impulses();
        } else {
            ground_plane();
        }
        if (n_ <= 2 && (previous_ >= 3 || bypass)) {
            // The flags say that the normal is not refreshed and that the rigid treatment is
            // barred, so the constraint projects onto the stored plane and refreshes the normal
            // afterwards.
            module.call(rdram_, ctx_, motn_constrainToGround_offset, {r_, 0, 1});
            // Loops over the count taken at construction, because the normal refresh inside the
            // constraint may rewrite the count in the car record.
            for (uint32_t i = 0; i < n_; ++i) {
                module.call(rdram_, ctx_, motn_enterGroundWheel_offset, {r_, wheel(i), contact_entry(r_, i)});
            }
            return;
        }
        forces();
    }

private:
    uint32_t wheel(uint32_t i) const { return contact_wheel(rdram_, r_, i); }
    float f(uint32_t address) const { return kit::guest_f32(rdram_, address); }
    void put(uint32_t address, float value) const { kit::guest_put_f32(rdram_, address, value); }
    float d(uint32_t a, uint32_t b) const { return dot(rdram_, ctx_, a, b); }
    uint32_t v() const { return r_ + car::body_velocity; }
    uint32_t w() const { return r_ + car::angular_velocity; }
    float inverse_mass() const { return c_.f32(car::inverse_mass); }
    /// to = I' x, the inverse inertia diagonal times x component by component.
    void inverse_inertia_times(uint32_t to, uint32_t x) const {
        // The inertia is diagonal in body axes, so its inverse is applied one component at a time
        // and needs no matrix.
        for (uint32_t k = 0; k < 3; ++k) {
            put(to + 4 * k, c_.f32(car::inverse_inertia + 4 * k) * f(x + 4 * k));
        }
    }
    /// to += from * factor.
    void add_scaled(uint32_t to, uint32_t from, float factor) const {
        scale_vector(rdram_, ctx_, s_.t1, from, factor);
        add_vectors(rdram_, ctx_, to, to, s_.t1);
    }

    /// Normals and tangents in body axes, the normal coupling A and the approach speeds.
    void geometry() {
        for (uint32_t i = 0; i < n_; ++i) {
            const uint32_t wi = wheel(i);
            const uint32_t normal = wi + wheel::contact_normal;
            // Contact entries hold world normals, while arms, velocities and matrix rows here are
            // in body axes; everything below uses the turned copy.
            rotate(rdram_, ctx_, r_ + car::inverse_transform, normal, contact_entry(r_, i) + wheel_entry::normal);
            const float ny = f(normal + 4);
            const float nz = f(normal + 8);
            const float length = math_of(rdram_, ctx_, math_slot::sqrt, ny * ny + nz * nz);
            // tangent_2 is perpendicular to the normal with no x part, so it points forward on
            // level ground, and tangent_1 then points right: a normal of (0, 0, 1) gives (0, 1, 0)
            // and (1, 0, 0).
            put(wi + wheel::tangent_2, 0.0f);
            put(wi + wheel::tangent_2 + 4, nz / length);
            put(wi + wheel::tangent_2 + 8, -ny / length);
            cross(rdram_, ctx_, wi + wheel::tangent_1, wi + wheel::tangent_2, normal);
            normalise(rdram_, ctx_, wi + wheel::tangent_1);
            cross(rdram_, ctx_, wi + wheel::arm_cross_normal, wi + wheel::contact_arm, normal);
            scale_vector(rdram_, ctx_, s_.an[i], normal, inverse_mass());
            inverse_inertia_times(s_.bn[i], wi + wheel::arm_cross_normal);
            // Entry (i, k) is the normal acceleration at contact i per unit normal force at
            // contact k, a linear part plus a turning part. Running k below i fills both halves
            // while using only response vectors that are already built.
            for (uint32_t k = 0; k < i; ++k) {
                const uint32_t wk = wheel(k);
                m_.set_a(i, k, d(normal, s_.an[k]) + d(wi + wheel::arm_cross_normal, s_.bn[k]));
                m_.set_a(k, i, d(wk + wheel::contact_normal, s_.an[i]) + d(wk + wheel::arm_cross_normal, s_.bn[i]));
            }
            // The linear part of the diagonal is the bare inverse mass because the normal has unit
            // length.
            m_.set_a(i, i, inverse_mass() + d(wi + wheel::arm_cross_normal, s_.bn[i]));
            cross(rdram_, ctx_, s_.t0, w(), wi + wheel::contact_arm);
            // Velocity of the contact point, v + w x arm; its part along the normal is negative
            // while the point closes on the ground.
            add_vectors(rdram_, ctx_, s_.t0, v(), s_.t0);
            float u = d(s_.t0, normal);
            if (u < 0.0f) {
                approaching_ = true;
            }
            if (u < least_approach) {
                u = least_approach;
            }
            approach_[i] = u;
        }
    }

    /// A car just down on one or two wheels after three or more, fast and upright enough,
    /// skips the impulses and takes the stored plane.
    bool bypassed() const {
        const float vx = f(v());
        const float vy = f(v() + 4);
        const float h = math_of(rdram_, ctx_, math_slot::sqrt, vx * vx + vy * vy);
        const float q = d(r_ + body_up_axis, r_ + car::ground_normal);
        const int16_t frames = c_.s16(car::partial_contact_frames);
        // The bypass holds only in a window of 1 to 7 partial-contact frames. q is the cosine
        // between the body's up axis and the stored ground normal, so a larger value means a more
        // upright car.
        return frames >= 1 && frames <= 7 && h > p_.f32(params::bypass_speed) && q > constant(rdram_, state::bypass_least_cosine);
    }

    // Copies both velocities to the dynamics body as raw words, which keeps the float bits
    // unchanged. It belongs after the last change to either vector, or the dynamics would go on
    // with an older one.
    void sync_body() const {
        const uint32_t body = c_.u32(car::dynamics_body);
        kit::call_module_slot(rdram_, ctx_, neighbours::dynamics, udyn_slot::set_body_vector,
                              {body, start_velocity_id, c_.u32(car::body_velocity), c_.u32(car::body_velocity + 4),
                               c_.u32(car::body_velocity + 8)});
        kit::call_module_slot(rdram_, ctx_, neighbours::dynamics, udyn_slot::set_body_vector,
                              {body, start_angular_velocity_id, c_.u32(car::angular_velocity),
                               c_.u32(car::angular_velocity + 4), c_.u32(car::angular_velocity + 8)});
    }
    // Has to follow a change of the body velocity, since the travel direction in ground_plane is
    // taken from the world copy.
    void velocity_to_world() const { rotate(rdram_, ctx_, r_ + car::transform, r_ + car::world_velocity, v()); }

    void single_impulse(uint32_t k) {
        // Dividing the approach by the contact's own response gives the impulse that stops it: an
        // approach of -3 and a response of 0.002 give 1500. A capped approach is reduced by the
        // capped amount and not stopped.
        const float j = -approach_[k] / m_.a(k, k);
        m_.set_rhs(k, j);
        add_scaled(v(), s_.an[k], j);
        velocity_to_world();
        add_scaled(w(), s_.bn[k], j);
        sync_body();
    }

    /// Velocity-level impulses that stop one or two approaching contacts.
    void impulses() {
        if (n_ == 1 && approach_[0] < 0.0f) {
            single_impulse(0);
        } else if (n_ == 2) {
            const bool first = approach_[0] < 0.0f;
            const bool second = approach_[1] < 0.0f;
            // With just one contact closing, it is solved alone and the effect on the other is not
            // considered. Two closing contacts are solved together below, and two separating ones
            // need nothing.
            if (first != second) {
                single_impulse(first ? 0 : 1);
            } else if (first) {
                const float b0 = -approach_[0];
                const float b1 = -approach_[1];
                // Cramer's rule on the two coupled contacts. With 2 on the diagonal, 1 beside it
                // and both approaches at -3, det is 3 and each impulse is 1; each contact then
                // gains 2 + 1 = 3 and stops.
                const float det = m_.a(0, 0) * m_.a(1, 1) - m_.a(1, 0) * m_.a(0, 1);
                // QUIRK: both impulses are applied as solved, a negative one too.
                const float j0 = (m_.a(1, 1) * b0 - m_.a(0, 1) * b1) / det;
                const float j1 = (m_.a(0, 0) * b1 - m_.a(1, 0) * b0) / det;
                m_.set_rhs(0, j0);
                m_.set_rhs(1, j1);
                add_scaled(v(), s_.an[0], j0);
                add_scaled(v(), s_.an[1], j1);
                // The two angular parts are summed in t0, which add_scaled leaves alone, and reach
                // the angular velocity in one addition.
                scale_vector(rdram_, ctx_, s_.t0, s_.bn[0], j0);
                add_scaled(s_.t0, s_.bn[1], j1);
                add_vectors(rdram_, ctx_, w(), w(), s_.t0);
                velocity_to_world();
                sync_body();
            }
        }
    }

    void four_wheel_normal() const {
        // Indexes by wheel number and not by contact order, since the formulas below need to know
        // which wheel sits at which corner.
        const auto h = [&](uint32_t j) { return f(wheel_address(r_, j) + wheel::extension); };
        const float t0 = p_.f32(params::front_half_track);
        const float t1 = p_.f32(params::rear_half_track);
        const float d0 = p_.f32(params::front_axle);
        const float d1 = p_.f32(params::rear_axle);
        // Half the height difference over half the track is the sideways slope under an axle; fr
        // belongs to wheels 0 and 1, g to wheels 2 and 3.
        const float fr = (h(1) - h(0)) * 0.5f / t0;
        const float g = (h(3) - h(2)) * 0.5f / t1;
        // Interpolates the two slopes to the body origin. With slopes 0.10 and 0.02, d0 1.0 and d1
        // 1.5, the front counts 0.6 and s1 is 0.08 * 0.6 + 0.02 = 0.068.
        const float s1 = (fr - g) * d1 / (d0 + d1) + g;
        // Cosine of the angle whose tangent is s1; c2 does the same for the fore-and-aft slope s2.
        const float c1 = math_of(rdram_, ctx_, math_slot::sqrt, 1.0f / (1.0f + s1 * s1));
        const float s2 = ((h(1) + h(0)) * 0.5f - (h(3) + h(2)) * 0.5f) / (d0 + d1);
        const float c2 = math_of(rdram_, ctx_, math_slot::sqrt, 1.0f / (1.0f + s2 * s2));
        const uint32_t normal = r_ + car::ground_normal_body;
        // Has unit length by construction, because c1 * c1 * (1 + s1 * s1) is 1 and the same holds
        // for c2 and s2, so no normalising follows. Equal extensions give (0, 0, 1).
        put(normal, s1 * c1);
        put(normal + 4, -c1 * s2 * c2);
        put(normal + 8, c1 * c2);
    }

    void three_wheel_normal() const {
        const uint32_t normal = r_ + car::ground_normal_body;
        // The plane through the three contact points, from two of its edges. The direction of the
        // cross product depends on the order in which the wheels were listed, hence the flip below
        // that keeps the normal on the car's upper side.
        subtract_vectors(rdram_, ctx_, s_.t0, wheel(1) + wheel::contact_arm, wheel(0) + wheel::contact_arm);
        subtract_vectors(rdram_, ctx_, s_.t1, wheel(2) + wheel::contact_arm, wheel(1) + wheel::contact_arm);
        cross(rdram_, ctx_, normal, s_.t0, s_.t1);
        normalise(rdram_, ctx_, normal);
        if (f(normal + 8) < 0.0f) {
            scale_vector(rdram_, ctx_, normal, normal, -1.0f);
        }
    }

    /// The plane under three or four contacts (or the last one) takes the velocity into it.
    void ground_plane() {
        const uint32_t normal = r_ + car::ground_normal_body;
        // With two contacts or fewer no plane is fitted and the stored normal is used as it is.
        if (n_ >= 3) {
            if (n_ == 4) {
                four_wheel_normal();
            } else {
                three_wheel_normal();
            }
            rotate(rdram_, ctx_, r_ + car::transform, r_ + car::ground_normal, normal);
        }
        const float into = d(v(), normal);
        // Three or four contacts remove the normal speed in both directions, so the car cannot
        // lift off the plane through it. Otherwise the body or one of its contacts must be moving
        // in: a normal speed of -2 adds twice the normal and leaves zero.
        if ((n_ >= 3 && c_.u16(car::hold_state) != keeps_velocity_hold) || into < 0.0f || approaching_) {
            add_scaled(v(), normal, -into);
            velocity_to_world();
            // On a fitted plane, or in the bypass, spin is kept about the ground normal. After a
            // drop from three or more contacts, pitch and roll rates are zeroed and the body yaw
            // rate stays.
            if (n_ >= 3 || previous_ <= 2) {
                scale_vector(rdram_, ctx_, w(), normal, d(w(), normal));
            } else {
                put(w(), 0.0f);
                put(w() + 4, 0.0f);
            }
            sync_body();
        }
        const uint32_t world_normal = r_ + car::ground_normal;
        // N x (V x N) is the world velocity without its part along the normal, so ground_travel
        // ends as the unit direction of travel within the plane.
        cross(rdram_, ctx_, s_.t0, r_ + car::world_velocity, world_normal);
        cross(rdram_, ctx_, r_ + car::ground_travel, world_normal, s_.t0);
        normalise(rdram_, ctx_, r_ + car::ground_travel);
    }

    /// Heading axes and slip velocities of a wheel on a car with one or two contacts.
    void heading(uint32_t wi, uint32_t contact_velocity) const {
        const uint32_t normal = wi + wheel::contact_normal;
        const uint32_t axis_1 = wi + wheel::heading_axes;
        const uint32_t axis_2 = axis_1 + vector_bytes;
        // Wheels 0 and 1 steer. Their axis_2 is the steered heading laid into the contact plane:
        // the z term makes its dot product with the normal zero. With no steering on level ground
        // it is (0, 1, 0).
        if (kit::guest_u16(rdram_, wi + wheel::index) < 2) {
            const float cf = c_.f32(car::steer_cos);
            const float sf = c_.f32(car::steer_sin);
            put(axis_2, sf * f(normal + 8));
            put(axis_2 + 4, cf * f(normal + 8));
            put(axis_2 + 8, -sf * f(normal) - cf * f(normal + 4));
            normalise(rdram_, ctx_, axis_2);
            cross(rdram_, ctx_, axis_1, axis_2, normal);
            normalise(rdram_, ctx_, axis_1);
        } else {
            copy_vector(rdram_, ctx_, axis_1, wi + wheel::tangent_1);
            copy_vector(rdram_, ctx_, axis_2, wi + wheel::tangent_2);
        }
        // The first component is the speed along axis_1, across the wheel; the second, along
        // axis_2, is the one tyre_forces reads as rolling slip.
        put(wi + wheel::contact_velocity, d(contact_velocity, axis_1));
        put(wi + wheel::contact_velocity + 4, d(contact_velocity, axis_2));
    }

    /// g_i, each contact's normal acceleration before the contact forces.
    void accelerations() {
        for (uint32_t i = 0; i < n_; ++i) {
            const uint32_t wi = wheel(i);
            const uint32_t arm = wi + wheel::contact_arm;
            cross(rdram_, ctx_, s_.t0, w(), arm); // s = w x r
            cross(rdram_, ctx_, s_.t1, r_ + car::angular_accel, arm);
            // Uses t0 from the first cross product, giving the centripetal part w x (w x arm). t0
            // has to survive until the contact velocity is formed below.
            cross(rdram_, ctx_, s_.t2, w(), s_.t0);
            add_vectors(rdram_, ctx_, s_.t1, s_.t1, s_.t2);
            add_vectors(rdram_, ctx_, s_.t1, s_.t1, r_ + car::linear_accel);
            accel_[i] = d(s_.t1, wi + wheel::contact_normal);
            // For three or more contacts the heading axes and contact velocities are not written
            // here.
            if (n_ <= 2) {
                add_vectors(rdram_, ctx_, s_.t0, s_.t0, v());
                heading(wi, s_.t0);
            }
        }
    }

    /// C1 and C2: each contact's normal acceleration per unit friction force along t1, t2.
    void couplings() {
        for (uint32_t i = 0; i < n_; ++i) {
            const uint32_t wi = wheel(i);
            cross(rdram_, ctx_, wi + wheel::arm_cross_t1, wi + wheel::contact_arm, wi + wheel::tangent_1);
            cross(rdram_, ctx_, wi + wheel::arm_cross_t2, wi + wheel::contact_arm, wi + wheel::tangent_2);
            scale_vector(rdram_, ctx_, s_.at[i], wi + wheel::tangent_1, inverse_mass());
            inverse_inertia_times(s_.bt[i], wi + wheel::arm_cross_t1);
            scale_vector(rdram_, ctx_, s_.as[i], wi + wheel::tangent_2, inverse_mass());
            inverse_inertia_times(s_.bs[i], wi + wheel::arm_cross_t2);
            const uint32_t ni = wi + wheel::contact_normal;
            const uint32_t xi = wi + wheel::arm_cross_normal;
            for (uint32_t k = 0; k < i; ++k) {
                const uint32_t nk = wheel(k) + wheel::contact_normal;
                const uint32_t xk = wheel(k) + wheel::arm_cross_normal;
                m_.set_coupling_1(i, k, d(ni, s_.at[k]) + d(xi, s_.bt[k]));
                m_.set_coupling_1(k, i, d(nk, s_.at[i]) + d(xk, s_.bt[i]));
                m_.set_coupling_2(i, k, d(ni, s_.as[k]) + d(xi, s_.bs[k]));
                m_.set_coupling_2(k, i, d(nk, s_.as[i]) + d(xk, s_.bs[i]));
            }
            // A wheel's own friction is perpendicular to its own normal, so it changes the normal
            // acceleration there only by turning the body; the linear part drops out.
            m_.set_coupling_1(i, i, d(xi, s_.bt[i]));
            m_.set_coupling_2(i, i, d(xi, s_.bs[i]));
        }
    }

    bool contact_set_changed() const {
        // Compares entry by entry, so the same wheels listed in another order also count as a
        // change.
        if (n_ != previous_) {
            return true;
        }
        for (uint32_t i = 0; i < n_; ++i) {
            if (c_.u32(car::wheel_contacts + wheel_entry::size * i + wheel_entry::wheel) !=
                c_.u16(car::previous_ground_wheels + 2 * i)) {
                return true;
            }
        }
        return false;
    }

    /// b = -g, less the normal acceleration the wheels' friction forces give.
    void right_hand_side(bool with_friction) const {
        // Sets up the condition that the normal acceleration at each contact becomes zero. With
        // -9.8 before the contact forces and no friction, b is 9.8; friction that already pushes
        // the point upwards lowers it.
        for (uint32_t i = 0; i < n_; ++i) {
            float b = -accel_[i];
            if (with_friction) {
                for (uint32_t k = 0; k < n_; ++k) {
                    const uint32_t wk = wheel(k);
                    b -= m_.coupling_1(i, k) * f(wk + wheel::force) + m_.coupling_2(i, k) * f(wk + wheel::force + 4);
                }
            }
            m_.set_rhs(i, b);
        }
    }
    // Replaces the right-hand side with the normal forces, so right_hand_side has to run again
    // before every solve.
    void solve() const { module.call(rdram_, ctx_, motn_solveNormalForces_offset, {r_}); }

    /// The tyre forces on this frame's loads; the count of wheels left with a side force.
    uint32_t tyre_forces() const {
        uint32_t sideways = 0;
        for (uint32_t i = 0; i < n_; ++i) {
            const uint32_t wi = wheel(i);
            const float slip = f(wi + wheel::contact_velocity + 4);
            // Rolling resistance opposes the slip, and the dead band stops it from flipping sign
            // around standstill. With a load of 3000, a coefficient of 0.01 and forward slip, the
            // drive force drops by 30.
            const float sg = std::fabs(slip) <= constant(rdram_, state::rolling_slip_dead_band) ? 0.0f : (slip < 0.0f ? -1.0f : 1.0f);
            put(wi + wheel::drive_force,
                f(wi + wheel::drive_force) - f(wi + wheel::normal_force) * (p_.f32(params::rolling_resistance) * sg));
            module.call(rdram_, ctx_, motn_frictionLimit_offset, {r_, wi, n_});
            // Counted after the friction limit has been called for the wheel, so it sees the side
            // force that call leaves.
            if (f(wi + wheel::side_force) != 0.0f) {
                ++sideways;
            }
        }
        return sideways;
    }

    /// 1 while the tyres' yaw moment runs with the steering's yaw factor, 2 while the yaw
    /// rate does and nothing steers, else 0.
    void yaw_flag(uint32_t sideways) const {
        c_.set_u16(car::yaw_flag, 0);
        // Needs a side force on four wheels, hence four contacts, so reading wheels 0 to 3 by
        // number below finds this frame's values. The negated comparison also returns on a NaN
        // speed.
        if (sideways != 4 || !(std::fabs(f(v() + 4)) > constant(rdram_, state::yaw_flag_least_speed))) {
            return;
        }
        const auto wf = [&](uint32_t j, uint32_t field) { return f(wheel_address(r_, j) + field); };
        const float t0 = p_.f32(params::front_half_track);
        const float t1 = p_.f32(params::rear_half_track);
        const float d0 = p_.f32(params::front_axle);
        const float d1 = p_.f32(params::rear_axle);
        const float cf = c_.f32(car::steer_cos);
        const float sf = c_.f32(car::steer_sin);
        const uint32_t f1 = wheel::force;
        const uint32_t f2 = wheel::force + 4;
        // Sums the yaw moment about the body origin. Wheels 2 and 3 contribute their force
        // components directly, while the drive and side forces of wheels 0 and 1 are first turned
        // by the steering angle.
        const float moment = d1 * (wf(3, f1) + wf(2, f1)) + t1 * (wf(2, f2) - wf(3, f2)) -
                             sf * d0 * (wf(0, wheel::drive_force) + wf(1, wheel::drive_force)) +
                             cf * t0 * (wf(0, wheel::drive_force) - wf(1, wheel::drive_force)) -
                             (wf(0, wheel::side_force) + wf(1, wheel::side_force)) * d0 * cf -
                             (wf(0, wheel::side_force) - wf(1, wheel::side_force)) * t0 * sf;
        const float moment_factor = c_.f32(car::steer_delta);
        // A positive product means that both have the same sign.
        if (moment_factor != 0.0f && moment * moment_factor > 0.0f) {
            c_.set_u16(car::yaw_flag, 1);
        } else if (c_.f32(car::steer_input) == 0.0f && c_.f32(car::steer_angle) * f(w() + 8) > 0.0f) {
            c_.set_u16(car::yaw_flag, 2);
        }
    }

    /// Normal forces solved with last frame's and this frame's friction, applied; the pushing
    /// contacts kept for the next frame.
    void forces() {
        accelerations();
        couplings();
        const bool changed = contact_set_changed();
        const bool forced = c_.u16(car::ground_wheel_flag) != 0 || c_.s16(car::body_contact_count) != 0 ||
                            c_.s16(car::point_contact_count) != 0 || c_.f32(car::wall_timer_side) > 0.0f;
        // tyre_forces needs a load on each wheel. When nothing has changed, the normal_force kept
        // in the wheel record serves; otherwise the loads are solved anew here.
        if (changed || forced) {
            // The wheels' force fields still hold the earlier friction at this point. It enters
            // the estimate only if the contacts are the same ones as before.
            right_hand_side(!changed);
            solve();
            for (uint32_t i = 0; i < n_; ++i) {
                put(wheel(i) + wheel::normal_force, m_.rhs(i));
            }
        }
        // tyre_forces is the argument and so runs first. The solve after it then sees the friction
        // of this frame.
        yaw_flag(tyre_forces());
        right_hand_side(true);
        solve();
        // Saved before the loop, so the base vectors hold the accelerations as they stood before
        // motn_addWheelForce is called for any wheel.
        copy_vector(rdram_, ctx_, r_ + car::linear_accel_base, r_ + car::linear_accel);
        copy_vector(rdram_, ctx_, r_ + car::angular_accel_base, r_ + car::angular_accel);
        for (uint32_t i = 0; i < n_; ++i) {
            const uint32_t wi = wheel(i);
            const uint32_t entry = contact_entry(r_, i);
            const float force = m_.rhs(i);
            // A contact can push but not pull: a zero or negative force, or a NaN, applies nothing
            // and sends the wheel to motn_enterGroundWheel.
            if (force > 0.0f) {
                // Appends behind what the list already holds; the count is read back for each
                // wheel and is not reset here.
                const uint16_t kept = c_.u16(car::ground_wheel_count);
                const uint32_t to = r_ + car::ground_wheels + wheel_entry::size * kept;
                kit::guest_word(rdram_, to + wheel_entry::wheel) = kit::guest_word(rdram_, entry + wheel_entry::wheel);
                copy_vector(rdram_, ctx_, to + wheel_entry::normal, entry + wheel_entry::normal);
                c_.set_u16(car::ground_wheel_count, static_cast<uint16_t>(kept + 1));
                put(wi + wheel::normal_force, force);
                module.call(rdram_, ctx_, motn_addWheelForce_offset, {r_, wi});
            } else {
                module.call(rdram_, ctx_, motn_enterGroundWheel_offset, {r_, wi, entry});
            }
        }
        // Comes after the wheel forces, with both flags clear, so the normal is refreshed and the
        // rigid treatment may be chosen.
        module.call(rdram_, ctx_, motn_constrainToGround_offset, {r_, 0, 0});
    }

    uint8_t* rdram_;
    trelic_context* ctx_;
    uint32_t r_;
    // Declared before n_ and previous_, whose initialisers read through it. Members are
    // initialised in declaration order, so moving it below them would have them read an unset
    // record.
    kit::GuestRecord c_;
    kit::GuestRecord p_;
    ContactSystem m_;
    const Scratch& s_;
    // Both counts are fixed for the whole call, whatever is written to the car record meanwhile.
    uint32_t n_;
    uint32_t previous_;
    // Set if at least one contact closes on the ground; it makes ground_plane act even when the
    // body as a whole is moving away from the plane.
    bool approaching_ = false;
    float approach_[4] = {};
    float accel_[4] = {};
};

} // namespace

TRELIC_FUNC void motn_resolveContacts(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t r = kit::Arguments(rdram, ctx).word(0);
    // Frame and scratch must outlive the Resolution, which keeps a reference to the scratch and
    // works in the guest memory behind it.
    kit::GuestStackFrame frame(ctx, Scratch::bytes);
    const Scratch scratch(frame);
    Resolution(rdram, ctx, r, scratch).run();
}

} // namespace car_motion_ground_contacts_cpp
