// The dense solver of udyn loaded from the synthetic image: Crout's decomposition and
// back-substitution bit for bit on small systems and against LAPACK's double-precision
// solve on random well- and ill-conditioned ones up to 20 unknowns, a row of zeros, the
// image's tiny pivot on an exactly zero pivot, and the paired 4 x 4 solve with its three
// pairings and the image's tolerances.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "dynamics_world.h"

namespace engine_test {
namespace dynamics_solver_test {

// LAPACK's double-precision solve (Fortran linkage; the name is the C symbol wherever it is declared).
extern "C" void dgesv_(int* n, int* nrhs, double* a, int* lda, int* ipiv, double* b, int* ldb, int* info);
namespace {

namespace udyn = game::engine::dynamics;

using Rows = std::vector<std::vector<float>>;
using Floats = std::vector<float>;

class DenseSolver : public DynamicsWorld {
protected:
    void SetUp() override {
        DynamicsWorld::SetUp();
        pivots_ = alloc(4 * 20);
        parity_ = alloc(4);
    }

    /// A guest matrix as the world keeps its own: row addresses, each row 20 floats (or
    /// as many as the matrix has).
    uint32_t new_system_matrix(const Rows& rows) {
        const auto room = static_cast<uint32_t>(std::max<size_t>(rows.size(), 20));
        const uint32_t table = alloc(4 * room);
        for (uint32_t i = 0; i < rows.size(); ++i) {
            const uint32_t row = alloc(4 * room);
            ram.write_u32(table + 4 * i, row);
            for (uint32_t j = 0; j < rows[i].size(); ++j) {
                ram.write_u32(row + 4 * j, bits(rows[i][j]));
            }
        }
        return table;
    }
    Rows factors_at(uint32_t table, uint32_t n) {
        Rows rows(n);
        for (uint32_t i = 0; i < n; ++i) {
            rows[i] = floats_at(ram.read_u32(table + 4 * i), n);
        }
        return rows;
    }
    uint32_t new_system_vector(const Floats& values) {
        const uint32_t v = alloc(4 * 20);
        for (uint32_t k = 0; k < values.size(); ++k) {
            ram.write_u32(v + 4 * k, bits(values[k]));
        }
        return v;
    }
    std::vector<uint32_t> pivots(uint32_t n) {
        std::vector<uint32_t> p;
        for (uint32_t k = 0; k < n; ++k) {
            p.push_back(ram.read_u32(pivots_ + 4 * k));
        }
        return p;
    }

    void decompose(uint32_t m, uint32_t n) { slot(udyn::slot::lu_decompose, {m, n, pivots_, parity_}); }
    void back_substitute(uint32_t m, uint32_t n, uint32_t b) {
        slot(udyn::slot::lu_back_substitute, {m, n, pivots_, b});
    }
    /// The system solved by decomposition and back-substitution.
    Floats solve(const Rows& a, const Floats& b) {
        const auto n = static_cast<uint32_t>(a.size());
        const uint32_t m = new_system_matrix(a);
        const uint32_t v = new_system_vector(b);
        decompose(m, n);
        back_substitute(m, n, v);
        return floats_at(v, n);
    }
    uint32_t structured(uint32_t m, uint32_t n, uint32_t b) {
        return slot(udyn::slot::solve_structured_4, {m, n, b}).v0;
    }

    uint32_t pivots_ = 0;
    uint32_t parity_ = 0;
};

TEST_F(DenseSolver, SmallSystemsGiveTheirFactorsPivotsParityAndSolutionBitForBit) {
    struct Case {
        const char* name;
        Rows a;
        Floats b;
        Rows factors;
        std::vector<uint32_t> pivots;
        float parity;
        Floats x;
    };
    const Case cases[] = {
        {"one unknown", {{2}}, {4}, {{2}}, {0}, 1.0f, {2}},
        {"swapped rows", {{0, 1}, {1, 0}}, {3, 5}, {{1, 0}, {0, 1}}, {1, 1}, -1.0f, {5, 3}},
        // Both rows' scaled pivots are 1: the later row is taken.
        {"equal scaled pivots", {{1, 0}, {2, 1}}, {1, 4}, {{2, 1}, {0.5f, -0.5f}}, {1, 1}, -1.0f, {1, 2}},
        {"no swap",
         {{4, 1}, {1, 3}},
         {1, 2},
         {{4, 1}, {0.25f, 2.75f}},
         {0, 1},
         1.0f,
         {(1.0f - 1.0f * ((2.0f - 0.25f * 1.0f) / 2.75f)) / 4.0f, (2.0f - 0.25f * 1.0f) / 2.75f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto n = static_cast<uint32_t>(c.a.size());
        const uint32_t m = new_system_matrix(c.a);
        const uint32_t v = new_system_vector(c.b);
        decompose(m, n);
        EXPECT_EQ(factors_at(m, n), c.factors);
        EXPECT_EQ(pivots(n), c.pivots);
        EXPECT_EQ(float_at(parity_), c.parity);
        back_substitute(m, n, v);
        EXPECT_EQ(floats_at(v, n), c.x);
    }
}

TEST_F(DenseSolver, ARowOfZerosStopsTheDecompositionBeforeThePivotsAndBackSubstitutionStaysFinite) {
    for (uint32_t k = 0; k < 3; ++k) {
        ram.write_u32(pivots_ + 4 * k, 0xDEAD0000u + k);
    }
    const Rows a = {{1, 2, 0}, {0, 0, 0}, {3, 1, 1}};
    const uint32_t m = new_system_matrix(a);
    decompose(m, 3);
    EXPECT_EQ(pivots(3), (std::vector<uint32_t>{0xDEAD0000u, 0xDEAD0001u, 0xDEAD0002u}));
    EXPECT_EQ(float_at(parity_), 1.0f);
    EXPECT_EQ(factors_at(m, 3), a);

    // A caller that solves anyway divides the zero diagonal as a zero pivot, never by zero.
    for (uint32_t k = 0; k < 3; ++k) {
        ram.write_u32(pivots_ + 4 * k, k);
    }
    const uint32_t v = new_system_vector({1, 1, 1});
    back_substitute(m, 3, v);
    for (const float x : floats_at(v, 3)) {
        EXPECT_TRUE(std::isfinite(x)) << x;
    }
}

TEST_F(DenseSolver, AnExactlyZeroPivotTakesTheImagesTinyValueAndItDecidesTheSolution) {
    const float tiny = image_float(udyn::state::tiny_pivot);
    ASSERT_EQ(cells().f32(udyn::state::tiny_pivot), tiny);
    const uint32_t m = new_system_matrix({{1, 1}, {1, 1}});
    decompose(m, 2);
    EXPECT_EQ(factors_at(m, 2), (Rows{{1, 1}, {1, tiny}}));
    const uint32_t v = new_system_vector({2, 3});
    back_substitute(m, 2, v);
    EXPECT_EQ(floats_at(v, 2), (Floats{3.0f - (-1.0f / tiny), -1.0f / tiny}));

    cells().set_f32(udyn::state::tiny_pivot, 0.5f);
    EXPECT_EQ(solve({{1, 1}, {1, 1}}, {2, 3}), (Floats{5.0f, -2.0f}));
}

TEST_F(DenseSolver, TheScaleBufferIsMadeOnceOnTheFirstDecompositionOfEachLoad) {
    EXPECT_NE(cells().u32(udyn::state::scale_buffer_pending), 0u);
    EXPECT_EQ(cells().u32(udyn::state::scale_buffer), 0u);
    solve({{2}}, {4});
    const uint32_t buffer = cells().u32(udyn::state::scale_buffer);
    EXPECT_NE(buffer, 0u);
    EXPECT_EQ(cells().u32(udyn::state::scale_buffer_pending), 0u);
    solve({{4, 1}, {1, 3}}, {1, 2});
    EXPECT_EQ(cells().u32(udyn::state::scale_buffer), buffer);
    EXPECT_EQ(float_at(buffer), 0.25f); // row 0's scale: 1 / 4

    // A new load of the module makes its own buffer again.
    const uint32_t first_image = image();
    unload_module();
    load_module();
    ASSERT_NE(image(), first_image);
    EXPECT_NE(cells().u32(udyn::state::scale_buffer_pending), 0u);
    EXPECT_EQ(cells().u32(udyn::state::scale_buffer), 0u);
    solve({{2}}, {4});
    EXPECT_NE(cells().u32(udyn::state::scale_buffer), 0u);

    // More rows than the buffer holds: the system is left as it is, the heap untouched.
    const Rows large(21, std::vector<float>(21, 1.0f));
    const uint32_t m = new_system_matrix(large);
    decompose(m, 21);
    EXPECT_EQ(factors_at(m, 21), large);
}

// ---- Against LAPACK ---------------------------------------------------------------------

/// LAPACK's double-precision solve of the float system.
std::vector<double> lapack_solution(const Rows& a, const Floats& b) {
    int n = static_cast<int>(a.size());
    std::vector<double> column_major(a.size() * a.size());
    for (size_t i = 0; i < a.size(); ++i) {
        for (size_t j = 0; j < a.size(); ++j) {
            column_major[i + j * a.size()] = a[i][j];
        }
    }
    std::vector<double> x(b.begin(), b.end());
    std::vector<int> ipiv(a.size());
    int one = 1;
    int info = 0;
    dgesv_(&n, &one, column_major.data(), &n, ipiv.data(), x.data(), &n, &info);
    EXPECT_EQ(info, 0);
    return x;
}

/// A random n x n system U diag(s) V^T whose singular values fall evenly (in the
/// logarithm) from 1 to 1 / condition, so its condition number is `condition`.
Rows conditioned_matrix(std::mt19937& random, size_t n, double condition) {
    std::normal_distribution<double> normal;
    const auto orthogonal = [&] {
        std::vector<std::vector<double>> q(n, std::vector<double>(n));
        for (size_t c = 0; c < n; ++c) {
            std::vector<double> v(n);
            for (double& x : v) {
                x = normal(random);
            }
            for (size_t k = 0; k < c; ++k) {
                double dot = 0;
                for (size_t r = 0; r < n; ++r) {
                    dot += v[r] * q[r][k];
                }
                for (size_t r = 0; r < n; ++r) {
                    v[r] -= dot * q[r][k];
                }
            }
            double length = 0;
            for (const double x : v) {
                length += x * x;
            }
            for (size_t r = 0; r < n; ++r) {
                q[r][c] = v[r] / std::sqrt(length);
            }
        }
        return q;
    };
    const auto u = orthogonal();
    const auto v = orthogonal();
    Rows a(n, std::vector<float>(n));
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = 0; j < n; ++j) {
            double sum = 0;
            for (size_t k = 0; k < n; ++k) {
                const double s =
                    n == 1 ? 1.0 : std::pow(condition, -static_cast<double>(k) / static_cast<double>(n - 1));
                sum += u[i][k] * s * v[j][k];
            }
            // Rows of mixed magnitude, which the implicit scaling is for.
            a[i][j] = static_cast<float>(sum * std::pow(10.0, static_cast<double>(i % 3)));
        }
    }
    return a;
}

TEST_F(DenseSolver, RandomSystemsAgreeWithLapackWithinTheirConditioning) {
    std::mt19937 random(54);
    std::uniform_real_distribution<float> uniform(-4.0f, 4.0f);
    for (const double condition : {10.0, 1.0e4}) {
        for (const size_t n : {1u, 2u, 3u, 4u, 7u, 12u, 20u}) {
            for (int trial = 0; trial < 3; ++trial) {
                SCOPED_TRACE(testing::Message() << "condition " << condition << " n " << n << " trial " << trial);
                const Rows a = conditioned_matrix(random, n, condition);
                Floats b(n);
                for (float& x : b) {
                    x = uniform(random);
                }
                const std::vector<double> expected = lapack_solution(a, b);
                const Floats x = solve(a, b);
                double largest = 0;
                double error = 0;
                for (size_t k = 0; k < n; ++k) {
                    largest = std::max(largest, std::fabs(expected[k]));
                    error = std::max(error, std::fabs(static_cast<double>(x[k]) - expected[k]));
                }
                // Single precision: the error grows with the condition (times the row
                // scales of 1 to 100) and the number of unknowns.
                const double bound = 4.0 * static_cast<double>(n) * condition * 100.0 * 0x1p-24;
                EXPECT_LE(error / largest, bound);
            }
        }
    }
}

// ---- The paired 4 x 4 solve -------------------------------------------------------------

/// A 4 x 4 matrix and right-hand side that the swap of unknowns 0 and p and of q and r
/// leaves as they are, so that the solution pairs those unknowns.
struct Paired {
    Rows a;
    Floats b;
};
Paired paired_system(std::mt19937& random, uint32_t p, uint32_t q, uint32_t r) {
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    uint32_t swap[4];
    swap[0] = p, swap[p] = 0, swap[q] = r, swap[r] = q;
    Rows base(4, std::vector<float>(4));
    for (auto& row : base) {
        for (float& x : row) {
            x = uniform(random);
        }
    }
    Paired s{Rows(4, std::vector<float>(4)), Floats(4)};
    for (uint32_t i = 0; i < 4; ++i) {
        for (uint32_t j = 0; j < 4; ++j) {
            s.a[i][j] = base[i][j] + base[swap[i]][swap[j]] + (i == j ? 4.0f : 0.0f);
        }
    }
    const float x = uniform(random), y = uniform(random);
    s.b[0] = s.b[p] = x;
    s.b[q] = s.b[r] = y;
    return s;
}

TEST_F(DenseSolver, ThePairedSolveTakesThePairingTheRightHandSideShows) {
    EXPECT_EQ(structured(new_system_matrix({{2, 0, 0}, {0, 2, 0}, {0, 0, 2}}), 3, new_system_vector({2, 2, 4})), 0u);

    // The doubled identity: pairing (1, 2, 3), det 4.
    const Rows doubled = {{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {0, 0, 0, 2}};
    const uint32_t m = new_system_matrix(doubled);
    const uint32_t v = new_system_vector({2, 2, 4, 4});
    EXPECT_EQ(structured(m, 4, v), 1u);
    EXPECT_EQ(floats_at(v, 4), (Floats{1, 1, 2, 2}));
    EXPECT_EQ(factors_at(m, 4), doubled);

    std::mt19937 random(11);
    const uint32_t pairings[3][3] = {{1, 2, 3}, {2, 1, 3}, {3, 1, 2}};
    for (const auto& pairing : pairings) {
        SCOPED_TRACE(testing::Message() << "p " << pairing[0]);
        const Paired s = paired_system(random, pairing[0], pairing[1], pairing[2]);
        const uint32_t sm = new_system_matrix(s.a);
        const uint32_t sv = new_system_vector(s.b);
        ASSERT_EQ(structured(sm, 4, sv), 1u);
        const Floats x = floats_at(sv, 4);
        EXPECT_EQ(x[0], x[pairing[0]]);
        EXPECT_EQ(x[pairing[1]], x[pairing[2]]);
        const std::vector<double> expected = lapack_solution(s.a, s.b);
        for (uint32_t k = 0; k < 4; ++k) {
            EXPECT_NEAR(x[k], expected[k], 1e-5);
        }
        EXPECT_EQ(factors_at(sm, 4), s.a);
    }
}

TEST_F(DenseSolver, ThePairedSolveRefusesWhatDoesNotFitAndLeavesTheSystemAsItWas) {
    const float rhs_tolerance = image_float(udyn::state::paired_rhs_tolerance);
    const float matrix_tolerance = image_float(udyn::state::paired_matrix_tolerance);
    const float least_determinant = image_float(udyn::state::paired_least_determinant);
    const auto diagonal = [](float d) { return Rows{{d, 0, 0, 0}, {0, d, 0, 0}, {0, 0, d, 0}, {0, 0, 0, d}}; };
    struct Case {
        const char* name;
        Rows a;
        Floats b;
        uint32_t solved;
    };
    Rows mismatched = diagonal(2);
    mismatched[2][2] += 2.0f * matrix_tolerance; // a(q, q) against a(r, r)
    Rows within = diagonal(2);
    within[2][2] += 0.5f * matrix_tolerance;
    // det = d^2 for the diagonal d: just below and at the image's least determinant.
    const float below = std::nextafter(std::sqrt(least_determinant), 0.0f);
    const float above = std::nextafter(std::sqrt(least_determinant), 1.0f) * 1.001f;
    const Case cases[] = {
        {"no pairing", diagonal(2), {1, 2, 3, 4}, 0},
        {"right-hand side within its tolerance", diagonal(2), {2, 2 + 0.5f * rhs_tolerance, 4, 4}, 1},
        {"right-hand side beyond it", diagonal(2), {2, 2 + 2.0f * rhs_tolerance, 4, 4}, 0},
        {"matrix beyond its tolerance", mismatched, {2, 2, 4, 4}, 0},
        {"matrix within it", within, {2, 2, 4, 4}, 1},
        {"determinant below the least", diagonal(below), {2, 2, 4, 4}, 0},
        {"determinant above it", diagonal(above), {2, 2, 4, 4}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t m = new_system_matrix(c.a);
        const uint32_t v = new_system_vector(c.b);
        EXPECT_EQ(structured(m, 4, v), c.solved);
        EXPECT_EQ(factors_at(m, 4), c.a);
        if (c.solved == 0) {
            EXPECT_EQ(floats_at(v, 4), c.b);
        }
    }

    // A singular reduced system is refused even where the least determinant would let it by.
    cells().set_f32(udyn::state::paired_least_determinant, -1.0f);
    const uint32_t v = new_system_vector({2, 2, 4, 4});
    EXPECT_EQ(structured(new_system_matrix(diagonal(0)), 4, v), 0u);
    EXPECT_EQ(floats_at(v, 4), (Floats{2, 2, 4, 4}));
}

} // namespace
} // namespace dynamics_solver_test
} // namespace engine_test
