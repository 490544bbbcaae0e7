#pragma once
// What a spy standing in for FMTX computes where its tests need the float matrix
// module's own result.
#include <cstdint>

namespace test::float_matrix_spies {

/// FMTX's rigid inverse as the module computes it for a rigid matrix: the rotation
/// transposed, the translation taken back through it. The fourth column is written as
/// (0, 0, 0, 1) whatever `src` holds there (a pose a test leaves all zero inverts to
/// that column alone). `dst` may be `src`.
void invert_rigid(uint8_t* rdram, uint32_t dst, uint32_t src);

/// FMTX's multiply (dst = b x a, rows by columns, in the module's order of sums) and its
/// rotation from yaw, pitch and roll, as the module computes them.
void multiply_matrices(uint8_t* rdram, uint32_t dst, uint32_t a, uint32_t b);
void rotation_from_angles(uint8_t* rdram, uint32_t m, float yaw, float pitch, float roll);

} // namespace test::float_matrix_spies
