#pragma once
// Vectors of emulated RAM as the collision code works them out in host floats, in the
// console's single precision and its order of terms (the dot product sums x and y first).
#include <cstdint>

#include "game/kit/guest_memory.h"

namespace game::engine::dynamics {

struct Vec3 {
    float x, y, z;
};

inline Vec3 load_vec3(uint8_t* rdram, uint32_t v) {
    return {kit::guest_f32(rdram, v), kit::guest_f32(rdram, v + 4), kit::guest_f32(rdram, v + 8)};
}

inline void store_vec3(uint8_t* rdram, uint32_t v, Vec3 value) {
    kit::guest_put_f32(rdram, v, value.x);
    kit::guest_put_f32(rdram, v + 4, value.y);
    kit::guest_put_f32(rdram, v + 8, value.z);
}

inline float dot(Vec3 a, Vec3 b) {
    return (a.x * b.x + a.y * b.y) + a.z * b.z;
}

inline Vec3 minus(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

inline Vec3 plus(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

inline Vec3 scaled(Vec3 v, float s) {
    return {v.x * s, v.y * s, v.z * s};
}

} // namespace game::engine::dynamics
