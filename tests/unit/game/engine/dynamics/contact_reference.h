#pragma once
// A contact as the preparation should leave it, in double precision: the parties' frames
// and velocities in, the normal, lever arms, surface velocities, sliding direction and
// speed and the cross products out, for the contact tests to check the module against.
#include <array>
#include <cmath>

namespace engine_test::contact_reference {

using V = std::array<double, 3>;
using M = std::array<V, 3>;

inline V rot(const V& v, const M& m) {
    V out{};
    for (int c = 0; c < 3; ++c) {
        out[c] = v[0] * m[0][c] + v[1] * m[1][c] + v[2] * m[2][c];
    }
    return out;
}
inline M transposed(const M& m) {
    M t{};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            t[r][c] = m[c][r];
        }
    }
    return t;
}
inline V cross(const V& a, const V& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline double dot(const V& a, const V& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
inline V sub(const V& a, const V& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
inline V add(const V& a, const V& b) {
    return {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
}
inline V scaled(const V& a, double s) {
    return {a[0] * s, a[1] * s, a[2] * s};
}
inline V times(const V& a, const V& b) {
    return {a[0] * b[0], a[1] * b[1], a[2] * b[2]};
}
inline M turned(double s, double c) {
    return {V{c, s, 0}, V{-s, c, 0}, V{0, 0, 1}};
}

/// How one party moves: its rotation (body to world), centre and body-frame velocities.
struct Party {
    M rotation;
    V position;
    V centre;
    V velocity;
    V angular;
    V linear_factors;
    V angular_factors;
};

/// A contact of the reference, in double precision.
struct Reference {
    V normal, n, r, sv, rn, t, rt, sliding, n2, r2, sv2, rn2, t2, rt2;
    double nv, speed;
};
inline Reference reference(const Party& own, const Party* other, const V& normal, const V& point) {
    Reference x{};
    x.normal = normal;
    const M own_to_local = transposed(own.rotation);
    x.n = rot(normal, own_to_local);
    x.r = rot(sub(point, own.centre), own_to_local);
    x.sv = add(cross(own.angular, x.r), own.velocity);
    V u = rot(x.sv, own.rotation);
    x.nv = dot(x.sv, x.n);
    if (other != nullptr) {
        const M to_local = transposed(other->rotation);
        x.n2 = rot(normal, to_local);
        x.r2 = rot(sub(point, other->centre), to_local);
        x.sv2 = add(cross(other->angular, x.r2), other->velocity);
        u = sub(u, rot(x.sv2, other->rotation));
        x.nv -= dot(x.sv2, x.n2);
    }
    const V across = cross(normal, cross(u, normal));
    const double length = std::sqrt(dot(across, across));
    x.sliding = length == 0.0 ? V{} : scaled(across, 1.0 / length);
    x.speed = dot(u, x.sliding);
    x.t = rot(x.sliding, own_to_local);
    x.rn = cross(x.r, x.n);
    x.rt = cross(x.r, x.t);
    if (other != nullptr) {
        x.t2 = rot(x.sliding, transposed(other->rotation));
        x.rn2 = cross(x.r2, x.n2);
        x.rt2 = cross(x.r2, x.t2);
    }
    return x;
}

} // namespace engine_test::contact_reference
