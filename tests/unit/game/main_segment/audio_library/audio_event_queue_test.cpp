// The players' event queues: time order kept as deltas, end posts, taking, both
// flushes, and the interrupt mask put back after every change.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "game/main_segment/audio_library/event_queue.h"
#include "emulated_ram.h"
#include "pallix/thread_state.h"

namespace audio_event_queue_test {
namespace {

namespace al = game::audio_library;

constexpr uint32_t queue = 0x80160000u;
constexpr uint32_t items = 0x80160100u;
constexpr uint32_t event = 0x80161000u;
// Kept apart from event, so a taken message can only have come through the queue.
constexpr uint32_t taken = 0x80161100u;

// The items form one plain array; its index order matters when the free list is checked.
uint32_t item_address(uint32_t index) {
    return items + al::al_event_item::size * index;
}

class AudioEventQueue : public ::testing::Test {
protected:
    uint8_t* rdram() { return ram.rdram(); }

    // The 0xCD fill makes every zero or link seen afterwards the work of alEvtqNew. Eight items
    // are cleared, so count must not exceed 8; a negative count is passed as its 32-bit pattern.
    void make(int32_t count) {
        ram.fill(queue, al::al_event_queue::size, 0xCD);
        ram.fill(items, 8 * al::al_event_item::size, 0xCD);
        test::call(rdram(), alEvtqNew, {queue, items, static_cast<uint32_t>(count)});
    }
    /// Posts an event of `type` whose message is four bytes of `tag`.
    void post(int16_t type, int32_t delta, uint32_t tag = 0) {
        ram.write_u16(event, static_cast<uint16_t>(type));
        // The halfword after the type and the three different words after it let a test tell a
        // copy of all 16 bytes from a partial one.
        ram.write_u16(event + 2, 0x5A5A);
        ram.write_u32(event + 4, tag);
        ram.write_u32(event + 8, ~tag);
        ram.write_u32(event + 12, tag ^ 0x01010101u);
        test::call(rdram(), alEvtqPostEvent, {queue, event, static_cast<uint32_t>(delta)});
    }
    /// (type, delta) of every queued item, in list order.
    std::vector<std::pair<int16_t, int32_t>> queued() const {
        std::vector<std::pair<int16_t, int32_t>> out;
        // The next link is the first word of an item, so reading at the item's own address steps
        // along the list until 0.
        for (uint32_t it = ram.read_u32(queue + al::al_event_queue::alloc_list); it != 0; it = ram.read_u32(it)) {
            out.emplace_back(static_cast<int16_t>(ram.read_u16(it + al::al_event_item::event)),
                             static_cast<int32_t>(ram.read_u32(it + al::al_event_item::delta)));
        }
        return out;
    }
    std::vector<uint32_t> free_items() const {
        std::vector<uint32_t> out;
        for (uint32_t it = ram.read_u32(queue + al::al_event_queue::free_list); it != 0; it = ram.read_u32(it)) {
            out.push_back(it);
        }
        return out;
    }
    // The event is written to taken, and the result is the event's delta, the time since the one
    // before it.
    int32_t take() {
        return static_cast<int32_t>(test::v0(test::call(rdram(), alEvtqNextEvent, {queue, taken})));
    }

    using Queued = std::vector<std::pair<int16_t, int32_t>>;
    test::EmulatedRam ram;
};

// Items are pushed onto the front one by one, 0 then 1 then 2, so the last one ends up first.
TEST_F(AudioEventQueue, NewClearsTheHeadsAndFreesTheItemsInReverseOrder) {
    make(3);
    EXPECT_EQ(free_items(), (std::vector<uint32_t>{item_address(2), item_address(1), item_address(0)}));
    EXPECT_EQ(ram.read_u32(item_address(2) + 4), queue) << "the first free item's prev is the head";
    EXPECT_EQ(ram.read_u32(queue + al::al_event_queue::free_list + 4), 0u);
    EXPECT_EQ(ram.read_u32(queue + al::al_event_queue::alloc_list), 0u);
    EXPECT_EQ(ram.read_u32(queue + al::al_event_queue::alloc_list + 4), 0u);
    EXPECT_EQ(ram.read_u32(queue + al::al_event_queue::event_count), 0u);

    // A count of 0 or below links no items, but the heads still have to be cleared, or the walk
    // would follow the 0xCD fill.
    make(0);
    EXPECT_TRUE(free_items().empty());
    make(-4);
    EXPECT_TRUE(free_items().empty());
}

// A post walks the list and subtracts each delta it passes. It goes past an item due at the same
// time, which keeps ties in posting order.
TEST_F(AudioEventQueue, PostsKeepTimeOrderAsDeltasWithTiesInPostingOrder) {
    make(8);
    post(1, 10);
    post(2, 10);
    post(3, 10);
    EXPECT_EQ(queued(), (Queued{{1, 10}, {2, 0}, {3, 0}})) << "equal times: each after the earlier ones";

    make(8);
    post(1, 10);
    post(2, 20);
    post(3, 30);
    EXPECT_EQ(queued(), (Queued{{1, 10}, {2, 10}, {3, 10}}));
    post(4, 30); // exactly the last one's time: appended with delta 0
    EXPECT_EQ(queued(), (Queued{{1, 10}, {2, 10}, {3, 10}, {4, 0}}));
    // Traced: 25 - 10 - 10 leaves 5, less than the third item's 10. The new item gets 5 and the
    // one behind it drops to 10 - 5 = 5, so it is still due at 30.
    post(5, 25); // between the second and the third
    EXPECT_EQ(queued(), (Queued{{1, 10}, {2, 10}, {5, 5}, {3, 5}, {4, 0}}));
    post(6, 0); // a zero delta goes behind a first item with delta 0 but before a later one
    EXPECT_EQ(queued(), (Queued{{6, 0}, {1, 10}, {2, 10}, {5, 5}, {3, 5}, {4, 0}}));
    post(7, 0);
    EXPECT_EQ(queued(), (Queued{{6, 0}, {7, 0}, {1, 10}, {2, 10}, {5, 5}, {3, 5}, {4, 0}}));
}

// The end value is no time: the event is appended with delta 0, which also holds for an empty
// queue, where it becomes due at once.
TEST_F(AudioEventQueue, AnEndPostGoesAfterEverythingAtTheTimeOfTheLast) {
    make(4);
    post(9, al::AL_EVTQ_END);
    EXPECT_EQ(queued(), (Queued{{9, 0}}));
    post(1, 40);
    post(2, al::AL_EVTQ_END);
    EXPECT_EQ(queued(), (Queued{{9, 0}, {1, 40}, {2, 0}}));
}

// The third event would be due first, yet the queue stays as it was: nothing already queued is
// pushed out to make room.
TEST_F(AudioEventQueue, APostWithNoFreeItemIsDropped) {
    make(2);
    post(1, 5);
    post(2, 7);
    post(3, 1);
    EXPECT_EQ(queued(), (Queued{{1, 5}, {2, 2}}));
}

TEST_F(AudioEventQueue, TakeCopiesTheWholeEventReturnsItsDeltaAndFreesTheItem) {
    make(3);
    post(4, 100, 0x11223344u);
    post(5, 150, 0x55667788u);
    // Remembered before the take unlinks it, to check below that this very item is the next to be
    // reused.
    const uint32_t first = ram.read_u32(queue + al::al_event_queue::alloc_list);

    EXPECT_EQ(take(), 100);
    EXPECT_EQ(ram.read_u16(taken), 4);
    EXPECT_EQ(ram.read_u16(taken + 2), 0x5A5A) << "the uninterpreted bytes travel too";
    EXPECT_EQ(ram.read_u32(taken + 4), 0x11223344u);
    EXPECT_EQ(ram.read_u32(taken + 8), ~0x11223344u);
    EXPECT_EQ(ram.read_u32(taken + 12), 0x11223344u ^ 0x01010101u);
    EXPECT_EQ(free_items().front(), first) << "back at the front of the free list";

    EXPECT_EQ(take(), 50) << "the next delta is relative to the one taken";
    EXPECT_EQ(ram.read_u32(taken + 4), 0x55667788u);

    // A mark in the message area: on an empty queue the take returns 0 and sets the type to -1,
    // and the mark must survive.
    ram.write_u32(taken + 4, 0xFEEDFACEu);
    EXPECT_EQ(take(), 0);
    EXPECT_EQ(static_cast<int16_t>(ram.read_u16(taken)), -1);
    EXPECT_EQ(ram.read_u32(taken + 4), 0xFEEDFACEu) << "an empty queue only sets the type";
}

TEST_F(AudioEventQueue, FlushMovesEveryQueuedItemToTheFrontOfTheFreeList) {
    make(4);
    post(1, 10);
    post(2, 20);
    post(3, 30);
    const std::vector<uint32_t> before_free = free_items();
    std::vector<uint32_t> queued_items;
    // The addresses are collected before the flush, because the flush rewrites the links this walk
    // follows.
    for (uint32_t it = ram.read_u32(queue + al::al_event_queue::alloc_list); it != 0; it = ram.read_u32(it)) {
        queued_items.push_back(it);
    }
    test::call(rdram(), alEvtqFlush, {queue});
    EXPECT_TRUE(queued().empty());
    // Moved first to last, each to the front: the free list holds them last first.
    const std::vector<uint32_t> expected = {queued_items[2], queued_items[1], queued_items[0], before_free[0]};
    EXPECT_EQ(free_items(), expected);
}

TEST_F(AudioEventQueue, FlushTypeCarriesDeltasToTheNextItemSoLaterEventsKeepTheirTimes) {
    make(6);
    // Removing the event at 100 adds its delta to the follower: 100 + 50 = 150, the time at which
    // it was posted.
    post(7, 100);
    post(2, 150);
    EXPECT_EQ(queued(), (Queued{{7, 100}, {2, 50}}));
    test::call(rdram(), alEvtqFlushType, {queue, 7});
    EXPECT_EQ(queued(), (Queued{{2, 150}}));

    make(6);
    // The times 10, 20, 25, 40 and 60 are stored as deltas 10, 10, 5, 15 and 20. The two middle
    // matches hand on 10 + 5, so the event at 40 ends with 30. The last match has no follower and
    // its 20 is dropped.
    post(1, 10);
    post(7, 20);
    post(7, 25);
    post(1, 40);
    post(7, 60);
    test::call(rdram(), alEvtqFlushType, {queue, 7});
    EXPECT_EQ(queued(), (Queued{{1, 10}, {1, 30}})) << "a last match carries nothing";
    EXPECT_EQ(free_items().size(), 4u);
    EXPECT_EQ(ram.read_u32(queue + al::al_event_queue::event_count), 0u);

    make(2);
    // A negative type is stored as the halfword 0xFFFE, while the argument arrives as a full word,
    // so the two match only as 16-bit values.
    post(-2, 5);
    test::call(rdram(), alEvtqFlushType, {queue, 0xFFFFFFFEu}); // compared as s16
    EXPECT_TRUE(queued().empty());
}

TEST_F(AudioEventQueue, EveryOperationPutsTheInterruptMaskBack) {
    make(2);
    pallix::HostThreadState& state = pallix::host_thread_state();
    // The mask belongs to the host thread and outlives the test, so it is saved here and put back
    // on the last line. The checks are EXPECT, which do not leave the function, so that line is
    // reached even after a failure.
    const int32_t saved = state.interrupt_mask;
    state.interrupt_mask = 0x0000FF01;
    post(1, 5);
    EXPECT_EQ(state.interrupt_mask, 0x0000FF01);
    EXPECT_EQ(take(), 5) << "restoring the mask must not clobber the result";
    EXPECT_EQ(state.interrupt_mask, 0x0000FF01);
    // Gives the type flush an item to remove; the full flush after it then runs on an empty queue.
    post(1, 5);
    test::call(rdram(), alEvtqFlushType, {queue, 1});
    test::call(rdram(), alEvtqFlush, {queue});
    EXPECT_EQ(state.interrupt_mask, 0x0000FF01);
    state.interrupt_mask = saved;
}

} // namespace
} // namespace audio_event_queue_test
