/*
 * Blocks the caller by polling shared stream state until the work is done.
 */
#include "renderer/textures/stream_idle_wait.h"

#include <chrono>
#include <thread>

namespace Vexo {

void waitUntilStreamsIdle(std::mutex& streamLock, const std::deque<StreamRequest>& queue, const int32_t& busy,
                          bool untilQueueEmpty) {
    for (;;) {
        {
            // Both values are read under one hold of the lock, which this scope releases before
            // the sleep.
            std::lock_guard<std::mutex> lock(streamLock);
            if (busy <= 0 && (!untilQueueEmpty || queue.empty())) {
                return;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace Vexo
