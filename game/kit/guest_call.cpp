#include "game/kit/guest_call.h"

#include <bit>

#include "game/kit/guest_stack_frame.h"
#include "game/kit/module_exports.h"
#include "pallix/errors.h"
#include "trelic/function_lookup.h"

namespace game::kit {

void GuestCall::too_many_arguments() {
    PALLIX_FATAL("A guest call has more arguments than its builder holds.");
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

} // namespace game::kit
