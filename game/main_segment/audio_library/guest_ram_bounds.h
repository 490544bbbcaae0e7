#pragma once
// The audio library follows pointers it finds in files the game loaded; a pointer
// is only followed when the whole record it names lies in the console's memory.
#include <cstdint>

#include "trelic/abi.h"
#include "trelic/rdram.h"

namespace game::audio_library {

/// True when [address, address + bytes) lies inside the console's 8 MiB of RAM.
inline bool in_console_ram(uint32_t address, uint64_t bytes) {
    if (address < trelic::kseg0_base) {
        return false;
    }
    const uint64_t offset = address - trelic::kseg0_base;
    return offset + bytes <= trelic::console_memory_size;
}

} // namespace game::audio_library
