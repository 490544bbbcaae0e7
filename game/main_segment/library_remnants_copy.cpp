// The C library's byte copies and clear. Aligned words of the emulated RAM are
// host-order words, so whole words move as they are and only the ends go byte by byte.
#include "game/main_segment/library_remnants.h"

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "qev/translated_function.h"

using game::kit::copy_guest_bytes;
using game::kit::guest_put_u8;
using game::kit::guest_u8;
using game::kit::guest_word;

namespace game::main_segment {

namespace {

bool same_word_alignment(uint32_t a, uint32_t b) {
    return ((a ^ b) & 3u) == 0;
}

void copy_forward(uint8_t* rdram, uint32_t destination, uint32_t source, uint32_t count) {
    if (same_word_alignment(source, destination)) {
        for (; count > 0 && (source & 3u) != 0; --count) {
            guest_put_u8(rdram, destination++, guest_u8(rdram, source++));
        }
        for (; count >= 4; count -= 4, source += 4, destination += 4) {
            guest_word(rdram, destination) = guest_word(rdram, source);
        }
    }
    for (; count > 0; --count) {
        guest_put_u8(rdram, destination++, guest_u8(rdram, source++));
    }
}

/// From the last byte down, for a destination that overlaps the source from above.
void copy_backward(uint8_t* rdram, uint32_t destination, uint32_t source, uint32_t count) {
    uint32_t source_end = source + count;
    uint32_t destination_end = destination + count;
    if (same_word_alignment(source, destination)) {
        for (; count > 0 && (source_end & 3u) != 0; --count) {
            guest_put_u8(rdram, --destination_end, guest_u8(rdram, --source_end));
        }
        for (; count >= 4; count -= 4) {
            source_end -= 4;
            destination_end -= 4;
            guest_word(rdram, destination_end) = guest_word(rdram, source_end);
        }
    }
    for (; count > 0; --count) {
        guest_put_u8(rdram, --destination_end, guest_u8(rdram, --source_end));
    }
}

/// Shorter clears are not worth aligning.
constexpr uint32_t bzero_word_threshold = 12;

} // namespace

namespace c_library {

void bcopy(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t source = args.word(0);
    const uint32_t destination = args.word(1);
    const uint32_t count = args.word(2);
    if (count != 0 && source != destination) {
        const bool overlaps_from_above = destination > source && destination - source < count;
        if (overlaps_from_above) {
            copy_backward(rdram, destination, source, count);
        } else {
            copy_forward(rdram, destination, source, count);
        }
    }
    kit::return_unsigned(ctx, destination);
}

void bzero(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    uint32_t address = args.word(0);
    uint32_t count = args.word(1);
    if (count >= bzero_word_threshold) {
        for (; (address & 3u) != 0; --count) {
            guest_put_u8(rdram, address++, 0);
        }
        for (; count >= 4; count -= 4, address += 4) {
            guest_word(rdram, address) = 0;
        }
    }
    for (; count > 0; --count) {
        guest_put_u8(rdram, address++, 0);
    }
}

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
