#pragma once
// Level and queue statistics of the audio output (QEV_AUDIO_DBG): short queues
// and late calls are reported at once, a summary every 60th queue query.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "qev/audio/sample_conversion.h"

namespace qev {

class AudioStatistics {
public:
    /// Raises the peak and adds the clipped samples of one queued buffer (the
    /// report thread reads and resets both, hence atomics).
    void add_level(BufferLevel level);

    /// One get_frames_remaining call that found `queued_bytes` on the device at
    /// `now_ns`; reports to `out`.
    void on_queue_query(uint32_t queued_bytes, int64_t now_ns, std::FILE* out);

private:
    std::atomic<int32_t> peak_{0};
    std::atomic<int32_t> clipped_{0};
    // Touched only on the audio manager thread.
    uint64_t smallest_frames_ = std::numeric_limits<uint64_t>::max();
    uint64_t largest_frames_ = 0;
    int32_t queries_ = 0;
    bool have_previous_ = false;
    int64_t previous_ns_ = 0;
};

/// The output's one instance.
AudioStatistics& audio_statistics();

} // namespace qev
