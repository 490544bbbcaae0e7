#pragma once
// The contact system that the ground contact resolution fills and the normal-force solver
// solves: the matrix A (its row pointers in a cell, made by the entry), the vector b and the
// two friction coupling matrices, all in the module's own memory.
#include <cstdint>

#include "game/vehicle/car_motion_calls.h"

namespace game::vehicle::car_motion {

/// Element (i, k) of A, b(i), C1(i, k) and C2(i, k) by their guest addresses.
struct ContactSystem {
    uint8_t* rdram;
    uint32_t rows;
    uint32_t b;
    uint32_t c1;
    uint32_t c2;

    explicit ContactSystem(uint8_t* ram)
        : rdram(ram), rows(module.cells(ram).u32(state::contact_matrix)), b(module.cells(ram).u32(state::contact_impulses)),
          c1(module.address_of(state::coupling_t1)), c2(module.address_of(state::coupling_t2)) {}

    uint32_t a_at(uint32_t i, uint32_t k) const { return kit::guest_word(rdram, rows + 4 * i) + 4 * k; }
    float a(uint32_t i, uint32_t k) const { return kit::guest_f32(rdram, a_at(i, k)); }
    void set_a(uint32_t i, uint32_t k, float value) const { kit::guest_put_f32(rdram, a_at(i, k), value); }
    float rhs(uint32_t i) const { return kit::guest_f32(rdram, b + 4 * i); }
    void set_rhs(uint32_t i, float value) const { kit::guest_put_f32(rdram, b + 4 * i, value); }
    float coupling_1(uint32_t i, uint32_t k) const { return kit::guest_f32(rdram, c1 + 16 * i + 4 * k); }
    float coupling_2(uint32_t i, uint32_t k) const { return kit::guest_f32(rdram, c2 + 16 * i + 4 * k); }
    void set_coupling_1(uint32_t i, uint32_t k, float value) const { kit::guest_put_f32(rdram, c1 + 16 * i + 4 * k, value); }
    void set_coupling_2(uint32_t i, uint32_t k, float value) const { kit::guest_put_f32(rdram, c2 + 16 * i + 4 * k, value); }
};

/// Contact i of the current list and its wheel.
inline uint32_t contact_entry(uint32_t car_motion, uint32_t i) {
    return car_motion + car::wheel_contacts + wheel_entry::size * i;
}
inline uint32_t contact_wheel(uint8_t* rdram, uint32_t car_motion, uint32_t i) {
    return wheel_address(car_motion, kit::guest_word(rdram, contact_entry(car_motion, i) + wheel_entry::wheel));
}

} // namespace game::vehicle::car_motion
