#pragma once
// Helpers shared by the file slot routines.
#include <cstdint>
#include <optional>

#include "game/kit/guest_record.h"
#include "game/main_segment/chunk_file.h"
#include "trelic/abi.h"

namespace game::main_segment {

/// The slot record of a handle; none for handles outside 0..9.
std::optional<kit::GuestRecord> file_slot_record(uint8_t* rdram, int32_t handle);

/// The slot's next chunk that is not padding (tag 0 at the end); advances its cursor.
Chunk next_chunk_in_slot(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& slot);

/// Stores a word at a guest address unless the address is 0.
void store_word(uint8_t* rdram, uint32_t address, uint32_t value);

} // namespace game::main_segment
