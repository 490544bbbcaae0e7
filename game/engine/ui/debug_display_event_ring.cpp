// Task times from the main segment's event ring: the oldest complete frame's length and
// the first graphics or audio task found in the four frames from the oldest on (the
// current frame is still being filled), its start and end possibly in different frames.
#include <optional>

#include "game/engine/ui/debug_display.h"
#include "game/engine/ui/debug_display_event_ring.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/main_segment/event_log.h"
#include "qev/translated_function.h"

namespace game::engine::debug_display {

namespace ring = game::main_segment::event_log;

uint32_t oldest_frame(uint8_t* rdram) {
    return (kit::guest_word(rdram, ring::frame) + 1) % ring::frame_count;
}

double frame_start(uint8_t* rdram, uint32_t frame) {
    return kit::guest_f64(rdram, ring::frame_starts + 8 * frame);
}

int32_t event_count(uint8_t* rdram, EventList list, uint32_t frame) {
    return kit::guest_s32(rdram, (list == EventList::a ? ring::counts_a : ring::counts_b) + 4 * frame);
}

RingEvent event_at(uint8_t* rdram, EventList list, uint32_t frame, int32_t index) {
    const uint32_t at = (list == EventList::a ? ring::list_a : ring::list_b) + frame * ring::frame_list_size +
                        static_cast<uint32_t>(index) * ring::event_size;
    return {kit::guest_f64(rdram, at + ring::event_time), kit::guest_s32(rdram, at + ring::event_value)};
}

} // namespace game::engine::debug_display

namespace debug_display_event_ring_cpp {

using namespace game::engine::debug_display;

namespace {

/// The search the four task times share: from the first start event on, the first event
/// at which `ends` (given each later event's code, and called for no other) says the task
/// is done gives its time minus the start's; 0.0 when the frames run out first. Start
/// codes after the start change nothing.
template <typename Ends>
double task_time(uint8_t* rdram, EventList list, int32_t start_code, Ends ends) {
    std::optional<double> start;
    double time = 0.0;
    for_window_events(rdram, list, search_frames, [&](const RingEvent& event) {
        if (!start) {
            if (event.code == start_code) {
                start = event.time;
            }
            return false;
        }
        if (ends(event.code)) {
            time = event.time - *start;
            return true;
        }
        return false;
    });
    return time;
}

double single_end_time(uint8_t* rdram, EventList list, int32_t start_code, int32_t end_code) {
    return task_time(rdram, list, start_code, [end_code](int32_t code) { return code == end_code; });
}

} // namespace

TRELIC_FUNC void qzDebugOldestFrameTime(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t oldest = oldest_frame(rdram);
    const uint32_t next = (oldest + 1) % game::main_segment::event_log::frame_count;
    game::kit::return_double(ctx, frame_start(rdram, next) - frame_start(rdram, oldest));
}

TRELIC_FUNC void qzDebugGfxSpanB(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_double(ctx, task_time(rdram, EventList::b, event_code::gfx_started, [seen = 0u](int32_t code) mutable {
        // Only a finish by both the RSP and the RDP, in either order, ends it.
        seen |= code == event_code::gfx_rsp_done ? 1u : code == event_code::gfx_rdp_done ? 2u : 0u;
        return seen == 3u;
    }));
}

TRELIC_FUNC void qzDebugGfxSpanA(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_double(ctx,
                             single_end_time(rdram, EventList::a, event_code::gfx_started, event_code::gfx_rsp_done));
}

TRELIC_FUNC void qzDebugAudioTimeList1(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_double(ctx,
                             single_end_time(rdram, EventList::b, event_code::audio_started, event_code::audio_done));
}

TRELIC_FUNC void qzDebugAudioTimeList0(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_double(ctx,
                             single_end_time(rdram, EventList::a, event_code::audio_started, event_code::audio_done));
}

} // namespace debug_display_event_ring_cpp
