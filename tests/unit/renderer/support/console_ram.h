#pragma once
// The runtime's real emulated-RAM reservation with everything past the console's
// 8 MiB closed again: a read or write beyond the image faults instead of quietly
// touching the rest of the reservation, so a test that passes never strayed there.
#include <cstdint>
#include <stdexcept>

#include "emulated_ram.h"
#include "platform/virtual_memory.h"
#include "trelic/rdram.h"

namespace test {

class ConsoleRam {
public:
    static constexpr uint32_t size = trelic::console_memory_size;

    ConsoleRam() {
        if (!platform::set_protection(ram_.rdram() + size, trelic::rdram_open_size - size,
                                      platform::Protection::none)) {
            throw std::runtime_error("could not close the emulated RAM past 8 MiB");
        }
    }

    uint8_t* rdram() const { return ram_.rdram(); }
    EmulatedRam& ram() { return ram_; }

private:
    EmulatedRam ram_;
};

} // namespace test
