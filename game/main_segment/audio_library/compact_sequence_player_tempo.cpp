/*
 * Turns tempo into time per tick and schedules events in microseconds. set_uspt_from_tempo stores
 * the tick length in the player's uspt field, post_next_sequence_event plans the next sequence
 * read from ticks, and post_event places events in the queue. A tempo change goes through
 * handle_meta_message, which also moves queued note-offs so that notes keep their length in ticks.
 * Queue items store their time relative to the item before them, so taking one out or putting one
 * in has to adjust its follower.
 */
#include <cmath>

#include "game/main_segment/audio_library/audio_lists.h"
#include "game/main_segment/audio_library/compact_sequence.h"
#include "game/main_segment/audio_library/compact_sequence_player.h"
#include "game/main_segment/audio_library/compact_sequence_player_internal.h"
#include "game/main_segment/audio_library/event_queue.h"
#include "game/main_segment/audio_library/sequence_player_helpers.h"
#include "game/main_segment/audio_library/sequence_player_records.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_stack_frame.h"
#include "game/kit/register_convention.h"
#include "pallix/libultra_entry_points.h"
#include "qev/translated_function.h"
#include "trelic/abi.h"

namespace game::audio_library::compact_player {

namespace {

/// 32-bit products and sums wrap as the console's do.
int32_t wrap(int64_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

uint32_t next_of(uint8_t* rdram, uint32_t link) {
    return kit::GuestRecord(rdram, link).u32(al_link::next);
}

/// Puts an item back into the queue by its time, counted from now.
void insert_by_time(uint8_t* rdram, uint32_t queue, uint32_t item) {
    // With deltas 10 and 20 the queued items are due at 10 and 30. An item due at 25 passes the
    // first with 15 left and takes delta 15, and its follower drops from 20 to 5.
    const kit::GuestRecord record(rdram, item);
    int32_t remaining = record.s32(al_event_item::delta);
    // The list head serves as the first node, so an insertion at the front needs no case of its
    // own.
    uint32_t node = queue + al_event_queue::alloc_list;
    for (uint32_t following = next_of(rdram, node); following != 0; following = next_of(rdram, node)) {
        const kit::GuestRecord later(rdram, following);
        const int32_t later_delta = later.s32(al_event_item::delta);
        // The comparison is strict, so an item due at the same time as a queued one goes behind
        // it.
        if (later_delta > remaining) {
            later.set_s32(al_event_item::delta, wrap(int64_t{later_delta} - remaining));
            break;
        }
        remaining = wrap(int64_t{remaining} - later_delta);
        node = following;
    }
    record.set_s32(al_event_item::delta, remaining);
    link_after(rdram, item, node);
}

} // namespace

void post_event(uint8_t* rdram, trelic_context* ctx, uint32_t player, int16_t type, int32_t delay,
                const std::function<void(const kit::GuestRecord&)>& fill) {
    sequence_helpers::PlayerEvent event(rdram, ctx, type);
    if (fill) {
        fill(event.record());
    }
    event.post(player, delay);
}

void set_uspt_from_tempo(uint8_t* rdram, uint32_t player, float tempo) {
    const kit::GuestRecord record(rdram, player);
    const uint32_t target = record.u32(seq_player::target);
    // Without a sequence there is no qnpt to multiply by, so a default tick time is used.
    if (target == 0) {
        record.set_s32(seq_player::uspt, seq_player::default_uspt);
        return;
    }
    const float qnpt = kit::GuestRecord(rdram, target).f32(compact_seq::qnpt);
    // Quarter notes per tick times microseconds per quarter note: 1/128 times 500000 is 3906.25,
    // stored as 3906.
    record.set_s32(seq_player::uspt, trelic::truncate_to_word(qnpt * tempo));
}

void post_next_sequence_event(uint8_t* rdram, trelic_context* ctx, uint32_t player) {
    const kit::GuestRecord record(rdram, player);
    const uint32_t target = record.u32(seq_player::target);
    // Ends the chain of reads when the player is not playing or has no sequence; Handler::play
    // starts it again.
    if (record.s32(seq_player::state) != player_state::playing || target == 0) {
        return;
    }
    kit::GuestStackFrame frame(ctx, 4);
    const uint32_t ticks = frame.reserve(4);
    // A zero result means there is no delta to wait for, so no read is posted and ticks is left
    // unread.
    if (kit::GuestCall(rdram, ctx).word(target).word(ticks).call(__alCSeqNextDelta).v0 == 0) {
        return;
    }
    const int32_t delay = wrap(int64_t{kit::GuestRecord(rdram, ticks).s32(0)} * sequence_helpers::sequence_tick_time(rdram, player));
    post_event(rdram, ctx, player, seq_event::seq_ref, delay);
}

void handle_meta_message(uint8_t* rdram, trelic_context* ctx, uint32_t player, uint32_t event_address) {
    const kit::GuestRecord event(rdram, event_address);
    if (event.u8(tempo_message::status) != tempo_message::meta_status ||
        event.u8(tempo_message::type) != tempo_message::tempo_type) {
        return;
    }
    const uint32_t tempo = (uint32_t{event.u8(tempo_message::tempo_0)} << 16) |
                           (uint32_t{event.u8(tempo_message::tempo_1)} << 8) | event.u8(tempo_message::tempo_2);
    const kit::GuestRecord record(rdram, player);
    const int32_t old_uspt = record.s32(seq_player::uspt);
    set_uspt_from_tempo(rdram, player, static_cast<float>(tempo));
    const int32_t new_uspt = record.s32(seq_player::uspt);

    // Take every queued note-off out, each with its time counted from now.
    const uint32_t queue = player + seq_player::evtq;
    uint32_t taken = 0;
    int32_t now = 0;
    for (uint32_t item = next_of(rdram, queue + al_event_queue::alloc_list); item != 0;) {
        const kit::GuestRecord record_item(rdram, item);
        // Saved before the item is unlinked, since link_after gives it new links in the taken
        // list.
        const uint32_t following = next_of(rdram, item);
        const int32_t delta = record_item.s32(al_event_item::delta);
        now = wrap(int64_t{now} + delta);
        if (static_cast<int16_t>(record_item.u16(al_event_item::event + al_event::type)) == seq_event::csp_note_off) {
            const int32_t due = now;
            // The follower inherits the removed delta, so it and the items behind it keep their
            // due times. With deltas 10 and 5, removing the first leaves 15; now goes back from 10
            // to 0 and reaches 15 at the follower.
            if (following != 0) {
                const kit::GuestRecord later(rdram, following);
                later.set_s32(al_event_item::delta, wrap(int64_t{later.s32(al_event_item::delta)} + delta));
                now = wrap(int64_t{now} - delta);
            }
            unlink(rdram, item);
            // In the taken list, delta is the time from now rather than from the previous item, as
            // insert_by_time expects.
            record_item.set_s32(al_event_item::delta, due);
            if (taken == 0) {
                record_item.set_u32(al_link::next, 0);
                record_item.set_u32(al_link::prev, 0);
                taken = item;
            } else {
                link_after(rdram, item, taken);
            }
        }
        item = following;
    }

    // Each keeps its distance in ticks. Without an old tempo (0) there are no ticks
    // to recover, so such a note-off keeps its time rather than dividing by zero.
    for (uint32_t item = taken; item != 0;) {
        // Saved first, since insert_by_time links the item back into the queue.
        const uint32_t following = next_of(rdram, item);
        const kit::GuestRecord record_item(rdram, item);
        if (old_uspt != 0) {
            // Whole ticks are recovered and then timed at the new tempo: 52000 at 5000 per tick is
            // 10 ticks, which at 4000 become 40000.
            const int64_t ticks = int64_t{record_item.s32(al_event_item::delta)} / old_uspt;
            record_item.set_s32(al_event_item::delta, wrap(wrap(ticks) * int64_t{new_uspt}));
        }
        // Interrupts stay masked while the item is put back and its follower's delta changed, and
        // the earlier mask is restored after each item.
        const uint32_t previous_mask =
            kit::GuestCall(rdram, ctx).signed_word(interrupts_masked).call(osSetIntMask_trelic).v0;
        insert_by_time(rdram, queue, item);
        kit::GuestCall(rdram, ctx).word(previous_mask).call(osSetIntMask_trelic);
        item = following;
    }
}

} // namespace game::audio_library::compact_player

namespace compact_sequence_player_tempo_cpp {

using namespace game::audio_library;

TRELIC_FUNC void __setUsptFromTempo(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    // Its private convention: the player in a0 and the tempo in f12.
    compact_player::set_uspt_from_tempo(rdram, game::kit::register_word(ctx, game::kit::Gpr::a0),
                                        game::kit::register_single(ctx, game::kit::Fpr::f12));
}

TRELIC_FUNC void __CSPPostNextSequenceEvent(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    compact_player::post_next_sequence_event(rdram, ctx, args.word(0));
}

TRELIC_FUNC void __CSPHandleMetaMsg(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t player = game::kit::register_word(ctx, game::kit::Gpr::s7);
    // The event is either the player's next_event or the stack record of
    // Handler::read_sequence_event, and it is only read, not changed.
    const uint32_t event = game::kit::register_word(ctx, game::kit::Gpr::a1);
    compact_player::handle_meta_message(rdram, ctx, player, event);
}

} // namespace compact_sequence_player_tempo_cpp
