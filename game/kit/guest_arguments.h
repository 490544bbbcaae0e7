#pragma once
// Reading a guest routine's arguments and writing its results in the console's
// o32 convention: argument word n in a0-a3 for n < 4, else at sp + 16 + 4 (n - 4);
// a leading float in f12, the next in f14; results in v0 (v0:v1 for 64 bits) or f0.
// The argument registers are taken when the reader is made: any call the routine
// makes afterwards may clobber them, as on the console.
#include <cstdint>

#include "trelic/abi.h"

namespace game::kit {

class Arguments {
public:
    Arguments(uint8_t* rdram, const trelic_context* ctx)
        : rdram_(rdram), registers_{ctx->r4, ctx->r5, ctx->r6, ctx->r7}, sp_(ctx->r29), f12_(ctx->f12.fl),
          f14_(ctx->f14.fl) {}

    uint32_t word(int index) const;
    int32_t signed_word(int index) const;
    /// The 64-bit argument whose high word is word `index`.
    uint64_t doubleword(int index) const;
    /// Leading float argument 0 (f12) or 1 (f14).
    float single(int float_index) const;

private:
    uint8_t* rdram_;
    gpr registers_[4];
    gpr sp_; // the caller's outgoing area holds words 4 and up
    float f12_;
    float f14_;
};

/// v0 sign-extended, as the console's registers hold a signed 32-bit result.
void return_signed(trelic_context* ctx, int32_t value);
/// v0 zero-extended.
void return_unsigned(trelic_context* ctx, uint32_t value);
/// v0 = high word, v1 = low word, each sign-extended.
void return_doubleword(trelic_context* ctx, uint64_t value);
void return_single(trelic_context* ctx, float value);
void return_double(trelic_context* ctx, double value);

} // namespace game::kit
