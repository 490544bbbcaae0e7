/*
 * Does the matrix arithmetic of the FMTX spies directly on guest memory. Matrices are 16
 * consecutive floats by rows, with the translation in elements 12 to 14. Each function computes
 * its whole result in a local array before storing it, so a destination may overlap a source.
 */
#include "float_matrix_spies.h"

#include <cmath>

#include "game/kit/guest_memory.h"

namespace test::float_matrix_spies {

void invert_rigid(uint8_t* rdram, uint32_t dst, uint32_t src) {
    float s[16];
    for (uint32_t k = 0; k < 16; ++k) {
        s[k] = game::kit::guest_f32(rdram, src + 4 * k);
    }
    float t[16] = {};
    for (uint32_t i = 0; i < 3; ++i) {
        for (uint32_t j = 0; j < 3; ++j) {
            t[4 * i + j] = s[4 * j + i];
        }
    }
    // The module clears the translation row and translates by the negated translation;
    // the fourth column is a rigid matrix's.
    const float x = -s[12], y = -s[13], z = -s[14];
    // Multiplies the negated translation by the transposed rotation. With rotation rows (0,1,0),
    // (-1,0,0), (0,0,1) and translation (5,0,0), the result is (0,5,0). Adding 0.0f turns a
    // negative zero sum into positive zero, which matters when bits are compared.
    for (uint32_t c = 0; c < 3; ++c) {
        t[12 + c] = 0.0f + ((t[c] * x + t[4 + c] * y) + t[8 + c] * z);
    }
    t[15] = 1.0f;
    for (uint32_t k = 0; k < 16; ++k) {
        game::kit::guest_put_f32(rdram, dst + 4 * k, t[k]);
    }
}

void multiply_matrices(uint8_t* rdram, uint32_t dst, uint32_t a, uint32_t b) {
    float out[16];
    for (uint32_t i = 0; i < 4; ++i) {
        for (uint32_t j = 0; j < 4; ++j) {
            const auto at = [rdram](uint32_t m, uint32_t r, uint32_t c) {
                return game::kit::guest_f32(rdram, m + 4 * (4 * r + c));
            };
            // The brackets fix the order of the sums, since float rounding depends on it. For row
            // vectors, b applies first and then a.
            out[4 * i + j] = ((at(b, i, 0) * at(a, 0, j) + at(b, i, 1) * at(a, 1, j)) + at(b, i, 2) * at(a, 2, j)) +
                             at(b, i, 3) * at(a, 3, j);
        }
    }
    for (uint32_t k = 0; k < 16; ++k) {
        game::kit::guest_put_f32(rdram, dst + 4 * k, out[k]);
    }
}

void rotation_from_angles(uint8_t* rdram, uint32_t m, float yaw, float pitch, float roll) {
    // Either zero gives exactly 0 here, whereas std::sin(-0.0f) would keep the minus sign.
    const auto sine = [](float a) { return a == 0.0f ? 0.0f : std::sin(a); };
    const auto cosine = [](float a) { return a == 0.0f ? 1.0f : std::cos(a); };
    const float sy = sine(yaw), cy = cosine(yaw), sp = sine(pitch), cp = cosine(pitch);
    const float sr = sine(roll), cr = cosine(roll);
    // This is roll about y, then pitch about x, then yaw about z, for row vectors. With all angles
    // zero it is the identity, though elements 2 and 4 come out as negative zero.
    const float rows[16] = {
        cr * cy - (sr * sp) * sy, cr * sy + (sr * sp) * cy, (-sr) * cp, 0.0f, (-cp) * sy, cp * cy, sp,   0.0f,
        sr * cy + (sp * cr) * sy, sr * sy - (sp * cr) * cy, cp * cr,    0.0f, 0.0f,       0.0f,    0.0f, 1.0f};
    for (uint32_t k = 0; k < 16; ++k) {
        game::kit::guest_put_f32(rdram, m + 4 * k, rows[k]);
    }
}

} // namespace test::float_matrix_spies
