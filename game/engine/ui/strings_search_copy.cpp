// Byte strings as they are: a byte's first place, the length, the order of two strings
// and the copy.
#include "game/engine/ui/strings.h"

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "qev/translated_function.h"

namespace strings_search_copy_cpp {

using namespace game::engine::strings;
using game::kit::guest_put_u8;
using game::kit::guest_u8;

TRELIC_FUNC void qzStrChr(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t text = args.word(0);
    const auto wanted = static_cast<uint8_t>(args.word(1));
    // The terminator ends the search before it is compared: a search for 0 finds nothing.
    uint32_t found = 0;
    for (uint32_t at = text; guest_u8(rdram, at) != 0; ++at) {
        if (guest_u8(rdram, at) == wanted) {
            found = at;
            break;
        }
    }
    game::kit::return_unsigned(ctx, found);
}

TRELIC_FUNC void qzStrLen(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t text = game::kit::Arguments(rdram, ctx).word(0);
    uint32_t length = 0;
    while (guest_u8(rdram, text + length) != 0) {
        ++length;
    }
    game::kit::return_signed(ctx, static_cast<int32_t>(length));
}

TRELIC_FUNC void qzStrCompare(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t a = args.word(0);
    const uint32_t b = args.word(1);
    const auto length_a = static_cast<int32_t>(module.call(rdram, ctx, qzStrLen_offset, {a}).v0);
    const auto length_b = static_cast<int32_t>(module.call(rdram, ctx, qzStrLen_offset, {b}).v0);
    // QUIRK: the lengths decide first, so 'b' sorts before 'ab': the game's order, not a dictionary's.
    int32_t order = 0;
    if (length_a < length_b) {
        order = -1;
    } else if (length_a > length_b) {
        order = 1;
    } else {
        for (int32_t i = 0; i < length_a; ++i) {
            const uint8_t byte_a = guest_u8(rdram, a + static_cast<uint32_t>(i));
            const uint8_t byte_b = guest_u8(rdram, b + static_cast<uint32_t>(i));
            if (byte_a != byte_b) {
                order = byte_a < byte_b ? -1 : 1;
                break;
            }
        }
    }
    game::kit::return_signed(ctx, order);
}

TRELIC_FUNC void qzStrCopy(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t destination = args.word(0);
    const uint32_t source = args.word(1);
    // Byte by byte from the first: an overlapping copy behaves as the console's does.
    for (uint32_t i = 0;; ++i) {
        const uint8_t byte = guest_u8(rdram, source + i);
        guest_put_u8(rdram, destination + i, byte);
        if (byte == 0) {
            break;
        }
    }
    game::kit::return_unsigned(ctx, destination);
}

} // namespace strings_search_copy_cpp
