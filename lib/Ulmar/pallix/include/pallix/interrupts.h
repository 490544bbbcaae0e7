#pragma once
// The libultra interrupt state (kept per host thread, so per guest thread) and
// address translation.
#include <cstdint>

namespace pallix {

/// True when the calling thread has interrupts disabled or any line of the full mask masked.
bool interrupts_masked();

/// KSEG0 and KSEG1 addresses to physical; any other address unchanged.
uint32_t virtual_to_physical(uint32_t address);

} // namespace pallix
