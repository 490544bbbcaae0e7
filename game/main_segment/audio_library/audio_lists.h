#pragma once
// The doubly linked link that every list of the audio library is made of: a list
// head is an ALLink whose next is the first element, and every element begins with
// an ALLink. Guest routines of the main segment at fixed addresses.
#include <cstdint>

#include "game/kit/routine_table.h"
#include "trelic/abi.h"

// The list routines at their guest addresses, for the main segment's function table.
#define AUDIO_LISTS_ROUTINES(routine) \
    routine(alUnlink, 0x8000D730u)    \
    routine(alLink, 0x8000D760u)
KIT_DECLARE_ROUTINES(AUDIO_LISTS_ROUTINES)

namespace game::audio_library {

/// ALLink (8 bytes, big-endian guest record); 0 means no element.
namespace al_link {
constexpr uint32_t next = 0x00;
constexpr uint32_t prev = 0x04;
constexpr uint32_t size = 8;
} // namespace al_link

KIT_FIXED_ROUTINES(audio_lists_functions, AUDIO_LISTS_ROUTINES)

/// Puts `element` directly behind `after`.
void link_after(uint8_t* rdram, uint32_t element, uint32_t after);
/// Takes `element` out of its list; its own next and prev stay as they were.
void unlink(uint8_t* rdram, uint32_t element);

} // namespace game::audio_library
