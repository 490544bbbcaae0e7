// Entry points of the console library's audio-interface routines.
#include "pallix/entry_arguments.h"
#include "pallix/audio.h"
#include "pallix/libultra_entry_points.h"

using namespace pallix::entry;

TRELIC_FUNC void osAiSetFrequency_trelic(uint8_t* rdram, trelic_context* ctx) {
    const uint32_t rate = word(rdram, ctx, 0);
    pallix::set_audio_frequency(rate);
    return_unsigned(ctx, rate);
}

TRELIC_FUNC void osAiGetLength_trelic(uint8_t* rdram, trelic_context* ctx) {
    return_unsigned(ctx, pallix::get_remaining_audio_bytes());
}

TRELIC_FUNC void osAiSetNextBuffer_trelic(uint8_t* rdram, trelic_context* ctx) {
    pallix::queue_audio_buffer(rdram, word(rdram, ctx, 0), word(rdram, ctx, 1));
    return_signed(ctx, 0);
}
