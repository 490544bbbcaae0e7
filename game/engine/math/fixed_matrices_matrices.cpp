// The Mtx helpers: a copy from a by-value matrix, the identity, and the transpose of
// the rotation part.
#include "game/engine/math/fixed_matrices_calls.h"
#include "qev/translated_function.h"

namespace imtx_matrices_cpp {

using namespace game::engine::fixed_matrices;
namespace kit = game::kit;

namespace {

/// Integer half of entry e (0..15) at byte 2e, fraction half at byte 32 + 2e.
uint16_t half_at(const MtxWords& m, uint32_t byte) {
    const uint32_t word = m[byte / 4];
    return static_cast<uint16_t>((byte % 4) == 0 ? word >> 16 : word & 0xFFFFu);
}

constexpr uint32_t fraction_bytes = 32;

} // namespace

TRELIC_FUNC void qzImtxSet(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t dst = args.word(0);
    const MtxWords m = mtx_argument(args, 2); // the record is 8-aligned: word 1 carries nothing
    for (uint32_t i = 0; i < mtx_words; ++i) {
        kit::guest_word(rdram, dst + 4 * i) = m[i];
    }
}

TRELIC_FUNC void qzImtxIdentity(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t dst = kit::Arguments(rdram, ctx).word(0);
    constexpr uint32_t identity[8] = {0x00010000u, 0, 0x00000001u, 0, 0, 0x00010000u, 0, 0x00000001u};
    for (uint32_t i = 0; i < mtx_words; ++i) {
        kit::guest_word(rdram, dst + 4 * i) = i < 8 ? identity[i] : 0;
    }
}

TRELIC_FUNC void qzImtxNop(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE}

TRELIC_FUNC void qzImtxTranspose3(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t dst = args.word(0);
    const MtxWords m = mtx_argument(args, 2);
    for (uint32_t i = 0; i < 3; ++i) {
        for (uint32_t j = 0; j < 3; ++j) {
            if (i == j) {
                continue;
            }
            const uint32_t to = 2 * (4 * i + j);
            const uint32_t from = 2 * (4 * j + i);
            kit::guest_put_u16(rdram, dst + to, half_at(m, from));
            kit::guest_put_u16(rdram, dst + fraction_bytes + to, half_at(m, fraction_bytes + from));
        }
    }
}

} // namespace imtx_matrices_cpp
