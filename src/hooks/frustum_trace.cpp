/*
 * Prints the frustum hook's trace lines and drops repeats. Both report functions compare their
 * arguments with one shared record and update it after printing. Track, frustum and factor are
 * compared apart, so a change in one does not reprint the others.
 */
#include "qev/hooks/frustum_trace.h"

#include <array>
#include <cstring>
#include <optional>

#include "platform/log.h"

namespace qev::frustum_trace {

namespace {

/// What was printed last; the hook runs on one guest thread at a time.
struct Printed {
    // Empty until the first report, so that the first track is printed even when it is 0.
    std::optional<int32_t> track;
    bool has_frustum = false;
    uint32_t destination = 0;
    // Kept as raw bits: a NaN then equals itself and is not printed on every call, while 0.0 and
    // -0.0 count as different.
    std::array<uint32_t, 6> frustum_bits{};
    // No positive factor equals -1, so the first one reported gets printed.
    float factor = -1.0f;
};

Printed printed;

uint32_t bits_of(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

} // namespace

void report_frustum(int32_t track, uint32_t destination, float left, float right, float bottom, float top,
                    float near_plane, float far_plane) {
    if (printed.track != track) {
        platform::log_line(platform::LogChannel::frustum, "currentTrack -> %d", track);
        printed.track = track;
    }

    const std::array<uint32_t, 6> bits = {bits_of(left),   bits_of(right),      bits_of(bottom),
                                          bits_of(top),    bits_of(near_plane), bits_of(far_plane)};
    if (printed.has_frustum && printed.destination == destination && printed.frustum_bits == bits) {
        return;
    }
    // Equal top and bottom give 0 instead of a division by zero; a width of 8 over a height of 6
    // gives 1.333.
    const float aspect = top == bottom ? 0.0f : (right - left) / (top - bottom);
    // The labels are the trace's own; the values follow the routine's argument order.
    platform::log_line(platform::LogChannel::frustum,
                       "dst=%08X l=%.4f r=%.4f t=%.4f b=%.4f near=%.4f far=%.4f (aspect=%.3f)", destination, left,
                       right, bottom, top, near_plane, far_plane, aspect);
    printed.has_frustum = true;
    printed.destination = destination;
    printed.frustum_bits = bits;
}

void report_factor(float factor, float far_as_passed, float far_used, float widening, bool planes_found) {
    // Only the factor decides: a new far plane or widening under the same factor prints nothing.
    if (factor == printed.factor) {
        return;
    }
    platform::log_line(platform::LogChannel::frustum,
                       "draw distance x%.2f (far %.1f -> %.1f), cull widen x%.2f; channel %s", factor, far_as_passed,
                       far_used, widening, planes_found ? "found, planes follow" : "NOT found, planes unchanged");
    printed.factor = factor;
}

} // namespace qev::frustum_trace
