// Byte-range comparison and the single-precision square root.
#include <cmath>

#include "game/main_segment/c_library.h"

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "qev/translated_function.h"

using game::kit::guest_u8;
using game::kit::guest_word;

namespace game::main_segment::c_library {

void bcmp(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    uint32_t a = args.word(0);
    uint32_t b = args.word(1);
    uint32_t count = args.word(2);
    const auto differ = [&] { kit::return_unsigned(ctx, 1); };
    // Aligned words sit in host order in both ranges, so equal words mean equal bytes.
    if (((a ^ b) & 3u) == 0) {
        for (; count > 0 && (a & 3u) != 0; --count, ++a, ++b) {
            if (guest_u8(rdram, a) != guest_u8(rdram, b)) {
                return differ();
            }
        }
        for (; count >= 4; count -= 4, a += 4, b += 4) {
            if (guest_word(rdram, a) != guest_word(rdram, b)) {
                return differ();
            }
        }
    }
    for (; count > 0; --count, ++a, ++b) {
        if (guest_u8(rdram, a) != guest_u8(rdram, b)) {
            return differ();
        }
    }
    kit::return_unsigned(ctx, 0);
}

void sqrtf(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    // QUIRK: a negative argument gives a not-a-number value, as the console's sqrt.s does.
    kit::return_single(ctx, std::sqrt(kit::Arguments(rdram, ctx).single(0)));
}

} // namespace game::main_segment::c_library
