/*
 * Keeps timed events sorted by moving items between two linked lists in the queue record, one free
 * and one queued, so nothing is allocated after set-up. Posting copies the caller's event into a
 * free item and walks the queue to find its place; taking copies the first event out and frees its
 * item. The list helpers do no masking themselves: the post, next and flush routines hold a
 * MaskedInterrupts around them, and a new caller must do the same. alEvtqNew has to run first,
 * because it empties both lists and fills the free one.
 */
#include "game/main_segment/audio_library/event_queue.h"

#include "game/main_segment/audio_library/audio_copy.h"
#include "game/main_segment/audio_library/audio_lists.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_record.h"
#include "pallix/libultra_entry_points.h"
#include "qev/translated_function.h"

namespace game::audio_library {

// Setting the mask returns the old one, which is kept for the destructor. Nested scopes therefore
// work: the inner one restores the masked state and the outer one the original.
MaskedInterrupts::MaskedInterrupts(uint8_t* rdram, trelic_context* ctx)
    : rdram_(rdram), ctx_(ctx),
      previous_(kit::GuestCall(rdram, ctx).signed_word(interrupts_masked).call(osSetIntMask_trelic).v0) {}

MaskedInterrupts::~MaskedInterrupts() { kit::GuestCall(rdram_, ctx_).word(previous_).call(osSetIntMask_trelic); }

namespace {

// An item begins with its link, so the same read serves a list head and an item. A result of 0
// marks the end of the list.
uint32_t next_of(uint8_t* rdram, uint32_t link) {
    return kit::GuestRecord(rdram, link).u32(al_link::next);
}

int32_t delta_of(uint8_t* rdram, uint32_t item) {
    return kit::GuestRecord(rdram, item).s32(al_event_item::delta);
}

void set_delta(uint8_t* rdram, uint32_t item, int32_t delta) {
    kit::GuestRecord(rdram, item).set_s32(al_event_item::delta, delta);
}

/// Wrapping 32-bit sums and differences, as the console's deltas behave.
int32_t wrap(int64_t value) {
    // The sum is formed in 64 bits, where it cannot overflow, and then cut to its low 32:
    // 0x7FFFFFFF + 1 becomes -2^31.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

// Inserts by time, reducing delta by each item passed. With queued deltas 10 and 20, posting 15
// passes the first with 5 left; 5 is less than 20, so the new item gets 5 and the later one 15,
// keeping the times 10, 15 and 30.
void post(uint8_t* rdram, uint32_t queue, uint32_t event, int32_t delta) {
    const uint32_t free_head = queue + al_event_queue::free_list;
    const uint32_t item = next_of(rdram, free_head);
    if (item == 0) {
        return; // no free item: the event is lost, as the players expect
    }
    unlink(rdram, item);
    copy_bytes(rdram, event, item + al_event_item::event, al_event::size);
    // Tested before the walk, because the loop subtracts from delta and the marker value would be
    // lost.
    const bool at_end = delta == AL_EVTQ_END;

    // Starting at the list head, which is a link like the items' own, means inserting at the front
    // needs no special case.
    uint32_t node = queue + al_event_queue::alloc_list;
    for (uint32_t following = next_of(rdram, node); following != 0; following = next_of(rdram, node)) {
        const int32_t following_delta = delta_of(rdram, following);
        // The strict comparison puts an event after those already due at the same time, so equal
        // times come out in posting order.
        if (delta < following_delta) {
            // Goes before the first later item, whose delta becomes relative to it.
            set_delta(rdram, item, delta);
            set_delta(rdram, following, wrap(int64_t{following_delta} - delta));
            link_after(rdram, item, node);
            return;
        }
        delta = wrap(int64_t{delta} - following_delta);
        node = following;
    }
    // Here delta is the time past the last item. For AL_EVTQ_END that remainder has no meaning, so
    // 0 is stored, and on an empty queue such an event is due at once.
    set_delta(rdram, item, at_end ? 0 : delta);
    link_after(rdram, item, node);
}

// Returns the delta of the event taken. An empty queue also returns 0, so the caller has to check
// the type to tell it from an event due now. The next item keeps its delta, which counts from the
// event just taken.
int32_t take(uint8_t* rdram, uint32_t queue, uint32_t event) {
    const uint32_t item = next_of(rdram, queue + al_event_queue::alloc_list);
    if (item == 0) {
        kit::GuestRecord(rdram, event).set_u16(al_event::type, static_cast<uint16_t>(al_event::none));
        return 0;
    }
    unlink(rdram, item);
    copy_bytes(rdram, item + al_event_item::event, event, al_event::size);
    link_after(rdram, item, queue + al_event_queue::free_list);
    // The delta is still readable after the item is freed because interrupts stay masked, so no
    // post can reuse it in between.
    return delta_of(rdram, item);
}

void flush(uint8_t* rdram, uint32_t queue) {
    const uint32_t free_head = queue + al_event_queue::free_list;
    uint32_t item = next_of(rdram, queue + al_event_queue::alloc_list);
    while (item != 0) {
        // Read before the item moves, since linking it into the free list changes its links and
        // the walk would continue there.
        const uint32_t following = next_of(rdram, item);
        unlink(rdram, item);
        link_after(rdram, item, free_head);
        item = following;
    }
}

void flush_type(uint8_t* rdram, uint32_t queue, int16_t type) {
    const uint32_t free_head = queue + al_event_queue::free_list;
    uint32_t item = next_of(rdram, queue + al_event_queue::alloc_list);
    while (item != 0) {
        const uint32_t following = next_of(rdram, item);
        if (kit::GuestRecord(rdram, item + al_event_item::event).s16(al_event::type) == type) {
            // The later events keep their times.
            if (following != 0) {
                // With deltas 10, 5 and 15, removing the middle one makes the last 5 + 15 = 20,
                // still due at time 30. The sum is stored in the following item, so a run of
                // matching events carries its total forward.
                set_delta(rdram, following, wrap(int64_t{delta_of(rdram, following)} + delta_of(rdram, item)));
            }
            unlink(rdram, item);
            link_after(rdram, item, free_head);
        }
        item = following;
    }
}

} // namespace

} // namespace game::audio_library

namespace event_queue_cpp {

using namespace game::audio_library;

TRELIC_FUNC void alEvtqNew(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const game::kit::GuestRecord queue(rdram, args.word(0));
    const uint32_t items = args.word(1);
    const int32_t count = args.signed_word(2);
    queue.set_s32(al_event_queue::event_count, 0);
    for (const uint32_t head : {al_event_queue::free_list, al_event_queue::alloc_list}) {
        queue.set_u32(head + al_link::next, 0);
        queue.set_u32(head + al_link::prev, 0);
    }
    // Each item goes directly behind the head, so the last one in the array is the first handed
    // out. The array must hold count items of 28 bytes; a count of zero or less leaves no free
    // items, and posts are then dropped.
    for (int32_t i = 0; i < count; ++i) {
        link_after(rdram, items + al_event_item::size * static_cast<uint32_t>(i),
                   queue.field_address(al_event_queue::free_list));
    }
}

// The event is copied into the queue, so the caller may reuse its record once this returns.
TRELIC_FUNC void alEvtqPostEvent(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    // Read before the mask call, which takes a0 like any call.
    const uint32_t queue = args.word(0);
    const uint32_t event = args.word(1);
    const int32_t delta = args.signed_word(2);
    const MaskedInterrupts masked(rdram, ctx);
    post(rdram, queue, event, delta);
}

TRELIC_FUNC void alEvtqNextEvent(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t queue = args.word(0);
    const uint32_t event = args.word(1);
    int32_t delta = 0;
    {
        // The scope ends before the result is set, because restoring the mask is itself a guest
        // call that returns a value in v0.
        const MaskedInterrupts masked(rdram, ctx);
        delta = take(rdram, queue, event);
    }
    game::kit::return_signed(ctx, delta);
}

TRELIC_FUNC void alEvtqFlush(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t queue = args.word(0);
    const MaskedInterrupts masked(rdram, ctx);
    flush(rdram, queue);
}

TRELIC_FUNC void alEvtqFlushType(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t queue = args.word(0);
    // Cut to a signed 16-bit value to compare equal with the type field: 0xFFFF matches a stored
    // -1.
    const auto type = static_cast<int16_t>(args.word(1));
    const MaskedInterrupts masked(rdram, ctx);
    flush_type(rdram, queue, type);
}

} // namespace event_queue_cpp
