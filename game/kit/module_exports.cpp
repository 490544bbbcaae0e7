#include "game/kit/module_exports.h"

#include "trelic/function_lookup.h"

namespace game::kit {

uint32_t module_base(size_t section_index) {
    return section_addresses[section_index];
}

void write_export_table(uint8_t* rdram, uint32_t table_address, std::span<const uint32_t> function_addresses) {
    for (size_t slot = 0; slot < function_addresses.size(); ++slot) {
        trelic::mem_wu(rdram, table_address + 4 * static_cast<uint32_t>(slot)) = function_addresses[slot];
    }
}

uint32_t export_slot(uint8_t* rdram, uint32_t table_address, uint32_t slot) {
    return trelic::mem_wu(rdram, table_address + 4 * slot);
}

} // namespace game::kit
