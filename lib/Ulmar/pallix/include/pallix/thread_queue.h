#pragma once
// Thread queues: chains of OSThread records through their next field, highest
// priority first. Only the thread holding the processor touches them.
#include <cstdint>

namespace pallix {

/// Queue id of the run queue, whose head word is kept on the host side. Any other
/// non-zero id is the guest address of a head word in emulated RAM.
constexpr uint32_t run_queue = 0xFFFFFFFFu;

/// Links `t` after every thread of strictly higher priority, so it goes ahead of
/// threads of its own priority.
void thread_queue_insert(uint8_t* rdram, uint32_t queue, uint32_t t);
/// Unlinks the head; the caller has checked that the queue is not empty.
uint32_t thread_queue_pop(uint8_t* rdram, uint32_t queue);
/// Unlinks `t` from wherever it stands; false when it is not there (or for queue 0).
bool thread_queue_remove(uint8_t* rdram, uint32_t queue, uint32_t t);
bool thread_queue_empty(uint8_t* rdram, uint32_t queue);
uint32_t thread_queue_peek(uint8_t* rdram, uint32_t queue);

} // namespace pallix
