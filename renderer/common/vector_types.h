#pragma once
// Plain vector and matrix records of the renderer state, laid out as the GPU
// reads them: consecutive floats, a 4x4 matrix as four rows of four.
#include <array>
#include <cstddef>
#include <cstdint>

namespace Vexo {

struct float2 {
    float x = 0.0f;
    float y = 0.0f;
    friend constexpr bool operator==(const float2&, const float2&) = default;
};

struct float3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    friend constexpr bool operator==(const float3&, const float3&) = default;
};

struct float4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
    friend constexpr bool operator==(const float4&, const float4&) = default;
};

struct float4x4 {
    std::array<std::array<float, 4>, 4> m{};

    std::array<float, 4>& operator[](size_t row) { return m[row]; }
    const std::array<float, 4>& operator[](size_t row) const { return m[row]; }

    static constexpr float4x4 identity() {
        float4x4 result;
        for (size_t i = 0; i < 4; ++i) {
            result.m[i][i] = 1.0f;
        }
        return result;
    }
    friend constexpr bool operator==(const float4x4&, const float4x4&) = default;
};

} // namespace Vexo
