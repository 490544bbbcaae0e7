#pragma once
// The audio library's byte copier (events are copied into and out of queue items
// with it). Guest routine of the main segment at a fixed address.
#include <cstdint>

#include "game/kit/routine_table.h"
#include "trelic/abi.h"

// The copier with its guest address, for the main segment's function table.
#define AUDIO_COPY_ROUTINES(routine) \
    routine(alCopy, 0x800182E0u)
KIT_DECLARE_ROUTINES(AUDIO_COPY_ROUTINES)

namespace game::audio_library {

KIT_FIXED_ROUTINES(audio_copy_functions, AUDIO_COPY_ROUTINES)

/// Copies `count` bytes front to back, one byte at a time, so overlapping areas and
/// any alignment behave as on the console. Nothing happens for count <= 0 or when
/// either area reaches outside the console's memory.
void copy_bytes(uint8_t* rdram, uint32_t source, uint32_t destination, int32_t count);

} // namespace game::audio_library
