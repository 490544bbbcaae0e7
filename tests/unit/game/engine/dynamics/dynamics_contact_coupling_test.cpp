// The world step's contact system on several bodies that share contacts, against an
// independent solve of the same impact: the contacts' records are prepared here from the
// bodies' masses, points and normals (contact preparation is a logging stand-in), the
// module gathers, solves and distributes, and its velocity changes must be those of the
// dense double-precision solve of J W J^T x = -(1 + e) J v (LAPACK), whoever owns each
// contact and in whatever order the list holds them, a separating entry (no row)
// anywhere among them; energy is never gained, an inelastic impact leaves no approach, a
// sticking contact stops sliding with its partner, and a touch recorded twice (by both
// bodies, or by one through two elements) acts once.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "dynamics_world.h"
#include "game/engine/dynamics/dynamics_contact_record.h"
#include "game/engine/dynamics/dynamics_contact_system.h"
#include "game/kit/guest_memory.h"

namespace engine_test {
namespace dynamics_contact_coupling_test {

// LAPACK's double-precision solve (Fortran linkage; the name is the C symbol wherever it is declared).
extern "C" void dgesv_(int* n, int* nrhs, double* a, int* lda, int* ipiv, double* b, int* ldb, int* info);
namespace {

namespace contact = udyn::contact;
using V = std::array<double, 3>;

V cross(const V& a, const V& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dot(const V& a, const V& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
V sub(const V& a, const V& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
V add(const V& a, const V& b) {
    return {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
}
V scaled(const V& a, double s) {
    return {a[0] * s, a[1] * s, a[2] * s};
}
V times(const V& a, const V& b) {
    return {a[0] * b[0], a[1] * b[1], a[2] * b[2]};
}

/// A body in the world frame (its pose is the identity): per-axis inverse mass and
/// inverse inertia, centre and velocities.
struct Body {
    V inverse_mass{1, 1, 1};
    V inverse_inertia{1, 1, 1};
    V centre{};
    V velocity{};
    V angular{};
};

/// How a body moves: linear and angular velocity.
struct Motion {
    V linear{};
    V angular{};
};

/// A touch of body `own` against body `partner` (or, at -1, the static world) at `point`,
/// its normal pointing towards `own`: an impulse along it pushes `own` out.
struct Touch {
    uint32_t own;
    int partner = -1;
    V point{};
    V normal{};
    double restitution = 0.0;
    /// While sliding, the share of the normal impulse taken against the sliding (the
    /// independent solve knows friction only as a sticking touch's tangential row).
    double friction = 0.0;
};

struct Problem {
    std::vector<Body> bodies;
    std::vector<Touch> touches;
};

/// What a touch's parties see: the lever from each centre and the relative velocity.
struct Kinematics {
    V r, r2, relative;
};
Kinematics kinematics(const Problem& p, const Touch& t) {
    const Body& a = p.bodies[t.own];
    Kinematics k{sub(t.point, a.centre), {}, {}};
    k.relative = add(a.velocity, cross(a.angular, k.r));
    if (t.partner >= 0) {
        const Body& b = p.bodies[static_cast<uint32_t>(t.partner)];
        k.r2 = sub(t.point, b.centre);
        k.relative = sub(k.relative, add(b.velocity, cross(b.angular, k.r2)));
    }
    return k;
}
/// The touch's sliding direction (zero when it does not slide) and speed.
std::pair<V, double> sliding(const Problem& p, const Touch& t) {
    const V u = kinematics(p, t).relative;
    const V across = sub(u, scaled(t.normal, dot(u, t.normal)));
    const double speed = std::sqrt(dot(across, across));
    return {speed == 0.0 ? V{} : scaled(across, 1.0 / speed), speed};
}

double kinetic_energy(const Problem& p, const std::vector<Motion>& m) {
    double e = 0.0;
    for (size_t b = 0; b < m.size(); ++b) {
        for (int k = 0; k < 3; ++k) {
            e += 0.5 * m[b].linear[k] * m[b].linear[k] / p.bodies[b].inverse_mass[k];
            e += 0.5 * m[b].angular[k] * m[b].angular[k] / p.bodies[b].inverse_inertia[k];
        }
    }
    return e;
}
std::vector<Motion> motions_before(const Problem& p) {
    std::vector<Motion> m;
    for (const Body& b : p.bodies) {
        m.push_back({b.velocity, b.angular});
    }
    return m;
}

/// The relative velocity along `direction` at `touch` of the bodies moving as `m`.
double along(const Problem& p, const std::vector<Motion>& m, const Touch& t, const V& direction) {
    const Kinematics k = kinematics(p, t);
    double v = dot(add(m[t.own].linear, cross(m[t.own].angular, k.r)), direction);
    if (t.partner >= 0) {
        const Motion& b = m[static_cast<uint32_t>(t.partner)];
        v -= dot(add(b.linear, cross(b.angular, k.r2)), direction);
    }
    return v;
}

/// The independent solve: one constraint row of J per touch along its normal (its
/// velocity after is -e times before) and one along the sliding direction of each touch
/// in `sticking` (its sliding stops), solved in double with LAPACK, every impulse applied
/// through W = the inverse masses and inertias.
std::vector<Motion> independent_solve(const Problem& p, const std::vector<uint32_t>& sticking = {}) {
    const size_t dof = 6 * p.bodies.size();
    std::vector<std::vector<double>> jacobian;
    std::vector<double> target;
    const auto add_row = [&](const Touch& t, const V& d, double after) {
        std::vector<double> row(dof, 0.0);
        const Kinematics k = kinematics(p, t);
        const V own = cross(k.r, d);
        for (int c = 0; c < 3; ++c) {
            row[6 * t.own + c] = d[c];
            row[6 * t.own + 3 + c] = own[c];
        }
        if (t.partner >= 0) {
            const V other = cross(k.r2, d);
            for (int c = 0; c < 3; ++c) {
                row[6 * static_cast<uint32_t>(t.partner) + c] = -d[c];
                row[6 * static_cast<uint32_t>(t.partner) + 3 + c] = -other[c];
            }
        }
        jacobian.push_back(row);
        target.push_back(after);
    };
    const std::vector<Motion> before = motions_before(p);
    for (const Touch& t : p.touches) {
        add_row(t, t.normal, -t.restitution * along(p, before, t, t.normal));
    }
    for (const uint32_t s : sticking) {
        add_row(p.touches[s], sliding(p, p.touches[s]).first, 0.0);
    }
    std::vector<double> w(dof), v(dof);
    for (size_t b = 0; b < p.bodies.size(); ++b) {
        for (int c = 0; c < 3; ++c) {
            w[6 * b + c] = p.bodies[b].inverse_mass[c];
            w[6 * b + 3 + c] = p.bodies[b].inverse_inertia[c];
            v[6 * b + c] = p.bodies[b].velocity[c];
            v[6 * b + 3 + c] = p.bodies[b].angular[c];
        }
    }
    int n = static_cast<int>(jacobian.size());
    std::vector<double> a(static_cast<size_t>(n * n)), x(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        double now = 0.0;
        for (size_t k = 0; k < dof; ++k) {
            now += jacobian[i][k] * v[k];
        }
        x[i] = target[i] - now;
        for (int j = 0; j < n; ++j) {
            double m = 0.0;
            for (size_t k = 0; k < dof; ++k) {
                m += jacobian[i][k] * w[k] * jacobian[j][k];
            }
            a[static_cast<size_t>(j * n + i)] = m; // column-major
        }
    }
    std::vector<int> pivots(static_cast<size_t>(n));
    int one = 1, info = 0;
    dgesv_(&n, &one, a.data(), &n, pivots.data(), x.data(), &n, &info);
    EXPECT_EQ(info, 0) << "the independent system is singular";
    for (size_t i = 0; i < p.touches.size(); ++i) {
        EXPECT_GT(x[i], 0.0) << "a problem of pressing contacts only: touch " << i;
    }
    std::vector<Motion> after = before;
    for (size_t b = 0; b < p.bodies.size(); ++b) {
        for (int c = 0; c < 3; ++c) {
            double linear = 0.0, angular = 0.0;
            for (int i = 0; i < n; ++i) {
                linear += jacobian[i][6 * b + c] * x[i];
                angular += jacobian[i][6 * b + 3 + c] * x[i];
            }
            after[b].linear[c] += w[6 * b + c] * linear;
            after[b].angular[c] += w[6 * b + 3 + c] * angular;
        }
    }
    return after;
}

class ContactCoupling : public DynamicsWorld {
protected:
    ContactCoupling() : DynamicsWorld({}, {udyn::udyn_contactPrepare_offset}) {}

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

    void put(uint32_t at, const V& v) {
        put_floats(at, {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])});
    }
    V vec(uint32_t at) {
        const std::vector<float> f = floats_at(at, 3);
        return {f[0], f[1], f[2]};
    }
    uint16_t u16_at(uint32_t address) {
        return static_cast<uint16_t>(ram.read_u32(address & ~3u) >> (address & 2 ? 0 : 16));
    }

    /// One party's block of a record: the directions and the responses to them; the
    /// sliding row's response is to n - friction t.
    void put_block(uint32_t block, const Body& b, const V& r, const V& n, const V& t, double friction) {
        const V rn = cross(r, n), rt = cross(r, t);
        const V row = sub(n, scaled(t, friction));
        put(block + contact::lever, r);
        put(block + contact::local_normal, n);
        put(block + contact::lever_normal, rn);
        put(block + contact::local_sliding, t);
        put(block + contact::lever_sliding, rt);
        put(block + contact::weighted_row, times(b.inverse_mass, row));
        put(block + contact::weighted_normal, times(b.inverse_mass, n));
        put(block + contact::weighted_sliding, times(b.inverse_mass, t));
        put(block + contact::weighted_turn_row, times(b.inverse_inertia, cross(r, row)));
        put(block + contact::weighted_turn_normal, times(b.inverse_inertia, rn));
        put(block + contact::weighted_turn_sliding, times(b.inverse_inertia, rt));
    }

    /// The record of touch `t`, in the contact slot `slot` of its own body, as contact
    /// preparation leaves it.
    uint32_t prepare(const Problem& p, const Touch& t, uint32_t slot) {
        const uint32_t own = bodies_.at(t.own);
        const uint32_t r = own + udyn::body::contacts + udyn::body::contact_bytes * slot;
        for (uint32_t k = 0; k < contact::size; k += 4) {
            ram.write_u32(r + k, 0);
        }
        const Kinematics k = kinematics(p, t);
        const auto [direction, speed] = sliding(p, t);
        ram.write_u32(r + contact::collider, ram.read_u32(own + udyn::body::colliders));
        const uint16_t kind = t.partner >= 0 ? contact::other_body : contact::static_geometry;
        ram.write_u32(r + contact::end_point, kind); // end point 0, then the kind
        ram.write_u32(r + contact::other, t.partner >= 0 ? bodies_.at(static_cast<uint32_t>(t.partner)) : 0);
        ram.write_u32(r + contact::restitution, bits(static_cast<float>(t.restitution)));
        ram.write_u32(r + contact::normal_velocity, bits(static_cast<float>(dot(k.relative, t.normal))));
        ram.write_u32(r + contact::sliding_speed, bits(static_cast<float>(speed)));
        put_block(r, p.bodies[t.own], k.r, t.normal, direction, t.friction);
        if (t.partner >= 0) {
            put_block(r + contact::other_block, p.bodies[static_cast<uint32_t>(t.partner)], k.r2, t.normal, direction,
                      t.friction);
        }
        return r;
    }

    /// The impact pass on the touches in list order `order`; the bodies' motions after it.
    std::vector<Motion> impact(const Problem& p, const std::vector<uint32_t>& order) {
        std::array<uint32_t, 4> used{};
        for (uint32_t k = 0; k < order.size(); ++k) {
            const Touch& t = p.touches[order[k]];
            ram.write_u32(w_ + udyn::world::contacts + 4 * k, prepare(p, t, used.at(t.own)++));
        }
        ram.write_u32(w_ + udyn::world::contact_count, static_cast<uint32_t>(order.size()));
        for (const uint32_t b : bodies_) {
            game::kit::guest_put_u16(rdram(), b + udyn::body::step_cleared, 0);
            put(b + udyn::body::pending_velocity, {});
            put(b + udyn::body::pending_angular_velocity, {});
        }
        storage_ = zeroed(udyn::impact_system::size);
        int32_t hits = 0;
        udyn::gather_impact_rows(rdram(), &ctx_, w_, 1.0f, storage_, hits);
        udyn::solve_impact_system(rdram(), &ctx_, w_, storage_);
        std::vector<Motion> after;
        for (uint32_t b = 0; b < p.bodies.size(); ++b) {
            after.push_back({add(p.bodies[b].velocity, vec(bodies_[b] + udyn::body::pending_velocity)),
                             add(p.bodies[b].angular, vec(bodies_[b] + udyn::body::pending_angular_velocity))});
        }
        return after;
    }
    uint16_t flag(uint32_t row) { return u16_at(storage_ + udyn::impact_system::row_flags + 2 * row); }
    float impulse(uint32_t row) {
        return float_at(ram.read_u32(w_ + udyn::world::solver_vector) + 4 * row);
    }

    static void expect_motions(const std::vector<Motion>& got, const std::vector<Motion>& want, double tolerance) {
        for (size_t b = 0; b < want.size(); ++b) {
            for (int c = 0; c < 3; ++c) {
                EXPECT_NEAR(got[b].linear[c], want[b].linear[c], tolerance) << "body " << b << " linear " << c;
                EXPECT_NEAR(got[b].angular[c], want[b].angular[c], tolerance) << "body " << b << " angular " << c;
            }
        }
    }

    uint32_t w_ = 0;
    std::array<uint32_t, 4> bodies_{};
    uint32_t storage_ = 0;
};

/// Boxes of unit mass in a row along x, 2 apart, touching at their faces.
std::vector<Body> row_of_boxes(std::initializer_list<double> speeds) {
    std::vector<Body> bodies;
    double x = 0.0;
    for (const double s : speeds) {
        bodies.push_back({{1, 1, 1}, {1.5, 1.5, 1.5}, {x, 0, 0}, {s, 0, 0}, {}});
        x += 2.0;
    }
    return bodies;
}

TEST_F(ContactCoupling, ShareBodiesOnEitherSideAsTheIndependentSolveDoesInAnyListOrder) {
    struct Case {
        std::string name;
        Problem problem;
    };
    // A chain of three boxes (the first running into the other two at rest) with each
    // contact owned by either box; two boxes landing on a third off its centre, which
    // both contacts have as partner; one box landing across two others. No contact
    // slides slowly enough to stick (one that does not slide at all sticks without a
    // tangential impulse).
    const V plus_x = {1, 0, 0}, minus_x = {-1, 0, 0}, up = {0, 0, 1}, down = {0, 0, -1};
    const std::vector<Body> chain = row_of_boxes({2.0, 0.0, 0.0});
    Problem landing{{{{1, 1, 1}, {1.5, 1.5, 1.5}, {-1.2, 0, 2}, {0, 0, -1}, {}},
                     {{0.5, 0.5, 0.5}, {0.75, 0.75, 0.75}, {0.9, 0.3, 2}, {2.5, 0, -2}, {0, 0.5, 0}},
                     {{0.25, 0.25, 0.25}, {0.3, 0.2, 0.4}, {0, 0, 0}, {0, 0, 0.5}, {}}},
                    {{0, 2, {-1.2, 0, 1}, up, 1.0}, {1, 2, {0.9, 0.3, 1}, up, 1.0}}};
    Problem across{{{{1, 1, 1}, {1.5, 1.5, 1.5}, {-1.5, 0, 0}, {0, 0, 0.5}, {}},
                    {{1, 1, 1}, {1.5, 1.5, 1.5}, {1.5, 0, 0}, {0, 0, 0}, {}},
                    {{0.5, 0.5, 0.5}, {0.3, 0.3, 0.3}, {0.2, 0, 2}, {0, 0, -2}, {}}},
                   {{0, 2, {-1, 0.2, 1}, down, 0.5}, {2, 1, {1, -0.1, 1}, up, 0.5}}};
    const Case cases[] = {
        {"a chain, each contact owned by the box behind", {chain, {{0, 1, {1, 0, 0}, minus_x}, {1, 2, {3, 0, 0}, minus_x}}}},
        {"a chain, the middle box the partner of both", {chain, {{0, 1, {1, 0, 0}, minus_x}, {2, 1, {3, 0, 0}, plus_x}}}},
        {"a chain, the middle box owning both", {chain, {{1, 0, {1, 0, 0}, plus_x}, {1, 2, {3, 0, 0}, minus_x}}}},
        {"a chain, each contact owned by the box ahead", {chain, {{1, 0, {1, 0, 0}, plus_x}, {2, 1, {3, 0, 0}, plus_x}}}},
        {"a chain bouncing back", {row_of_boxes({2.0, 0.0, -1.0}),
                                   {{0, 1, {1, 0, 0}, minus_x, 0.5}, {2, 1, {3, 0, 0}, plus_x, 0.75}}}},
        {"two boxes landing on a third, elastic", landing},
        {"a box landing across two others", across},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Problem& p = c.problem;
        const std::vector<Motion> want = independent_solve(p);
        const std::vector<Motion> before = motions_before(p);
        const double scale = 1.0 + std::sqrt(2.0 * kinetic_energy(p, before));
        for (const std::vector<uint32_t>& order : {std::vector<uint32_t>{0, 1}, std::vector<uint32_t>{1, 0}}) {
            SCOPED_TRACE(order[0] == 0 ? "in order" : "reversed");
            const std::vector<Motion> got = impact(p, order);
            expect_motions(got, want, 1e-5 * scale);
            EXPECT_LE(kinetic_energy(p, got), kinetic_energy(p, before) * (1.0 + 1e-5)) << "energy gained";
            for (const Touch& t : p.touches) {
                EXPECT_NEAR(along(p, got, t, t.normal), -t.restitution * along(p, before, t, t.normal), 1e-5 * scale)
                    << "the velocity along the normal after the impact";
            }
        }
    }
}

TEST_F(ContactCoupling, AnInelasticChainOfThreeEndsWithoutApproachAtTheCommonSpeed) {
    // Momentum 2 shared by three equal boxes: 2/3 each.
    const Problem p{row_of_boxes({2.0, 0.0, 0.0}), {{0, 1, {1, 0, 0}, {-1, 0, 0}}, {2, 1, {3, 0, 0}, {1, 0, 0}}}};
    const std::vector<Motion> got = impact(p, {0, 1});
    for (uint32_t b = 0; b < 3; ++b) {
        EXPECT_NEAR(got[b].linear[0], 2.0 / 3.0, 1e-6) << b;
    }
}

TEST_F(ContactCoupling, ATouchRecordedTwiceActsOnceAndItsRepeatTakesNoImpulse) {
    // Two boxes meeting face to face on two points, each touch recorded by each box (with
    // the normal towards its owner); and a box landing on two corners, one of them
    // recorded twice by the box (two of its elements end there). The repeats lie a
    // rounding off, so that the system with both is nearly singular and its solve splits
    // the touch's impulse anyhow. The earlier record of each touch in the list acts, as in
    // the problem of those records alone.
    const V off = {1e-4, 1e-4, 0};
    const auto face_to_face = [&](double across) {
        Problem p{row_of_boxes({3.0, -1.0}),
                  {{0, 1, {1, 0.5, 0.5}, {-1, 0, 0}, 0.5}, {0, 1, {1, -0.5, -0.25}, {-1, 0, 0}, 0.5}}};
        p.bodies[1].velocity[1] = across;
        p.bodies[1].inverse_inertia = {0.5, 0.75, 1}; // no mirror symmetry between the two boxes
        for (uint32_t k = 0; k < 2; ++k) {
            const Touch& t = p.touches[k];
            p.touches.push_back({1, 0, add(t.point, off), scaled(t.normal, -1.0), t.restitution});
        }
        return p;
    };
    const Problem faces = face_to_face(0.0);
    const Problem sliding_faces = face_to_face(-image_float(udyn::state::sticking_speed) / 4.0);
    const Body falling{{1, 1, 1}, {1.5, 1.5, 1.5}, {0, 0, 1}, {0, 0, -2}, {}};
    const V up = {0, 0, 1};
    const Problem corners{{falling}, {{0, -1, {1, 0.5, 0}, up, 0.5}, {0, -1, {-1, -0.5, 0}, up, 0.5},
                                      {0, -1, add({1, 0.5, 0}, off), up, 0.5}}};
    struct Case {
        std::string name;
        const Problem& problem;
        std::vector<uint32_t> order;
        std::vector<bool> repeat;       // per row: the later record of its touch
        std::vector<uint32_t> sticking; // of the records that act, those with friction
    };
    const Case cases[] = {
        {"face to face", faces, {0, 1, 2, 3}, {false, false, true, true}, {}},
        {"face to face, the records mixed", faces, {2, 0, 3, 1}, {false, true, false, true}, {}},
        {"face to face, sliding slowly across: both touches stick", sliding_faces, {0, 1, 2, 3},
         {false, false, true, true}, {0, 1}},
        {"a corner of one body twice", corners, {0, 1, 2}, {false, false, true}, {}},
        {"a corner of one body twice, reversed", corners, {2, 1, 0}, {false, false, true}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Problem kept{c.problem.bodies, {}};
        for (uint32_t row = 0; row < c.order.size(); ++row) {
            if (!c.repeat[row]) {
                kept.touches.push_back(c.problem.touches[c.order[row]]);
            }
        }
        expect_motions(impact(c.problem, c.order), independent_solve(kept, c.sticking), 1e-5);
        for (uint32_t row = 0; row < c.order.size(); ++row) {
            if (c.repeat[row]) {
                EXPECT_EQ(impulse(row), 0.0f) << "a repeat forces no impulse: row " << row;
            } else {
                EXPECT_GT(impulse(row), 0.0f) << row;
            }
        }
    }
}

TEST_F(ContactCoupling, ARecordRepeatsOnlyAnEarlierRecordThatApproaches) {
    // The second list entry, whose touch the first entry also recorded: its row (the
    // second while the first approaches) is held at no impulse; when the first separates
    // it owns no row, so the second owns the first row and carries the touch.
    const Problem p{row_of_boxes({3.0, -1.0}), {{0, 1, {1, 0.5, 0.5}, {-1, 0, 0}, 0.5}, {1, 0, {1, 0.5, 0.5}, {1, 0, 0}, 0.5}}};
    for (const float first_velocity : {-4.0f, 0.25f}) {
        SCOPED_TRACE(first_velocity);
        const uint32_t row = first_velocity <= 0.0f ? 1 : 0;
        const uint32_t matrix_row = ram.read_u32(ram.read_u32(w_ + udyn::world::solver_matrix) + 4 * row);
        const uint32_t first = prepare(p, p.touches[0], 0);
        ram.write_u32(first + contact::normal_velocity, bits(first_velocity));
        const uint32_t second = prepare(p, p.touches[1], 0);
        ram.write_u32(w_ + udyn::world::contacts, first);
        ram.write_u32(w_ + udyn::world::contacts + 4, second);
        ram.write_u32(w_ + udyn::world::contact_count, 2);
        routine(udyn::udyn_addContactRow_offset, {w_, second, row});
        if (first_velocity <= 0.0f) {
            EXPECT_EQ(float_at(matrix_row + 4 * row), 1.0f);
            EXPECT_EQ(impulse(row), 0.0f);
        } else {
            EXPECT_NEAR(float_at(matrix_row + 4 * row), 2.0 + 1.5 * 0.5 + 1.5 * 0.5, 1e-6) << "both boxes' responses";
            EXPECT_NEAR(impulse(row), 6.0, 1e-6) << "(1 + e) times the approach at 4";
        }
    }
}

TEST_F(ContactCoupling, SlowlySlidingContactsStickAndStopSlidingOnTheirPartner) {
    const float slow = image_float(udyn::state::sticking_speed) / 2.0f;
    // A box landing on a second box while it slides slowly along y; the second box rests
    // on the ground. Beside it, a third box lands on the second off its centre (a partner
    // both contacts share, whose turn about x moves the first contact along y): fast along
    // x, or sliding slowly along y as well, so that both stick and their friction couples.
    const Body first{{1, 1, 1}, {1.5, 1.5, 1.5}, {0, 0, 2}, {0, slow, -1}, {}};
    const Body below{{0.5, 0.5, 0.5}, {0.4, 0.4, 0.4}, {0, 0, 0}, {0, 0, 0}, {}};
    const std::vector<Touch> touches = {{0, 1, {0, 0, 1}, {0, 0, 1}, 0.25}, {1, -1, {0, 0, -1}, {0, 0, 1}},
                                        {2, 1, {0, 2.5, 1}, {0, 0, 1}, 0.5}};
    struct Case {
        std::string name;
        V third_velocity;
        std::vector<uint32_t> sticking; // touches with a friction impulse
    };
    const Case cases[] = {
        {"alone", {}, {0}},
        {"beside a box landing fast along x", {2, 0, -2}, {0}},
        {"beside a box landing slowly along y", {0, 0.8 * slow, -2}, {0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool alone = c.third_velocity == V{};
        const Problem p{{first, below, {{1, 1, 1}, {1.5, 1.5, 1.5}, {0, 2.5, 2}, c.third_velocity, {}}},
                        {touches.begin(), touches.end() - (alone ? 1 : 0)}};
        const std::vector<Motion> want = independent_solve(p, c.sticking);
        std::vector<uint32_t> order(p.touches.size());
        for (uint32_t k = 0; k < order.size(); ++k) {
            order[k] = k;
        }
        const std::vector<Motion> got = impact(p, order);
        expect_motions(got, want, 1e-5);
        // Each sticking contact's tangential variable follows the base rows in row order
        // (the one on the ground sticks too, but without sliding its friction is none).
        for (const uint32_t k : c.sticking) {
            ASSERT_EQ(flag(k), 2u) << "switched to sticking: touch " << k;
            EXPECT_GT(std::fabs(impulse(static_cast<uint32_t>(p.touches.size()) + k)), 0.01f) << "its friction";
            EXPECT_NEAR(along(p, got, p.touches[k], sliding(p, p.touches[k]).first), 0.0, 1e-5) << "still sliding";
        }
    }
}

TEST_F(ContactCoupling, ASlidingContactWhoseFrictionWouldReverseItsSlidingOnALightPartnerSticks) {
    // A heavy box lands on a light one while sliding on it faster than the sticking speed;
    // the friction of its sliding row barely slows the heavy box but throws the light one
    // forward, past the heavy box: the sliding between them would reverse, so the contact
    // sticks and the two end without sliding, as the independent solve with friction.
    const float fast = image_float(udyn::state::sticking_speed) + 0.15f;
    const Problem p{{{{0.1, 0.1, 0.1}, {0.1, 0.1, 0.1}, {0, 0, 1}, {0, fast, -2}, {}},
                     {{2, 2, 2}, {2, 2, 2}, {0, 0, -1}, {0, 0, 0}, {}}},
                    {{0, 1, {0, 0, 0}, {0, 0, 1}, 0.0, 0.5}}};
    const std::vector<Motion> got = impact(p, {0});
    EXPECT_EQ(flag(0), 2u) << "switched to sticking";
    expect_motions(got, independent_solve(p, {0}), 1e-5);
    EXPECT_NEAR(along(p, got, p.touches[0], sliding(p, p.touches[0]).first), 0.0, 1e-5) << "still sliding";
}

TEST_F(ContactCoupling, ASeparatingEntryAnywhereInTheListLeavesEachRowOnItsOwnContact) {
    // Each problem's last touch separates, so it owns no row; wherever the list holds it,
    // every row must couple with and act on the contacts the other rows were built from:
    // the result is the independent solve of the first `acting` touches (the later
    // approaching ones repeat them) with friction on `sticking`.
    struct Case {
        std::string name;
        Problem problem;
        uint32_t acting;
        std::vector<uint32_t> sticking;
        bool any_order; // the approaching touches also listed in reverse
    };
    const V plus_x = {1, 0, 0}, minus_x = {-1, 0, 0};
    // Box 0 runs forward away from a wall behind it.
    const Touch wall_behind{0, -1, {-1, 0, 0}, plus_x};
    Problem faces{row_of_boxes({3.0, -1.0}),
                  {{0, 1, {1, 0.5, 0.5}, minus_x, 0.5}, {0, 1, {1, -0.5, -0.25}, minus_x, 0.5},
                   {1, 0, {1, 0.5, 0.5}, plus_x, 0.5}, {1, 0, {1, -0.5, -0.25}, plus_x, 0.5}, wall_behind}};
    faces.bodies[1].inverse_inertia = {0.5, 0.75, 1};
    const float slow = image_float(udyn::state::sticking_speed) / 2.0f;
    const Problem sticking{{{{1, 1, 1}, {1.5, 1.5, 1.5}, {0, 0, 2}, {0, slow, -1}, {}},
                            {{0.5, 0.5, 0.5}, {0.4, 0.4, 0.4}, {0, 0, 0}, {0, 0, 0}, {}},
                            {{1, 1, 1}, {1.5, 1.5, 1.5}, {0, 2.5, 2}, {0, 0.8 * slow, -2}, {}}},
                           {{0, 1, {0, 0, 1}, {0, 0, 1}, 0.25}, {1, -1, {0, 0, -1}, {0, 0, 1}},
                            {2, 1, {0, 2.5, 1}, {0, 0, 1}, 0.5}, {0, -1, {0, 0, 3}, {0, 0, -1}}}};
    const Case cases[] = {
        {"a chain, the middle box the partner of both",
         {row_of_boxes({2.0, 0.0, 0.0}), {{0, 1, {1, 0, 0}, minus_x}, {2, 1, {3, 0, 0}, plus_x}, wall_behind}},
         2, {}, true},
        {"a chain bouncing back, each contact owned by the box behind",
         {row_of_boxes({2.0, 0.0, -1.0}),
          {{0, 1, {1, 0, 0}, minus_x, 0.5}, {1, 2, {3, 0, 0}, minus_x, 0.75}, wall_behind}},
         2, {}, true},
        {"face to face, each touch recorded by both boxes", faces, 2, {}, false},
        {"two boxes sticking on a third", sticking, 3, {0, 2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Problem& p = c.problem;
        const auto separating = static_cast<uint32_t>(p.touches.size() - 1);
        ASSERT_GT(along(p, motions_before(p), p.touches[separating], p.touches[separating].normal), 0.0);
        const Problem kept{p.bodies, {p.touches.begin(), p.touches.begin() + c.acting}};
        const std::vector<Motion> want = independent_solve(kept, c.sticking);
        const double scale = 1.0 + std::sqrt(2.0 * kinetic_energy(p, motions_before(p)));
        std::vector<uint32_t> approaching(separating);
        for (uint32_t k = 0; k < separating; ++k) {
            approaching[k] = k;
        }
        std::vector<std::vector<uint32_t>> orders = {approaching};
        if (c.any_order) {
            orders.emplace_back(approaching.rbegin(), approaching.rend());
        }
        for (const std::vector<uint32_t>& approach_order : orders) {
            SCOPED_TRACE(approach_order[0] == 0 ? "in order" : "reversed");
            for (uint32_t at = 0; at <= separating; ++at) {
                SCOPED_TRACE("the separating entry at " + std::to_string(at));
                std::vector<uint32_t> order = approach_order;
                order.insert(order.begin() + at, separating);
                expect_motions(impact(p, order), want, 1e-5 * scale);
            }
        }
    }
}

} // namespace
} // namespace dynamics_contact_coupling_test
} // namespace engine_test
