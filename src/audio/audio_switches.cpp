/*
 * Turns the audio environment switches into one settings record, built on first use and unchanged
 * afterwards. The parse functions apply a switch's rules to a text the caller supplies, without
 * touching that record.
 */
#include "qev/audio/audio_switches.h"

#include "platform/switches.h"

namespace qev {

namespace {

using platform::switches::Switch;

} // namespace

int parse_transform_mode(const char* value) {
    // The result is dereferenced unchecked, so number_from_text must yield a value for this switch
    // even when the text is null or refused.
    return static_cast<int>(*platform::switches::number_from_text(Switch::QEV_AUDIO_XFORM, value).value);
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
    return static_cast<uint32_t>(*platform::switches::number_from_text(Switch::QEV_AUDIO_CAPTURE_MB, value).value);
}

const AudioSwitches& audio_switches() {
    // Initialisation of a local static runs once even when several threads arrive together.
    static const AudioSwitches switches = [] {
        const char* capture = platform::switches::text<Switch::QEV_AUDIO_CAPTURE>();
        // A std::string must not be built from null, so an unset path becomes empty text.
        return AudioSwitches{
            platform::switches::on<Switch::QEV_NO_AUDIO>(),
            capture != nullptr ? capture : "",
            static_cast<uint32_t>(platform::switches::number<Switch::QEV_AUDIO_CAPTURE_MB>()),
            static_cast<int>(platform::switches::number<Switch::QEV_AUDIO_XFORM>()),
            platform::switches::on<Switch::QEV_AUDIO_DBG>(),
        };
    }();
    return switches;
}

} // namespace qev
