#include "pallix/scheduling.h"

#include "pallix/message_delivery.h"
#include "pallix/thread_queue.h"
#include "pallix/threads.h"
#include "platform/log.h"

namespace pallix {

namespace {

UltraThreadContext* own_context(uint8_t* rdram) {
    return thread_context(thread_record(rdram, this_thread()));
}

void release_thread(uint8_t* rdram, uint32_t t) {
    thread_context(thread_record(rdram, t))->running.signal();
}

uint32_t pop_next_thread(uint8_t* rdram) {
    if (thread_queue_empty(rdram, run_queue)) {
        platform::fatal(1, platform::LogChannel::runtime, "No threads left to run!");
    }
    return thread_queue_pop(rdram, run_queue);
}

} // namespace

void schedule_running_thread(uint8_t* rdram, uint32_t t) {
    thread_queue_insert(rdram, run_queue, t);
    thread_record(rdram, t)->state = 1;
}

void wait_for_resumed(uint8_t* rdram, UltraThreadContext* context) {
    context->running.wait();
    if (own_context(rdram) != context) {
        end_destroyed_thread();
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

void run_next_thread_and_wait(uint8_t* rdram) {
    UltraThreadContext* context = own_context(rdram);
    release_thread(rdram, pop_next_thread(rdram));
    wait_for_resumed(rdram, context);
}

void check_running_queue(uint8_t* rdram) {
    const uint32_t self = this_thread();
    // A host thread without a guest thread (the boot code) has nothing to put back on the queue.
    if (self == 0 || thread_queue_empty(rdram, run_queue)) {
        return;
    }
    const uint32_t head = thread_queue_peek(rdram, run_queue);
    if (thread_record(rdram, head)->priority <= thread_record(rdram, self)->priority) {
        return;
    }
    thread_queue_pop(rdram, run_queue);
    schedule_running_thread(rdram, self);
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
