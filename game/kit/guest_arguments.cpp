#include "kit/guest_arguments.h"

#include "pallix/entry_arguments.h"

namespace game::kit {

uint32_t Arguments::word(int index) const {
    if (index < 4) {
        return static_cast<uint32_t>(registers_[index]);
    }
    return trelic::mem_wu(rdram_, sp_ + 16 + 4 * static_cast<gpr>(index - 4));
}

int32_t Arguments::signed_word(int index) const {
    return static_cast<int32_t>(word(index));
}

uint64_t Arguments::doubleword(int index) const {
    return (static_cast<uint64_t>(word(index)) << 32) | word(index + 1);
}

float Arguments::single(int float_index) const {
    return float_index == 0 ? f12_ : f14_;
}

void return_signed(trelic_context* ctx, int32_t value) {
    pallix::entry::return_signed(ctx, value);
}

void return_unsigned(trelic_context* ctx, uint32_t value) {
    pallix::entry::return_unsigned(ctx, value);
}

void return_doubleword(trelic_context* ctx, uint64_t value) {
    pallix::entry::return_doubleword(ctx, value);
}

void return_single(trelic_context* ctx, float value) {
    ctx->f0.fl = value;
}

void return_double(trelic_context* ctx, double value) {
    ctx->f0.d = value;
}

} // namespace game::kit
