// The event slots registered by osSetEventMesg and the helpers that post them.
#include <gtest/gtest.h>

#include <array>

#include "emulated_ram.h"
#include "external_messages_collect.h"
#include "pallix/events.h"
#include "pallix/external_messages.h"

namespace event_slots_test {
namespace {

// The position in this array is the index into the result of all_slots, so both loops of the first
// test depend on its order.
constexpr uint32_t slot_events[] = {pallix::event_sp, pallix::event_si, pallix::event_ai, pallix::event_dp};

// Copies the four slots under one lock, which gives the tests a consistent snapshot to compare
// after the mutex is released.
std::array<pallix::EventSlot, 4> all_slots() {
    std::lock_guard lock(pallix::events_mutex());
    std::array<pallix::EventSlot, 4> slots{};
    for (size_t i = 0; i < 4; ++i) {
        slots[i] = pallix::event_slot_locked(slot_events[i]);
    }
    return slots;
}

TEST(EventSlots, OnlyTheFourSlotEventsAreStored) {
    test::EmulatedRam ram;
    // Queue and message both depend on i, so swapped slots would show: i = 2 registers queue
    // 0x80290040 with message 0x42.
    for (size_t i = 0; i < 4; ++i) {
        pallix::set_event_message(ram.rdram(), slot_events[i], 0x80290000 + 0x20 * i, 0x40 + i);
    }
    const auto slots = all_slots();
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(slots[i].mq, 0x80290000 + 0x20 * i);
        EXPECT_EQ(slots[i].msg, 0x40 + i);
    }
    // VI (7) and PI (8) have their own paths; other numbers mean nothing here.
    for (uint32_t event : {0u, 3u, 7u, 8u, 10u, 0xFFFFFFFFu}) {
        pallix::set_event_message(ram.rdram(), event, 0x802A0000, 0x99);
        const auto after = all_slots();
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(after[i].mq, slots[i].mq) << "event " << event;
            EXPECT_EQ(after[i].msg, slots[i].msg) << "event " << event;
        }
        // Taken only now because all_slots locks the same mutex itself. The lock ends with the
        // iteration, before the next set_event_message. An event without a slot reads back as
        // queue 0.
        std::lock_guard lock(pallix::events_mutex());
        EXPECT_EQ(pallix::event_slot_locked(event).mq, 0u);
    }
}

TEST(EventSlots, SendersPostTheirSlotWithTheirKind) {
    struct Case {
        const char* name;
        void (*send)();
        uint32_t event;
        pallix::ExternalMessageKind kind;
    };
    const Case cases[] = {
        {"SP", &pallix::send_sp_message, pallix::event_sp, pallix::ExternalMessageKind::SP},
        {"DP", &pallix::send_dp_message, pallix::event_dp, pallix::ExternalMessageKind::DP},
        {"SI", &pallix::send_si_message, pallix::event_si, pallix::ExternalMessageKind::SI},
    };
    // The flags belong to the whole process, so they are put back at the end.
    const uint32_t saved_flags = pallix::get_message_requeue_flags();
    test::EmulatedRam ram;
    uint32_t mq = 0x802B0000;
    // The two sets are opposites for the kinds tested: 0x43 has the bits of SP (1) and DP (6) but
    // not SI (2), and 0x04 has only that of SI. Each kind is thus seen with requeue on and off.
    for (uint32_t flags : {0x43u, 0x04u}) {
        pallix::set_message_requeue_flags(flags);
        for (const Case& c : cases) {
            // The event number is part of the message, so a sender that posted another event's
            // slot would be noticed.
            pallix::set_event_message(ram.rdram(), c.event, mq, 0x1000 + c.event);
            c.send();
            const auto arrived = test::collect_messages({mq}, 1);
            ASSERT_EQ(arrived.size(), 1u) << c.name;
            EXPECT_EQ(arrived[0].message.msg, 0x1000 + c.event) << c.name;
            EXPECT_FALSE(arrived[0].message.jam) << c.name;
            EXPECT_EQ(arrived[0].message.requeue, ((flags >> static_cast<uint32_t>(c.kind)) & 1u) != 0)
                << c.name << " flags " << flags;

            // An unset slot posts nothing.
            pallix::set_event_message(ram.rdram(), c.event, 0, 0x1000 + c.event);
            // Emptying the queue first means that what is taken below was posted from here on.
            test::drain_external_messages();
            c.send();
            const auto posted = test::take_available_queues();
            // Two ways to go wrong are covered: posting to queue 0, and still posting to the queue
            // registered before.
            EXPECT_EQ(posted.count(0), 0u) << c.name;
            EXPECT_EQ(posted.count(mq), 0u) << c.name;
            // A new queue address for the next case, so a late message of this one cannot be
            // mistaken for its result.
            mq += 0x20;
        }
    }
    pallix::set_message_requeue_flags(saved_flags);
}

} // namespace
} // namespace event_slots_test
