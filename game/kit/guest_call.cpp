#include "kit/guest_call.h"

#include <bit>

#include "kit/guest_stack_frame.h"
#include "kit/module_exports.h"
#include "pallix/errors.h"
#include "trelic/function_lookup.h"

namespace game::kit {

void GuestCall::put_words(const ArgumentPlace& place, uint64_t bits, uint32_t count) {
    if (place.word + count > max_words) {
        PALLIX_FATAL("A guest call has more arguments than its builder holds.");
    }
    // The words keep every argument, also those that travel in float registers:
    // a callee that spills its argument registers finds the whole list in memory order.
    for (uint32_t i = 0; i < count; ++i) {
        words_[place.word + i] = static_cast<uint32_t>(bits >> (32 * (count - 1 - i)));
    }
}

GuestCall& GuestCall::word(uint32_t value) {
    put_words(layout_.word(), value, 1);
    return *this;
}

GuestCall& GuestCall::doubleword(uint64_t value) {
    put_words(layout_.doubleword(), value, 2);
    return *this;
}

GuestCall& GuestCall::single(float value) {
    const ArgumentPlace place = layout_.single();
    put_words(place, std::bit_cast<uint32_t>(value), 1);
    if (place.float_register != 0) {
        (place.float_register == 12 ? ctx_->f12 : ctx_->f14).fl = value;
    }
    return *this;
}

GuestCall& GuestCall::double_precision(double value) {
    const ArgumentPlace place = layout_.double_precision();
    put_words(place, std::bit_cast<uint64_t>(value), 2);
    if (place.float_register != 0) {
        // The even register holds the whole double: with FR = 0 its upper half is the odd register.
        (place.float_register == 12 ? ctx_->f12 : ctx_->f14).d = value;
    }
    return *this;
}

CallResult GuestCall::call(uint32_t guest_address) {
    return call(LOOKUP_FUNC(guest_address));
}

CallResult GuestCall::call_export(uint32_t handle, uint32_t slot) {
    return call(export_slot(rdram_, handle, slot));
}

CallResult GuestCall::call(trelic_func_t* function) {
    const gpr saved_ra = ctx_->r31;
    {
        const uint32_t words = layout_.words_used();
        constexpr uint32_t register_words = ArgumentLayout::register_words;
        const uint32_t stack_words = words > register_words ? words - register_words : 0;
        GuestStackFrame frame(ctx_, 4 * stack_words);
        gpr* registers[register_words] = {&ctx_->r4, &ctx_->r5, &ctx_->r6, &ctx_->r7};
        for (uint32_t i = 0; i < words; ++i) {
            if (i < register_words) {
                *registers[i] = trelic::sign_extend_word(words_[i]);
            } else {
                const uint32_t slot =
                    frame.bottom() + ArgumentLayout::first_stack_argument + 4 * (i - register_words);
                trelic::mem_wu(rdram_, slot) = words_[i];
            }
        }
        function(rdram_, ctx_);
    }
    ctx_->r31 = saved_ra;
    layout_ = ArgumentLayout(layout_.prototype());
    words_ = {};
    return {static_cast<uint32_t>(ctx_->r2), static_cast<uint32_t>(ctx_->r3), ctx_->f0.fl, ctx_->f0.d};
}

} // namespace game::kit
