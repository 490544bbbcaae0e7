#pragma once
// Turns the game's motor on/off writes into controller rumble levels: once per
// frame the share of the frame during which each port's motor was on (its duty)
// is smoothed into a level, and a new rumble command is asked for only when the
// level changed a lot, switched between zero and non-zero, or needs renewing.
#include <array>
#include <cstdint>

namespace qev {

class RumbleFilter {
public:
    static constexpr int ports = 4;

    /// One frame at `now_ns` with each port's motor on-time at that moment.
    /// `strength` is the rumble strength in percent; `muted` forces every output to
    /// 0 while the levels keep following the motors. Fills the level to send and
    /// whether to send it for each port. False when no time has passed (the first
    /// call only starts the filter).
    bool update(int64_t now_ns, const std::array<int64_t, ports>& on_time_ns, double strength, bool muted,
                uint16_t levels[ports], uint8_t changed[ports]);

    double level(int port) const { return ports_[port].level; }
    double duty(int port) const { return ports_[port].duty; }
    int32_t last_sent(int port) const { return ports_[port].last_sent; }

private:
    struct Port {
        int64_t last_on_time = 0;
        double level = 0.0;
        double duty = 0.0;
        int32_t last_sent = -1;
        int64_t last_send_time = 0;
    };

    bool initialised_ = false;
    int64_t last_update_ = 0;
    std::array<Port, ports> ports_{};
};

/// The process's filter over the recorded motor writes, on the main thread once
/// per frame. With QEV_RUMBLE_TRACE set, one statistics line per port and second.
void update_rumble_filter(double strength, bool muted, uint16_t levels[4], uint8_t changed[4]);

} // namespace qev
