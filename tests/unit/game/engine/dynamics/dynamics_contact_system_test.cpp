// The contact systems on prepared contact records (contact preparation is a logging
// stand-in here, so the records keep the responses a test gives): rows coupled through
// the bodies they share, on the same or opposite sides, with the restitution term and
// its threshold, the impulse distribution and its marks, the switch to sticking, the
// world step's solve loop with its closed forms, clamping, degenerate rows and the
// repetition after a switch, and the per-body solver with two bodies meeting head-on.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "dynamics_world.h"
#include "game/engine/dynamics/dynamics_contact_record.h"
#include "game/engine/dynamics/dynamics_contact_system.h"
#include "game/kit/guest_arguments.h"

namespace engine_test {
namespace dynamics_contact_system_test {
namespace {

namespace contact = udyn::contact;
using V = std::array<double, 3>;

constexpr uint32_t callback_tag = four_cc("MODL");
constexpr uint32_t callback_slot = 9;

double dot(const V& a, const V& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

/// What a test gives of a prepared contact (everything else stays 0).
struct Prepared {
    uint16_t against = contact::static_geometry;
    uint32_t other = 0;
    float restitution = 0.0f;
    float normal_velocity = -1.0f;
    float sliding_speed = 10.0f; // fast enough never to stick
    V n{}, rn{}, row{}, turn_row{};
    V t{}, rt{}, normal_response{}, sliding_response{}, turn_normal{}, turn_sliding{};
    V n2{}, rn2{}, row2{}, turn_row2{}, normal_response2{};
};

class ContactSystem : public DynamicsWorld {
protected:
    ContactSystem() : DynamicsWorld({}, {udyn::udyn_contactPrepare_offset}) {}

    void SetUp() override {
        DynamicsWorld::SetUp();
        w_ = slot(udyn::slot::world_create).v0;
        slot(udyn::slot::world_prepare, {w_});
        for (uint32_t& b : bodies_) {
            b = slot(udyn::slot::create_body).v0;
            const uint32_t c = slot(udyn::slot::create_collider).v0;
            slot(udyn::slot::add_body_part, {b, c});
            slot(udyn::slot::set_body_world, {b, w_});
        }
    }

    uint32_t record(uint32_t b, uint32_t i) { return b + udyn::body::contacts + udyn::body::contact_bytes * i; }
    uint32_t collider_of(uint32_t b) { return ram.read_u32(b + udyn::body::colliders); }
    void put(uint32_t at, const V& v) {
        put_floats(at, {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])});
    }
    V vec(uint32_t at) {
        const std::vector<float> f = floats_at(at, 3);
        return {f[0], f[1], f[2]};
    }
    /// Contact record `i` of body `b`, prepared as `p` says, entered at `index` of the world list.
    uint32_t contact_of(uint32_t b, uint32_t i, const Prepared& p, uint32_t index) {
        const uint32_t r = record(b, i);
        for (uint32_t k = 0; k < contact::size; k += 4) {
            ram.write_u32(r + k, 0);
        }
        ram.write_u32(r + contact::collider, collider_of(b));
        ram.write_u32(r + contact::end_point, p.against); // end point 0, then the kind
        ram.write_u32(r + contact::other, p.other);
        ram.write_u32(r + contact::restitution, bits(p.restitution));
        ram.write_u32(r + contact::normal_velocity, bits(p.normal_velocity));
        ram.write_u32(r + contact::sliding_speed, bits(p.sliding_speed));
        put(r + contact::local_normal, p.n);
        put(r + contact::lever_normal, p.rn);
        put(r + contact::weighted_row, p.row);
        put(r + contact::weighted_turn_row, p.turn_row);
        put(r + contact::local_sliding, p.t);
        put(r + contact::lever_sliding, p.rt);
        put(r + contact::weighted_normal, p.normal_response);
        put(r + contact::weighted_sliding, p.sliding_response);
        put(r + contact::weighted_turn_normal, p.turn_normal);
        put(r + contact::weighted_turn_sliding, p.turn_sliding);
        put(r + contact::other_local_normal, p.n2);
        put(r + contact::other_lever_normal, p.rn2);
        put(r + contact::other_weighted_row, p.row2);
        put(r + contact::other_weighted_turn_row, p.turn_row2);
        put(r + contact::other_weighted_normal, p.normal_response2);
        ram.write_u32(w_ + udyn::world::contacts + 4 * index, r);
        ram.write_u32(w_ + udyn::world::contact_count, index + 1);
        return r;
    }

    /// Unit responses along three normals: M[i][j] = n_i . n_j, b = 1 each. The exact
    /// solution (1.625, -1.0417, 1.6667) has the middle impulse negative; without it the
    /// outer rows do not couple and each takes 1.
    void three_coupled_contacts(uint32_t b) {
        const std::array<V, 3> normals = {V{1, 0, 0}, V{0.6, 0.48, 0.64}, V{0, 0, 1}};
        for (uint32_t i = 0; i < 3; ++i) {
            Prepared p;
            p.n = normals[i], p.row = normals[i];
            contact_of(b, i, p, i);
        }
    }

    float m(uint32_t i, uint32_t j) {
        return float_at(ram.read_u32(ram.read_u32(w_ + udyn::world::solver_matrix) + 4 * i) + 4 * j);
    }
    void set_m(uint32_t i, uint32_t j, float v) {
        ram.write_u32(ram.read_u32(ram.read_u32(w_ + udyn::world::solver_matrix) + 4 * i) + 4 * j, bits(v));
    }
    float b(uint32_t i) { return float_at(ram.read_u32(w_ + udyn::world::solver_vector) + 4 * i); }
    void set_b(uint32_t i, float v) { ram.write_u32(ram.read_u32(w_ + udyn::world::solver_vector) + 4 * i, bits(v)); }
    uint16_t u16_at(uint32_t address) { return static_cast<uint16_t>(ram.read_u32(address & ~3u) >> (address & 2 ? 0 : 16)); }

    uint32_t distribute(uint32_t mode, uint32_t m, uint32_t flags) {
        return routine(udyn::udyn_applyContactImpulses_offset, {w_, mode, m, flags}).v0;
    }
    /// The world step's phases: rows gathered at `fraction`, then solved and distributed.
    uint32_t impact_pass(float fraction, int32_t& hit_total) {
        storage_ = zeroed(udyn::impact_system::size);
        const uint16_t rows = udyn::gather_impact_rows(rdram(), &ctx_, w_, fraction, storage_, hit_total);
        udyn::solve_impact_system(rdram(), &ctx_, w_, storage_);
        return rows;
    }
    uint16_t flag(uint32_t i) { return u16_at(storage_ + udyn::impact_system::row_flags + 2 * i); }

    uint32_t w_ = 0;
    std::array<uint32_t, 2> bodies_{};
    uint32_t storage_ = 0;
};

TEST_F(ContactSystem, RowsCoupleContactsOfOneBodyAndOfAPartnerWithTheRestitutionTerm) {
    const uint32_t a = bodies_[0], p = bodies_[1];
    Prepared r0;
    r0.n = {0, 0, 1}, r0.rn = {0.5, 0, 0}, r0.row = {0.25, 0, 2}, r0.turn_row = {1, 0.5, 0};
    r0.restitution = 0.5f, r0.normal_velocity = -2.0f; // -e v = 1.0 counts
    Prepared r1;
    r1.against = contact::other_body, r1.other = p;
    r1.n = {0, 1, 0}, r1.rn = {0, 0, 0.25}, r1.row = {0, 1.5, 0.5}, r1.turn_row = {0, 0.75, 1};
    r1.n2 = {0, -1, 0}, r1.rn2 = {0.5, 0, 0}, r1.row2 = {0, -0.5, 0}, r1.turn_row2 = {0.25, 0, 0};
    r1.restitution = 0.5f, r1.normal_velocity = -0.25f; // -e v = 0.125 is below 0.15625
    Prepared r2; // a contact of the partner against the first body
    r2.against = contact::other_body, r2.other = a;
    r2.n = {1, 0, 0}, r2.row = {1, 0, 0}, r2.n2 = {-1, 0, 0}, r2.rn2 = {0, 0.5, 0};
    r2.row2 = {-0.5, 0.25, 0}, r2.turn_row2 = {0, 1, 0.5};
    r2.restitution = 0.25f, r2.normal_velocity = -1.0f;
    const uint32_t x0 = contact_of(a, 0, r0, 0), x1 = contact_of(a, 1, r1, 1), x2 = contact_of(p, 0, r2, 2);
    for (const uint32_t i : {0u, 1u, 2u}) {
        set_m(i, (i + 1) % 3, 99.0f);
        set_m((i + 1) % 3, i, 99.0f);
    }
    routine(udyn::udyn_addContactRow_offset, {w_, x0, 0});
    routine(udyn::udyn_addContactRow_offset, {w_, x1, 1});
    routine(udyn::udyn_addContactRow_offset, {w_, x2, 2});

    // Through each body two contacts share: i's direction there . j's response there, with
    // a plus when the body is on the same side of both and a minus when on opposite sides.
    const auto own_own = [](const Prepared& i, const Prepared& j) { return dot(i.rn, j.turn_row) + dot(i.n, j.row); };
    const auto own_partner = [](const Prepared& i, const Prepared& j) {
        return dot(i.rn, j.turn_row2) + dot(i.n, j.row2);
    };
    const auto partner_own = [](const Prepared& i, const Prepared& j) {
        return dot(i.rn2, j.turn_row) + dot(i.n2, j.row);
    };
    EXPECT_FLOAT_EQ(m(1, 0), own_own(r1, r0));
    EXPECT_FLOAT_EQ(m(0, 1), own_own(r0, r1));
    // The partner's contact has the first body as its partner, which the first rows own.
    EXPECT_FLOAT_EQ(m(2, 0), -partner_own(r2, r0));
    EXPECT_FLOAT_EQ(m(0, 2), -own_partner(r0, r2));
    // Two contacts between the same two bodies, each owned by the other's partner: both
    // bodies count, each on opposite sides.
    EXPECT_FLOAT_EQ(m(2, 1), -own_partner(r2, r1) - partner_own(r2, r1));
    EXPECT_FLOAT_EQ(m(1, 2), -own_partner(r1, r2) - partner_own(r1, r2));
    EXPECT_FLOAT_EQ(m(0, 0), dot(r0.n, r0.row) + dot(r0.rn, r0.turn_row));
    EXPECT_FLOAT_EQ(m(1, 1), dot(r1.n, r1.row) + dot(r1.rn, r1.turn_row) + dot(r1.n2, r1.row2) + dot(r1.rn2, r1.turn_row2));
    EXPECT_FLOAT_EQ(m(2, 2), dot(r2.n, r2.row) + dot(r2.n2, r2.row2) + dot(r2.rn2, r2.turn_row2));

    EXPECT_EQ(floats_at(ram.read_u32(w_ + udyn::world::solver_vector), 3), (std::vector<float>{3.0f, 0.25f, 1.25f}));
    EXPECT_EQ(float_at(x0 + contact::restitution_term), 1.0f);
    EXPECT_EQ(float_at(x1 + contact::restitution_term), 0.0f);
    EXPECT_EQ(float_at(x2 + contact::restitution_term), 0.25f);
}

TEST_F(ContactSystem, ImpulsesGoToTheBodyAndOppositeToThePartnerWithTheirMarks) {
    const uint32_t a = bodies_[0], p = bodies_[1];
    Prepared sliding;
    sliding.row = {0, 0.5, 0}, sliding.turn_row = {0.1, 0, 0};
    Prepared pair;
    pair.against = contact::other_body, pair.other = p;
    pair.row = {1, 0, 0}, pair.row2 = {0, 0, 2}, pair.turn_row2 = {0.5, 0, 0};
    Prepared separating;
    separating.normal_velocity = 0.5f;
    contact_of(a, 0, sliding, 0);
    contact_of(a, 1, separating, 1);
    contact_of(a, 2, pair, 2);
    Prepared apart = separating;
    apart.against = contact::other_body, apart.other = p;
    contact_of(a, 3, apart, 3);
    set_b(0, 2.0f);
    set_b(1, 0.5f);
    const uint32_t flags = zeroed(8);

    // The world step's mode: the first body keeps its 1 past the separating contact, and
    // the partner its 1 past the separating contact with it.
    EXPECT_EQ(distribute(0, 2, flags), 2u);
    EXPECT_EQ(vec(a + udyn::body::pending_velocity), (V{0.5, 1.0, 0}));
    EXPECT_EQ(vec(a + udyn::body::pending_angular_velocity), (V{0.2f, 0, 0}));
    EXPECT_EQ(vec(p + udyn::body::pending_velocity), (V{0, 0, -1.0}));
    EXPECT_EQ(vec(p + udyn::body::pending_angular_velocity), (V{-0.25, 0, 0}));
    EXPECT_EQ(u16_at(a + udyn::body::step_cleared), 1u);
    EXPECT_EQ(u16_at(p + udyn::body::step_cleared), 1u);
    EXPECT_EQ(u16_at(a + udyn::body::response_mark), 0u);

    // The per-body mode marks the other field; a row without impulse changes nothing,
    // and the separating contacts mark their bodies 2.
    for (const uint32_t b : bodies_) {
        ram.write_u32(b + udyn::body::step_cleared, 0);
    }
    set_b(0, 0.0f);
    set_b(1, -1.0f);
    ram.write_u32(flags, 2u << 16);
    EXPECT_EQ(distribute(1, 2, flags), 3u);
    EXPECT_EQ(u16_at(a + udyn::body::response_mark), 2u);
    EXPECT_EQ(u16_at(p + udyn::body::response_mark), 2u);
    EXPECT_EQ(u16_at(a + udyn::body::step_cleared), 0u);
    EXPECT_EQ(vec(a + udyn::body::pending_velocity), (V{0.5, 1.0, 0}));
}

TEST_F(ContactSystem, ASlowSlidingContactSwitchesToStickingAndAFastOneKeepsSliding) {
    const uint32_t a = bodies_[0];
    Prepared slow;
    slow.n = {0, 0, 1}, slow.row = {0, 0, 1}, slow.normal_response = {0, 0, 1};
    slow.t = {1, 0, 0}, slow.sliding_response = {0.5, 0, 0}, slow.rt = {0, 1, 0}, slow.turn_sliding = {0, 0.25, 0};
    slow.sliding_speed = 0.25f; // below 0.4375 once the impulse has added nothing along t
    const uint32_t x = contact_of(a, 0, slow, 0);
    set_b(0, 1.0f);
    const uint32_t flags = zeroed(4);
    EXPECT_EQ(distribute(0, 1, flags), 2u);
    EXPECT_EQ(u16_at(flags), 1u);
    EXPECT_EQ(m(0, 0), 1.0f);
    EXPECT_EQ(m(1, 1), -(0.5f + 0.25f));
    EXPECT_EQ(b(1), -0.25f);

    ram.write_u32(x + contact::sliding_speed, bits(0.4375f));
    ram.write_u32(flags, 0);
    set_b(0, 1.0f);
    EXPECT_EQ(distribute(0, 1, flags), 1u);
    EXPECT_EQ(u16_at(flags), 0u);
}

TEST_F(ContactSystem, ASwitchedContactsFrictionEntersTheOtherRowsThroughTheirNormals) {
    const uint32_t a = bodies_[0];
    // Factors L = (0.5, 1, 1) and A = 1. A fast contact of normal n0 = (0.6, 0.8, 0) beside a
    // slow one that slides along t1 = x: once the slow one sticks, its friction impulse
    // (against t1) changes the fast one's normal velocity by n0 . L t1 + (r0 x n0) . A (r1 x t1)
    // = 0.3 + 0.5 per unit; the fast contact's own sliding direction plays no part.
    Prepared fast;
    fast.n = {0.6, 0.8, 0}, fast.rn = {0, 0, 1}, fast.row = {0.3, 0.8, 0};
    fast.normal_response = {0.3, 0.8, 0}, fast.turn_normal = {0, 0, 1};
    Prepared slow;
    slow.n = {0, 0, 1}, slow.row = {0, 0, 1}, slow.normal_response = {0, 0, 1};
    slow.t = {1, 0, 0}, slow.rt = {0, 0, 0.5}, slow.sliding_response = {0.5, 0, 0}, slow.turn_sliding = {0, 0, 0.5};
    slow.sliding_speed = 0.25f; // 0.325 after the fast contact's impulse: it sticks
    contact_of(a, 0, fast, 0);
    contact_of(a, 1, slow, 1);
    set_b(0, 0.25f);
    set_b(1, 1.0f);
    const uint32_t flags = zeroed(4);
    ASSERT_EQ(distribute(0, 2, flags), 3u);
    EXPECT_EQ(u16_at(flags + 2), 1u);
    EXPECT_FLOAT_EQ(m(0, 2), -(0.3f + 0.5f));
    EXPECT_FLOAT_EQ(m(2, 0), 0.3f + 0.5f) << "the fast contact's impulse on the slow one's sliding";
}

TEST_F(ContactSystem, TheImpactPassSolvesOneRowAndLeavesAZeroRightHandSide) {
    const uint32_t a = bodies_[0];
    Prepared one;
    one.n = {1, 0, 0}, one.row = {2, 0, 0}, one.normal_velocity = -3.0f;
    const uint32_t x = contact_of(a, 0, one, 0);
    int32_t hits = 5;
    EXPECT_EQ(impact_pass(0.25f, hits), 1u);
    EXPECT_EQ(b(0), 1.5f);
    EXPECT_EQ(vec(a + udyn::body::pending_velocity), (V{3, 0, 0}));
    // Each entry is prepared at the pass's fraction unless the world marks it.
    const std::vector<OwnCall> prepared = own_calls_to(udyn::udyn_contactPrepare_offset);
    ASSERT_EQ(prepared.size(), 1u);
    EXPECT_EQ(prepared[0].word(0), x);
    EXPECT_EQ(prepared[0].word(1), 1u);
    EXPECT_EQ(prepared[0].word(2), bits(0.25f));

    ram.write_u32(x + contact::normal_velocity, bits(0.0f));
    ram.write_u32(w_ + udyn::world::contact_refresh, 1u << 16);
    EXPECT_EQ(impact_pass(0.25f, hits), 1u);
    EXPECT_EQ(b(0), 0.0f);
    EXPECT_EQ(own_calls_to(udyn::udyn_contactPrepare_offset).size(), 1u);
    EXPECT_EQ(hits, 5);
}

TEST_F(ContactSystem, ANegativeImpulseAmongThreeIsClampedAndTheOthersSolvedAgain) {
    const uint32_t a = bodies_[0];
    three_coupled_contacts(a);
    int32_t hits = 0;
    EXPECT_EQ(impact_pass(1.0f, hits), 3u);
    EXPECT_NEAR(b(0), 1.0, 1e-6);
    EXPECT_EQ(b(1), 0.0f);
    EXPECT_NEAR(b(2), 1.0, 1e-6);
    const V pending = vec(a + udyn::body::pending_velocity);
    EXPECT_NEAR(pending[0], 1.0, 1e-6);
    EXPECT_NEAR(pending[2], 1.0, 1e-6);
}

TEST_F(ContactSystem, ARowWithAVanishingDiagonalIsNeutralised) {
    const uint32_t a = bodies_[0];
    Prepared x;
    x.n = {1, 0, 0}, x.row = {2, 0, 0};
    contact_of(a, 0, x, 0);
    // Responses of 1/1024 along its normal: a diagonal below the image's 1/512 (its lever
    // moment keeps it from repeating the first contact's touch).
    Prepared faint;
    faint.n = {1, 0, 0}, faint.rn = {0, 0, 0.5}, faint.row = {0.0009765625, 0, 0}, faint.normal_velocity = -4.0f;
    contact_of(a, 1, faint, 1);
    Prepared z;
    z.n = {0, 0, 1}, z.row = {0, 0, 4};
    contact_of(a, 2, z, 2);
    int32_t hits = 0;
    EXPECT_EQ(impact_pass(1.0f, hits), 3u);
    EXPECT_EQ(b(0), 0.5f);
    EXPECT_EQ(b(1), 0.0f);
    EXPECT_EQ(b(2), 0.25f);
    EXPECT_EQ(m(1, 1), 1.0f);
    EXPECT_EQ(m(0, 1), 0.0f);
    EXPECT_EQ(m(1, 0), 0.0f);
}

TEST_F(ContactSystem, ASwitchedContactIsSolvedAgainWithItsTangentialImpulse) {
    const uint32_t a = bodies_[0];
    Prepared slow;
    slow.n = {0, 0, 1}, slow.row = {0, 0, 1}, slow.normal_response = {0, 0, 1}, slow.normal_velocity = -2.0f;
    slow.t = {1, 0, 0}, slow.sliding_response = {0.5, 0, 0};
    slow.sliding_speed = 0.25f;
    contact_of(a, 0, slow, 0);
    int32_t hits = 0;
    impact_pass(1.0f, hits);
    // n = 2 with one normal row: the tangential impulse solves -0.5 x = -0.25.
    EXPECT_EQ(flag(0), 2u);
    EXPECT_EQ(u16_at(storage_ + udyn::impact_system::variables), 2u);
    EXPECT_EQ(u16_at(storage_ + udyn::impact_system::repeat), 0u);
    EXPECT_EQ(b(0), 2.0f);
    EXPECT_EQ(b(1), 0.5f);
    // The impulses of the first solve were discarded: only the second one's stand. The
    // friction impulse acts against the sliding and stops it: 0.25 - 0.5 x 0.5 = 0.
    EXPECT_EQ(vec(a + udyn::body::pending_velocity), (V{-0.25, 0, 2}));
}

TEST_F(ContactSystem, AContactThatDoesNotSlideSticksWithAnEmptyTangentialRowThatForcesNoImpulse) {
    // Met head-on: no sliding, so no sliding direction and a tangential row of zeros. The
    // two-variable solve must not divide by the determinant that row makes 0.
    const uint32_t a = bodies_[0];
    Prepared straight;
    straight.n = {0, 0, 1}, straight.row = {0, 0, 1}, straight.normal_response = {0, 0, 1};
    straight.normal_velocity = -2.0f, straight.sliding_speed = 0.0f;
    contact_of(a, 0, straight, 0);
    int32_t hits = 0;
    impact_pass(1.0f, hits);
    EXPECT_EQ(flag(0), 2u);
    EXPECT_EQ(u16_at(storage_ + udyn::impact_system::variables), 2u);
    EXPECT_EQ(b(0), 2.0f);
    EXPECT_EQ(b(1), 0.0f);
    EXPECT_EQ(m(1, 1), 1.0f) << "neutralised";
    EXPECT_EQ(vec(a + udyn::body::pending_velocity), (V{0, 0, 2}));
}

TEST_F(ContactSystem, AContactWithAnotherBodyThatSticksKeepsThePartnersShareInItsOwnRow) {
    // Unit responses on both sides: the row's diagonal is 2 before and after the switch,
    // so the impulse of an approach at 4 without restitution is 2 either way.
    const uint32_t a = bodies_[0], p = bodies_[1];
    Prepared meet;
    meet.against = contact::other_body, meet.other = p;
    meet.n = {1, 0, 0}, meet.row = {1, 0, 0}, meet.normal_response = {1, 0, 0};
    meet.n2 = {1, 0, 0}, meet.row2 = {1, 0, 0}, meet.normal_response2 = {1, 0, 0};
    meet.normal_velocity = -4.0f, meet.sliding_speed = 0.0f;
    contact_of(a, 0, meet, 0);
    int32_t hits = 0;
    impact_pass(1.0f, hits);
    EXPECT_EQ(flag(0), 2u);
    EXPECT_EQ(m(0, 0), 2.0f);
    EXPECT_EQ(b(0), 2.0f);
    EXPECT_EQ(vec(a + udyn::body::pending_velocity), (V{2, 0, 0}));
    EXPECT_EQ(vec(p + udyn::body::pending_velocity), (V{-2, 0, 0}));
}

TEST_F(ContactSystem, AContactWithAnotherBodyTakesThePartnerOutOfLaterPasses) {
    const uint32_t a = bodies_[0], p = bodies_[1];
    Prepared meet;
    meet.against = contact::other_body, meet.other = p;
    meet.n = {1, 0, 0}, meet.row = {1, 0, 0}, meet.n2 = {-1, 0, 0}, meet.row2 = {-1, 0, 0};
    contact_of(a, 0, meet, 0);
    Prepared away;
    away.normal_velocity = 1.0f;
    contact_of(a, 1, away, 1);
    ram.write_u32(p + udyn::body::hit_count, 3);
    int32_t hits = 7;
    EXPECT_EQ(impact_pass(1.0f, hits), 1u);
    EXPECT_EQ(hits, 4);
    EXPECT_EQ(ram.read_u32(p + udyn::body::hit_count), 0u);
    EXPECT_EQ(u16_at(p + udyn::body::impact_handled), 1u);
    EXPECT_EQ(ram.read_u32(storage_ + udyn::impact_system::row_records), record(a, 0));
    EXPECT_EQ(ram.read_u32(storage_ + udyn::impact_system::row_records + 4), 0u);
}

class ContactForces : public ContactSystem {
protected:
    void SetUp() override {
        ContactSystem::SetUp();
        heard_.clear();
        spy_behaviours()[{callback_tag, callback_slot}] = [](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            heard_.push_back({args.word(0), args.word(1), game::kit::guest_f32(rdram, args.word(0) + udyn::body::velocity)});
        };
    }
    void solve(uint32_t b) { routine(udyn::udyn_solveContactForces_offset, {b}); }

    struct Heard {
        uint32_t body;
        uint32_t user;
        float velocity_x;
    };
    static inline std::vector<Heard> heard_;
};

TEST_F(ContactForces, TwoBodiesMeetingHeadOnExchangeMomentumWithTheRestitution) {
    const uint32_t a = bodies_[0], p = bodies_[1];
    // Masses 2 and 1 (inverse 0.5 and 1), velocities 2 and -1 along x; the normal points
    // from the partner to the first body.
    const double ka = 0.5, kb = 1.0, va = 2.0, vb = -1.0, e = 0.5;
    const V n = {-1, 0, 0};
    Prepared meet;
    meet.against = contact::other_body, meet.other = p, meet.restitution = static_cast<float>(e);
    meet.normal_velocity = static_cast<float>((va - vb) * n[0]);
    meet.n = n, meet.row = {ka * n[0], 0, 0}, meet.n2 = n, meet.row2 = {kb * n[0], 0, 0};
    contact_of(a, 0, meet, 0);
    ram.write_u32(a + udyn::body::contact_count, 1);
    put(a + udyn::body::velocity, {va, 0, 0});
    put(p + udyn::body::velocity, {vb, 0, 0});
    slot(udyn::slot::set_body_callback,
         {p, udyn::callback::gave_up, game::kit::export_slot(rdram(), get(callback_tag), callback_slot), 0x5150});
    solve(a);

    const double ua = float_at(a + udyn::body::velocity), ub = float_at(p + udyn::body::velocity);
    EXPECT_NEAR(va / ka + vb / kb, ua / ka + ub / kb, 1e-6);
    EXPECT_NEAR((ua - ub) * n[0], -e * (va - vb) * n[0], 1e-6);
    EXPECT_EQ(vec(a + udyn::body::pending_velocity), (V{0, 0, 0}));
    EXPECT_EQ(u16_at(a + udyn::body::response_mark), 0u);
    // Called once, after its velocity changed.
    ASSERT_EQ(heard_.size(), 1u);
    EXPECT_EQ(heard_[0].body, p);
    EXPECT_EQ(heard_[0].user, 0x5150u);
    EXPECT_EQ(heard_[0].velocity_x, static_cast<float>(ub));
    // Prepared at the current pose, in the body solver's mode.
    const std::vector<OwnCall> prepared = own_calls_to(udyn::udyn_contactPrepare_offset);
    ASSERT_EQ(prepared.size(), 1u);
    EXPECT_EQ(prepared[0].word(1), 0u);
    EXPECT_EQ(prepared[0].word(2), bits(1.0f));
}

TEST_F(ContactForces, OneAndTwoRowsTakeTheirClosedFormsAndASeparatingRecordStaysListed) {
    const uint32_t a = bodies_[0];
    struct Case {
        std::vector<float> b;
        std::vector<float> x;
    };
    // One row with A = 2: not clamped; inside the band 1/16 .. -1/32 its right-hand side stays.
    for (const Case& c : {Case{{4}, {2}}, Case{{-4}, {-2}}, Case{{0.05f}, {0.05f}}, Case{{-0.04f}, {-0.02f}},
                         Case{{3, 3}, {1, 1}}, Case{{-1, 3}, {0, 1.5f}}, Case{{3, -3}, {1.5f, 0}}}) {
        const uint32_t rows = static_cast<uint32_t>(c.b.size());
        for (uint32_t i = 0; i < rows; ++i) {
            Prepared p;
            // [[2, 1], [1, 2]]: unit normals 60 degrees apart, each response twice the normal.
            p.n = i == 0 ? V{1, 0, 0} : V{0.5, std::sqrt(0.75), 0};
            p.row = {2 * p.n[0], 2 * p.n[1], 0};
            // Approaching at 1 with the restitution that gives the right-hand side (negative
            // ones need a negative restitution).
            p.restitution = c.b[i] - 1.0f;
            contact_of(a, i, p, i);
        }
        Prepared away;
        away.normal_velocity = 0.5f;
        const uint32_t separating = contact_of(a, rows, away, rows);
        ram.write_u32(w_ + udyn::world::contacts + 4 * rows, 0);
        ram.write_u32(a + udyn::body::contact_count, rows + 1);
        solve(a);
        for (uint32_t i = 0; i < rows; ++i) {
            EXPECT_NEAR(b(i), c.x[i], 1e-6) << c.b[0] << " row " << i;
        }
        EXPECT_EQ(ram.read_u32(w_ + udyn::world::contacts + 4 * rows), separating);
        EXPECT_EQ(ram.read_u32(w_ + udyn::world::contact_count), rows + 1);
    }
}

TEST_F(ContactForces, ANegativeImpulseOfThreeRowsIsDroppedAndTheRestSolvedAgain) {
    const uint32_t a = bodies_[0];
    three_coupled_contacts(a);
    ram.write_u32(a + udyn::body::contact_count, 3);
    solve(a);
    EXPECT_NEAR(b(0), 1.0, 1e-6);
    EXPECT_EQ(b(1), 0.0f);
    EXPECT_NEAR(b(2), 1.0, 1e-6);
    const V velocity = vec(a + udyn::body::velocity);
    EXPECT_NEAR(velocity[0], 1.0, 1e-6);
    EXPECT_NEAR(velocity[2], 1.0, 1e-6);
}

} // namespace
} // namespace dynamics_contact_system_test
} // namespace engine_test
