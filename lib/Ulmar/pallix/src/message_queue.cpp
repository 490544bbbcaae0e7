#include "pallix/message_queue.h"

#include "pallix/cache_hints.h"
#include "pallix/external_messages.h"
#include "pallix/message_delivery.h"
#include "pallix/scheduling.h"
#include "pallix/thread_queue.h"
#include "pallix/threads.h"
#include "trelic/abi.h"

namespace pallix {

namespace {

OSMesgQueue* queue_record(uint8_t* rdram, uint32_t mq) {
    return reinterpret_cast<OSMesgQueue*>(trelic::guest_ptr32(rdram, mq));
}

uint32_t& message_slot(uint8_t* rdram, const OSMesgQueue* queue, int32_t index) {
    return *reinterpret_cast<uint32_t*>(trelic::guest_ptr32(rdram, queue->msg + 4u * static_cast<uint32_t>(index)));
}

// index % count, without the division when index is already in range (every call but
// those on a queue record the game has corrupted).
int32_t ring_index(int32_t index, int32_t count) {
    return index >= 0 && index < count ? index : index % count;
}

uint32_t receivers_of(uint32_t mq) { return mq; }
uint32_t senders_of(uint32_t mq) { return mq + 4; }

// The queue work of a send and of a receive, inline in the message operations: they
// run on every hand-over between guest threads.
[[gnu::always_inline]] inline bool insert_message(uint8_t* rdram, uint32_t mq, uint32_t msg, bool jam, bool block) {
    OSMesgQueue* queue = queue_record(rdram, mq);
    prefetch_for_write(queue); // read, then written
    while (queue->validCount >= queue->msgCount) {
        if (!block) {
            return false;
        }
        thread_queue_insert(rdram, senders_of(mq), this_thread());
        run_next_thread_and_wait(rdram);
        prefetch_for_write(queue); // the thread that woke us has just written it
    }

    int32_t slot;
    if (jam) {
        queue->first = ring_index(queue->first + queue->msgCount - 1, queue->msgCount);
        slot = queue->first;
    } else {
        slot = ring_index(queue->first + queue->validCount, queue->msgCount);
    }
    message_slot(rdram, queue, slot) = msg;
    queue->validCount += 1;
    recent_message_lines() = {mq, queue->msg + 4u * static_cast<uint32_t>(slot)};

    if (!thread_queue_empty(rdram, receivers_of(mq))) {
        schedule_running_thread(rdram, thread_queue_pop(rdram, receivers_of(mq)));
    }
    return true;
}

[[gnu::always_inline]] inline bool take_message(uint8_t* rdram, uint32_t mq, uint32_t msg_out, bool block) {
    OSMesgQueue* queue = queue_record(rdram, mq);
    prefetch_for_write(queue); // read, then written
    while (queue->validCount == 0) {
        if (!block) {
            return false;
        }
        thread_queue_insert(rdram, receivers_of(mq), this_thread());
        // The message goes to `msg_out` first thing after the wake-up.
        run_next_thread_and_wait(rdram, msg_out != 0 ? &trelic::mem_wu(rdram, msg_out) : nullptr);
        prefetch_for_write(queue); // the thread that woke us has just written it
    }

    if (msg_out != 0) {
        const uint32_t& message = message_slot(rdram, queue, queue->first);
        prefetch_for_write(&message); // the ring's next send writes this line again
        trelic::mem_wu(rdram, msg_out) = message;
    }
    recent_message_lines() = {mq, queue->msg + 4u * static_cast<uint32_t>(queue->first)};
    queue->first = ring_index(queue->first + 1, queue->msgCount);
    queue->validCount -= 1;

    if (!thread_queue_empty(rdram, senders_of(mq))) {
        schedule_running_thread(rdram, thread_queue_pop(rdram, senders_of(mq)));
    }
    return true;
}

int32_t post_or_deliver(uint8_t* rdram, uint32_t mq, uint32_t msg, bool jam, int32_t flag) {
    if (!is_game_thread()) {
        // Host threads never touch guest queues: a game thread delivers it later.
        post_external_message(mq, msg, jam, false);
        return 0;
    }
    dequeue_external_messages(rdram);
    const bool inserted = insert_message(rdram, mq, msg, jam, flag == OS_MESG_BLOCK);
    check_running_queue(rdram);
    return inserted ? 0 : -1;
}

} // namespace

void create_message_queue(uint8_t* rdram, uint32_t mq, uint32_t msg, int32_t count) {
    OSMesgQueue* queue = queue_record(rdram, mq);
    queue->mtqueue = 0;
    queue->fullqueue = 0;
    queue->validCount = 0;
    queue->first = 0;
    queue->msgCount = count;
    queue->msg = msg;
}

int32_t send_message(uint8_t* rdram, uint32_t mq, uint32_t msg, int32_t flag) {
    return post_or_deliver(rdram, mq, msg, false, flag);
}

int32_t jam_message(uint8_t* rdram, uint32_t mq, uint32_t msg, int32_t flag) {
    return post_or_deliver(rdram, mq, msg, true, flag);
}

int32_t receive_message(uint8_t* rdram, uint32_t mq, uint32_t msg_out, int32_t flag) {
    dequeue_external_messages(rdram);
    const bool received = take_message(rdram, mq, msg_out, flag == OS_MESG_BLOCK);
    check_running_queue(rdram);
    return received ? 0 : -1;
}

bool mesg_queue_insert(uint8_t* rdram, uint32_t mq, uint32_t msg, bool jam, bool block) {
    return insert_message(rdram, mq, msg, jam, block);
}

bool mesg_queue_receive(uint8_t* rdram, uint32_t mq, uint32_t msg_out, bool block) {
    return take_message(rdram, mq, msg_out, block);
}

int32_t mesg_queue_count(uint8_t* rdram, uint32_t mq) {
    return queue_record(rdram, mq)->validCount;
}

bool mesg_queue_is_empty(uint8_t* rdram, uint32_t mq) {
    return queue_record(rdram, mq)->validCount == 0;
}

bool mesg_queue_is_full(uint8_t* rdram, uint32_t mq) {
    const OSMesgQueue* queue = queue_record(rdram, mq);
    return queue->validCount >= queue->msgCount;
}

} // namespace pallix
