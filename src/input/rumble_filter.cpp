/*
 * Smooths each port's motor duty with an exponential filter and decides when the resulting level
 * is worth sending. The free function reads the clock and the motor times, feeds one long-lived
 * filter, and passes on its levels and send marks. With the trace on, each frame that took time
 * also adds to a one-second window per port. Port state carries over between calls, so frames must
 * arrive in time order.
 */
#include "qev/input/rumble_filter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "qev/input/motor_activity.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/switches.h"

namespace qev {

namespace {

constexpr double rise_seconds = 0.04; // rumble starts faster than it fades
constexpr double fall_seconds = 0.08;
// About 1.6 % of 65535. An exponential fade only approaches zero, so this cut-off is what finally
// turns the output to 0.
constexpr int32_t silent_below = 1024;
constexpr int32_t resend_difference = 2047;
constexpr int64_t renew_after_ns = 100'000'000; // a sent rumble lasts 250 ms
constexpr int64_t trace_window_ns = 1'000'000'000;

bool rumble_trace_enabled() {
    static const bool enabled = platform::switches::on<platform::switches::Switch::QEV_RUMBLE_TRACE>();
    return enabled;
}

struct TraceWindow {
    int64_t start = 0; // 0 = not started
    double duty_sum = 0.0;
    double max_level = 0.0;
    uint32_t updates = 0;
};

void trace_port(TraceWindow& window, int port, const RumbleFilter& filter, int64_t now) {
    if (window.start == 0) {
        window.start = now;
    }
    window.duty_sum += filter.duty(port);
    window.max_level = std::max(window.max_level, filter.level(port));
    ++window.updates;
    if (now - window.start < trace_window_ns) {
        return;
    }
    const uint32_t writes = take_motor_write_count(static_cast<uint32_t>(port));
    if (writes != 0 || window.max_level > 0.0) {
        platform::log_line(platform::LogChannel::rumble,
                           "port %d: %u motor writes/s, duty %.2f mean, level %.2f max, sent 0x%04X", port, writes,
                           window.duty_sum / window.updates, window.max_level,
                           static_cast<unsigned>(std::max<int32_t>(0, filter.last_sent(port))));
    }
    window = TraceWindow{now, 0.0, 0.0, 0};
}

} // namespace

bool RumbleFilter::update(int64_t now_ns, const std::array<int64_t, ports>& on_time_ns, double strength, bool muted,
                          uint16_t levels[ports], uint8_t changed[ports]) {
    // Motor time gathered before the first call must not count as duty, so it becomes the
    // baseline; the time step is then 0 and the call returns false below.
    if (!initialised_) {
        initialised_ = true;
        last_update_ = now_ns;
        for (int i = 0; i < ports; ++i) {
            ports_[i].last_on_time = on_time_ns[i];
        }
    }
    for (int i = 0; i < ports; ++i) {
        levels[i] = static_cast<uint16_t>(std::max<int32_t>(0, ports_[i].last_sent));
        changed[i] = 0;
    }
    const int64_t dt = now_ns - last_update_;
    if (dt <= 0) {
        return false;
    }
    last_update_ = now_ns;
    const double dt_seconds = static_cast<double>(dt) / 1e9;
    const double scale = strength > 100.0 ? 1.0 : std::max(0.0, strength) / 100.0;

    for (int i = 0; i < ports; ++i) {
        Port& port = ports_[i];
        const int64_t t = on_time_ns[i];
        // A motor on for 4 ms of a 16 ms frame gives a duty of 0.25.
        port.duty = std::clamp(static_cast<double>(t - port.last_on_time) / static_cast<double>(dt), 0.0, 1.0);
        port.last_on_time = t;
        const double tau = port.duty > port.level ? rise_seconds : fall_seconds;
        // The step depends on elapsed time, not on the number of frames: 16 ms covers 1 -
        // exp(-0.4), about 33 %, of the way up, but 1 - exp(-0.2), about 18 %, of the way down.
        port.level += (1.0 - std::exp(-dt_seconds / tau)) * (port.duty - port.level);

        const long value = muted ? 0 : std::lround(port.level * scale * 65535.0);
        const int32_t out = value < silent_below ? 0 : static_cast<int32_t>(value);

        // The comparison is with the last level sent, so slow drift adds up until it passes the
        // threshold. A last_sent of -1 forces a first send, and the zero test lets a small start
        // such as 0 to 1500 through at once.
        const bool send = port.last_sent < 0 || std::abs(out - port.last_sent) > resend_difference ||
                          (out == 0) != (port.last_sent == 0) ||
                          (out != 0 && now_ns - port.last_send_time > renew_after_ns);
        if (send) {
            changed[i] = 1;
            port.last_sent = out;
            port.last_send_time = now_ns;
        }
        levels[i] = static_cast<uint16_t>(out);
    }
    return true;
}

void update_rumble_filter(double strength, bool muted, uint16_t levels[4], uint8_t changed[4]) {
    // Main thread only, like the filter and its trace.
    static RumbleFilter filter;
    static std::array<TraceWindow, RumbleFilter::ports> trace{};

    // One clock reading serves both the on-times and the filter, so the two measure the same
    // stretch of time.
    const int64_t now = platform::monotonic_ns();
    std::array<int64_t, RumbleFilter::ports> on_time{};
    for (int i = 0; i < RumbleFilter::ports; ++i) {
        on_time[i] = motor_on_time_ns(static_cast<uint32_t>(i), now);
    }
    if (!filter.update(now, on_time, strength, muted, levels, changed) || !rumble_trace_enabled()) {
        return;
    }
    for (int i = 0; i < RumbleFilter::ports; ++i) {
        trace_port(trace[i], i, filter, now);
    }
}

} // namespace qev
