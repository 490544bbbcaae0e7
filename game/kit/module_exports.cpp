/*
 * Stores each address at table + 4 * slot, where export_slot reads it: slot 3 lands at table + 12.
 */
#include "game/kit/module_exports.h"

namespace game::kit {

void write_export_table(uint8_t* rdram, uint32_t table_address, std::span<const uint32_t> function_addresses) {
    for (size_t slot = 0; slot < function_addresses.size(); ++slot) {
        trelic::mem_wu(rdram, table_address + 4 * static_cast<uint32_t>(slot)) = function_addresses[slot];
    }
}

} // namespace game::kit
