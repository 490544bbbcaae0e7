#include "float_matrix_spies.h"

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
    for (uint32_t c = 0; c < 3; ++c) {
        t[12 + c] = 0.0f + ((t[c] * x + t[4 + c] * y) + t[8 + c] * z);
    }
    t[15] = 1.0f;
    for (uint32_t k = 0; k < 16; ++k) {
        game::kit::guest_put_f32(rdram, dst + 4 * k, t[k]);
    }
}

} // namespace test::float_matrix_spies
