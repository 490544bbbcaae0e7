/*
 * Gathers level and queue figures of the audio output and logs them. Buffers on their way to the
 * device feed the peak and clip totals, while each queue query updates the depth extremes and
 * measures the time since the query before it. The two paths meet only in the two atomics; the
 * other fields are plain, so on_queue_query must stay on one thread.
 */
#include "qev/audio/audio_statistics.h"

#include <cstddef>

#include "platform/log.h"

namespace qev {

namespace {

// Below 150 frames (about 3 ms at 48 kHz) the output is close to running dry.
constexpr uint32_t low_queue_bytes_first = 4;
// 599 bytes is the last size below 150 frames of 4 bytes. An empty queue lies below the range, so
// it is not reported as low by itself but marks the summary with UNDERRUN.
constexpr uint32_t low_queue_bytes_last = 599;
constexpr double late_query_ms = 50.0;
constexpr int32_t queries_per_summary = 60;

} // namespace

void AudioStatistics::add_level(BufferLevel level) {
    int32_t peak = peak_.load(std::memory_order_relaxed);
    // A failed exchange reloads peak, so the loop ends once the stored value is at least this
    // buffer's.
    while (level.peak > peak && !peak_.compare_exchange_weak(peak, level.peak, std::memory_order_relaxed)) {
    }
    clipped_.fetch_add(level.clipped, std::memory_order_relaxed);
}

void AudioStatistics::on_queue_query(uint32_t queued_bytes, int64_t now_ns, std::FILE* out) {
    const uint64_t frames = queued_bytes / 4;
    // The first query has no predecessor; taking its own time gives a delta of 0 and no false late
    // report.
    if (!have_previous_) {
        have_previous_ = true;
        previous_ns_ = now_ns;
    }
    const double delta_ms = static_cast<double>(now_ns - previous_ns_) / 1'000'000.0;
    previous_ns_ = now_ns;
    if ((queued_bytes >= low_queue_bytes_first && queued_bytes <= low_queue_bytes_last) || delta_ms > late_query_ms) {
        platform::log_line_to(out, platform::LogChannel::app, "audio LOW: queued=%zu frameDelta=%.1fms",
                              static_cast<size_t>(frames), delta_ms);
    }
    if (frames < smallest_frames_) {
        smallest_frames_ = frames;
    }
    if (frames > largest_frames_) {
        largest_frames_ = frames;
    }
    if (++queries_ < queries_per_summary) {
        return;
    }
    queries_ = 0;
    // Reading and zeroing in one step loses no clip count added meanwhile.
    const int32_t clipped = clipped_.exchange(0, std::memory_order_relaxed);
    const int32_t peak = peak_.exchange(0, std::memory_order_relaxed);
    platform::log_line_to(out, platform::LogChannel::app,
                          "audio: queued now=%zu min=%zu max=%zu | peak=%d clipped=%ld%s", static_cast<size_t>(frames),
                          static_cast<size_t>(smallest_frames_), static_cast<size_t>(largest_frames_), peak,
                          static_cast<long>(clipped),
                          smallest_frames_ == 0 ? "  <<< UNDERRUN" : "");
    // The largest value makes the next query set a new minimum, whatever its depth.
    smallest_frames_ = std::numeric_limits<uint64_t>::max();
    largest_frames_ = 0;
}

AudioStatistics& audio_statistics() {
    static AudioStatistics statistics;
    return statistics;
}

} // namespace qev
