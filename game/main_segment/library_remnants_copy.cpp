// The C library's byte copies and clear, on the kit's byte ranges (whole words between
// the unaligned ends).
#include "game/main_segment/library_remnants.h"

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "qev/translated_function.h"

using game::kit::copy_guest_bytes;
using game::kit::fill_guest_bytes;
using game::kit::move_guest_bytes;

namespace game::main_segment {

namespace c_library {

// Takes the source first and the destination second, the reverse of memcpy below; swapping the two
// reads would break osSpTaskCopyPhysical, which passes its arguments in this order.
void bcopy(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t source = args.word(0);
    const uint32_t destination = args.word(1);
    const uint32_t count = args.word(2);
    move_guest_bytes(rdram, destination, source, count);
    kit::return_unsigned(ctx, destination);
}

// The count is the second argument and the fill value is fixed at 0; no result is set.
void bzero(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    fill_guest_bytes(rdram, args.word(0), args.word(1), 0);
}

// Uses the same copy helper as lz_decode, which counts on it running from the lowest byte up, and
// returns the destination.
void memcpy(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t destination = args.word(0);
    const uint32_t source = args.word(1);
    const uint32_t count = args.word(2);
    copy_guest_bytes(rdram, destination, source, count);
    kit::return_unsigned(ctx, destination);
}

} // namespace c_library

} // namespace game::main_segment
