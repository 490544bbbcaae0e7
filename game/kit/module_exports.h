#pragma once
// A module's place in guest RAM and its export table: slot n is the guest address
// of an exported function, a big-endian word at table + 4n. Every cross-module
// call reads both, so the readers are inline.
#include <cstddef>
#include <cstdint>
#include <span>

#include "trelic/abi.h"

namespace game::kit {

/// The address the module of a section index is loaded at now.
[[gnu::always_inline]] inline uint32_t module_base(size_t section_index) {
    return section_addresses[section_index];
}

/// Writes the guest addresses, in order, as the export table at `table_address`.
void write_export_table(uint8_t* rdram, uint32_t table_address, std::span<const uint32_t> function_addresses);

/// The guest address in export slot `slot` of the table at `table_address`.
[[gnu::always_inline]] inline uint32_t export_slot(uint8_t* rdram, uint32_t table_address, uint32_t slot) {
    return trelic::mem_wu(rdram, table_address + 4 * slot);
}

} // namespace game::kit
