#include "kit/guest_call.h"

#include <cstring>

#include "kit/guest_stack_frame.h"
#include "pallix/errors.h"
#include "trelic/function_lookup.h"

namespace game::kit {

GuestCall& GuestCall::word(uint32_t value) {
    words_.push_back(value);
    return *this;
}

GuestCall& GuestCall::doubleword(uint64_t value) {
    if (words_.size() % 2 != 0) {
        words_.push_back(0); // o32 puts 64-bit arguments on an even word
    }
    words_.push_back(static_cast<uint32_t>(value >> 32));
    words_.push_back(static_cast<uint32_t>(value));
    return *this;
}

GuestCall& GuestCall::single(float value) {
    if (floats_ != static_cast<int>(words_.size()) || floats_ >= 2) {
        PALLIX_FATAL("Only the leading two guest call arguments can be passed as floats.");
    }
    (floats_ == 0 ? ctx_->f12 : ctx_->f14).fl = value;
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    words_.push_back(bits); // the float keeps its argument slot
    ++floats_;
    return *this;
}

CallResult GuestCall::call(uint32_t guest_address) {
    return call(LOOKUP_FUNC(guest_address));
}

CallResult GuestCall::call(trelic_func_t* function) {
    const gpr saved_ra = ctx_->r31;
    {
        const uint32_t stack_words = words_.size() > 4 ? static_cast<uint32_t>(words_.size() - 4) : 0;
        GuestStackFrame frame(ctx_, 4 * stack_words);
        gpr* registers[4] = {&ctx_->r4, &ctx_->r5, &ctx_->r6, &ctx_->r7};
        for (size_t i = 0; i < words_.size(); ++i) {
            if (i < 4) {
                *registers[i] = trelic::sign_extend_word(words_[i]);
            } else {
                trelic::mem_wu(rdram_, trelic::sign_extend_word(frame.bottom() + 16 + 4 * static_cast<uint32_t>(i - 4))) = words_[i];
            }
        }
        function(rdram_, ctx_);
    }
    ctx_->r31 = saved_ra;
    words_.clear();
    floats_ = 0;
    return {static_cast<uint32_t>(ctx_->r2), static_cast<uint32_t>(ctx_->r3), ctx_->f0.fl, ctx_->f0.d};
}

} // namespace game::kit
