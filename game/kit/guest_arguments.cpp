#include "kit/guest_arguments.h"

#include "pallix/entry_arguments.h"

namespace game::kit {

uint32_t Arguments::word(int index) const {
    return pallix::entry::word(rdram_, ctx_, index);
}

int32_t Arguments::signed_word(int index) const {
    return pallix::entry::signed_word(rdram_, ctx_, index);
}

uint64_t Arguments::doubleword(int index) const {
    return pallix::entry::doubleword(rdram_, ctx_, index);
}

float Arguments::single(int float_index) const {
    return float_index == 0 ? ctx_->f12.fl : ctx_->f14.fl;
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
