#pragma once
// Where the console's o32 convention puts each argument of a call, in order. The
// arguments are laid out as in memory: each at the next word, 64-bit values at the
// next even word; words 0-3 travel in a0-a3, the rest at sp + 16 + 4 (n - 4) of the
// caller's frame. Only while every argument so far is a float or a double do the
// first two of them go in f12 and f14 instead (a double in an even register pair,
// as f12.d holds it); a routine that takes a variable argument list gets every
// argument, named or not, in the words. The call builder and the argument reader
// share this one description, so a caller and a callee always agree.
#include <cstdint>

namespace game::kit {

/// The place of one argument: its first word, and the float register that carries
/// it instead (0 when it travels in the words).
struct ArgumentPlace {
    uint32_t word;
    uint32_t float_register;
};

class ArgumentLayout {
public:
    enum class Prototype : uint8_t { fixed, variadic };

    [[gnu::always_inline]] explicit constexpr ArgumentLayout(Prototype prototype = Prototype::fixed)
        : prototype_(prototype), float_registers_left_(prototype == Prototype::fixed ? 2 : 0) {}

    [[gnu::always_inline]] constexpr Prototype prototype() const { return prototype_; }

    [[gnu::always_inline]] constexpr ArgumentPlace word() { return take(1, false); }
    [[gnu::always_inline]] constexpr ArgumentPlace doubleword() { return take(2, false); }
    [[gnu::always_inline]] constexpr ArgumentPlace single() { return take(1, true); }
    [[gnu::always_inline]] constexpr ArgumentPlace double_precision() { return take(2, true); }

    /// Words taken so far, the alignment padding included.
    [[gnu::always_inline]] constexpr uint32_t words_used() const { return next_word_; }

    static constexpr uint32_t register_words = 4;
    static constexpr uint32_t first_stack_argument = 16; // from the caller's sp

private:
    [[gnu::always_inline]] constexpr ArgumentPlace take(uint32_t words, bool floating) {
        const uint32_t word = (next_word_ + words - 1) & ~(words - 1);
        next_word_ = word + words;
        // One count holds both conditions (only floats so far, fewer than two taken), so
        // that a layout worked out at run time is cheap too: f12 while two are left, then f14.
        if (floating && float_registers_left_ != 0) {
            const uint32_t float_register = float_registers_left_ == 2 ? 12 : 14;
            --float_registers_left_;
            return {word, float_register};
        }
        float_registers_left_ = 0;
        return {word, 0};
    }

    Prototype prototype_;
    uint32_t next_word_ = 0;
    uint32_t float_registers_left_; // 0 once an argument has travelled in the words
};

} // namespace game::kit
