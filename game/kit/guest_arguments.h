#pragma once
// Reading a guest routine's arguments and writing its results in the console's
// o32 convention: argument word n in a0-a3 for n < 4, else at sp + 16 + 4 (n - 4);
// leading floats and doubles in f12 and f14 (kit/argument_layout.h has the rule);
// results in v0 (v0:v1 for 64 bits) or f0 (a double in f0 with f1 as its upper half).
// The argument registers are taken when the reader is made: any call the routine
// makes afterwards may clobber them, as on the console.
#include <cstdint>

#include "game/kit/argument_layout.h"
#include "trelic/abi.h"

namespace game::kit {

/// The arguments by word index.
class Arguments {
public:
    Arguments(uint8_t* rdram, const trelic_context* ctx)
        : rdram_(rdram), registers_{ctx->r4, ctx->r5, ctx->r6, ctx->r7}, sp_(ctx->r29), f12_(ctx->f12),
          f14_(ctx->f14) {}

    uint32_t word(int index) const;
    int32_t signed_word(int index) const;
    /// The 64-bit argument whose high word is word `index`.
    uint64_t doubleword(int index) const;
    /// Leading float argument 0 (f12) or 1 (f14).
    float single(int float_index) const;
    /// Leading double argument 0 (f12) or 1 (f14).
    double double_register(int float_index) const;

private:
    uint8_t* rdram_;
    gpr registers_[4];
    gpr sp_; // the caller's outgoing area holds words 4 and up
    fpr f12_;
    fpr f14_;
};

/// The arguments in the order of the routine's parameters, each read from where the
/// convention put it, as the call builder places them.
class ArgumentList {
public:
    using Prototype = ArgumentLayout::Prototype;

    ArgumentList(uint8_t* rdram, const trelic_context* ctx, Prototype prototype = Prototype::fixed)
        : arguments_(rdram, ctx), layout_(prototype) {}

    uint32_t word();
    int32_t signed_word() { return static_cast<int32_t>(word()); }
    uint64_t doubleword();
    float single();
    double double_precision();

private:
    Arguments arguments_;
    ArgumentLayout layout_;
};

/// v0 sign-extended, as the console's registers hold a signed 32-bit result.
void return_signed(trelic_context* ctx, int32_t value);
/// v0 zero-extended.
void return_unsigned(trelic_context* ctx, uint32_t value);
/// v0 = high word, v1 = low word, each sign-extended.
void return_doubleword(trelic_context* ctx, uint64_t value);
void return_single(trelic_context* ctx, float value);
/// f0 as a whole double: with FR = 0, f1 is its upper half.
void return_double(trelic_context* ctx, double value);

} // namespace game::kit
