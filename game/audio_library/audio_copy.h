#pragma once
// The audio library's byte copier (events are copied into and out of queue items
// with it). Guest routine of the main segment at a fixed address.
#include <cstdint>
#include <vector>

#include "kit/module_exports.h"
#include "trelic/abi.h"

TRELIC_FUNC void alCopy(uint8_t* rdram, trelic_context* ctx);

namespace game::audio_library {

constexpr uint32_t alCopy_address = 0x800182E0u;

/// Copies `count` bytes front to back, one byte at a time, so overlapping areas and
/// any alignment behave as on the console. Nothing happens for count <= 0 or when
/// either area reaches outside the console's memory.
void copy_bytes(uint8_t* rdram, uint32_t source, uint32_t destination, int32_t count);

/// The copier with its guest address, for the main segment's function table.
const std::vector<kit::GuestFunction>& audio_copy_functions();

} // namespace game::audio_library
