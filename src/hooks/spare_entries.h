#pragma once
// Two replacements of the translated shape that the game does not call and no
// table places; kept for the routines they were written to stand in for.
#include <cstdint>

#include "trelic/abi.h"

namespace qev {

/// v0 = the audio bytes still queued (as osAiGetLength reports them), zero-extended.
TRELIC_FUNC void audio_remaining_bytes_entry(uint8_t* rdram, trelic_context* ctx);

/// v0 = 1.
TRELIC_FUNC void one_result_entry(uint8_t* rdram, trelic_context* ctx);

} // namespace qev
