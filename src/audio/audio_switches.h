#pragma once
// The audio environment switches, each read once on first use.
#include <cstdint>
#include <string>

namespace qev {

/// Sample transform of the output: byte swap of each sample, swap of the two
/// samples of each stereo frame.
struct SampleTransform {
    bool swap_bytes;
    bool swap_channels;
};

/// QEV_AUDIO_XFORM: 2 (channel swap) when unset; a value that does not parse is 0.
int parse_transform_mode(const char* value);
/// What a mode does: 1 byte swap, 2 channel swap, 3 both, anything else nothing.
SampleTransform transform_for_mode(int mode);
/// QEV_AUDIO_CAPTURE_MB: MiB from 1 to 2048, else 16.
uint32_t parse_capture_cap_mb(const char* value);

struct AudioSwitches {
    bool no_audio;             // QEV_NO_AUDIO set, whatever its value
    std::string capture_path;  // QEV_AUDIO_CAPTURE; empty means no capture
    uint32_t capture_cap_mb;   // QEV_AUDIO_CAPTURE_MB
    int transform_mode;        // QEV_AUDIO_XFORM
    bool debug;                // QEV_AUDIO_DBG set
};

/// The switches as the environment held them at the first call.
const AudioSwitches& audio_switches();

} // namespace qev
