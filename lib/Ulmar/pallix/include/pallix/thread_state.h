#pragma once
// State that every host thread keeps for itself: the interrupt flags of the guest
// code it runs, whether it may run guest code, and which guest thread it runs.
#include <cstdint>
#include <vector>

#include "trelic/abi.h"

namespace pallix {

/// Every interrupt line enabled: the console's full mask.
constexpr int32_t all_interrupts_mask = 0x3FFF01;

struct HostThreadState {
    uint8_t interrupts_enabled = 1;
    int32_t interrupt_mask = all_interrupts_mask;
    bool is_start_thread = false;
    bool is_game_thread = false; // message operations act on emulated RAM directly
    uint32_t current_thread = 0; // guest address of the OSThread this host thread runs
};

/// The calling host thread's own record. Inline and constant-initialized, so every
/// use on the hand-off path is a plain thread-local access without a call or guard.
inline HostThreadState& host_thread_state() {
    thread_local constinit HostThreadState state;
    return state;
}

/// The calling host thread's stack of register files saved by the mod-hook runner;
/// it starts with one zeroed entry.
std::vector<trelic_context>& saved_context_stack();

} // namespace pallix
