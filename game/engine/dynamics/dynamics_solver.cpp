// The dense solver of the contact systems: Crout's LU decomposition with partial
// pivoting and implicit row scaling, its back-substitution, and the direct solve of a
// 4 x 4 system whose unknowns come in two equal pairs. Matrices are arrays of row
// addresses in guest RAM; everything is single precision but the two reciprocals the
// decomposition forms in double, as the console computed them.
#include <cmath>

#include "game/engine/dynamics/dynamics_calls.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace dynamics_solver_cpp {

using namespace game::engine::dynamics;
namespace kit = game::kit;

/// Element (i, j) of a matrix given as row addresses.
class RowMatrix {
public:
    RowMatrix(uint8_t* rdram, uint32_t rows) : rdram_(rdram), rows_(rows) {}
    uint32_t at(uint32_t i, uint32_t j) const { return kit::guest_word(rdram_, rows_ + 4 * i) + 4 * j; }
    float get(uint32_t i, uint32_t j) const { return kit::guest_f32(rdram_, at(i, j)); }
    void set(uint32_t i, uint32_t j, float value) const { kit::guest_put_f32(rdram_, at(i, j), value); }

private:
    uint8_t* rdram_;
    uint32_t rows_;
};

/// a(i, j) minus the products a(i, k) a(k, j) for k below `end`, term by term.
float crout_sum(const RowMatrix& a, uint32_t i, uint32_t j, uint32_t end) {
    float sum = a.get(i, j);
    for (uint32_t k = 0; k < end; ++k) {
        sum -= a.get(i, k) * a.get(k, j);
    }
    return sum;
}

float reciprocal_in_double(float value) {
    return static_cast<float>(1.0 / static_cast<double>(value));
}

TRELIC_FUNC void udyn_luDecompose(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const RowMatrix a(rdram, args.word(0));
    const auto n = static_cast<uint32_t>(args.signed_word(1));
    const uint32_t pivots = args.word(2);
    const uint32_t parity = args.word(3);
    const kit::GuestRecord s = module.cells(rdram);

    if (s.u32(state::scale_buffer_pending) != 0) {
        s.set_u32(state::scale_buffer_pending, 0);
        s.set_u32(state::scale_buffer, kit::engine_heap_allocate(rdram, ctx, scale_buffer_bytes));
    }
    // MENDED: the scale buffer holds at most 20 rows; a larger system would write past it, so it is left.
    if (n > solver_size) {
        return;
    }
    const kit::GuestRecord scale(rdram, s.u32(state::scale_buffer));
    kit::guest_put_f32(rdram, parity, 1.0f);

    for (uint32_t i = 0; i < n; ++i) {
        float big = 0.0f;
        for (uint32_t j = 0; j < n; ++j) {
            const float t = std::fabs(a.get(i, j));
            if (t > big) {
                big = t;
            }
        }
        if (big == 0.0f) {
            return; // singular: a row of zeros
        }
        scale.set_f32(4 * i, reciprocal_in_double(big));
    }

    for (uint32_t j = 0; j < n; ++j) {
        for (uint32_t i = 0; i < j; ++i) {
            a.set(i, j, crout_sum(a, i, j, i));
        }
        float big = 0.0f;
        uint32_t imax = j;
        for (uint32_t i = j; i < n; ++i) {
            const float sum = crout_sum(a, i, j, j);
            a.set(i, j, sum);
            const float t = scale.f32(4 * i) * std::fabs(sum);
            if (t >= big) {
                big = t;
                imax = i;
            }
        }
        if (imax != j) {
            for (uint32_t k = 0; k < n; ++k) {
                const float kept = a.get(imax, k);
                a.set(imax, k, a.get(j, k));
                a.set(j, k, kept);
            }
            kit::guest_put_f32(rdram, parity, -kit::guest_f32(rdram, parity));
            scale.set_f32(4 * imax, scale.f32(4 * j));
        }
        kit::guest_word(rdram, pivots + 4 * j) = imax;
        if (a.get(j, j) == 0.0f) {
            a.set(j, j, s.f32(state::tiny_pivot));
        }
        if (j != n - 1) {
            const float f = reciprocal_in_double(a.get(j, j));
            for (uint32_t i = j + 1; i < n; ++i) {
                a.set(i, j, a.get(i, j) * f);
            }
        }
    }
}

TRELIC_FUNC void udyn_luBackSubstitute(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const RowMatrix a(rdram, args.word(0));
    const auto n = args.signed_word(1);
    const uint32_t pivots = args.word(2);
    const kit::GuestRecord b(rdram, args.word(3));

    uint32_t first = 0; // 1-based: the first row whose right-hand side is not zero
    for (int32_t i = 0; i < n; ++i) {
        const auto p = static_cast<uint32_t>(kit::guest_s32(rdram, pivots + 4 * static_cast<uint32_t>(i)));
        float sum = b.f32(4 * p);
        b.set_f32(4 * p, b.f32(4 * static_cast<uint32_t>(i)));
        if (first != 0) {
            for (uint32_t k = first - 1; k < static_cast<uint32_t>(i); ++k) {
                sum -= a.get(static_cast<uint32_t>(i), k) * b.f32(4 * k);
            }
        } else if (sum != 0.0f) {
            first = static_cast<uint32_t>(i) + 1;
        }
        b.set_f32(4 * static_cast<uint32_t>(i), sum);
    }
    for (int32_t i = n - 1; i >= 0; --i) {
        const auto row = static_cast<uint32_t>(i);
        float sum = b.f32(4 * row);
        for (uint32_t k = row + 1; k < static_cast<uint32_t>(n); ++k) {
            sum -= a.get(row, k) * b.f32(4 * k);
        }
        // A zero diagonal is left only by a decomposition that stopped at a row of
        // zeros; it divides as the decomposition's own zero pivots do, never by zero.
        float pivot = a.get(row, row);
        if (pivot == 0.0f) {
            pivot = module.cells(rdram).f32(state::tiny_pivot);
        }
        b.set_f32(4 * row, sum / pivot);
    }
}

TRELIC_FUNC void udyn_solveStructured4(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const RowMatrix a(rdram, args.word(0));
    const kit::GuestRecord b(rdram, args.word(2));
    const kit::GuestRecord s = module.cells(rdram);
    kit::return_unsigned(ctx, 0);
    if (args.signed_word(1) != 4) {
        return;
    }

    const auto matches = [](float x, float y, float tolerance) { return std::fabs(x - y) < tolerance; };
    const auto rhs = [&b](uint32_t i) { return b.f32(4 * i); };
    const float pairing = s.f32(state::paired_rhs_tolerance);
    uint32_t p, q, r;
    if (matches(rhs(0), rhs(1), pairing) && matches(rhs(2), rhs(3), pairing)) {
        p = 1, q = 2, r = 3;
    } else if (matches(rhs(0), rhs(2), pairing) && matches(rhs(1), rhs(3), pairing)) {
        p = 2, q = 1, r = 3;
    } else if (matches(rhs(0), rhs(3), pairing) && matches(rhs(1), rhs(2), pairing)) {
        p = 3, q = 1, r = 2;
    } else {
        return;
    }

    const float e2 = s.f32(state::paired_matrix_tolerance);
    if (!matches(a.get(0, 0), a.get(p, p), e2) || !matches(a.get(0, q), a.get(p, r), e2) ||
        !matches(a.get(0, r), a.get(p, q), e2) || !matches(a.get(q, 0), a.get(r, p), e2) ||
        !matches(a.get(q, p), a.get(r, 0), e2) || !matches(a.get(q, q), a.get(r, r), e2)) {
        return;
    }

    const float P = a.get(0, 0) + a.get(0, p);
    const float Q = a.get(0, r) + a.get(0, q);
    const float R = a.get(q, p) + a.get(q, 0);
    const float S = a.get(q, r) + a.get(q, q);
    const float sp = S * P;
    const float rq = R * Q;
    const float det = sp - rq;
    // MENDED: an exact zero is refused too, whatever the least determinant of the image.
    if (std::fabs(det) < s.f32(state::paired_least_determinant) || det == 0.0f) {
        return;
    }
    const float b0 = rhs(0);
    const float bq = rhs(q);
    const float x = (S * b0 - Q * bq) / det;
    const float y = (P * bq - R * b0) / det;
    b.set_f32(0, x);
    b.set_f32(4 * p, x);
    b.set_f32(4 * q, y);
    b.set_f32(4 * r, y);
    kit::return_unsigned(ctx, 1);
}

} // namespace dynamics_solver_cpp
