/*
 * Reserves one address range for the console's memory and makes its first rdram_open_size bytes
 * readable and writable.
 */
#include "trelic/rdram.h"

#include "platform/virtual_memory.h"

namespace trelic {

// Shared by reserve and release, so both name the same size.
static uint64_t reservation_size() {
    return rdram_reserved_size + platform::page_size();
}

uint8_t* allocate_rdram() {
    uint8_t* base = platform::reserve_address_space(reservation_size());
    if (base == nullptr) {
        return nullptr;
    }
    if (!platform::set_protection(base, rdram_open_size, platform::Protection::read_write)) {
        // Gives the range back, since the caller gets only null.
        platform::release_address_space(base, reservation_size());
        return nullptr;
    }
    return base;
}

bool free_rdram(uint8_t* rdram) {
    return platform::release_address_space(rdram, reservation_size());
}

} // namespace trelic
