#include "trelicui/pulse_color.h"

#include <atomic>
#include <cmath>

#include "pallix/time.h"

namespace trelicui {
namespace {

std::atomic<PulseClock> pulse_clock{&pallix::time_since_start};

uint8_t lerp_channel(uint8_t from, uint8_t to, float x) {
    return static_cast<uint8_t>(static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * x);
}

} // namespace

void set_pulse_clock(PulseClock clock) { pulse_clock.store(clock ? clock : &pallix::time_since_start); }

Color get_pulse_color(uint32_t period_ms) {
    const Color& low = theme::get_color(theme::color::Secondary);
    const Color& high = theme::get_color(theme::color::SecondaryL);
    // MENDED: a zero period has no phase; it holds the colour of a period's start
    // instead of dividing by zero.
    if (period_ms == 0) return high;
    const int64_t now_ms = pulse_clock.load()() / 1000000;
    const int64_t t = now_ms % static_cast<int64_t>(period_ms);
    const float x = std::fabs(2.0f * static_cast<float>(t) / static_cast<float>(period_ms) - 1.0f);
    return Color{lerp_channel(low.r, high.r, x), lerp_channel(low.g, high.g, x), lerp_channel(low.b, high.b, x),
                 lerp_channel(low.a, high.a, x)};
}

} // namespace trelicui
