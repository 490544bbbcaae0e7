#include "boot_e2e_route.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace boot_e2e {
namespace boot_e2e_route {
namespace {

/// Radians of heading error that turn the stick fully over.
constexpr float full_turn_error = 0.45f;

} // namespace
} // namespace boot_e2e_route

float route_steer(std::span<const synthetic_rom::track::Vec3> points, float x, float y, float forward_x,
                  float forward_y) {
    const size_t n = points.size();
    if (n < 2) {
        return 0.0f;
    }
    // The nearest chord and how far along it the car stands.
    size_t nearest = 0;
    float nearest_t = 0.0f;
    float least = INFINITY;
    for (size_t k = 0; k < n; ++k) {
        const auto& a = points[k];
        const auto& b = points[(k + 1) % n];
        const float dx = b.x - a.x, dy = b.y - a.y;
        const float length2 = dx * dx + dy * dy;
        const float t = length2 > 0.0f ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / length2, 0.0f, 1.0f) : 0.0f;
        const float d = std::hypot(x - (a.x + t * dx), y - (a.y + t * dy));
        if (d < least) {
            least = d;
            nearest = k;
            nearest_t = t;
        }
    }
    // Along the line from there, the look-ahead's distance.
    float left = route_look_ahead;
    size_t k = nearest;
    float t = nearest_t;
    float target_x = 0.0f, target_y = 0.0f;
    for (size_t walked = 0; walked <= n; ++walked) {
        const auto& a = points[k];
        const auto& b = points[(k + 1) % n];
        const float length = std::hypot(b.x - a.x, b.y - a.y);
        const float rest = length * (1.0f - t);
        if (rest >= left || walked == n) {
            const float u = length > 0.0f ? std::min(1.0f, t + left / length) : 1.0f;
            target_x = a.x + u * (b.x - a.x);
            target_y = a.y + u * (b.y - a.y);
            break;
        }
        left -= rest;
        k = (k + 1) % n;
        t = 0.0f;
    }
    // The angle from the car's heading to the target, counter-clockwise positive: a target on
    // the left asks for the stick to the left.
    const float to_x = target_x - x, to_y = target_y - y;
    const float error = std::atan2(forward_x * to_y - forward_y * to_x, forward_x * to_x + forward_y * to_y);
    return std::clamp(-error / boot_e2e_route::full_turn_error, -1.0f, 1.0f);
}

} // namespace boot_e2e
