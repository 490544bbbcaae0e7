#pragma once
// The functions the runtime exports to mods by name: a mod's option values, its version,
// paths, the state of its dependencies and a save file of its own. Each is a translated
// function taking its arguments from a0 to a2 and leaving its result in v0 or f0. Guest
// addresses a mod passes are checked: only KSEG0 addresses inside the emulated RAM are read
// or written, and a string is read no further than the RAM's end.
#include <cstdint>
#include <optional>
#include <string>

#include "trelic/abi.h"

namespace trelic {

/// The zero-terminated guest string at the address in `address`; nothing for an address
/// outside RAM (reported as a warning). A string that runs to the RAM's end stops there.
std::optional<std::string> read_guest_string(uint8_t* rdram, uint32_t address);
/// The string at a0.
std::optional<std::string> read_guest_string(uint8_t* rdram, const trelic_context* ctx);

/// True when `size` bytes at the guest address lie inside RAM and the address is in KSEG0.
bool guest_range_in_ram(uint32_t address, uint32_t size);

/// A copy of `text` with its terminating zero in a block of the guest heap sized to a
/// multiple of 16 above the text; the block's guest address sign-extended, or 0 when the heap
/// has no room.
gpr copy_to_guest_heap(uint8_t* rdram, const std::string& text);

/// Registers the ten exports; called once at start-up.
void register_config_exports();

} // namespace trelic
