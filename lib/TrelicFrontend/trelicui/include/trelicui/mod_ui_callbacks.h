#pragma once
// The hand-over of mods' UI callbacks from the UI thread to a game thread: an element
// copies each event it handles, once per guest callback registered on it, into one
// process-wide lock-free queue; process_mod_ui_callbacks, called from guest code, empties
// the queue on its own thread, writes a small event record into guest memory and calls
// each guest function with the callback's context open.
#include <cstdint>

#include <concurrentqueue.h>

#include "trelic/abi.h"
#include "trelicui/element.h"
#include "trelicui/ui_handles.h"

namespace trelicui {

/// A guest callback registered on an element.
struct UICallback {
    ContextId context;           // open while the callback runs
    uint32_t guest_function = 0; // guest address of the function
    uint32_t userdata = 0;       // passed through unchanged
};

/// The record a guest callback receives, as four guest words (host byte order).
struct GuestEvent {
    uint32_t kind;
    uint32_t word1; // click and drag x, focus/hover/enable active, menu action
    uint32_t word2; // click and drag y
    uint32_t word3; // drag phase; not written for other kinds
};
static_assert(sizeof(GuestEvent) == 16);

} // namespace trelicui

/// One event waiting for its guest callback: copies only, so the element and even its
/// context may be gone by the time it runs.
struct QueuedCallback {
    trelicui::ResourceId resource;
    trelicui::Event event;
    trelicui::UICallback callback;
};

namespace trelicui {

/// Blocks of 32 records, 1024 of them made at start so the UI thread normally allocates none.
extern moodycamel::ConcurrentQueue<QueuedCallback> mod_ui_callback_queue;

/// Queued through the calling thread's implicit producer; dropped without notice when
/// none can be had.
void queue_mod_ui_callback(ResourceId resource, const Event& event, const UICallback& callback);
/// Fills the record's words for the kinds that are delivered; false for the others
/// (text, navigation, mouse buttons). Word 3 is written for drags only.
bool write_guest_event(const Event& event, GuestEvent* out);
/// Guest-callable: runs every queued callback on this thread with r4 = the element's
/// resource id, r5 = the guest address of the event record (the caller's argument save
/// area at sp), r6 = the user data; sp is lowered by 16 around the calls.
void process_mod_ui_callbacks(uint8_t* rdram, trelic_context* ctx);

} // namespace trelicui
