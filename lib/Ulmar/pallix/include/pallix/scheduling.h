#pragma once
// Passing the processor between guest threads: whoever gives it up releases
// exactly one other thread's running permission before it waits on its own.
#include <cstdint>

#include "pallix/thread_queue.h"
#include "pallix/threads.h"

namespace pallix {

/// The message queue and message slot of the calling thread's latest message
/// operation (guest addresses, 0 before the first): the thread it hands the
/// processor to gets them as notes, since that thread usually works on the same queues.
struct RecentMessageLines {
    uint32_t queue = 0;
    uint32_t slot = 0;
};
inline RecentMessageLines& recent_message_lines() {
    thread_local constinit RecentMessageLines lines;
    return lines;
}

/// Puts `t` on the run queue and marks it started.
inline void schedule_running_thread(uint8_t* rdram, uint32_t t) {
    thread_queue_insert(rdram, run_queue, t);
    thread_record(rdram, t)->state = 1;
}

/// Waits for the running permission; a thread destroyed meanwhile ends there
/// (end_destroyed_thread). `first_write`, when given, is a place the caller writes
/// as soon as it runs again: it is fetched with the lines the releasing thread noted.
void wait_for_resumed(uint8_t* rdram, UltraThreadContext* context, const void* first_write = nullptr);
/// Hands the processor to `t` and waits to get it back.
void swap_to_thread(uint8_t* rdram, uint32_t t);
/// Hands the processor to the head of the run queue without waiting.
void run_next_thread(uint8_t* rdram);
/// Hands the processor to the head of the run queue and waits to get it back; the
/// caller has already put itself on the queue it waits in (or on none).
void run_next_thread_and_wait(uint8_t* rdram, const void* first_write = nullptr);

namespace detail {
/// Puts the caller on the run queue in place of its head and swaps to that head.
void switch_to_run_queue_head(uint8_t* rdram);
} // namespace detail

/// Switches to the head of the run queue when it strictly outranks the caller. The
/// test is inline: it follows every message operation and seldom switches.
inline void check_running_queue(uint8_t* rdram) {
    const uint32_t self = this_thread();
    // MENDED: a host thread without a guest thread (the boot code) would link thread 0 into the run queue.
    if (self == 0) {
        return;
    }
    const uint32_t head = thread_queue_peek(rdram, run_queue);
    if (head != 0 && thread_record(rdram, head)->priority > thread_record(rdram, self)->priority) {
        detail::switch_to_run_queue_head(rdram);
    }
}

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
