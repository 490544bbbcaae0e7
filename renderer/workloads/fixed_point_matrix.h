#pragma once
// The RSP's signed 16.16 fixed-point matrices in emulated RAM as float matrices, and
// the edits of one half of an element that the RSP's matrix word writes make.
//
// A fixed-point matrix is 64 bytes: the sixteen signed integer halves in row order,
// then the sixteen fraction halves. Emulated RAM keeps each 32-bit word in host order,
// so the value of column c sits at halfword c ^ 1 of its row.
#include <cstdint>

#include "renderer/common/vector_types.h"

namespace Vexo {

/// Size of a fixed-point matrix in emulated RAM.
constexpr uint32_t FixedMatrixSize = 64;

/// Converts the 64 bytes at `source` (host word order, as emulated RAM keeps them).
void fixedMatrixToFloat(const uint8_t* source, float4x4& out);

/// Replaces the integer half of element (row, column), keeping its fraction; returns
/// the new element.
float setMatrixIntegerPart(float4x4& matrix, uint32_t row, uint32_t column, uint16_t value);
/// Replaces the fraction half of element (row, column), keeping its integer half.
float setMatrixFractionPart(float4x4& matrix, uint32_t row, uint32_t column, uint16_t value);

} // namespace Vexo
