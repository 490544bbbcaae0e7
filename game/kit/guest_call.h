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
#include <initializer_list>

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
        const CallResult result = pass_words_and_call(rdram_, ctx_, function, words_, layout_.words_used());
        filled_ = 0;
        layout_ = ArgumentLayout(layout_.prototype());
        return result;
    }
    /// Calls export slot `slot` of the module whose export table is at `handle`.
    [[gnu::always_inline]] CallResult call_export(uint32_t handle, uint32_t slot) {
        return call(export_slot(rdram_, handle, slot));
    }

    /// Calls with word arguments only (`{...}` lists of the module calls): each word goes
    /// from the list straight to its register or stack word, with no argument array built,
    /// since a list's length is known only at run time where a helper takes it on.
    [[gnu::always_inline]] static CallResult call_with_words(uint8_t* rdram, trelic_context* ctx,
                                                             trelic_func_t* function,
                                                             std::initializer_list<uint32_t> words) {
        if (words.size() > max_words) {
            too_many_arguments();
        }
        return pass_words_and_call(rdram, ctx, function, words.begin(), static_cast<uint32_t>(words.size()));
    }
    /// The same for the function that stands at a guest address now.
    [[gnu::always_inline]] static CallResult call_with_words(uint8_t* rdram, trelic_context* ctx,
                                                             uint32_t guest_address,
                                                             std::initializer_list<uint32_t> words) {
        return call_with_words(rdram, ctx, LOOKUP_FUNC(guest_address), words);
    }

    [[gnu::always_inline]] uint8_t* rdram() const { return rdram_; }

    /// Room for the arguments of any routine of the game (a keyed setter passes whole
    /// matrices by value); more ends the process.
    static constexpr uint32_t max_words = 64;

private:
    /// The words in a0-a3 and the outgoing area of a frame made for the call, then the call.
    /// `words` is the builder's array or a list's start, indexed as given so that the
    /// compiler still sees which of the array's words a chain wrote.
    // The builder's words past those a chain wrote are never read (each read below is
    // behind its count), which the unoptimised test builds cannot always follow.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
    template <typename Words>
    [[gnu::always_inline]] static CallResult pass_words_and_call(uint8_t* rdram, trelic_context* ctx,
                                                                 trelic_func_t* function, const Words& words,
                                                                 uint32_t count) {
        const gpr saved_ra = ctx->r31;
        {
            constexpr uint32_t register_words = ArgumentLayout::register_words;
            const uint32_t stack_words = count > register_words ? count - register_words : 0;
            GuestStackFrame frame(ctx, 4 * stack_words);
            // a0-a3 take the first four words, each stored by name (stores through a table of
            // register pointers were a measurable part of a call); a register past the last
            // word keeps its value.
            if (count > 0) {
                ctx->r4 = trelic::sign_extend_word(words[0]);
            }
            if (count > 1) {
                ctx->r5 = trelic::sign_extend_word(words[1]);
            }
            if (count > 2) {
                ctx->r6 = trelic::sign_extend_word(words[2]);
            }
            if (count > 3) {
                ctx->r7 = trelic::sign_extend_word(words[3]);
            }
            // Aligned guest words are host words in order, so the outgoing area is one
            // host array (an address computed once, not once a word).
            uint32_t* const outgoing = reinterpret_cast<uint32_t*>(
                trelic::guest_ptr32(rdram, frame.bottom() + ArgumentLayout::first_stack_argument));
            for (uint32_t i = register_words; i < count; ++i) {
                outgoing[i - register_words] = words[i];
            }
            function(rdram, ctx);
        }
        ctx->r31 = saved_ra;
        return {static_cast<uint32_t>(ctx->r2), static_cast<uint32_t>(ctx->r3), ctx->f0.fl, ctx->f0.d};
    }
#pragma GCC diagnostic pop

    // Inline, so that a chain of arguments keeps the layout in registers.
    [[gnu::always_inline]] void put_words(const ArgumentPlace& place, uint64_t bits, uint32_t count) {
        if (place.word + count > max_words) {
            too_many_arguments();
        }
        // The words keep every argument, also those that travel in float registers:
        // a callee that spills its argument registers finds the whole list in memory order.
        // A word skipped to align a 64-bit argument holds zero (only two-word values skip one).
        if (count > 1 && filled_ < place.word) {
            words_[filled_] = 0;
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
