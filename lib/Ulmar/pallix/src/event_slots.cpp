/*
 * Maps the SP, SI, AI and DP events to the guest queue and message the game chose for each, and
 * posts that message when the event happens. One mutex guards all slots.
 */
#include "pallix/events.h"

#include "pallix/external_messages.h"

namespace pallix {

namespace {

struct EventSlots {
    EventSlot sp{};
    EventSlot si{};
    EventSlot ai{};
    EventSlot dp{};
};

EventSlots slots;

EventSlot* slot_of(uint32_t event) {
    switch (event) {
        case event_sp: return &slots.sp;
        case event_si: return &slots.si;
        case event_ai: return &slots.ai;
        case event_dp: return &slots.dp;
        default: return nullptr;
    }
}

void send_slot(uint32_t event, ExternalMessageKind kind) {
    EventSlot slot;
    {
        // The slot is copied under the lock and sent after its release, so the events mutex is not
        // held while posting.
        std::lock_guard lock(events_mutex());
        slot = event_slot_locked(event);
    }
    send_external_message(slot.mq, slot.msg, false, kind);
}

} // namespace

std::mutex& events_mutex() {
    static std::mutex mutex;
    return mutex;
}

EventSlot event_slot_locked(uint32_t event) {
    const EventSlot* slot = slot_of(event);
    // An unknown event yields an empty slot instead of a null pointer.
    return slot != nullptr ? *slot : EventSlot{};
}

void set_event_message(uint8_t* rdram, uint32_t event, uint32_t mq, uint32_t msg) {
    std::lock_guard lock(events_mutex());
    // Events without a slot are ignored.
    if (EventSlot* slot = slot_of(event)) {
        *slot = EventSlot{mq, msg};
    }
}

void send_sp_message() {
    send_slot(event_sp, ExternalMessageKind::SP);
}

void send_dp_message() {
    send_slot(event_dp, ExternalMessageKind::DP);
}

void send_si_message() {
    send_slot(event_si, ExternalMessageKind::SI);
}

} // namespace pallix
