#pragma once
// Calls from host code into another guest routine with o32 arguments (placed as
// kit/argument_layout.h describes): words 0-3 in a0-a3, further words in an
// outgoing area at sp + 16 of a stack frame made for the call, leading floats and
// doubles also in f12/f14. The caller's sp and ra are put back afterwards; every
// other register the convention lets a callee clobber is left as the callee left
// it. The arguments are kept in the object itself: a call allocates nothing.
#include <array>
#include <cstdint>

#include "game/kit/argument_layout.h"
#include "trelic/abi.h"

namespace game::kit {

struct CallResult {
    uint32_t v0;
    uint32_t v1;
    float f0;
    double f0_double; // f0 with f1 as its upper half, as a double result comes back
};

class GuestCall {
public:
    using Prototype = ArgumentLayout::Prototype;

    /// A callee that takes a variable argument list gets every argument in the words.
    GuestCall(uint8_t* rdram, trelic_context* ctx, Prototype prototype = Prototype::fixed)
        : rdram_(rdram), ctx_(ctx), layout_(prototype) {}

    GuestCall& word(uint32_t value) {
        put_words(layout_.word(), value, 1);
        return *this;
    }
    GuestCall& signed_word(int32_t value) { return word(static_cast<uint32_t>(value)); }
    /// A 64-bit integer: two words starting at an even word index, high word first.
    GuestCall& doubleword(uint64_t value);
    GuestCall& single(float value);
    GuestCall& double_precision(double value);

    /// Calls the function that stands at a guest address (through LOOKUP_FUNC), so a
    /// routine patched at its entry is honoured.
    CallResult call(uint32_t guest_address);
    /// Calls a main-segment routine directly.
    CallResult call(trelic_func_t* function);
    /// Calls export slot `slot` of the module whose export table is at `handle`.
    CallResult call_export(uint32_t handle, uint32_t slot);

    uint8_t* rdram() const { return rdram_; }

    /// Room for the arguments of any routine of the game (a keyed setter passes whole
    /// matrices by value); more ends the process.
    static constexpr uint32_t max_words = 64;

private:
    // Inline, so that a chain of arguments keeps the layout in registers.
    void put_words(const ArgumentPlace& place, uint64_t bits, uint32_t count) {
        if (place.word + count > max_words) {
            too_many_arguments();
        }
        // The words keep every argument, also those that travel in float registers:
        // a callee that spills its argument registers finds the whole list in memory order.
        // A word skipped to align a 64-bit argument holds zero.
        for (uint32_t i = filled_; i < place.word; ++i) {
            words_[i] = 0;
        }
        for (uint32_t i = 0; i < count; ++i) {
            words_[place.word + i] = static_cast<uint32_t>(bits >> (32 * (count - 1 - i)));
        }
        filled_ = place.word + count;
    }
    [[noreturn]] static void too_many_arguments();

    uint8_t* rdram_;
    trelic_context* ctx_;
    ArgumentLayout layout_;
    // Written before they are read: only the words the arguments took are passed on.
    std::array<uint32_t, max_words> words_;
    uint32_t filled_ = 0;
};

} // namespace game::kit
