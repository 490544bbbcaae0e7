#pragma once
// The contact systems of the dynamics module: one impulse variable per approaching
// contact (and one more per sticking contact), coupled through the bodies they share.
// The world keeps the system's matrix (20 row addresses of 20 floats) and vector; the
// solvers keep a pristine copy to restore between clamping passes. The world step's
// impact passes use the phases below; the per-body solver has its own driver.
#include <cstdint>
#include <span>

#include "game/engine/dynamics/dynamics_calls.h"
#include "game/engine/dynamics/dynamics_contact_record.h"
#include "game/kit/guest_memory.h"

namespace game::engine::dynamics {

/// The system of world `w`: M[i][j] and b[i] in guest RAM.
class ContactSystem {
public:
    ContactSystem(uint8_t* rdram, uint32_t w)
        : rdram_(rdram), rows_(kit::guest_word(rdram, w + world::solver_matrix)),
          vector_(kit::guest_word(rdram, w + world::solver_vector)) {}

    uint32_t rows() const { return rows_; }
    uint32_t vector() const { return vector_; }
    float m(uint32_t i, uint32_t j) const { return kit::guest_f32(rdram_, at(i, j)); }
    void set_m(uint32_t i, uint32_t j, float value) const { kit::guest_put_f32(rdram_, at(i, j), value); }
    float b(uint32_t i) const { return kit::guest_f32(rdram_, vector_ + 4 * i); }
    void set_b(uint32_t i, float value) const { kit::guest_put_f32(rdram_, vector_ + 4 * i, value); }

private:
    uint32_t at(uint32_t i, uint32_t j) const { return kit::guest_word(rdram_, rows_ + 4 * i) + 4 * j; }

    uint8_t* rdram_;
    uint32_t rows_;
    uint32_t vector_;
};

/// A pristine copy of a system in guest RAM: 20 rows of 20 floats, then 20 floats.
class SystemCopy {
public:
    static constexpr uint32_t bytes = 4 * solver_size * solver_size + 4 * solver_size;

    SystemCopy(uint8_t* rdram, uint32_t address) : rdram_(rdram), address_(address) {}

    float m(uint32_t i, uint32_t j) const { return kit::guest_f32(rdram_, at(i, j)); }
    void set_m(uint32_t i, uint32_t j, float value) const { kit::guest_put_f32(rdram_, at(i, j), value); }
    float b(uint32_t i) const { return kit::guest_f32(rdram_, vector(i)); }
    void set_b(uint32_t i, float value) const { kit::guest_put_f32(rdram_, vector(i), value); }

    /// The copy's rows and columns below `n` of the system, or back into it.
    void take(const ContactSystem& s, uint32_t n) const;
    void restore(const ContactSystem& s, uint32_t n) const;
    /// Row and column `i` cleared but for the diagonal, and b[i] = 0: the variable solves to 0.
    void isolate(uint32_t i, uint32_t n) const;

private:
    uint32_t at(uint32_t i, uint32_t j) const { return address_ + 4 * (solver_size * i + j); }
    uint32_t vector(uint32_t i) const { return address_ + 4 * solver_size * solver_size + 4 * i; }

    uint8_t* rdram_;
    uint32_t address_;
};

/// Solves the system of size `n` in place (b becomes x): the paired 4 x 4 solve when it
/// applies, else the LU decomposition (its parity float at `parity`) and back-substitution.
void solve_dense(uint8_t* rdram, trelic_context* ctx, const ContactSystem& s, uint32_t n, uint32_t parity);

/// The closed form of two variables: a first impulse at most 0 leaves the second alone;
/// a second normal impulse at most 0 leaves the first alone, while a tangential second
/// (`second_is_tangential`) may be negative.
void solve_two_variables(const ContactSystem& s, bool second_is_tangential);

/// The body that owns contact `r`'s collider, and the partner body of a contact of kind 3 (else 0).
inline uint32_t contact_body(uint8_t* rdram, uint32_t r) {
    return kit::guest_word(rdram, kit::guest_word(rdram, r + contact::collider) + collider::body);
}
inline uint32_t partner_body(uint8_t* rdram, uint32_t r) {
    return kit::guest_u16(rdram, r + contact::against) == contact::other_body ? kit::guest_word(rdram, r + contact::other)
                                                                               : 0u;
}

/// The world step's working storage of one impact pass's contact system.
namespace impact_system {
constexpr uint32_t row_records = 0x000; // u32[20]: the contacts owning rows, in row order
constexpr uint32_t copy = 0x050;        // SystemCopy
constexpr uint32_t row_flags = copy + SystemCopy::bytes; // u16[20]: 0 sliding, 1 just switched, 2 sticking
constexpr uint32_t base_rows = row_flags + 2 * solver_size; // u16 m: rows of approaching contacts
constexpr uint32_t variables = base_rows + 2;               // u16 n: m plus the tangential variables
constexpr uint32_t distributed = variables + 2;             // u16 N: the variables after the distribution
constexpr uint32_t repeat = distributed + 2;                // u16: 1 while the solve runs again
constexpr uint32_t parity = repeat + 2;                     // f32: of the LU decomposition
constexpr uint32_t size = parity + 4;
} // namespace impact_system

/// Gathers the rows of an impact pass at fraction `fraction` from the world contact list
/// into the storage at `storage` (an impact_system record): each entry not marked in the
/// world's refresh list is prepared at that moment, and each approaching contact gets a
/// row; a partner body takes part in this pass and its waiting hits leave `hit_total`.
/// Returns the number of base rows.
uint16_t gather_impact_rows(uint8_t* rdram, trelic_context* ctx, uint32_t w, float fraction, uint32_t storage,
                            int32_t& hit_total);

/// Solves the gathered system with clamping of negative impulses, distributes the
/// impulses to the bodies' pending velocity changes, and solves again while contacts
/// switch to sticking.
void solve_impact_system(uint8_t* rdram, trelic_context* ctx, uint32_t w, uint32_t storage);

/// The gathered system solved once with clamping and its impulses distributed, every
/// contact sliding (its friction the ramped coefficient): no switch to sticking.
void solve_sliding_system(uint8_t* rdram, trelic_context* ctx, uint32_t w, uint32_t storage);

/// After the impact system of a pass against static geometry is solved: every body moved
/// back to the moment (`moved`) gets its impulses and the part of the step's velocity
/// change after the impact at once, and the contacts it then drives into are solved again,
/// sliding and without restitution (their impulses pending as the first's were).
void solve_remaining_gain(uint8_t* rdram, trelic_context* ctx, uint32_t w, uint32_t storage, int32_t& hit_total,
                          std::span<const uint32_t> moved);

} // namespace game::engine::dynamics
