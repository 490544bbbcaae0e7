#include "qev/input/motor_activity.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>

#include "platform/clock.h"
#include "platform/switches.h"

namespace qev {

namespace {

struct MotorStats {
    std::mutex mutex;
    bool on = false;
    int64_t on_since = 0;
    int64_t total_on = 0; // finished on-periods only
    std::atomic<int32_t> writes{0};
};

std::array<MotorStats, 4> motors;

} // namespace

void record_motor_write(uint32_t port, bool on) {
    if (port >= motors.size()) {
        return;
    }
    MotorStats& motor = motors[port];
    motor.writes.fetch_add(1, std::memory_order_relaxed);
    std::lock_guard lock(motor.mutex);
    if (on == motor.on) {
        return;
    }
    const int64_t now = platform::monotonic_ns();
    if (on) {
        motor.on_since = now;
    } else {
        motor.total_on += now - motor.on_since;
    }
    motor.on = on;
}

int64_t motor_on_time_ns(uint32_t port, int64_t now_ns) {
    if (port >= motors.size()) {
        return 0;
    }
    MotorStats& motor = motors[port];
    std::lock_guard lock(motor.mutex);
    return motor.total_on + (motor.on ? std::max<int64_t>(0, now_ns - motor.on_since) : 0);
}

uint32_t take_motor_write_count(uint32_t port) {
    if (port >= motors.size()) {
        return 0;
    }
    return static_cast<uint32_t>(motors[port].writes.exchange(0, std::memory_order_relaxed));
}

bool rumble_raw_enabled() {
    static const bool enabled = platform::switches::on<platform::switches::Switch::QEV_RUMBLE_RAW>();
    return enabled;
}

} // namespace qev
