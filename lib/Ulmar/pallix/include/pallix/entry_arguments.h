#pragma once
// Arguments and results of the runtime's entry points in the console's o32
// convention: argument words 0-3 in a0-a3, word n >= 4 at sp + 16 + 4 (n - 4);
// a 64-bit argument is a pair of words, high word first.
#include <cstdint>

#include "trelic/abi.h"

namespace pallix::entry {

inline uint32_t word(uint8_t* rdram, const trelic_context* ctx, int index) {
    switch (index) {
        case 0: return static_cast<uint32_t>(ctx->r4);
        case 1: return static_cast<uint32_t>(ctx->r5);
        case 2: return static_cast<uint32_t>(ctx->r6);
        case 3: return static_cast<uint32_t>(ctx->r7);
        default: return trelic::mem_wu(rdram, ctx->r29 + 16 + 4 * static_cast<gpr>(index - 4));
    }
}

inline int32_t signed_word(uint8_t* rdram, const trelic_context* ctx, int index) {
    return static_cast<int32_t>(word(rdram, ctx, index));
}

/// The 64-bit argument whose high word is word `index`.
inline uint64_t doubleword(uint8_t* rdram, const trelic_context* ctx, int index) {
    return (static_cast<uint64_t>(word(rdram, ctx, index)) << 32) | word(rdram, ctx, index + 1);
}

inline void return_signed(trelic_context* ctx, int32_t value) {
    ctx->r2 = trelic::sign_extend_word(static_cast<uint32_t>(value));
}

inline void return_unsigned(trelic_context* ctx, uint32_t value) {
    ctx->r2 = value;
}

/// v0 = high word, v1 = low word, each sign-extended as the console's registers hold them.
inline void return_doubleword(trelic_context* ctx, uint64_t value) {
    ctx->r2 = trelic::sign_extend_word(static_cast<uint32_t>(value >> 32));
    ctx->r3 = trelic::sign_extend_word(static_cast<uint32_t>(value));
}

} // namespace pallix::entry
