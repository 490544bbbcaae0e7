// The C library's string routines over zero-terminated guest strings.
#include "game/main_segment/library_remnants.h"

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "qev/translated_function.h"

using game::kit::guest_u8;

namespace game::main_segment::c_library {

// Counts the bytes before the first zero byte; an empty string gives 0. The scan has no length
// limit, so the string must be terminated.
void strlen(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t string = kit::Arguments(rdram, ctx).word(0);
    uint32_t end = string;
    while (guest_u8(rdram, end) != 0) {
        ++end;
    }
    kit::return_unsigned(ctx, end - string);
}

void strchr(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    // Only the low byte of the argument counts: 0x141 searches for 0x41.
    const auto wanted = static_cast<uint8_t>(args.word(1));
    for (uint32_t at = args.word(0);; ++at) {
        const uint8_t byte = guest_u8(rdram, at);
        // This test must come before the terminator test, or a search for 0 would return 0 instead
        // of an address.
        if (byte == wanted) {
            kit::return_unsigned(ctx, at); // the terminator itself when 0 is wanted
            return;
        }
        if (byte == 0) {
            kit::return_unsigned(ctx, 0);
            return;
        }
    }
}

} // namespace game::main_segment::c_library
