#include "trelicui/mod_ui_callbacks.h"

#include <concurrentqueue.h>

namespace trelicui {
namespace {

moodycamel::ConcurrentQueue<QueuedCallback>& callback_queue() {
    static moodycamel::ConcurrentQueue<QueuedCallback> queue;
    return queue;
}

} // namespace

void queue_mod_ui_callback(ResourceId element, const Event& event, const ModCallbackEntry& entry) {
    // A failed enqueue means no producer could be had for this thread: the record is lost.
    (void)callback_queue().enqueue(
        QueuedCallback{event.type, element, event.variant, entry.context, entry.callback, entry.user_data});
}

bool try_dequeue_mod_ui_callback(QueuedCallback& out) { return callback_queue().try_dequeue(out); }

} // namespace trelicui
