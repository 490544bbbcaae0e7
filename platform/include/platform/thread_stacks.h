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

/// How a capture of another thread's stack ended.
enum class StackCaptureOutcome {
    captured,
    signal_blocked, // the thread blocks the capture signal: it was not asked, so nothing was waited for
    gone,           // no such thread (any more), or the signal could not be sent
    no_answer,      // asked, but no stack came within the timeout (stuck in the kernel)
};

struct ThreadStackCapture {
    StackCaptureOutcome outcome = StackCaptureOutcome::gone;
    int frame_count = 0; // frames stored when captured
};

/// Whether thread `thread_id` of this process blocks the capture signal (false
/// when its signal mask cannot be read).
bool blocks_stack_capture(long thread_id);

/// Captures the stack of thread `thread_id` of this process, innermost first, with
/// frames[0] the instruction at which the thread was interrupted. Only a thread that
/// can take the capture signal is waited for, at most `timeout_ms`. Captures are
/// serialised.
ThreadStackCapture capture_thread_stack(long thread_id, uint64_t* frames, int max_frames, int timeout_ms);

} // namespace platform
