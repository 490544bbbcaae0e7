// Entry points of the console library's audio-interface routines.
#include "pallix/entry_arguments.h"
#include "pallix/audio.h"
#include "pallix/libultra_entry_points.h"

// The game gets back the very rate it asked for, whatever the output callback made of it.
TRELIC_FUNC void osAiSetFrequency_trelic(uint8_t* rdram, trelic_context* ctx) {
    const uint32_t rate = pallix::entry::word(rdram, ctx, 0);
    pallix::set_audio_frequency(rate);
    pallix::entry::return_unsigned(ctx, rate);
}

TRELIC_FUNC void osAiGetLength_trelic(uint8_t* rdram, trelic_context* ctx) {
    pallix::entry::return_unsigned(ctx, pallix::get_remaining_audio_bytes());
}

// Returns 0 in every case, also when queue_audio_buffer drops the buffer because it is too short
// or no callback is registered.
TRELIC_FUNC void osAiSetNextBuffer_trelic(uint8_t* rdram, trelic_context* ctx) {
    pallix::queue_audio_buffer(rdram, pallix::entry::word(rdram, ctx, 0), pallix::entry::word(rdram, ctx, 1));
    pallix::entry::return_signed(ctx, 0);
}
