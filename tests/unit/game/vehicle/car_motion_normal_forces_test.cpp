// The normal-force solver on the module's contact system, with the program's udyn for its
// LU passes: the closed forms of one and two contacts (a dropped contact's friction given
// back), the two-axle model of four without any LU pass, the active set dropping a pulling
// contact, three contacts pushing, and A left as it was. Answers are checked against a
// plain elimination in double, and where the game's model departs from the exact forces
// (no wheel pulling, none left out sinking), by how much.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "car_motion_world.h"

namespace car_motion_normal_forces_test {
namespace {

using namespace vehicle_test;
namespace wheel_entry = game::vehicle::car_motion::wheel_entry;
using Matrix = std::array<std::array<float, 4>, 4>;

/// x of A x = b for the leading n x n block, by elimination with partial pivoting.
std::vector<double> reference_solve(const Matrix& a, const std::vector<float>& b, uint32_t n) {
    std::vector<std::vector<double>> m(n, std::vector<double>(n + 1));
    for (uint32_t i = 0; i < n; ++i) {
        for (uint32_t k = 0; k < n; ++k) {
            m[i][k] = a[i][k];
        }
        m[i][n] = b[i];
    }
    for (uint32_t c = 0; c < n; ++c) {
        uint32_t p = c;
        for (uint32_t i = c + 1; i < n; ++i) {
            if (std::fabs(m[i][c]) > std::fabs(m[p][c])) {
                p = i;
            }
        }
        std::swap(m[c], m[p]);
        for (uint32_t i = c + 1; i < n; ++i) {
            const double f = m[i][c] / m[c][c];
            for (uint32_t k = c; k <= n; ++k) {
                m[i][k] -= f * m[c][k];
            }
        }
    }
    std::vector<double> x(n);
    for (uint32_t i = n; i-- > 0;) {
        double sum = m[i][n];
        for (uint32_t k = i + 1; k < n; ++k) {
            sum -= m[i][k] * x[k];
        }
        x[i] = sum / m[i][i];
    }
    return x;
}

class NormalForces : public CarMotionWorld {
protected:
    NormalForces() : CarMotionWorld({}, true) {}
    void SetUp() override {
        CarMotionWorld::SetUp();
        r_ = create_car(new_owner());
        for (uint32_t i = 0; i < 4; ++i) {
            ram.write_u32(r_ + car::wheel_contacts + wheel_entry::size * i, i);
        }
    }
    uint32_t a_at(uint32_t i, uint32_t k) {
        return ram.read_u32(ram.read_u32(image() + motn_state::contact_matrix) + 4 * i) + 4 * k;
    }
    uint32_t b_at(uint32_t i) { return ram.read_u32(image() + motn_state::contact_impulses) + 4 * i; }
    void load(const Matrix& a, const std::vector<float>& b) {
        for (uint32_t i = 0; i < 4; ++i) {
            for (uint32_t k = 0; k < 4; ++k) {
                ram.write_u32(a_at(i, k), bits(a[i][k]));
            }
        }
        for (uint32_t i = 0; i < b.size(); ++i) {
            ram.write_u32(b_at(i), bits(b[i]));
        }
        ram.write_u16(r_ + car::wheel_contact_count, static_cast<uint16_t>(b.size()));
    }
    uint32_t solve() { return routine(motn::motn_solveNormalForces_offset, {r_}).v0; }
    float b(uint32_t i) { return float_at(b_at(i)); }
    Matrix a_now() {
        Matrix m{};
        for (uint32_t i = 0; i < 4; ++i) {
            for (uint32_t k = 0; k < 4; ++k) {
                m[i][k] = float_at(a_at(i, k));
            }
        }
        return m;
    }
    void set_coupling(uint32_t cell, uint32_t i, uint32_t k, float value) {
        ram.write_u32(image() + cell + 16 * i + 4 * k, bits(value));
    }
    void set_friction(uint32_t k, float along_1, float along_2) {
        put_floats(wheel_at(r_, k) + wheel::force, {along_1, along_2});
    }
    uint32_t r_ = 0;
};

// A diagonally dominant coupling, symmetric front to back and side to side.
constexpr Matrix symmetric_car = {{{2.0f, 0.5f, 0.25f, 0.125f},
                                   {0.5f, 2.0f, 0.125f, 0.25f},
                                   {0.375f, 0.1875f, 1.75f, 0.5f},
                                   {0.1875f, 0.375f, 0.5f, 1.75f}}};

TEST_F(NormalForces, OneContactPushesOrDropsToZero) {
    load({{{1.0f}}}, {-2.0f});
    EXPECT_EQ(solve(), 0u);
    EXPECT_EQ(b(0), 0.0f);
    load({{{4.0f}}}, {3.0f});
    EXPECT_EQ(solve(), 1u);
    EXPECT_FLOAT_EQ(b(0), 0.75f);
    load({{{4.0f}}}, {0.0f});
    EXPECT_EQ(solve(), 0u) << "a force of exactly 0 is not positive";
}

TEST_F(NormalForces, TwoContactsGiveBackTheDroppedContactsFriction) {
    const Matrix a = {{{2.0f, 1.0f}, {1.0f, 4.0f}}};
    set_friction(0, 0.5f, -0.25f);
    set_friction(1, 0.75f, 1.5f);
    set_coupling(motn_state::coupling_t1, 1, 0, 0.125f);
    set_coupling(motn_state::coupling_t2, 1, 0, 0.5f);
    set_coupling(motn_state::coupling_t1, 0, 1, -0.25f);
    set_coupling(motn_state::coupling_t2, 0, 1, 0.375f);

    load(a, {-1.0f, 2.0f}); // x0 = (-4 - 2) / 7 < 0
    EXPECT_EQ(solve(), 1u);
    EXPECT_EQ(b(0), 0.0f);
    EXPECT_FLOAT_EQ(b(1), (2.0f + 0.125f * 0.5f + 0.5f * -0.25f) / 4.0f);

    load(a, {3.0f, -2.0f}); // x0 = 2, x1 = (-4 - 3) / 7 < 0
    EXPECT_EQ(solve(), 1u);
    EXPECT_FLOAT_EQ(b(0), (3.0f + -0.25f * 0.75f + 0.375f * 1.5f) / 2.0f);
    EXPECT_EQ(b(1), 0.0f);

    load(a, {3.0f, 5.0f});
    EXPECT_EQ(solve(), 2u);
    EXPECT_FLOAT_EQ(b(0), 1.0f);
    EXPECT_FLOAT_EQ(b(1), 1.0f);
}

TEST_F(NormalForces, FourContactsOfASymmetricCarTakeTheAxleModelWithoutAnyLuPass) {
    const std::vector<float> loads = {3.0f, 3.0f, 2.5f, 2.5f};
    ram.write_u32(image() + motn_state::pivots, 0xDEAD);
    load(symmetric_car, loads);
    EXPECT_EQ(solve(), 4u);
    EXPECT_EQ(ram.read_u32(image() + motn_state::pivots), 0xDEADu) << "no LU pass wrote the pivots";
    const std::vector<double> x = reference_solve(symmetric_car, loads, 4);
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(b(i), x[i], 1e-5) << i;
    }
}

TEST_F(NormalForces, PullingContactsOfFourAreDroppedAndTheOthersSolvedByLu) {
    // The two-axle model splits each axle's load in one ratio: the pull on wheel 1 shows on
    // wheel 3 too, and both drop out.
    const std::vector<float> loads = {3.0f, -2.0f, 2.5f, 2.5f};
    load(symmetric_car, loads);
    const Matrix before = a_now();
    EXPECT_EQ(solve(), 2u);
    EXPECT_EQ(b(1), 0.0f);
    EXPECT_EQ(b(3), 0.0f);
    const std::vector<double> x = reference_solve({{{2.0f, 0.25f}, {0.375f, 1.75f}}}, {3.0f, 2.5f}, 2);
    EXPECT_NEAR(b(0), x[0], 1e-5);
    EXPECT_NEAR(b(2), x[1], 1e-5);
    EXPECT_EQ(a_now(), before) << "A stays as the caller built it";

    // The same system again gives the same forces.
    const std::array<float, 4> first = {b(0), b(1), b(2), b(3)};
    load(symmetric_car, loads);
    solve();
    EXPECT_EQ((std::array<float, 4>{b(0), b(1), b(2), b(3)}), first);
}

TEST_F(NormalForces, ThreeContactsPushingTakeOneLuPassAndOnePullingIsDropped) {
    const Matrix a = {{{2.0f, 0.5f, 0.25f}, {0.375f, 1.5f, 0.5f}, {0.125f, 0.25f, 1.75f}}};
    const std::vector<float> loads = {2.0f, 1.5f, 3.0f};
    load(a, loads);
    EXPECT_EQ(solve(), 3u);
    const std::vector<double> x = reference_solve(a, loads, 3);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(b(i), x[i], 1e-5) << i;
    }

    load(a, {2.0f, -3.0f, 3.0f});
    EXPECT_EQ(solve(), 2u);
    EXPECT_EQ(b(1), 0.0f);
    const std::vector<double> y = reference_solve({{{2.0f, 0.25f}, {0.125f, 1.75f}}}, {2.0f, 3.0f}, 2);
    EXPECT_NEAR(b(0), y[0], 1e-5);
    EXPECT_NEAR(b(2), y[1], 1e-5);
}

/// The forces no contact pulls and no contact left out sinks under: of every set of pushing
/// contacts, the one whose forces are non-negative and whose left-out contacts are held up
/// (A x >= b there), in double.
std::vector<double> complementary_solve(const Matrix& a, const std::vector<float>& b) {
    const auto n = static_cast<uint32_t>(b.size());
    for (uint32_t set = (1u << n) - 1; set + 1 > 0; --set) {
        std::vector<uint32_t> in;
        for (uint32_t i = 0; i < n; ++i) {
            if ((set >> i & 1u) != 0) {
                in.push_back(i);
            }
        }
        Matrix sub{};
        std::vector<float> rhs;
        for (uint32_t p = 0; p < in.size(); ++p) {
            for (uint32_t q = 0; q < in.size(); ++q) {
                sub[p][q] = a[in[p]][in[q]];
            }
            rhs.push_back(b[in[p]]);
        }
        const std::vector<double> part = reference_solve(sub, rhs, static_cast<uint32_t>(in.size()));
        std::vector<double> x(n, 0.0);
        bool fits = true;
        for (uint32_t p = 0; p < in.size(); ++p) {
            x[in[p]] = part[p];
            fits = fits && part[p] >= 0.0;
        }
        for (uint32_t i = 0; i < n && fits; ++i) {
            double held = 0.0;
            for (uint32_t k = 0; k < n; ++k) {
                held += a[i][k] * x[k];
            }
            fits = (set >> i & 1u) != 0 || held >= b[i] - 1e-9;
        }
        if (fits) {
            return x;
        }
    }
    return {};
}

// The game's own solve of four wheels, against the exact one: its two-axle model splits each
// axle's load in the ratio of row 0, exact only when the loads match side to side; and its
// active set never takes a dropped contact back, so a wheel can be left out while it sinks
// or while the exact forces would have it push. Kept as the game has them.
TEST_F(NormalForces, FourContactsDepartFromTheExactSolveWhereTheGameModelsThemSo) {
    struct Case {
        const char* name;
        std::vector<float> loads;
        std::array<double, 4> game; // the forces the game's solve gives
        std::array<double, 4> exact;
        uint32_t sinking;       // the wheel the game leaves without the force that holds it up
        double sinks_by;        // A x - b there
    };
    const Case cases[] = {
        {"loads unequal side to side: wheel 2 12% low, wheel 3 40% high",
         {3.0f, 2.0f, 2.5f, 1.5f}, {1.2145, 0.5864, 0.8953, 0.4323}, {1.2042, 0.5966, 1.0182, 0.3094}, 2, -0.1517},
        {"a pulling wheel dropped with its axle-mate leaves wheel 2 sinking",
         {3.0f, 3.0f, 2.5f, -2.0f}, {1.2, 1.2, 0.0, 0.0}, {1.0748, 1.1642, 1.0735, 0.0}, 2, -1.825},
        {"a dropped wheel is never taken back: wheel 3 carries nothing",
         {4.0f, 1.0f, 1.0f, 3.0f}, {1.9817, 0.0, 0.1468, 0.0}, {1.9056, 0.0, 0.0, 1.5101}, 3, -2.555},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        load(symmetric_car, k.loads);
        solve();
        const std::vector<double> exact = complementary_solve(symmetric_car, k.loads);
        ASSERT_EQ(exact.size(), 4u);
        for (uint32_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(exact[i], k.exact[i], 1e-4) << i;
            EXPECT_NEAR(b(i), k.game[i], 1e-4) << i;
        }
        double held = 0.0;
        for (uint32_t m = 0; m < 4; ++m) {
            held += symmetric_car[k.sinking][m] * b(m);
        }
        EXPECT_NEAR(held - k.loads[k.sinking], k.sinks_by, 1e-3) << "the wheel is not held up";
    }
}

} // namespace
} // namespace car_motion_normal_forces_test
