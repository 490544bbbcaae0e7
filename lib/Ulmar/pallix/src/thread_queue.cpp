#include "pallix/thread_queue.h"

#include "pallix/threads.h"
#include "trelic/abi.h"

namespace pallix {

namespace {

// Head of the run queue. Only the host thread holding the processor touches it;
// the running semaphores order those accesses between host threads.
uint32_t run_queue_head = 0;

uint32_t& queue_head(uint8_t* rdram, uint32_t queue) {
    if (queue == run_queue) {
        return run_queue_head;
    }
    return trelic::mem_wu(rdram, queue);
}

} // namespace

void thread_queue_insert(uint8_t* rdram, uint32_t queue, uint32_t t) {
    OSThread* thread = thread_record(rdram, t);
    uint32_t* link = &queue_head(rdram, queue);
    while (*link != 0 && thread_record(rdram, *link)->priority > thread->priority) {
        link = &thread_record(rdram, *link)->next;
    }
    thread->next = *link;
    thread->queue = queue;
    *link = t;
}

uint32_t thread_queue_pop(uint8_t* rdram, uint32_t queue) {
    uint32_t& head = queue_head(rdram, queue);
    const uint32_t t = head;
    OSThread* thread = thread_record(rdram, t);
    head = thread->next;
    thread->queue = 0;
    return t;
}

bool thread_queue_remove(uint8_t* rdram, uint32_t queue, uint32_t t) {
    if (queue == 0) {
        return false;
    }
    for (uint32_t* link = &queue_head(rdram, queue); *link != 0; link = &thread_record(rdram, *link)->next) {
        if (*link == t) {
            OSThread* thread = thread_record(rdram, t);
            *link = thread->next;
            // Off every queue now, so a later destroy or priority change does not look for it here again.
            thread->queue = 0;
            return true;
        }
    }
    return false;
}

bool thread_queue_empty(uint8_t* rdram, uint32_t queue) {
    return queue_head(rdram, queue) == 0;
}

uint32_t thread_queue_peek(uint8_t* rdram, uint32_t queue) {
    return queue_head(rdram, queue);
}

} // namespace pallix
