#pragma once
// Stacks of the process's other threads, for hang reports. Each thread records
// its own stack from inside a real-time signal handler into one preallocated slot;
// the caller waits for it, one thread at a time.
#include <cstdint>

namespace platform {

/// Kernel thread ids of the calling process's threads (ascending, as the kernel
/// lists them), at most `max_ids`. Returns how many were stored; 0 when the list
/// cannot be read.
int list_process_threads(long* ids, int max_ids);

/// Installs the capture signal's handler and loads the unwinder; false when the
/// handler could not be installed. Safe to call more than once.
bool prepare_thread_stack_capture();

/// Captures the stack of thread `thread_id` of this process, innermost first, with
/// frames[0] the instruction at which the thread was interrupted. Returns the
/// number of frames, or -1 when the thread did not answer within `timeout_ms`
/// (gone, blocking the signal, or stuck in the kernel). Captures are serialised.
int capture_thread_stack(long thread_id, uint64_t* frames, int max_frames, int timeout_ms);

} // namespace platform
