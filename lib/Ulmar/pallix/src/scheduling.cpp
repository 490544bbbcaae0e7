#include "pallix/scheduling.h"

#include "pallix/cache_hints.h"
#include "pallix/message_delivery.h"
#include "pallix/thread_queue.h"
#include "pallix/threads.h"
#include "platform/log.h"

namespace pallix {

namespace {

UltraThreadContext* own_context(uint8_t* rdram) {
    return thread_context(thread_record(rdram, this_thread()));
}

// A note that already holds the value is left alone: threads that hand the processor
// back and forth leave the same notes each time, and a store to the line the waiter
// polls would pull it away from the waiter once more before the grant.
void set_note(std::atomic<uint32_t>& note, uint32_t address) {
    if (note.load(std::memory_order_relaxed) != address) {
        note.store(address, std::memory_order_relaxed);
    }
}

// Hands over with notes of what the caller has just written: its own record (it has
// joined a queue) and the message queue lines it last worked on.
void release_thread(uint8_t* rdram, uint32_t t) {
    RunningPermission& permission = thread_context(thread_record(rdram, t))->running;
    const RecentMessageLines& lines = recent_message_lines();
    set_note(permission.notes[0], this_thread());
    set_note(permission.notes[1], lines.queue);
    set_note(permission.notes[2], lines.slot);
    permission.grant();
}

uint32_t pop_next_thread(uint8_t* rdram) {
    if (thread_queue_empty(rdram, run_queue)) {
        platform::fatal(1, platform::LogChannel::runtime, "No threads left to run!");
    }
    return thread_queue_pop(rdram, run_queue);
}

} // namespace

void wait_for_resumed(uint8_t* rdram, UltraThreadContext* context, const void* first_write) {
    context->running.wait();
    // The thread that handed over has just written our record, the run queue, the
    // lines in its notes and usually the record at the run queue's head; we read and
    // write them next. Fetch them all for writing at once instead of one miss after
    // another: the notes came with the permission, so no fetch waits for another.
    OSThread* self = thread_record(rdram, this_thread());
    prefetch_for_write(self);
    prefetch_for_write(&detail::run_queue_head);
    for (const std::atomic<uint32_t>& note : context->running.notes) {
        if (const uint32_t address = note.load(std::memory_order_relaxed)) {
            prefetch_for_write(trelic::guest_ptr32(rdram, address));
        }
    }
    if (first_write != nullptr) {
        prefetch_for_write(first_write);
    }
    if (thread_context(self) != context) {
        end_destroyed_thread();
    }
    if (const uint32_t head = thread_queue_peek(rdram, run_queue)) {
        prefetch_for_write(thread_record(rdram, head));
    }
}

void swap_to_thread(uint8_t* rdram, uint32_t t) {
    // Read our own context before letting `t` run: it may destroy us.
    UltraThreadContext* context = own_context(rdram);
    release_thread(rdram, t);
    wait_for_resumed(rdram, context);
}

void run_next_thread(uint8_t* rdram) {
    release_thread(rdram, pop_next_thread(rdram));
}

void run_next_thread_and_wait(uint8_t* rdram, const void* first_write) {
    UltraThreadContext* context = own_context(rdram);
    release_thread(rdram, pop_next_thread(rdram));
    wait_for_resumed(rdram, context, first_write);
}

void detail::switch_to_run_queue_head(uint8_t* rdram) {
    const uint32_t head = thread_queue_pop(rdram, run_queue);
    schedule_running_thread(rdram, this_thread());
    swap_to_thread(rdram, head);
}

void yield_to_thread(uint8_t* rdram, uint32_t t) {
    schedule_running_thread(rdram, this_thread());
    swap_to_thread(rdram, t);
}

void yield_for_preemption(uint8_t* rdram) {
    wait_for_external_message_timed(rdram, 1);
    check_running_queue(rdram);
}

void wait_and_check_running_queue(uint8_t* rdram) {
    wait_for_external_message(rdram);
    check_running_queue(rdram);
}

} // namespace pallix

void pause_self(uint8_t* rdram) {
    for (;;) {
        pallix::wait_and_check_running_queue(rdram);
    }
}
