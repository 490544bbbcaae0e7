#pragma once
// Waiting for the stream threads to run dry. The threads signal nothing when they go
// idle, so waiters poll the busy count under the stream lock, a millisecond apart.
#include <cstdint>
#include <deque>
#include <mutex>

#include "renderer/textures/texture.h"

namespace Vexo {

/// Returns once `busy` (the stream threads not waiting for work) is 0 or less and, when
/// `untilQueueEmpty`, `queue` holds no request. The lock is free while it sleeps.
void waitUntilStreamsIdle(std::mutex& streamLock, const std::deque<StreamRequest>& queue, const int32_t& busy,
                          bool untilQueueEmpty);

} // namespace Vexo
