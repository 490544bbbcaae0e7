#pragma once
// Guest message queues: fixed rings of 32-bit messages in emulated RAM with a
// wait list for receivers and one for senders.
#include <cstdint>

namespace pallix {

/// The guest OSMesgQueue record (all 32-bit fields, so host-order words match the console layout).
struct OSMesgQueue {
    uint32_t mtqueue;   // receivers waiting for a message (thread queue id = the queue's address)
    uint32_t fullqueue; // senders waiting for room (thread queue id = the queue's address + 4)
    int32_t validCount;
    int32_t first;
    int32_t msgCount;
    uint32_t msg;       // guest address of msgCount u32 messages
};
static_assert(sizeof(OSMesgQueue) == 24);

constexpr int32_t OS_MESG_NOBLOCK = 0;
constexpr int32_t OS_MESG_BLOCK = 1;

/// osCreateMesgQueue.
void create_message_queue(uint8_t* rdram, uint32_t mq, uint32_t msg, int32_t count);

/// osSendMesg: 0 when the message went in, -1 when the queue was full and the call
/// did not block. From a host thread that runs no guest code the message is posted
/// for later delivery and the result is 0.
int32_t send_message(uint8_t* rdram, uint32_t mq, uint32_t msg, int32_t flag);
/// osJamMesg: as send_message, at the front of the queue.
int32_t jam_message(uint8_t* rdram, uint32_t mq, uint32_t msg, int32_t flag);
/// osRecvMesg; `msg_out` 0 discards the message.
int32_t receive_message(uint8_t* rdram, uint32_t mq, uint32_t msg_out, int32_t flag);

/// Puts a message in; false when the queue is full and `block` is false.
bool mesg_queue_insert(uint8_t* rdram, uint32_t mq, uint32_t msg, bool jam, bool block);
/// Takes the oldest message; false when the queue is empty and `block` is false.
bool mesg_queue_receive(uint8_t* rdram, uint32_t mq, uint32_t msg_out, bool block);

int32_t mesg_queue_count(uint8_t* rdram, uint32_t mq);
bool mesg_queue_is_empty(uint8_t* rdram, uint32_t mq);
bool mesg_queue_is_full(uint8_t* rdram, uint32_t mq);

} // namespace pallix
