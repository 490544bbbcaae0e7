/*
 * Copies bytes within guest memory for the audio library, refusing the whole copy if either area
 * fails its bounds check.
 */
#include "game/main_segment/audio_library/audio_copy.h"

#include "game/main_segment/audio_library/guest_ram_bounds.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "qev/translated_function.h"

using game::kit::copy_guest_bytes;

namespace game::audio_library {

void copy_bytes(uint8_t* rdram, uint32_t source, uint32_t destination, int32_t count) {
    // The sign test comes first, since a negative count cast to unsigned would become a huge
    // length.
    if (count <= 0 || !in_console_ram(source, static_cast<uint32_t>(count)) ||
        !in_console_ram(destination, static_cast<uint32_t>(count))) {
        return;
    }
    // The kit's copier takes the destination before the source, the reverse of copy_bytes.
    copy_guest_bytes(rdram, destination, source, static_cast<uint32_t>(count));
}

} // namespace game::audio_library

namespace audio_copy_cpp {

TRELIC_FUNC void alCopy(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    game::audio_library::copy_bytes(rdram, args.word(0), args.word(1), args.signed_word(2));
}

} // namespace audio_copy_cpp
