#pragma once
// Passing the processor between guest threads: whoever gives it up releases
// exactly one other thread's running permission before it waits on its own.
#include <cstdint>

namespace pallix {

struct UltraThreadContext;

/// Puts `t` on the run queue and marks it started.
void schedule_running_thread(uint8_t* rdram, uint32_t t);
/// Waits for the running permission; a thread destroyed meanwhile ends there
/// (end_destroyed_thread).
void wait_for_resumed(uint8_t* rdram, UltraThreadContext* context);
/// Hands the processor to `t` and waits to get it back.
void swap_to_thread(uint8_t* rdram, uint32_t t);
/// Hands the processor to the head of the run queue without waiting.
void run_next_thread(uint8_t* rdram);
/// Hands the processor to the head of the run queue and waits to get it back; the
/// caller has already put itself on the queue it waits in (or on none).
void run_next_thread_and_wait(uint8_t* rdram);
/// Switches to the head of the run queue when it strictly outranks the caller.
void check_running_queue(uint8_t* rdram);
/// Puts the caller on the run queue and hands the processor to `t`.
void yield_to_thread(uint8_t* rdram, uint32_t t);
/// The pre-emption point: delivers at most one host message (waiting up to 1 ms),
/// then switches if a higher-priority thread is ready.
void yield_for_preemption(uint8_t* rdram);
/// Waits for one host message, delivers it, then checks the run queue.
void wait_and_check_running_queue(uint8_t* rdram);

} // namespace pallix

/// The idle loop of the game's idle thread: delivers host messages and yields to
/// higher-priority threads for ever.
[[noreturn]] void pause_self(uint8_t* rdram);
