#include "audio/audio_switches.h"

#include <cerrno>
#include <cstdlib>

namespace qev {

namespace {

constexpr int default_transform_mode = 2;
constexpr uint32_t default_capture_cap_mb = 16;
constexpr long largest_capture_cap_mb = 2048;

bool is_set(const char* name) { return std::getenv(name) != nullptr; }

} // namespace

int parse_transform_mode(const char* value) {
    if (value == nullptr) {
        return default_transform_mode;
    }
    // Any mode outside 1..3 does nothing, so a number too large to hold is as good as 0.
    errno = 0;
    char* end = nullptr;
    const long mode = std::strtol(value, &end, 10);
    if (end == value || errno != 0 || mode < 0 || mode > 3) {
        return 0;
    }
    return static_cast<int>(mode);
}

SampleTransform transform_for_mode(int mode) {
    switch (mode) {
    case 1: return {true, false};
    case 2: return {false, true};
    case 3: return {true, true};
    default: return {false, false};
    }
}

uint32_t parse_capture_cap_mb(const char* value) {
    if (value == nullptr) {
        return default_capture_cap_mb;
    }
    errno = 0;
    char* end = nullptr;
    const long mb = std::strtol(value, &end, 10);
    if (end == value || errno != 0 || mb < 1 || mb > largest_capture_cap_mb) {
        return default_capture_cap_mb;
    }
    return static_cast<uint32_t>(mb);
}

const AudioSwitches& audio_switches() {
    static const AudioSwitches switches = [] {
        const char* capture = std::getenv("QEV_AUDIO_CAPTURE");
        return AudioSwitches{
            is_set("QEV_NO_AUDIO"),
            capture != nullptr ? capture : "",
            parse_capture_cap_mb(std::getenv("QEV_AUDIO_CAPTURE_MB")),
            parse_transform_mode(std::getenv("QEV_AUDIO_XFORM")),
            is_set("QEV_AUDIO_DBG"),
        };
    }();
    return switches;
}

} // namespace qev
