/*
 * Lets the game compute its frame time, then scales and caps the result in f0 before the caller
 * sees it. The switches are read once, on first use, and kept in function-local statics, so a
 * later change of a switch has no effect. Statistics are gathered from the unscaled value, under a
 * mutex, and only when QEV_DBG_TIME is on.
 */
#include "qev/hooks/frame_time.h"

#include <mutex>

#include "qev/hooks/game_routines.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/switches.h"
#include "qev/translated_function.h"

namespace qev {

namespace {

using platform::switches::Switch;

constexpr float long_frame_seconds = 0.05f;
constexpr int64_t report_interval_ns = 1'000'000'000;

float time_scale() {
    static const float scale = static_cast<float>(platform::switches::number<Switch::QEV_TIME_SCALE>());
    return scale;
}

float frame_cap() {
    static const float cap = static_cast<float>(platform::switches::number<Switch::QEV_MAX_FRAME_DT>());
    return cap;
}

bool debug_time() {
    static const bool enabled = platform::switches::on<Switch::QEV_DBG_TIME>();
    return enabled;
}

/// What QEV_DBG_TIME reports on.
struct FrameTimeStats {
    std::mutex mutex;
    bool started = false;
    int64_t start_ns = 0;
    int64_t last_report_ns = 0;
    unsigned calls = 0;
    unsigned bounded = 0;
    float min_dt = 1e9f;
    float max_dt = 0.0f;
    float last_long_frame = 0.0f;
};

FrameTimeStats stats;

void record_frame(float dt, bool bounded) {
    std::lock_guard lock(stats.mutex);
    const int64_t now = platform::monotonic_ns();
    if (!stats.started) {
        stats.started = true;
        stats.start_ns = now;
        stats.last_report_ns = now;
    }
    ++stats.calls;
    if (bounded) {
        ++stats.bounded;
    }
    if (dt < stats.min_dt) {
        stats.min_dt = dt;
    }
    if (dt > stats.max_dt) {
        stats.max_dt = dt;
    }

    const double seconds = static_cast<double>(now - stats.start_ns) / 1e9;
    // A long value equal to the last one reported is skipped, so repeated queries about one frame
    // give one line.
    if (dt > long_frame_seconds && dt != stats.last_long_frame) {
        platform::trace_line("QEV_DBG_TIME", "t=%.2fs long frame %.1f ms%s", seconds, dt * 1000.0,
                             bounded ? " (bounded)" : "");
        stats.last_long_frame = dt;
    }
    if (now - stats.last_report_ns >= report_interval_ns) {
        platform::trace_line("QEV_DBG_TIME", "t=%.2fs calls=%u delta min=%.1f ms max=%.1f ms bounded=%u", seconds,
                             stats.calls, stats.min_dt * 1000.0, stats.max_dt * 1000.0, stats.bounded);
        stats.last_report_ns = now;
        // The counts and the spread restart with each report, while start_ns stays so that t keeps
        // counting from the first call.
        stats.calls = 0;
        stats.bounded = 0;
        stats.min_dt = 1e9f;
        stats.max_dt = 0.0f;
    }
}

} // namespace

float filter_frame_time(float dt) {
    const float cap = frame_cap();
    const float scaled = dt * time_scale();
    // The cap applies after scaling: with scale 2 and cap 0.1, a dt of 0.03 gives 0.06, while 0.08
    // becomes 0.16 and is cut to 0.1.
    const bool bounded = cap > 0.0f && scaled > cap;
    if (debug_time()) {
        record_frame(dt, bounded);
    }
    return bounded ? cap : scaled;
}

TRELIC_FUNC void frame_time_hook(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    run_game_routine(GameRoutine::frame_time, rdram, ctx);
    // Must follow the game routine, which leaves its result in f0.
    ctx->f0.fl = filter_frame_time(ctx->f0.fl);
}

} // namespace qev
