#pragma once
// Stack capture and symbolisation for crash and hang reports. Capture and symbol
// look-up use neither the heap nor locks of their own, so that a signal handler
// may call them; only demangling allocates.
#include <cstddef>
#include <cstdint>

namespace platform {

/// Loads the unwinder ahead of need: its first use loads a library and allocates,
/// which must not happen for the first time inside a signal handler.
void prepare_stack_capture();

/// Stores the calling thread's program counters, innermost first (frames[0] is
/// inside this function's caller); returns how many were stored.
int capture_current_stack(uint64_t* frames, int max_frames);

/// Turns a stack that a signal handler captured (capture_current_stack called by
/// the handler itself: the handler, the signal return trampoline, then the
/// interrupted code) into the interrupted code's stack, with `interrupted_pc` as
/// frames[0]. When the unwinder could not get past the interrupted instruction (a
/// jump to a bad address), that address alone stands for the handler's two
/// frames. Returns the new count.
int keep_interrupted_frames(uint64_t* frames, int count, uint64_t interrupted_pc);

/// What is known about one code address.
struct SymbolInfo {
    char symbol[512];        // demangled function name; empty when unknown
    uint64_t displacement;   // address minus the function's start
    char module[256];        // file name of the containing program or library, without folders; empty when unknown
    uint64_t module_offset;  // address minus the module's load address
};

/// Describes `address`. A return address (every frame but an interrupted one) is
/// looked up one byte earlier, so that a call at the very end of a function is
/// named after that function rather than the next one. Returns false when the
/// address lies in no loaded module.
bool symbolize(uint64_t address, bool is_return_address, SymbolInfo& info);

} // namespace platform
