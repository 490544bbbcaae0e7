#include "pallix/interrupts.h"

#include "pallix/thread_state.h"

namespace pallix {

bool interrupts_masked() {
    const HostThreadState& state = host_thread_state();
    return state.interrupts_enabled == 0 || (state.interrupt_mask & all_interrupts_mask) != all_interrupts_mask;
}

uint32_t virtual_to_physical(uint32_t address) {
    // KSEG0 (cached) and KSEG1 (uncached) both map the first 512 MiB directly.
    if (address >= 0x80000000u && address <= 0xBFFFFFFFu) {
        return address & 0x1FFFFFFFu;
    }
    return address;
}

} // namespace pallix
