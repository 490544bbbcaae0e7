#pragma once
// The process-wide queue of mod UI callbacks: elements push a record for each guest
// callback registered on them, and the mods' side runs the records on its own thread
// with the record's context opened.
#include <cstdint>

#include "trelicui/element.h"
#include "trelicui/ui_handles.h"

namespace trelicui {

/// A guest callback registered on an element.
struct ModCallbackEntry {
    ContextId context;
    uint32_t callback = 0;
    uint32_t user_data = 0;
};

/// One event waiting for its guest callback: a copy of everything the callback needs,
/// so the element may be gone by the time it runs.
struct QueuedCallback {
    EventType type = EventType::Update;
    ResourceId resource;
    decltype(Event::variant) payload;
    ContextId context;
    uint32_t callback = 0;
    uint32_t user_data = 0;
};

/// Pushed from the calling thread's own producer; dropped without notice when the queue
/// cannot get one.
void queue_mod_ui_callback(ResourceId element, const Event& event, const ModCallbackEntry& entry);
/// The oldest record of some producer, for the consumer; false when the queue is empty.
bool try_dequeue_mod_ui_callback(QueuedCallback& out);

} // namespace trelicui
