/*
 * Adjusts the game's frustum in two separate ways: the far plane is lengthened through the
 * caller's pointer, and the side planes are widened only in the copy the game keeps in guest
 * memory for culling. set_draw_distance stores a factor that later adjust_frustum calls pick up,
 * unless a switch overrides it. Because the game may pass widened planes back in, a ring of eight
 * past widenings lets a call restore the original sides first.
 */
#include "qev/hooks/frustum.h"

#include <array>
#include <cstring>

#include "guest_map/main_segment/game_globals.h"
#include "qev/hooks/frustum_state.h"
#include "qev/hooks/frustum_trace.h"
#include "platform/log.h"
#include "platform/switches.h"
#include "trelic/abi.h"

namespace qev {

using platform::switches::Switch;

namespace frustum_state {

// 0 stands for no setting yet; draw_distance_factor turns it into 1, which leaves the far plane
// alone.
std::atomic<float> draw_distance{0.0f};
std::atomic<float> default_cull_widening{1.0f};

bool debug_enabled() {
    static const bool enabled = platform::switches::on<Switch::QEV_DBG_FRUSTUM>();
    return enabled;
}

} // namespace frustum_state

namespace {

constexpr int32_t capped_track = 6;         // its scenery does not survive a longer far plane
constexpr float capped_track_factor = 1.5f;
constexpr float max_draw_distance = 64.0f;
constexpr float scalable_far_limit = 5000.0f; // sky and menu frusta stay as they are

// Where the game keeps the culling frustum beside a matrix it builds: left, right,
// bottom, top, near and far as floats from destination + 0xD8.
constexpr uint32_t planes_offset = 0xD8;
constexpr uint32_t planes_far_offset = 0xEC;
constexpr uint32_t first_planes_destination = 0x80000004u;
// The highest destination whose six floats still fit: 0x807FFF10 + 0xD8 + 24 bytes is 0x80800000,
// the end of 8 MB of guest memory.
constexpr uint32_t last_planes_destination = 0x807FFF10u;

uint32_t bits_of(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

float float_of(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

/// A widening the hook wrote, so that the game's next call with those planes
/// as its left and right gets its own values back.
struct Widening {
    uint32_t widened_left = 0;
    uint32_t widened_right = 0;
    uint32_t left = 0;
    uint32_t right = 0;
};

std::array<Widening, 8> widenings{};
uint32_t next_widening = 0;

void undo_widening(float* left, float* right) {
    const uint32_t left_bits = bits_of(*left);
    const uint32_t right_bits = bits_of(*right);
    for (const Widening& widening : widenings) {
        // The last test passes over unused entries, whose fields are all zero: a call with both
        // sides at 0.0 would otherwise match one.
        if (widening.widened_left == left_bits && widening.widened_right == right_bits && left_bits != widening.left) {
            *left = float_of(widening.left);
            *right = float_of(widening.right);
            return;
        }
    }
}

void remember_widening(uint32_t widened_left, uint32_t widened_right, float left, float right) {
    for (const Widening& widening : widenings) {
        if (widening.widened_left == widened_left && widening.widened_right == widened_right) {
            return;
        }
    }
    // Once all eight entries are in use, a new pair overwrites the oldest. Pairs already present
    // returned above, so a frustum repeated every frame takes one slot.
    widenings[next_widening] = {widened_left, widened_right, bits_of(left), bits_of(right)};
    next_widening = (next_widening + 1) % widenings.size();
}

float draw_distance_factor(int32_t track) {
    // A forced value returns before the track limit, so it applies on the capped track as well.
    static const std::optional<double> forced = platform::switches::read_number<Switch::QEV_DRAW_DIST>().value;
    if (forced) {
        return static_cast<float>(*forced);
    }
    float factor = frustum_state::draw_distance.load(std::memory_order_relaxed);
    // Written as a negation so that NaN is replaced by 1 too.
    if (!(factor > 0.0f)) {
        factor = 1.0f;
    }
    if (track == capped_track && factor > capped_track_factor) {
        factor = capped_track_factor;
    }
    return factor;
}

float cull_widening() {
    static const std::optional<double> forced = platform::switches::read_number<Switch::QEV_CULL_WIDEN>().value;
    return forced ? static_cast<float>(*forced) : frustum_state::default_cull_widening.load(std::memory_order_relaxed);
}

bool far_channel_enabled() {
    static const bool enabled = platform::switches::on<Switch::QEV_FAR_CHANNEL>();
    return enabled;
}

/// Whether the game keeps its culling planes beside this matrix: the six floats
/// from destination + 0xD8 are exactly the frustum it was called with.
bool planes_follow(uint8_t* rdram, uint32_t destination, const std::array<float, 6>& frustum) {
    if (destination < first_planes_destination || destination > last_planes_destination) {
        return false;
    }
    const uint32_t planes = destination + planes_offset;
    for (uint32_t i = 0; i < frustum.size(); ++i) {
        if (trelic::mem_wu(rdram, planes + 4 * i) != bits_of(frustum[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

void adjust_frustum(uint8_t* rdram, uint32_t destination, float* left, float* right, float* bottom, float* top,
                    float* near_plane, float* far_plane) {
    // Has to come first, or the widening would compound: with 1.5, sides of -1 and 1 become -1.5
    // and 1.5, and passing those back in would give -2.25 and 2.25.
    undo_widening(left, right);

    namespace globals = game::main_segment::game_globals;
    const int32_t track = trelic::mem_w(rdram, globals::record + globals::current_track);
    const bool trace = frustum_state::debug_enabled();
    if (trace) {
        frustum_trace::report_frustum(track, destination, *left, *right, *bottom, *top, *near_plane, *far_plane);
    }

    const float factor = draw_distance_factor(track);
    const float widening = cull_widening();
    // Kept because *far_plane may change below, while planes_follow has to compare guest memory
    // with the value as passed.
    const float far_as_passed = *far_plane;
    // A far plane of 1000 with factor 2 becomes 2000; one of 5000 or more is left alone.
    const bool scale_far = *near_plane > 0.0f && far_as_passed > 0.0f && far_as_passed < scalable_far_limit &&
                           factor != 1.0f;
    const bool widen = widening != 1.0f && *left < *right;
    if (!scale_far && !widen) {
        return;
    }

    const float new_far = factor * far_as_passed;
    if (scale_far) {
        *far_plane = new_far; // the matrix gets the longer far plane
    }

    const std::array<float, 6> frustum = {*left, *right, *bottom, *top, *near_plane, far_as_passed};
    const bool found = planes_follow(rdram, destination, frustum);
    if (found) {
        // Without this switch the lengthened far plane goes to the matrix while the culling copy
        // keeps the passed one.
        if (scale_far && far_channel_enabled()) {
            trelic::mem_wu(rdram, destination + planes_far_offset) = bits_of(new_far);
        }
        if (widen) {
            // Only the planes the game culls against widen; the image keeps its own sides.
            const float centre = (*left + *right) * 0.5f;
            // Sides of -1 and 3 with widening 1.5 have centre 1 and a widened half of 3, which
            // gives -2 and 4.
            const float half = (*right - *left) * 0.5f * widening;
            const uint32_t widened_left = bits_of(centre - half);
            const uint32_t widened_right = bits_of(half + centre);
            trelic::mem_wu(rdram, destination + planes_offset) = widened_left;
            trelic::mem_wu(rdram, destination + planes_offset + 4) = widened_right;
            remember_widening(widened_left, widened_right, *left, *right);
        }
    }

    if (trace) {
        frustum_trace::report_factor(factor, far_as_passed, scale_far ? new_far : far_as_passed, widening, found);
    }
}

void set_draw_distance(float factor) {
    // The negated test also refuses NaN; a refused factor leaves the previous one in force.
    if (!(factor > 0.0f && factor <= max_draw_distance)) {
        return;
    }
    // The exchange stores the new factor and returns the old one in a single step, so the log line
    // can be limited to real changes.
    const float previous = frustum_state::draw_distance.exchange(factor);
    if (previous != factor && frustum_state::debug_enabled()) {
        platform::log_line(platform::LogChannel::frustum, "Draw Distance setting -> x%.2f", factor);
    }
}

} // namespace qev
