#pragma once
// What UDBG's routines share of the main segment's event ring: its five frames, the two
// event lists of each, and the walk over a window of frames from the oldest on.
#include <algorithm>
#include <cstdint>

#include "game/main_segment/event_log.h"

namespace game::engine::debug_display {

/// List A holds what the logging call flagged 0, list B the rest.
enum class EventList { a, b };

struct RingEvent {
    double time; // seconds on the event log's timer
    int32_t code;
};

/// Frames the task searches and a row's strips walk: the oldest up to the current one.
constexpr uint32_t search_frames = 4;
/// Frames a row's carried-over search walks: the current one too.
constexpr uint32_t carried_frames = 5;

/// The oldest frame of the ring, the one after the current.
uint32_t oldest_frame(uint8_t* rdram);
/// A frame's start time.
double frame_start(uint8_t* rdram, uint32_t frame);
/// Events a frame's list holds (the entries after them are an earlier frame's).
int32_t event_count(uint8_t* rdram, EventList list, uint32_t frame);
RingEvent event_at(uint8_t* rdram, EventList list, uint32_t frame, int32_t index);

/// Visits the valid events of `list` in the `frames` frames from the oldest on, in order,
/// until `visit` answers true.
template <typename Visit>
void for_window_events(uint8_t* rdram, EventList list, uint32_t frames, Visit&& visit) {
    const uint32_t oldest = oldest_frame(rdram);
    for (uint32_t step = 0; step < frames; ++step) {
        const uint32_t frame = (oldest + step) % game::main_segment::event_log::frame_count;
        // MENDED: a count word beyond the list's 30 entries was walked on past them, out of
        // the ring; the engine never counts so far, and no walk leaves the list now.
        const int32_t count = std::min(event_count(rdram, list, frame),
                                       static_cast<int32_t>(game::main_segment::event_log::events_per_frame));
        for (int32_t index = 0; index < count; ++index) {
            if (visit(event_at(rdram, list, frame, index))) {
                return;
            }
        }
    }
}

} // namespace game::engine::debug_display
