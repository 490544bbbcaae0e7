// The per-frame event log and the frame ring it lives in.
#include "game/main_segment/event_log.h"

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/main_segment/clock.h"
#include "game/main_segment/scheduler_state.h"
#include "qev/translated_function.h"

namespace event_log_cpp {

using game::kit::guest_f64;
using game::kit::guest_put_f64;
using game::kit::guest_u8;
using game::kit::guest_word;

using namespace game::main_segment;

namespace {

uint32_t scheduler_state(uint8_t* rdram) {
    const auto byte = [rdram](uint32_t address) { return uint32_t{guest_u8(rdram, address)}; };
    return (byte(scheduler::rspBusy) << 24) | (byte(scheduler::rdpBusy) << 16) |
           (byte(scheduler::yieldRequested) << 1) | byte(scheduler::gfxYielded);
}

uint32_t frame_start(uint32_t frame) {
    return event_log::frame_starts + 8 * frame;
}

} // namespace

TRELIC_FUNC void qzPerfLogEnable(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    guest_word(rdram, event_log::enabled) = game::kit::Arguments(rdram, ctx).word(0);
}

TRELIC_FUNC void qzPerfMark(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

TRELIC_FUNC void qzPerfNextFrame(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t previous = guest_word(rdram, event_log::frame);
    const uint32_t frame = previous + 1 >= event_log::frame_count ? 0 : previous + 1;
    guest_word(rdram, event_log::frame) = frame;
    guest_put_f64(rdram, frame_start(frame), elapsed_seconds(rdram, ctx, timer::event_log));
    guest_word(rdram, event_log::counts_a + 4 * frame) = 0;
    guest_word(rdram, event_log::counts_b + 4 * frame) = 0;
}

TRELIC_FUNC void qzPerfLogEvent(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const bool to_list_a = args.word(0) == 0;
    const uint32_t value = args.word(1);
    if (guest_word(rdram, event_log::enabled) == 0) {
        return;
    }
    const uint32_t frame = guest_word(rdram, event_log::frame);
    uint32_t& count_a = guest_word(rdram, event_log::counts_a + 4 * frame);
    uint32_t& count_b = guest_word(rdram, event_log::counts_b + 4 * frame);
    // Either list being full drops the event, whichever list it was meant for.
    if (count_a >= event_log::events_per_frame || count_b >= event_log::events_per_frame) {
        return;
    }
    uint32_t& count = to_list_a ? count_a : count_b;
    const uint32_t record = (to_list_a ? event_log::list_a : event_log::list_b) + event_log::frame_list_size * frame +
                            event_log::event_size * count;
    // The slot is taken before the clock is read, so an event logged by a thread that
    // runs in between gets the next one.
    count += 1;
    guest_put_f64(rdram, record + event_log::event_time, elapsed_seconds(rdram, ctx, timer::event_log));
    guest_word(rdram, record + event_log::event_value) = value;
    guest_word(rdram, record + event_log::event_state) = scheduler_state(rdram);
}

TRELIC_FUNC void qzPerfFrameTime(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    // The oldest complete frame in the ring: the one after the next to be reused.
    const uint32_t frame = guest_word(rdram, event_log::frame);
    const double later = guest_f64(rdram, frame_start((frame + 2) % event_log::frame_count));
    const double earlier = guest_f64(rdram, frame_start((frame + 1) % event_log::frame_count));
    game::kit::return_double(ctx, later - earlier);
}

} // namespace event_log_cpp
