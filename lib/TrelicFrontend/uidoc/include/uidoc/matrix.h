#pragma once
// 4x4 matrices as the render interface takes them: a point is the row vector
// (x, y, z, 1) times the matrix, so `a * b` applies a first, then b.
#include <array>

#include "uidoc/render_interface.h"

namespace uidoc {

struct Matrix4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Matrix4 identity() { return {}; }
    static Matrix4 translation(float x, float y);
    static Matrix4 scaling(float x, float y);
    /// Clockwise on screen (y down) for positive angles, as CSS rotates.
    static Matrix4 rotation(float radians);

    bool is_identity() const;
    Vector2f apply(Vector2f point) const;
    /// Nothing useful when the matrix is singular in x and y: the identity comes back.
    Matrix4 inverse_2d() const;

    friend Matrix4 operator*(const Matrix4& a, const Matrix4& b);
    friend bool operator==(const Matrix4&, const Matrix4&) = default;
};

} // namespace uidoc
