/*
 * Converts between 16.16 fixed-point elements and floats, for whole matrices and for writes to one
 * half of an element. The half writes go through fixed point and back, so the kept half is what
 * the float still holds of it.
 */
#include "renderer/workloads/fixed_point_matrix.h"

#include <cmath>
#include <cstring>

namespace Vexo {

namespace {

constexpr float FixedToFloat = 1.0f / 65536.0f;

// The element in 16.16 fixed point, truncated.
// MENDED: float elements outside the 32-bit range saturate and NaN gives 0, never an undefined conversion.
uint32_t toFixedElement(float element) {
    // A double holds the scaled float exactly, so the range tests below see the true value.
    const double scaled = static_cast<double>(element) * 65536.0;
    if (std::isnan(scaled)) {
        return 0;
    }
    if (scaled >= 2147483647.0) {
        return 0x7FFFFFFFu;
    }
    if (scaled <= -2147483648.0) {
        return 0x80000000u;
    }
    return static_cast<uint32_t>(static_cast<int32_t>(scaled));
}

float fromFixed(uint32_t fixed) {
    return static_cast<float>(static_cast<int32_t>(fixed)) * FixedToFloat;
}

} // namespace

void fixedMatrixToFloat(const uint8_t* source, float4x4& out) {
    uint16_t halves[32];
    std::memcpy(halves, source, sizeof(halves));
    for (uint32_t r = 0; r < 4; ++r) {
        for (uint32_t c = 0; c < 4; ++c) {
            // Column 1 of row 0 reads halfwords 0 and 16; with 0x0001 and 0x8000 there it becomes
            // 0x00018000, or 1.5.
            const uint32_t index = r * 4 + (c ^ 1u);
            const uint32_t fixed = (static_cast<uint32_t>(halves[index]) << 16) | halves[16 + index];
            out[r][c] = fromFixed(fixed);
        }
    }
}

float setMatrixIntegerPart(float4x4& matrix, uint32_t row, uint32_t column, uint16_t value) {
    float& element = matrix[row][column];
    const uint32_t fixed = toFixedElement(element);
    // Writing 2 into 1.5 turns 0x00018000 into 0x00028000, or 2.5.
    element = fromFixed((static_cast<uint32_t>(value) << 16) | (fixed & 0xFFFFu));
    return element;
}

float setMatrixFractionPart(float4x4& matrix, uint32_t row, uint32_t column, uint16_t value) {
    float& element = matrix[row][column];
    const uint32_t fixed = toFixedElement(element);
    element = fromFixed((fixed & 0xFFFF0000u) | value);
    return element;
}

} // namespace Vexo
