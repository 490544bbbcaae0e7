/*
 * Fetches a guest routine's arguments from the registers and stack, and puts its results into the
 * context. ArgumentList asks its layout for the next place, then reads that place through
 * Arguments; each read moves the layout on, so parameters must be read once each and in
 * declaration order.
 */
#include "game/kit/guest_arguments.h"

#include <bit>

#include "pallix/entry_arguments.h"

namespace game::kit {

// Stack words start 16 bytes above sp, past the room kept for a0-a3: index 4 is at sp + 16 and
// index 6 at sp + 24.
uint32_t Arguments::word(int index) const {
    if (index < 4) {
        return static_cast<uint32_t>(registers_[index]);
    }
    return trelic::mem_wu(rdram_, sp_ + 16 + 4 * static_cast<gpr>(index - 4));
}

int32_t Arguments::signed_word(int index) const {
    return static_cast<int32_t>(word(index));
}

// Words holding 1 and 2 give 0x0000000100000002.
uint64_t Arguments::doubleword(int index) const {
    return (static_cast<uint64_t>(word(index)) << 32) | word(index + 1);
}

float Arguments::single(int float_index) const {
    return (float_index == 0 ? f12_ : f14_).fl;
}

double Arguments::double_register(int float_index) const {
    return (float_index == 0 ? f12_ : f14_).d;
}

uint32_t ArgumentList::word() {
    return arguments_.word(static_cast<int>(layout_.word().word));
}

uint64_t ArgumentList::doubleword() {
    return arguments_.doubleword(static_cast<int>(layout_.doubleword().word));
}

// A place without a float register holds the float's bits in a word, so they are reinterpreted,
// not converted: 0x3F800000 reads as 1.0f.
float ArgumentList::single() {
    const ArgumentPlace place = layout_.single();
    if (place.float_register != 0) {
        return arguments_.single(place.float_register == 12 ? 0 : 1);
    }
    return std::bit_cast<float>(arguments_.word(static_cast<int>(place.word)));
}

double ArgumentList::double_precision() {
    const ArgumentPlace place = layout_.double_precision();
    if (place.float_register != 0) {
        return arguments_.double_register(place.float_register == 12 ? 0 : 1);
    }
    return std::bit_cast<double>(arguments_.doubleword(static_cast<int>(place.word)));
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
