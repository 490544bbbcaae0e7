#pragma once
// Reading a guest routine's arguments and writing its results in the console's
// o32 convention: argument word n in a0-a3 for n < 4, else at sp + 16 + 4 (n - 4);
// leading floats and doubles in f12 and f14 (kit/argument_layout.h has the rule);
// results in v0 (v0:v1 for 64 bits) or f0 (a double in f0 with f1 as its upper half).
// The argument registers are taken when the reader is made: any call the routine
// makes afterwards may clobber them, as on the console.
//
// Every routine reads its arguments here, so all of it is inline: a register the
// routine never reads is never copied.
#include <bit>
#include <cstdint>

#include "game/kit/argument_layout.h"
#include "pallix/entry_arguments.h"
#include "trelic/abi.h"

namespace game::kit {

/// The arguments by word index.
class Arguments {
public:
    [[gnu::always_inline]] Arguments(uint8_t* rdram, const trelic_context* ctx)
        : registers_{ctx->r4, ctx->r5, ctx->r6, ctx->r7},
          stack_words_(reinterpret_cast<const uint32_t*>(trelic::guest_ptr(rdram, ctx->r29 + 16))), f12_(ctx->f12),
          f14_(ctx->f14) {}

    [[gnu::always_inline]] uint32_t word(int index) const {
        if (index < 4) {
            return static_cast<uint32_t>(registers_[index]);
        }
        return stack_words_[index - 4];
    }
    [[gnu::always_inline]] int32_t signed_word(int index) const { return static_cast<int32_t>(word(index)); }
    /// The 64-bit argument whose high word is word `index`.
    [[gnu::always_inline]] uint64_t doubleword(int index) const {
        return (static_cast<uint64_t>(word(index)) << 32) | word(index + 1);
    }
    /// Leading float argument 0 (f12) or 1 (f14).
    [[gnu::always_inline]] float single(int float_index) const { return (float_index == 0 ? f12_ : f14_).fl; }
    /// Leading double argument 0 (f12) or 1 (f14).
    [[gnu::always_inline]] double double_register(int float_index) const { return (float_index == 0 ? f12_ : f14_).d; }

private:
    gpr registers_[4];
    // Words 4 and up, in the caller's outgoing area at sp + 16: aligned guest words are
    // host words in order, so the area is a host array, read when a word is asked for.
    const uint32_t* stack_words_;
    fpr f12_;
    fpr f14_;
};

/// The arguments in the order of the routine's parameters, each read from where the
/// convention put it, as the call builder places them.
class ArgumentList {
public:
    using Prototype = ArgumentLayout::Prototype;

    [[gnu::always_inline]] ArgumentList(uint8_t* rdram, const trelic_context* ctx,
                                        Prototype prototype = Prototype::fixed)
        : arguments_(rdram, ctx), layout_(prototype) {}

    [[gnu::always_inline]] uint32_t word() { return arguments_.word(static_cast<int>(layout_.word().word)); }
    [[gnu::always_inline]] int32_t signed_word() { return static_cast<int32_t>(word()); }
    [[gnu::always_inline]] uint64_t doubleword() {
        return arguments_.doubleword(static_cast<int>(layout_.doubleword().word));
    }
    [[gnu::always_inline]] float single() {
        const ArgumentPlace place = layout_.single();
        if (place.float_register != 0) {
            return arguments_.single(place.float_register == 12 ? 0 : 1);
        }
        return std::bit_cast<float>(arguments_.word(static_cast<int>(place.word)));
    }
    [[gnu::always_inline]] double double_precision() {
        const ArgumentPlace place = layout_.double_precision();
        if (place.float_register != 0) {
            return arguments_.double_register(place.float_register == 12 ? 0 : 1);
        }
        return std::bit_cast<double>(arguments_.doubleword(static_cast<int>(place.word)));
    }

private:
    Arguments arguments_;
    ArgumentLayout layout_;
};

/// v0 sign-extended, as the console's registers hold a signed 32-bit result.
[[gnu::always_inline]] inline void return_signed(trelic_context* ctx, int32_t value) {
    pallix::entry::return_signed(ctx, value);
}
/// v0 zero-extended.
[[gnu::always_inline]] inline void return_unsigned(trelic_context* ctx, uint32_t value) {
    pallix::entry::return_unsigned(ctx, value);
}
/// v0 = high word, v1 = low word, each sign-extended.
[[gnu::always_inline]] inline void return_doubleword(trelic_context* ctx, uint64_t value) {
    pallix::entry::return_doubleword(ctx, value);
}
[[gnu::always_inline]] inline void return_single(trelic_context* ctx, float value) {
    ctx->f0.fl = value;
}
/// f0 as a whole double: with FR = 0, f1 is its upper half.
[[gnu::always_inline]] inline void return_double(trelic_context* ctx, double value) {
    ctx->f0.d = value;
}

} // namespace game::kit
