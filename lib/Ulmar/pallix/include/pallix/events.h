#pragma once
// The game's registrations for the console's hardware events (osSetEventMesg)
// and the helpers that post them from host threads.
#include <cstdint>
#include <mutex>

namespace pallix {

// Console event numbers that have a slot here; the VI has its own call and the
// PI signals through its DMA completion.
constexpr uint32_t event_sp = 4;
constexpr uint32_t event_si = 5;
constexpr uint32_t event_ai = 6;
constexpr uint32_t event_dp = 9;

struct EventSlot {
    uint32_t mq;  // guest OSMesgQueue address; 0 = not set
    uint32_t msg;
};

/// Guards the event slots and the VI state.
std::mutex& events_mutex();

/// The slot of event 4, 5, 6 or 9 ({0, 0} for any other number). The caller holds events_mutex().
EventSlot event_slot_locked(uint32_t event);

/// osSetEventMesg: stores (mq, msg) in the slot of event 4, 5, 6 or 9; other events are ignored.
void set_event_message(uint8_t* rdram, uint32_t event, uint32_t mq, uint32_t msg);

/// Post the SP, DP or SI slot's message with its message kind (nothing when the slot is unset).
void send_sp_message();
void send_dp_message();
void send_si_message();

} // namespace pallix
