#pragma once
// What the audio manager's routines share: the module's cells, the audio heap, and
// the word-argument calls of the audio modules.
#include <cstdint>

#include "game/engine/audio/audio_guest_calls.h"
#include "game/engine/audio/audio_manager.h"
#include "game/kit/guest_record.h"

namespace game::engine::audio_manager {

using audio::call_at;
using audio::call_os;

/// A block of count x size bytes from the audio heap (alHeapDBAlloc).
uint32_t audio_heap_allocate(uint8_t* rdram, trelic_context* ctx, uint32_t count, uint32_t size);

} // namespace game::engine::audio_manager
