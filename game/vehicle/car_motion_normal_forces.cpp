// The contact normal-force solver: A x = b for the contacts that push, every contact that
// would pull held at zero. One and two contacts in closed form, four first through a model of
// two axles, and what is left through an active-set loop on the dynamics module's LU routines.
// A stays as the caller built it (it solves twice a frame with it): three and four contacts
// work on a copy.
#include <cmath>

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/vehicle/car_motion_contact_system.h"
#include "qev/translated_function.h"

namespace car_motion_normal_forces_cpp {

using namespace game::vehicle::car_motion;
namespace kit = game::kit;

namespace {

constexpr uint32_t row_bytes = 16;

/// A 4 x 4 matrix of rows in guest scratch, reached like A through row addresses.
struct WorkMatrix {
    uint8_t* rdram;
    uint32_t rows;

    WorkMatrix(uint8_t* ram, kit::GuestStackFrame& frame) : rdram(ram), rows(frame.reserve(16)) {
        for (uint32_t i = 0; i < 4; ++i) {
            kit::guest_word(rdram, rows + 4 * i) = frame.reserve(row_bytes);
        }
    }
    uint32_t at(uint32_t i, uint32_t k) const { return kit::guest_word(rdram, rows + 4 * i) + 4 * k; }
    float get(uint32_t i, uint32_t k) const { return kit::guest_f32(rdram, at(i, k)); }
    void set(uint32_t i, uint32_t k, float value) const { kit::guest_put_f32(rdram, at(i, k), value); }
    void copy_from(const WorkMatrix& other, uint32_t n) const {
        for (uint32_t i = 0; i < n; ++i) {
            for (uint32_t k = 0; k < n; ++k) {
                set(i, k, other.get(i, k));
            }
        }
    }
    /// Row and column i cleared but the diagonal: the contact drops out of the system.
    void drop(uint32_t i, uint32_t n) const {
        for (uint32_t k = 0; k < n; ++k) {
            if (k != i) {
                set(i, k, 0.0f);
                set(k, i, 0.0f);
            }
        }
    }
    static constexpr uint32_t bytes = 16 + 4 * row_bytes;
};

class Solver {
public:
    Solver(uint8_t* rdram, trelic_context* ctx, uint32_t r, uint32_t n, kit::GuestStackFrame& frame)
        : rdram_(rdram), ctx_(ctx), r_(r), n_(n), m_(rdram), work_(rdram, frame), saved_(rdram, frame),
          parity_(frame.reserve(4)) {}

    uint32_t solve() {
        switch (n_) {
        case 0: return 0;
        case 1: return one();
        case 2: return two();
        default: break;
        }
        copy_a_to_work();
        for (uint32_t i = 0; i < n_; ++i) {
            saved_b_[i] = m_.rhs(i);
        }
        if (n_ == 3) {
            saved_.copy_from(work_, n_);
            return active_set();
        }
        return four();
    }

private:
    uint32_t one() const {
        const float x0 = m_.rhs(0) / m_.a(0, 0);
        m_.set_rhs(0, x0);
        if (x0 > 0.0f) {
            return 1;
        }
        m_.set_rhs(0, 0.0f);
        return 0;
    }

    /// The friction of a dropped contact that the caller took off b(i), given back.
    float with_friction_of(uint32_t i, uint32_t dropped, uint32_t wheel_of_dropped) const {
        return m_.rhs(i) + m_.coupling_1(i, dropped) * kit::guest_f32(rdram_, wheel_of_dropped + wheel::force) +
               m_.coupling_2(i, dropped) * kit::guest_f32(rdram_, wheel_of_dropped + wheel::force + 4);
    }

    uint32_t two() const {
        const float b0 = m_.rhs(0);
        const float b1 = m_.rhs(1);
        const float det = m_.a(0, 0) * m_.a(1, 1) - m_.a(0, 1) * m_.a(1, 0);
        const float x0 = (m_.a(1, 1) * b0 - m_.a(0, 1) * b1) / det;
        if (x0 <= 0.0f) {
            // QUIRK: the one contact left is answered whatever the sign of its force.
            m_.set_rhs(0, 0.0f);
            m_.set_rhs(1, with_friction_of(1, 0, contact_wheel(rdram_, r_, 0)) / m_.a(1, 1));
            return 1;
        }
        const float x1 = (m_.a(0, 0) * b1 - m_.a(1, 0) * b0) / det;
        m_.set_rhs(1, x1);
        if (x1 <= 0.0f) {
            m_.set_rhs(0, with_friction_of(0, 1, contact_wheel(rdram_, r_, 1)) / m_.a(0, 0));
            m_.set_rhs(1, 0.0f);
            return 1;
        }
        m_.set_rhs(0, x0);
        return 2;
    }

    void copy_a_to_work() const {
        for (uint32_t i = 0; i < n_; ++i) {
            for (uint32_t k = 0; k < n_; ++k) {
                work_.set(i, k, m_.a(i, k));
            }
        }
    }

    /// The symmetric car: the two wheels of an axle share its load in the ratio that row 0
    /// of A gives; the axle loads come from a 2 x 2 system.
    // QUIRK: exact only when the loads match side to side (3, 2, 2.5, 1.5 leave wheel 2 12% low, wheel 3 40% high).
    uint32_t four() {
        const float p = m_.a(0, 0) + m_.a(0, 1);
        const float q = m_.a(0, 2) + m_.a(0, 3);
        const float r = m_.a(2, 0) + m_.a(2, 1);
        const float s = m_.a(2, 2) + m_.a(2, 3);
        const float det = s * p - q * r;
        if (std::fabs(static_cast<double>(det)) < kit::guest_f64(rdram_, module.address_of(state::axle_model_least_det))) {
            saved_.copy_from(work_, n_);
            return active_set();
        }
        const float b0 = m_.rhs(0);
        const float front = b0 + m_.rhs(1);
        const float rear = m_.rhs(2) + m_.rhs(3);
        const float y0 = (s * front - q * rear) / det;
        const float y1 = (p * rear - r * front) / det;
        const float x3 = (y0 * m_.a(0, 0) + y1 * m_.a(0, 2) - b0) /
                         ((m_.a(0, 0) - m_.a(0, 1)) * y0 / y1 + m_.a(0, 2) - m_.a(0, 3));
        const float x1 = y0 * x3 / y1;
        const float x2 = y1 - x3;
        const float x0 = y0 - x1;
        m_.set_rhs(3, x3);
        m_.set_rhs(1, x1);
        m_.set_rhs(2, x2);
        m_.set_rhs(0, x0);
        uint32_t pushing = 0;
        bool pulling = false;
        for (uint32_t i = 0; i < n_; ++i) {
            const float x = m_.rhs(i);
            if (x > 0.0f) {
                ++pushing;
            } else if (x < 0.0f) {
                pulling = true;
                work_.drop(i, n_);
                saved_b_[i] = 0.0f;
            }
        }
        if (!pulling) {
            return pushing;
        }
        restore_b();
        saved_.copy_from(work_, n_);
        return active_set();
    }

    void restore_b() const {
        for (uint32_t i = 0; i < n_; ++i) {
            m_.set_rhs(i, saved_b_[i]);
        }
    }

    /// LU passes, each dropping the contacts that came out pulling, until none does.
    // QUIRK: a dropped contact is never taken back, even when the others leave it sinking.
    uint32_t active_set() {
        const uint32_t pivots = module.address_of(state::pivots);
        for (;;) {
            kit::call_module_slot(rdram_, ctx_, neighbours::dynamics, udyn_slot::lu_decompose,
                                  {work_.rows, n_, pivots, parity_});
            kit::call_module_slot(rdram_, ctx_, neighbours::dynamics, udyn_slot::lu_back_substitute,
                                  {work_.rows, n_, pivots, m_.b});
            uint32_t pushing = 0;
            bool pulling = false;
            for (uint32_t i = 0; i < n_; ++i) {
                const float x = m_.rhs(i);
                if (x > 0.0f) {
                    ++pushing;
                } else if (x < 0.0f) {
                    pulling = true;
                    saved_.drop(i, n_);
                    saved_b_[i] = 0.0f;
                }
            }
            if (!pulling) {
                return pushing;
            }
            restore_b();
            work_.copy_from(saved_, n_);
        }
    }

    uint8_t* rdram_;
    trelic_context* ctx_;
    uint32_t r_;
    uint32_t n_;
    ContactSystem m_;
    WorkMatrix work_;
    WorkMatrix saved_;
    uint32_t parity_;
    float saved_b_[4] = {};
};

} // namespace

TRELIC_FUNC void motn_solveNormalForces(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t r = kit::Arguments(rdram, ctx).word(0);
    const uint32_t n = car_record(rdram, r).u16(car::wheel_contact_count);
    if (n > car::wheel_count) {
        // The list never holds more than four; nothing is solved (and 0 answered) for more.
        kit::return_unsigned(ctx, 0);
        return;
    }
    kit::GuestStackFrame frame(ctx, 2 * WorkMatrix::bytes + 8);
    kit::return_unsigned(ctx, Solver(rdram, ctx, r, n, frame).solve());
}

} // namespace car_motion_normal_forces_cpp
