#pragma once
// Calls from host code into another guest routine with o32 arguments (placed as
// kit/argument_layout.h describes): words 0-3 in a0-a3, further words in an
// outgoing area at sp + 16 of a stack frame made for the call, leading floats and
// doubles also in f12/f14. The caller's sp and ra are put back afterwards; every
// other register the convention lets a callee clobber is left as the callee left
// it. The arguments are kept in the object itself: a call allocates nothing.
//
// Every call between modules goes through here, so all of it is always inline (in the
// large batches of translated functions the inliner's growth limits would leave it out
// of line): a chain of arguments goes straight into the registers, only the words it took.
#include <array>
#include <bit>
#include <cstdint>

#include "game/kit/argument_layout.h"
#include "game/kit/guest_stack_frame.h"
#include "game/kit/module_exports.h"
#include "trelic/abi.h"
#include "trelic/function_lookup.h"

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
    [[gnu::always_inline]] GuestCall(uint8_t* rdram, trelic_context* ctx, Prototype prototype = Prototype::fixed)
        : rdram_(rdram), ctx_(ctx), layout_(prototype) {}

    [[gnu::always_inline]] GuestCall& word(uint32_t value) {
        put_words(layout_.word(), value, 1);
        return *this;
    }
    [[gnu::always_inline]] GuestCall& signed_word(int32_t value) { return word(static_cast<uint32_t>(value)); }
    /// A 64-bit integer: two words starting at an even word index, high word first.
    [[gnu::always_inline]] GuestCall& doubleword(uint64_t value) {
        put_words(layout_.doubleword(), value, 2);
        return *this;
    }
    [[gnu::always_inline]] GuestCall& single(float value) {
        const ArgumentPlace place = layout_.single();
        put_words(place, std::bit_cast<uint32_t>(value), 1);
        if (place.float_register != 0) {
            (place.float_register == 12 ? ctx_->f12 : ctx_->f14).fl = value;
        }
        return *this;
    }
    [[gnu::always_inline]] GuestCall& double_precision(double value) {
        const ArgumentPlace place = layout_.double_precision();
        put_words(place, std::bit_cast<uint64_t>(value), 2);
        if (place.float_register != 0) {
            // The even register holds the whole double: with FR = 0 its upper half is the odd register.
            (place.float_register == 12 ? ctx_->f12 : ctx_->f14).d = value;
        }
        return *this;
    }

    /// Calls the function that stands at a guest address (through LOOKUP_FUNC), so a
    /// routine patched at its entry is honoured.
    [[gnu::always_inline]] CallResult call(uint32_t guest_address) { return call(LOOKUP_FUNC(guest_address)); }
    /// Calls a main-segment routine directly.
    [[gnu::always_inline]] CallResult call(trelic_func_t* function) {
        const gpr saved_ra = ctx_->r31;
        {
            const uint32_t words = layout_.words_used();
            constexpr uint32_t register_words = ArgumentLayout::register_words;
            const uint32_t stack_words = words > register_words ? words - register_words : 0;
            GuestStackFrame frame(ctx_, 4 * stack_words);
            // a0-a3 take the first four words, each stored by name (stores through a table of
            // register pointers were a measurable part of a call); a register past the last
            // word keeps its value.
            if (words > 0) {
                ctx_->r4 = trelic::sign_extend_word(words_[0]);
            }
            if (words > 1) {
                ctx_->r5 = trelic::sign_extend_word(words_[1]);
            }
            if (words > 2) {
                ctx_->r6 = trelic::sign_extend_word(words_[2]);
            }
            if (words > 3) {
                ctx_->r7 = trelic::sign_extend_word(words_[3]);
            }
            for (uint32_t i = register_words; i < words; ++i) {
                const uint32_t slot = frame.bottom() + ArgumentLayout::first_stack_argument + 4 * (i - register_words);
                trelic::mem_wu(rdram_, slot) = words_[i];
            }
            function(rdram_, ctx_);
        }
        ctx_->r31 = saved_ra;
        filled_ = 0;
        layout_ = ArgumentLayout(layout_.prototype());
        return {static_cast<uint32_t>(ctx_->r2), static_cast<uint32_t>(ctx_->r3), ctx_->f0.fl, ctx_->f0.d};
    }
    /// Calls export slot `slot` of the module whose export table is at `handle`.
    [[gnu::always_inline]] CallResult call_export(uint32_t handle, uint32_t slot) {
        return call(export_slot(rdram_, handle, slot));
    }

    [[gnu::always_inline]] uint8_t* rdram() const { return rdram_; }

    /// Room for the arguments of any routine of the game (a keyed setter passes whole
    /// matrices by value); more ends the process.
    static constexpr uint32_t max_words = 64;

private:
    // Inline, so that a chain of arguments keeps the layout in registers.
    [[gnu::always_inline]] void put_words(const ArgumentPlace& place, uint64_t bits, uint32_t count) {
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
