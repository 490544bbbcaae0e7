#include "pallix/thread_queue.h"

namespace pallix {

bool thread_queue_remove(uint8_t* rdram, uint32_t queue, uint32_t t) {
    if (queue == 0) {
        return false;
    }
    for (uint32_t* link = &detail::queue_head(rdram, queue); *link != 0; link = &thread_record(rdram, *link)->next) {
        if (*link == t) {
            OSThread* thread = thread_record(rdram, t);
            *link = thread->next;
            // MENDED: off every queue now, so a later destroy or priority change does not look for it here again.
            thread->queue = 0;
            return true;
        }
    }
    return false;
}

} // namespace pallix
