#pragma once
// Float vectors and matrices of guest RAM as host values: the math and collision
// modules read their operands whole and write their results whole, so that a result
// may land on one of its own operands.
#include <array>
#include <cstdint>

#include "game/kit/guest_memory.h"

namespace game::engine::guest_floats {

struct Vec3 {
    float x;
    float y;
    float z;
};

struct Vec2 {
    float x;
    float y;
};

inline Vec3 load_vec3(uint8_t* rdram, uint32_t address) {
    return {kit::guest_f32(rdram, address), kit::guest_f32(rdram, address + 4), kit::guest_f32(rdram, address + 8)};
}

inline void store_vec3(uint8_t* rdram, uint32_t address, const Vec3& v) {
    kit::guest_put_f32(rdram, address, v.x);
    kit::guest_put_f32(rdram, address + 4, v.y);
    kit::guest_put_f32(rdram, address + 8, v.z);
}

inline Vec2 load_vec2(uint8_t* rdram, uint32_t address) {
    return {kit::guest_f32(rdram, address), kit::guest_f32(rdram, address + 4)};
}

inline void store_vec2(uint8_t* rdram, uint32_t address, const Vec2& v) {
    kit::guest_put_f32(rdram, address, v.x);
    kit::guest_put_f32(rdram, address + 4, v.y);
}

/// A 4x4 float matrix, row-major: element (i, j) at index 4 i + j.
using Mat4 = std::array<float, 16>;

inline Mat4 load_mat4(uint8_t* rdram, uint32_t address) {
    Mat4 m;
    for (uint32_t i = 0; i < 16; ++i) {
        m[i] = kit::guest_f32(rdram, address + 4 * i);
    }
    return m;
}

inline void store_mat4(uint8_t* rdram, uint32_t address, const Mat4& m) {
    for (uint32_t i = 0; i < 16; ++i) {
        kit::guest_put_f32(rdram, address + 4 * i, m[i]);
    }
}

} // namespace game::engine::guest_floats
