#include "renderer/msaa_support.h"

#include <atomic>

#include "trelicui/renderer_context.h"

namespace trelicui::renderer {

namespace {

// Written on the Gfx thread, read by the settings page on others.
std::atomic<int32_t> maxSupportedMsaa{0};
std::atomic<bool> sampleLocationsSupported{false};
std::atomic<bool> highPrecisionTargets{false};

} // namespace

void store_msaa_support(int32_t maxMsaa, bool sampleLocations, bool highPrecision) {
    maxSupportedMsaa = maxMsaa;
    sampleLocationsSupported = sampleLocations;
    highPrecisionTargets = highPrecision;
}

int32_t get_max_msaa() {
    return maxSupportedMsaa;
}

bool get_sample_positions_supported() {
    return sampleLocationsSupported;
}

bool get_high_precision_targets() {
    return highPrecisionTargets;
}

} // namespace trelicui::renderer
