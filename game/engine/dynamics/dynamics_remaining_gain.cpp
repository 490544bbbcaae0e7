// The part of a step's velocity change that falls after an impact. The game hands the
// dynamics a body's velocity at the end of the step, gravity included; an impact pass moves
// the body back to the moment of impact with the velocities blended to that moment, and the
// body would go on from there without the rest of the change. A body at rest on the ground
// or sliding along it meets it at the very start of every step, so it would lose nearly the
// whole of gravity's pull each frame: no acceleration down a slope, and a friction of the
// almost nothing it approaches by. Here, in a pass against the still world only, every body
// moved back to the moment gets the rest of the change, and the contacts it then drives
// into are solved once more, sliding and without restitution (the bounce and the sticking
// belong to the impact itself).
#include "game/engine/dynamics/dynamics_contact_system.h"

#include <array>
#include <cmath>
#include <span>

namespace game::engine::dynamics {

namespace {

using Vec = std::array<float, 3>;

/// A contact separating slower than this after the gain is resting: a rounding of the
/// velocities, a few millionths of a unit over a step.
constexpr float resting_speed = 1.0e-5f;

Vec read_vec(uint8_t* rdram, uint32_t at) {
    return {kit::guest_f32(rdram, at), kit::guest_f32(rdram, at + 4), kit::guest_f32(rdram, at + 8)};
}
void write_vec(uint8_t* rdram, uint32_t at, const Vec& v) {
    for (uint32_t i = 0; i < 3; ++i) {
        kit::guest_put_f32(rdram, at + 4 * i, v[i]);
    }
}
float dot(const Vec& a, const Vec& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
Vec minus(const Vec& a, const Vec& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
Vec cross(const Vec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

/// How much one body's velocities changed, in its own frame.
struct Change {
    uint32_t body = 0;
    Vec linear{};
    Vec angular{};
};

/// The change of a contact point's velocity on one side: v + w x r.
Vec point_change(const Change& c, const Vec& lever) {
    const Vec turn = cross(c.angular, lever);
    return {c.linear[0] + turn[0], c.linear[1] + turn[1], c.linear[2] + turn[2]};
}

const Change* change_of(const std::array<Change, max_world_bodies>& changes, uint32_t count, uint32_t b) {
    for (uint32_t i = 0; i < count; ++i) {
        if (changes[i].body == b) {
            return &changes[i];
        }
    }
    return nullptr;
}

} // namespace

void solve_remaining_gain(uint8_t* rdram, trelic_context* ctx, uint32_t w, uint32_t storage, int32_t& hit_total,
                          std::span<const uint32_t> moved) {
    const kit::GuestRecord wr(rdram, w);
    // Only a pass against the still world: between moving parties (a box on a box, on a
    // platform) the impact solve stands as it is.
    const auto listed = static_cast<uint32_t>(wr.s32(world::contact_count));
    for (uint32_t k = 0; k < listed; ++k) {
        if (kit::guest_u16(rdram, wr.u32(world::contacts + 4 * k) + contact::against) != contact::static_geometry) {
            return;
        }
    }
    // Each body moved back to the moment: its impulses and the rest of the step's change
    // applied at once (the end velocity plus the impulses).
    std::array<Change, max_world_bodies> changes{};
    uint32_t changed = 0;
    for (const uint32_t b : moved) {
        if (changed == max_world_bodies) {
            break;
        }
        Change& c = changes[changed++];
        c.body = b;
        const Vec v = read_vec(rdram, b + body::velocity), av = read_vec(rdram, b + body::angular_velocity);
        const Vec end = read_vec(rdram, b + body::saved_velocity), aend = read_vec(rdram, b + body::saved_angular_velocity);
        Vec dv = read_vec(rdram, b + body::pending_velocity), dw = read_vec(rdram, b + body::pending_angular_velocity);
        if (!(std::sqrt(dot(dv, dv)) < module_float(rdram, state::largest_applied_impulse))) {
            dv = {}; // as the finishing step drops it
            dw = {};
        }
        Vec now{}, anow{};
        for (uint32_t k = 0; k < 3; ++k) {
            now[k] = end[k] + dv[k];
            anow[k] = aend[k] + dw[k];
            c.linear[k] = now[k] - v[k];
            c.angular[k] = anow[k] - av[k];
        }
        write_vec(rdram, b + body::velocity, now);
        write_vec(rdram, b + body::angular_velocity, anow);
        write_vec(rdram, b + body::pending_velocity, {});
        write_vec(rdram, b + body::pending_angular_velocity, {});
    }
    if (changed == 0) {
        return;
    }
    // The listed contacts as they now move: normal and sliding velocity with the changes.
    std::array<float, solver_size> restitution{};
    for (uint32_t k = 0; k < listed; ++k) {
        const uint32_t r = wr.u32(world::contacts + 4 * k);
        float normal = kit::guest_f32(rdram, r + contact::normal_velocity);
        float sliding = kit::guest_f32(rdram, r + contact::sliding_speed);
        if (const Change* own = change_of(changes, changed, contact_body(rdram, r))) {
            const Vec du = point_change(*own, read_vec(rdram, r + contact::lever));
            normal += dot(du, read_vec(rdram, r + contact::local_normal));
            sliding += dot(du, read_vec(rdram, r + contact::local_sliding));
        }
        const uint32_t partner = partner_body(rdram, r);
        if (const Change* other = partner != 0 ? change_of(changes, changed, partner) : nullptr) {
            const Vec du = point_change(*other, read_vec(rdram, r + contact::other_lever));
            normal -= dot(du, read_vec(rdram, r + contact::other_local_normal));
            sliding -= dot(du, read_vec(rdram, r + contact::other_local_sliding));
        }
        // Two bodies that gained alike (a box on a box) part by a rounding: still in contact.
        if (normal > 0.0f && normal < resting_speed) {
            normal = 0.0f;
        }
        kit::guest_put_f32(rdram, r + contact::normal_velocity, normal);
        kit::guest_put_f32(rdram, r + contact::sliding_speed, sliding);
        restitution[k] = kit::guest_f32(rdram, r + contact::restitution);
        kit::guest_put_f32(rdram, r + contact::restitution, 0.0f);
        // Prepared already: the rows are built from the record as it stands.
        wr.set_u16(world::contact_refresh + 2 * k, 1);
    }
    if (gather_impact_rows(rdram, ctx, w, 1.0f, storage, hit_total) != 0) {
        solve_sliding_system(rdram, ctx, w, storage);
    }
    for (uint32_t k = 0; k < listed; ++k) {
        kit::guest_put_f32(rdram, wr.u32(world::contacts + 4 * k) + contact::restitution, restitution[k]);
    }
    // A body that took part in neither solve goes on as the step would have taken it.
    for (uint32_t i = 0; i < changed; ++i) {
        const uint32_t b = changes[i].body;
        if (kit::guest_u16(rdram, b + body::step_cleared) == 0) {
            write_vec(rdram, b + body::velocity, minus(read_vec(rdram, b + body::velocity), changes[i].linear));
            write_vec(rdram, b + body::angular_velocity,
                      minus(read_vec(rdram, b + body::angular_velocity), changes[i].angular));
        }
    }
}

} // namespace game::engine::dynamics
